"""The program on the desktops users have besides plain X11 at scale 1: a
Wayland compositor (a headless Weston) and a doubled scale (GDK_SCALE=2)."""

import os
import shutil
import subprocess
import tempfile
import unittest

from talvenor_harness import GDK_NO_SEAT, GDK_NO_SETTINGS_PORTAL, Display, PageServer, Shell, cleanup, wait_for, wait_report

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

# Reports what the page sees and what the bridge answers.
PROBE_PAGE = """<!doctype html><meta charset=utf-8><title>probe</title>
<script>
const report = (values) => fetch('/report?' + new URLSearchParams(values));
addEventListener('load', () => {
  window.__VARLO_INTERNALS__.invoke('plugin:window|scale_factor', {}).then(
    (value) => ({answer: 'ok ' + value}), (error) => ({answer: String(error)})).then(({answer}) =>
    report({loaded: 'yes', answer, ratio: devicePixelRatio, width: innerWidth, height: innerHeight}));
});
</script>"""
REFUSAL = "Command plugin:window|scale_factor not allowed by ACL"


class Weston:
    """A headless Weston compositor on its own socket and runtime folder; it
    plays the part of a display for Shell."""

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="talvenor-wayland-")
        os.chmod(self.runtime, 0o700)
        self.socket = "wayland-talvenor"
        self.log = open(os.path.join(self.runtime, "weston.log"), "w+")
        env = {**os.environ, "XDG_RUNTIME_DIR": self.runtime}
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.socket}", "--no-config",
             "--width=1920", "--height=1080", "--use-pixman", "--idle-time=0"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.socket)), what="Weston's socket")
        return self

    def env(self):
        env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update({"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket, "GDK_BACKEND": "wayland"})
        return env

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Wayland(unittest.TestCase):
    def test_the_page_loads_and_the_bridge_answers_under_weston(self):
        # The protocol log on standard error shows the program talking Wayland,
        # and the application id the compositor matches to the desktop entry.
        with PageServer({"/": PROBE_PAGE}, port=E2E_PORT) as server, Weston() as weston, \
                Shell(E2E_BINARY, weston, extra_env={"WAYLAND_DEBUG": "client"},
                      allowed_complaints=[GDK_NO_SEAT, GDK_NO_SETTINGS_PORTAL]) as shell:
            report = wait_report(server, timeout=40, loaded="yes")
            self.assertEqual(report["answer"], [REFUSAL])
            self.assertEqual(report["ratio"], ["1"])
            self.assertIsNone(shell.process.poll())
            self.assertRegex(shell.stderr(), r'xdg_toplevel@\d+\.set_app_id\("com\.talvenor\.app"\)')
            shell.stop()
            self.assertEqual(shell.process.returncode, 0)
            cleanup(shell.home)


class DoubleScale(unittest.TestCase):
    def test_the_page_sees_ratio_two_in_a_window_of_twice_the_pixels(self):
        with PageServer({"/": PROBE_PAGE}, port=E2E_PORT) as server, Display(size=(3200, 2000)) as display, \
                Shell(E2E_BINARY, display, extra_env={"GDK_SCALE": "2"}) as shell:
            report = wait_report(server, timeout=40, loaded="yes")
            self.assertEqual(report["ratio"], ["2"])
            self.assertEqual(report["answer"], [REFUSAL])
            # The page is laid out in logical pixels: the window's width, and its
            # height less the menu bar.
            self.assertEqual(report["width"], ["1440"])
            self.assertLess(int(report["height"][0]), 900)
            window = shell.main_window()
            self.assertEqual(display.root_geometry(window)[2:], (2880, 1800))
            cleanup(shell.home)


if __name__ == "__main__":
    unittest.main()
