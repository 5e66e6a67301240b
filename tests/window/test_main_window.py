"""The main window as the window system sees it, and its life cycle."""

import os
import signal
import tempfile
import unittest

from talvenor_harness import Display, PageServer, Shell, cleanup, wait_for

BINARY = os.environ["TALVENOR_BINARY"]
E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])


def process_state(pid):
    """(parent, state) of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return int(fields[1]), fields[0]


def children_of(parent):
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            state = process_state(int(name))
            if state and state[0] == parent:
                found.append(int(name))
    return found


def alive(pid):
    state = process_state(pid)
    return state is not None and state[1] not in ("Z", "X")


class MainWindow(unittest.TestCase):
    def test_one_centred_window_titled_talvenor(self):
        with Display() as display, Shell(BINARY, display) as shell:
            window = shell.main_window()
            wait_for(lambda: display.root_geometry(window)[2:] == (1440, 900), what="the window's size")
            self.assertEqual(len(display.viewable_windows("Talvenor")), 1)
            x, y, width, height = display.root_geometry(window)
            self.assertEqual((width, height), (1440, 900))
            # Centred on the 1920 x 1080 screen, which has no panels.
            self.assertEqual((x, y), ((1920 - 1440) // 2, (1080 - 900) // 2))
            hints = window.get_wm_normal_hints()
            self.assertEqual((hints.min_width, hints.min_height), (1024, 680))
            cleanup(shell.home)

    def test_window_manager_keeps_the_minimum_size(self):
        with Display(window_manager=True) as display, Shell(BINARY, display) as shell:
            window = shell.main_window()
            window.configure(width=500, height=400)
            display.x.sync()
            wait_for(lambda: display.root_geometry(window)[2] >= 1024, what="the window manager's answer")
            _, _, width, height = display.root_geometry(window)
            self.assertGreaterEqual(width, 1024)
            self.assertGreaterEqual(height, 680)
            cleanup(shell.home)

    def test_close_request_ends_the_program_with_status_zero(self):
        with Display() as display, Shell(BINARY, display) as shell:
            window = shell.main_window()
            display.send_delete(window)
            self.assertEqual(shell.wait_exit(timeout=5), 0)
            cleanup(shell.home)

    def test_title_bar_close_under_a_window_manager(self):
        with Display(window_manager=True) as display, Shell(BINARY, display) as shell:
            window = shell.main_window()
            net_close = display.x.intern_atom("_NET_CLOSE_WINDOW")
            from Xlib import X, protocol
            event = protocol.event.ClientMessage(
                window=window, client_type=net_close, data=(32, [X.CurrentTime, 2, 0, 0, 0]))
            root = display.x.screen().root
            root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            display.x.flush()
            self.assertEqual(shell.wait_exit(timeout=5), 0)
            cleanup(shell.home)

    def test_logout_interrupt_and_hangup_end_the_program_with_status_zero(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name), Display() as display, Shell(BINARY, display) as shell:
                shell.main_window()
                shell.process.send_signal(number)
                self.assertEqual(shell.wait_exit(timeout=10), 0)
                cleanup(shell.home)

    def test_the_engines_processes_end_before_the_program_does(self):
        # They write what pages stored on their way out; one still alive when
        # the program is gone races the next launch for the profile.
        for ending in ("close", "SIGTERM"):
            with self.subTest(ending=ending), Display() as display, Shell(BINARY, display) as shell:
                window = shell.main_window()
                helpers = wait_for(lambda: children_of(shell.process.pid), what="the engine's processes")
                if ending == "close":
                    display.send_delete(window)
                else:
                    shell.process.send_signal(signal.SIGTERM)
                self.assertEqual(shell.wait_exit(timeout=10), 0)
                self.assertEqual([pid for pid in helpers if alive(pid)], [])
                cleanup(shell.home)

    def test_an_unwritable_data_folder_still_shows_the_window_and_says_so_once(self):
        home = tempfile.mkdtemp(prefix="talvenor-home-")
        blocker = os.path.join(home, "not-a-folder")
        with open(blocker, "w") as file:
            file.write("a file where the data folder would go")
        with Display() as display, \
                Shell(BINARY, display, data_home=home, extra_env={"XDG_DATA_HOME": blocker}) as shell:
            display.send_delete(shell.main_window())
            self.assertEqual(shell.wait_exit(timeout=10), 0)
            lines = [line for line in shell.stderr().splitlines() if "cookies and page storage" in line]
            self.assertEqual(lines, [
                "Talvenor cannot write its data folder, so cookies and page storage will not be kept: "
                + os.path.join(blocker, "com.talvenor.app")])
        cleanup(home)


PERSISTENCE_PAGE = """<!doctype html>
<title>persistence</title>
<script>
  const before = { cookie: document.cookie, stored: localStorage.getItem("plan") || "" };
  document.cookie = "session=kept; max-age=86400; path=/";
  localStorage.setItem("plan", "week-52");
  fetch("/report?" + new URLSearchParams(before));
</script>
"""


class EntryPage(unittest.TestCase):
    def test_the_entry_url_is_requested_and_storage_survives_a_restart(self):
        with PageServer({"/": PERSISTENCE_PAGE}, port=E2E_PORT) as server, Display() as display:
            first = Shell(E2E_BINARY, display)
            with first:
                first_report = server.wait_report()
                self.assertEqual(first_report, {"cookie": [""], "stored": [""]})
                display.send_delete(first.main_window())
                self.assertEqual(first.wait_exit(), 0)
            self.assertEqual(server.requests[0][0], "/")

            with Shell(E2E_BINARY, display, data_home=first.home) as second:
                second_report = server.wait_report(count=2)
                self.assertEqual(second_report, {"cookie": ["session=kept"], "stored": ["week-52"]})
                display.send_delete(second.main_window())
                self.assertEqual(second.wait_exit(), 0)
            cleanup(first.home)

    def test_storage_written_just_before_a_sigterm_survives_a_restart(self):
        with PageServer({"/": PERSISTENCE_PAGE}, port=E2E_PORT) as server, Display() as display:
            first = Shell(E2E_BINARY, display)
            with first:
                self.assertEqual(server.wait_report(), {"cookie": [""], "stored": [""]})
                first.process.send_signal(signal.SIGTERM)
                self.assertEqual(first.wait_exit(timeout=10), 0)
            with Shell(E2E_BINARY, display, data_home=first.home) as second:
                self.assertEqual(server.wait_report(count=2), {"cookie": ["session=kept"], "stored": ["week-52"]})
                display.send_delete(second.main_window())
                self.assertEqual(second.wait_exit(), 0)
            cleanup(first.home)


if __name__ == "__main__":
    unittest.main()
