"""One copy of the program per user profile: a second launch on the same
data folder hands over to the running copy over the session bus, or, with no
session bus, is refused by the profile lock without touching the profile."""

import os
import signal
import subprocess
import tempfile
import unittest

from talvenor_harness import SANDBOXED_WITHOUT_PORTAL, Display, PageServer, Shell, cleanup, wait_for, xdotool

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

ALREADY_RUNNING = "Talvenor is already running for this user; its data folder is in use: "

PERSISTENCE_PAGE = """<!doctype html>
<title>persistence</title>
<script>
  const before = { stored: localStorage.getItem("plan") || "" };
  localStorage.setItem("plan", "week-52");
  fetch("/report?" + new URLSearchParams(before));
</script>
"""


def first_to_end(shells, timeout=20.0):
    return wait_for(lambda: next((s for s in shells if s.process.poll() is not None), None), timeout,
                    what="one of the launches to end")


class NoSessionBus(unittest.TestCase):
    def setUp(self):
        # Nothing that would lead GLib to a session bus.
        self.saved_address = os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.runtime_dir = tempfile.mkdtemp(prefix="talvenor-runtime-")
        self.env = {"XDG_RUNTIME_DIR": self.runtime_dir}

    def tearDown(self):
        if self.saved_address is not None:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.saved_address
        cleanup(self.runtime_dir)

    def test_two_launches_at_once_leave_one_window_and_the_page_storage(self):
        home = tempfile.mkdtemp(prefix="talvenor-home-")
        with PageServer({"/": PERSISTENCE_PAGE}, port=E2E_PORT) as server, Display() as display:
            shells = [Shell(E2E_BINARY, display, data_home=home, extra_env=self.env) for _ in range(2)]
            try:
                for shell in shells:
                    shell.start()
                refused = first_to_end(shells)
                running = next(s for s in shells if s is not refused)
                self.assertNotEqual(refused.process.returncode, 0)
                lines = refused.stderr().splitlines()
                self.assertEqual(lines, [ALREADY_RUNNING + os.path.join(home, "data", "com.talvenor.app")])
                self.assertEqual(server.wait_report(), {"stored": [""]})
                window = running.main_window()
                self.assertEqual(len(display.viewable_windows("Talvenor")), 1)
                self.assertIsNone(running.process.poll())
                display.send_delete(window)
                self.assertEqual(running.wait_exit(), 0)
            finally:
                for shell in shells:
                    shell.stop()
            with Shell(E2E_BINARY, display, data_home=home, extra_env=self.env) as again:
                self.assertEqual(server.wait_report(count=2), {"stored": ["week-52"]})
                display.send_delete(again.main_window())
                self.assertEqual(again.wait_exit(), 0)
        cleanup(home)


class PrivateSessionBus(unittest.TestCase):
    def setUp(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="talvenor-runtime-")
        address, pid = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
            check=True, capture_output=True, text=True,
            env={**os.environ, "XDG_RUNTIME_DIR": self.runtime_dir}).stdout.split()
        self.bus_pid = int(pid)
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address, "XDG_RUNTIME_DIR": self.runtime_dir}

    def tearDown(self):
        os.kill(self.bus_pid, signal.SIGTERM)
        cleanup(self.runtime_dir)

    def test_a_second_launch_presents_the_running_window_and_ends_with_status_zero(self):
        home = tempfile.mkdtemp(prefix="talvenor-home-")
        with Display(window_manager=True) as display, \
                Shell(E2E_BINARY, display, data_home=home, extra_env=self.env, allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) as first:
            window = first.main_window()
            xdotool(display, "windowminimize", "--sync", str(window.id))
            wait_for(lambda: not display.viewable_windows("Talvenor"), what="the window to be minimised")
            with Shell(E2E_BINARY, display, data_home=home, extra_env=self.env, allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) as second:
                self.assertEqual(second.wait_exit(), 0)
                self.assertNotIn(ALREADY_RUNNING, second.stderr())
            presented = wait_for(lambda: display.viewable_windows("Talvenor"), what="the window to be presented")
            self.assertEqual([w.id for w in presented], [window.id])
            self.assertIsNone(first.process.poll())
        cleanup(home)

    def test_two_launches_at_once_leave_one_window(self):
        home = tempfile.mkdtemp(prefix="talvenor-home-")
        with Display() as display:
            shells = [Shell(E2E_BINARY, display, data_home=home, extra_env=self.env, allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) for _ in range(2)]
            try:
                for shell in shells:
                    shell.start()
                handed_over = first_to_end(shells)
                self.assertEqual(handed_over.process.returncode, 0)
                running = next(s for s in shells if s is not handed_over)
                running.main_window()
                self.assertEqual(len(display.viewable_windows("Talvenor")), 1)
                self.assertIsNone(running.process.poll())
            finally:
                for shell in shells:
                    shell.stop()
        cleanup(home)

    def test_other_profiles_on_the_same_bus_run_side_by_side(self):
        with Display() as display, Shell(E2E_BINARY, display, extra_env=self.env, allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) as one, \
                Shell(E2E_BINARY, display, extra_env=self.env, allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) as other:
            wait_for(lambda: len(display.viewable_windows("Talvenor")) == 2, what="two windows")
            self.assertIsNone(one.process.poll())
            self.assertIsNone(other.process.poll())
            cleanup(one.home)
            cleanup(other.home)


    def test_a_launch_while_the_copy_before_it_is_ending_opens_its_own_window(self):
        home = tempfile.mkdtemp(prefix="talvenor-home-")
        # The page stores, then keeps its web process busy, so that the
        # copy's way out (which waits for its engine) takes a while.
        page = PERSISTENCE_PAGE.replace("</script>", "setTimeout(() => { for (;;) {} }, 300);</script>")
        with PageServer({"/": page}, port=E2E_PORT) as server, Display(window_manager=True) as display:
            with Shell(E2E_BINARY, display, data_home=home, extra_env=self.env,
                       allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) as first:
                window = first.main_window()
                self.assertEqual(server.wait_report(), {"stored": [""]})
                display.send_delete(window)
                wait_for(lambda: not display.viewable_windows("Talvenor"), interval=0.005,
                         what="the window to go")
                # At once, as a user clicking the launcher again would.
                with Shell(E2E_BINARY, display, data_home=home, extra_env=self.env,
                           allowed_complaints=[SANDBOXED_WITHOUT_PORTAL]) as second:
                    self.assertEqual(first.wait_exit(), 0)
                    again = second.main_window()
                    self.assertIsNone(second.process.poll())
                    self.assertEqual(server.wait_report(count=2), {"stored": ["week-52"]})
                    self.assertNotIn(ALREADY_RUNNING, second.stderr())
                    display.send_delete(again)
                    self.assertEqual(second.wait_exit(), 0)
        cleanup(home)


if __name__ == "__main__":
    unittest.main()
