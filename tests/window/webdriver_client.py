"""A small W3C WebDriver client over plain HTTP, enough to drive the program
the way a QA team's tooling does: sessions, navigation, elements, scripts and
screenshots. Every request has its own timeout: a driver whose program does
not allow automation never answers a new session."""

import base64
import json
import os
import subprocess
import tempfile
import urllib.error
import urllib.request

from talvenor_harness import free_port, toolkit_complaints, wait_for

# The W3C name of an element reference in JSON.
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(Exception):
    def __init__(self, status, value):
        super().__init__(f"{status}: {value.get('error')}: {value.get('message')}")
        self.error = value.get("error")


class Driver:
    """WebKitWebDriver on a loopback port, with the given environment, which
    the programs it launches inherit."""

    def __init__(self, env):
        self.port = free_port()
        # The programs it launches write here too.
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.url = f"http://127.0.0.1:{self.port}"
        wait_for(self._ready, what="WebKitWebDriver to listen")

    def _ready(self):
        try:
            return request(self.url, "GET", "/status", timeout=1)["ready"]
        except (OSError, WebDriverError):
            return False

    def launched(self):
        """The pids of the programs this driver started."""
        children = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        # The parent pid follows the command name, which may hold spaces.
                        parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                except (OSError, IndexError, ValueError):
                    continue
                if parent == self.process.pid:
                    children.append(int(entry))
        return children

    def close(self):
        for pid in self.launched():
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass
        self.process.terminate()
        self.process.wait(10)
        # As for the programs the tests start themselves (harness.Shell).
        self.stderr.seek(0)
        complaints = toolkit_complaints(self.stderr.read().decode(errors="replace"))
        self.stderr.close()
        if complaints:
            raise AssertionError("standard error holds toolkit complaints:\n" + "\n".join(complaints))


def request(base, method, path, body=None, timeout=30):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(base + path, data=data, method=method,
                                 headers={"Content-Type": "application/json; charset=utf-8"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as response:
            return json.loads(response.read())["value"]
    except urllib.error.HTTPError as error:
        raise WebDriverError(error.code, json.loads(error.read())["value"]) from None


class Session:
    """One WebDriver session on a program that WebKitWebDriver launches with
    `binary` and `args` (the "webkitgtk:browserOptions" capability)."""

    def __init__(self, driver, binary, args=(), timeout=30, **capabilities):
        self.driver = driver
        wanted = {"webkitgtk:browserOptions": {"binary": binary, "args": list(args)}, **capabilities}
        value = request(driver.url, "POST", "/session", {"capabilities": {"alwaysMatch": wanted}}, timeout)
        self.id = value["sessionId"]
        self.capabilities = value["capabilities"]

    def _call(self, method, path, body=None, timeout=30):
        return request(self.driver.url, method, f"/session/{self.id}{path}", body, timeout)

    def navigate(self, url):
        self._call("POST", "/url", {"url": url})

    def title(self):
        return self._call("GET", "/title")

    def find(self, css):
        return self._call("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def click(self, element):
        self._call("POST", f"/element/{element}/click", {})

    def text(self, element):
        return self._call("GET", f"/element/{element}/text")

    def execute(self, script, *args):
        return self._call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args):
        return self._call("POST", "/execute/async", {"script": script, "args": list(args)})

    def screenshot(self):
        return base64.b64decode(self._call("GET", "/screenshot"))

    def delete(self):
        request(self.driver.url, "DELETE", f"/session/{self.id}")
