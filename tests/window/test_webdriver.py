"""QA tooling driving the real program over WebDriver: WebKitWebDriver
launches it with "VARLO_WEBVIEW_AUTOMATION" set to "true" and a W3C client
opens a session on its main web view, navigates, finds and clicks an element,
reads text, runs scripts, takes a screenshot and ends the session, which
closes the window and ends the program."""

import os
import struct
import tempfile
import unittest

from talvenor_harness import Display, PageServer, cleanup, wait_for
from webdriver_client import Driver, Session, WebDriverError

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])
ORIGIN = f"http://127.0.0.1:{E2E_PORT}"

PLAN_PAGE = """<!doctype html><meta charset=utf-8><title>plan</title>
<body style="margin:0;background:#2447a6">
<button id=schedule style="width:200px;height:60px">Schedule</button>
<p id=result>not scheduled</p>
<script>
document.getElementById('schedule').addEventListener('click', () => {
  // The shipped grants refuse every command: the refusal shows the bridge answered.
  window.__VARLO_INTERNALS__.invoke('plugin:app|version', {}).then(
    (version) => { document.getElementById('result').textContent = 'version ' + version; },
    (error) => { document.getElementById('result').textContent = String(error); });
});
</script>"""


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


class WebDriverSession(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="talvenor-home-")
        self.addCleanup(cleanup, self.home)

    def driver_env(self, display, automation):
        env = display.env()
        env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "VARLO_WEBVIEW_AUTOMATION": automation,
        })
        return env

    def test_a_session_drives_the_main_web_view_and_its_end_ends_the_program(self):
        pages = {"/": "<!doctype html><title>entry</title>", "/plan": PLAN_PAGE}
        with PageServer(pages, port=E2E_PORT), Display() as display:
            driver = Driver(self.driver_env(display, "true"))
            self.addCleanup(driver.close)
            session = Session(driver, E2E_BINARY, browserName="Talvenor")
            # WebKit writes version 1.0.0 without its zero parts.
            self.assertEqual((session.capabilities["browserName"], session.capabilities["browserVersion"]),
                             ("Talvenor", "1"))
            [program] = driver.launched()
            # The session drives the window the program opened itself.
            self.assertEqual(len(display.viewable_windows("Talvenor")), 1)

            session.navigate(ORIGIN + "/plan")
            self.assertEqual(session.title(), "plan")
            button = session.find("#schedule")
            self.assertEqual(session.text(button), "Schedule")
            session.click(button)
            result = session.find("#result")
            refusal = "Command plugin:app|version not allowed by ACL"
            wait_for(lambda: session.text(result) == refusal, what="the bridge's answer on the page")

            self.assertEqual(session.execute("return [document.title, arguments[0] * 2]", 21), ["plan", 42])
            self.assertEqual(
                session.execute_async(
                    "const done = arguments[arguments.length - 1];"
                    "window.__VARLO_INTERNALS__.invoke('plugin:event|listen', {}).catch(String).then(done);"),
                "Command plugin:event|listen not allowed by ACL")
            width, height = png_size(session.screenshot())
            viewport = session.execute("return [innerWidth, innerHeight]")
            self.assertEqual([width, height], viewport)

            session.delete()
            wait_for(lambda: not os.path.exists(f"/proc/{program}") or _zombie(program),
                     what="the program to end with its session")

    def test_no_session_without_the_exact_value_true(self):
        with PageServer({"/": "<!doctype html><title>entry</title>"}, port=E2E_PORT), Display() as display:
            driver = Driver(self.driver_env(display, "TRUE"))
            self.addCleanup(driver.close)
            # The driver waits for a program that never lets it in.
            with self.assertRaises((TimeoutError, OSError, WebDriverError)):
                Session(driver, E2E_BINARY, timeout=8)
            self.assertEqual(len(display.viewable_windows("Talvenor")), 1)


def _zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


if __name__ == "__main__":
    unittest.main()
