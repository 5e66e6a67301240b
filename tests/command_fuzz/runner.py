"""Plays batches of calls against one run of the program under Xvfb and
openbox, through the fuzz page in two windows, and checks after each batch
that the program lives, answers a ping in time and wrote no sanitizer report
and no GLib warning or critical on standard error."""

import atexit
import http.server
import json
import os
import pathlib
import queue
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.parse

import talvenor_harness as harness

PAGE = (pathlib.Path(__file__).resolve().parent / "page.html").read_text(encoding="utf-8")
UBSAN_SUPPRESSIONS = pathlib.Path(__file__).resolve().parent / "ubsan.supp"
BLANK = "<!doctype html><meta charset=utf-8><title>Blank</title><p>blank"

# What no run may write on standard error.
REPORT_LINES = re.compile(
    r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: \w+Sanitizer|^\S+:\d+:\d+: runtime error:"
    r"|[- ](CRITICAL|WARNING|ERROR) \*\*",
    re.MULTILINE)

# Lines the engine's sandboxed web process prints (its pid is 2 in the
# sandbox's own pid namespace, before it names itself "process") when the
# session bus it is given has no accessibility bus to proxy: ours is a private
# dbus-daemon. Not our code, and not a fault of the program.
SANDBOXED_WITHOUT_A11Y_BUS = re.compile(
    r"^\*\* \((WebKitWebProcess|process):\d+\): WARNING \*\*: [\d:.]+: "
    r"(Can't connect to a11y bus: .*|Failed to connect to bus: The given address is empty)$",
    re.MULTILINE)

# Generous: the program runs under AddressSanitizer on a shared machine.
BATCH_TIMEOUT = float(os.environ.get("TALVENOR_COMMAND_FUZZ_BATCH_TIMEOUT", "60"))
PING_TIMEOUT = float(os.environ.get("TALVENOR_COMMAND_FUZZ_PING_TIMEOUT", "30"))


class SessionBus:
    """A private session bus, for the accessibility bus it brings; one for
    the whole fuzzing process, whose reader keeps its connection."""

    shared = None

    @classmethod
    def get(cls):
        if cls.shared is None:
            cls.shared = SessionBus()
            atexit.register(cls.shared.close)
        return cls.shared

    def __init__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="talvenor-fuzz-runtime-")
        self.address, pid = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
            check=True, capture_output=True, text=True,
            env={**os.environ, "XDG_RUNTIME_DIR": self.runtime_dir}).stdout.split()
        self.pid = int(pid)
        # This process reads the accessibility bus through it too.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def close(self):
        os.kill(self.pid, signal.SIGTERM)
        harness.cleanup(self.runtime_dir)


class Failure(Exception):
    """A crash, hang, report or broken answer, found at a batch."""


class PageServer:
    """Serves the fuzz page on 127.0.0.1 and carries batches to each web
    view's page and its outcomes back."""

    def __init__(self, port):
        self.batches = {}
        self.ready = set()
        self.done = {}
        self.handed = {}  # batch id: whether its page's request took it
        self.loads = []   # the labels of the pages loaded, in order
        self.current = {}  # label: the token of its latest document
        self.lock = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                parsed = urllib.parse.urlsplit(self.path)
                params = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
                if parsed.path == "/":
                    self.send(200, PAGE, "text/html; charset=utf-8")
                elif parsed.path == "/blank":
                    self.send(200, BLANK, "text/html; charset=utf-8")
                elif parsed.path == "/batch":
                    label, token = params["label"][0], params["token"][0]
                    batch = None
                    if server.current.get(label) != token:
                        time.sleep(0.5)  # a document of a closed web view that still runs
                    else:
                        try:  # a short wait, so that a page gone away holds no request for long
                            batch = server.queue_of(label).get(timeout=0.5)
                        except queue.Empty:
                            pass
                    handed = self.send(200, json.dumps(batch), "application/json")
                    if batch and not handed:
                        # The request went away unanswered, as the engine
                        # may drop one: the page never had the batch.
                        server.queue_of(label).put(batch)
                    elif batch:
                        with server.lock:
                            server.handed[batch["id"]] = True
                else:
                    self.send(404, "", "text/plain")

            def do_POST(self):
                parsed = urllib.parse.urlsplit(self.path)
                params = {k: v[0] for k, v in urllib.parse.parse_qs(parsed.query, keep_blank_values=True).items()}
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                with server.lock:
                    if parsed.path == "/ready":
                        server.ready.add(params["label"])
                        server.current[params["label"]] = params["token"]
                        server.loads.append(params["label"])
                    elif parsed.path == "/done":
                        server.done[int(params["id"])] = json.loads(body)
                    server.lock.notify_all()
                self.send(204, "", "text/plain")

            def send(self, status, body, content_type):
                data = body.encode()
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                try:
                    self.wfile.write(data)
                    return True
                except (BrokenPipeError, ConnectionResetError):
                    return False

            def log_message(self, *args):
                pass

        self.httpd = harness.wait_for(lambda: harness.PageServer._bind(port, Handler), timeout=120,
                                      interval=0.5, what=f"port {port} on 127.0.0.1")
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def queue_of(self, label):
        with self.lock:
            return self.batches.setdefault(label, queue.Queue())

    def wait(self, predicate, timeout):
        with self.lock:
            return self.lock.wait_for(predicate, timeout)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def resolve(value, saved):
    """Puts saved results in place of {"$": NAME, "at": I}."""
    if isinstance(value, list):
        return [resolve(v, saved) for v in value]
    if not isinstance(value, dict):
        return value
    if "$" in value and set(value) <= {"$", "at"}:
        found = saved.get(value["$"])
        at = value.get("at", [])
        for index in at if isinstance(at, list) else [at]:  # an element, or a path of them
            found = found[index] if isinstance(found, list) and len(found) > index else None
        # A name whose call failed: an id that names nothing.
        return 0 if found is None else found
    return {k: resolve(v, saved) for k, v in value.items()}


class Run:
    """One run of the program: its display, page server and process."""

    def __init__(self, binary, port, extra_env=None, accessibility=False, scale=1):
        self.binary = binary
        self.port = port
        self.extra_env = {"GDK_SCALE": str(scale), **(extra_env or {})}
        self.accessibility = accessibility
        self.saved = {}
        self.next_id = 0
        self.stderr_seen = 0
        self.calls = 0
        self.pinger = "main"  # the page asked whether the program lives

    def __enter__(self):
        self.server = PageServer(self.port)
        try:
            self.display = harness.Display(window_manager=True).__enter__()
            # No session bus: the run stands alone, whatever the caller's session.
            bus = SessionBus.get() if self.accessibility else None
            env = {"DBUS_SESSION_BUS_ADDRESS": bus.address if bus else "",
                   "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "detect_leaks=0"),
                   "UBSAN_OPTIONS": f"print_stacktrace=1:suppressions={UBSAN_SUPPRESSIONS}",
                   **self.extra_env}
            self.shell = harness.Shell(self.binary, self.display, extra_env=env).start()
            self.wait_ready("main")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        shell = getattr(self, "shell", None)
        if shell:
            shell.stop()
            harness.cleanup(shell.home)
        display = getattr(self, "display", None)
        if display:
            display.__exit__(None, None, None)
        self.server.close()

    def read_menus(self):
        """Reads every window's menus over the accessibility bus, as a screen
        reader would: names, roles and states of menus and their entries."""
        import menu_reader
        menu_reader.read_all(self.shell, self.display)

    def wait_ready(self, label, timeout=90):
        if not self.server.wait(lambda: label in self.server.ready or self.shell.process.poll() is not None,
                                timeout):
            raise Failure(f"the page of {label!r} did not load")
        self.check_alive()

    def stacks(self):
        """Where the program's threads are, when a debugger is at hand."""
        if not shutil.which("gdb"):
            return ""
        try:
            found = subprocess.run(["gdb", "-p", str(self.shell.process.pid), "-batch", "-ex",
                                    "thread apply all bt 30"], capture_output=True, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            return "\n(gdb took too long)"
        lines = [line for line in found.stdout.splitlines() if line.startswith(("Thread ", "#"))]
        return "\nthe program's threads:\n" + "\n".join(lines)

    def check_alive(self):
        status = self.shell.process.poll()
        if status is not None:
            raise Failure(f"the program ended with status {status}\n{self.new_reports(whole=True)}")

    def new_reports(self, whole=False):
        text = self.shell.stderr()
        fresh = text if whole else text[self.stderr_seen:]
        self.stderr_seen = len(text)
        return fresh

    def check_stderr(self):
        fresh = self.new_reports()
        if REPORT_LINES.search(SANDBOXED_WITHOUT_A11Y_BUS.sub("", fresh)):
            raise Failure(f"standard error has a report:\n{fresh[-6000:]}")

    def play(self, batch, timeout=BATCH_TIMEOUT):
        """Sends each page its calls, all at once, and waits for every
        outcome: {page: [outcome, ...]}. The pages the batch lists in "ends"
        close their own window, so their calls may never be answered."""
        ends = set(batch.get("ends", ()))
        if self.pinger in ends:
            others = sorted(set(batch["pages"]) - ends) or sorted(self.server.ready - ends)
            if not others:
                raise Failure("the batch ends every page")
            self.pinger = others[0]
            if self.pinger not in self.server.ready:
                self.wait_ready(self.pinger)
        ids = {}
        for page in batch["pages"]:
            if page not in self.server.ready:
                self.wait_ready(page)  # a window just opened: its page loads first
        for page, calls in batch["pages"].items():
            self.next_id += 1
            ids[page] = self.next_id
            resolved = [{"command": c["command"], "args": resolve(c["args"], self.saved)} for c in calls]
            self.server.queue_of(page).put({"id": self.next_id, "calls": resolved})
            self.calls += len(calls)
        awaited = {page: i for page, i in ids.items() if page not in ends}
        done = self.server.wait(lambda: all(i in self.server.done for i in awaited.values())
                                or self.shell.process.poll() is not None, timeout)
        self.check_alive()
        if not done:
            missing = {page: "the page took them" if self.server.handed.get(i) else "the page did not take them"
                       for page, i in awaited.items() if i not in self.server.done}
            raise Failure(f"no answer within {timeout:.0f}s to the calls of {missing} (hang); pages loaded: "
                          f"{self.server.loads}\n{self.new_reports()[-3000:]}{self.stacks()}")
        self.until_gone_or_answered({page: ids[page] for page in ends if page in ids}, timeout)
        outcomes = {}
        for page, calls in batch["pages"].items():
            if page not in awaited:
                continue
            results = self.server.done.pop(ids[page])
            for call, outcome in zip(calls, results):
                check_outcome(call, outcome)
                if call.get("save") and "value" in outcome:
                    self.saved[call["save"]] = outcome["value"]
            outcomes[page] = results
        # Calls marked with one "once" tag: at most one of them may succeed.
        succeeded = [c["once"] for page, calls in batch["pages"].items() if page in outcomes
                     for c, o in zip(calls, outcomes[page]) if c.get("once") and "value" in o]
        if len(succeeded) != len(set(succeeded)):
            raise Failure(f"more than one of the calls tagged {sorted(succeeded)} succeeded")
        # Time for what the loop does later on its own (the engine's
        # collections among it).
        time.sleep(batch.get("settle", 0))
        return outcomes

    def until_gone_or_answered(self, closing, timeout):
        """Waits until each page closing its own window has gone, or has
        answered (a listener held its window open)."""
        deadline = time.monotonic() + timeout
        while closing:
            _, webviews = self.ping()
            labels = {w.get("label") for w in webviews}
            with self.server.lock:
                closing = {page: i for page, i in closing.items() if page in labels and i not in self.server.done}
            if closing and time.monotonic() > deadline:
                raise Failure(f"the pages {sorted(closing)} neither closed nor answered (hang)")
            if closing:
                time.sleep(0.2)

    def ping(self):
        """The windows and web views, asked of the main page: it answers in
        time or the program hangs."""
        outcomes = self.play({"pages": {self.pinger: [
            {"command": "plugin:window|get_all_windows", "args": {}},
            {"command": "plugin:webview|get_all_webviews", "args": {}}]}}, timeout=PING_TIMEOUT)
        windows, webviews = (o.get("value") for o in outcomes[self.pinger])
        if not isinstance(windows, list) or not isinstance(webviews, list):
            raise Failure(f"the ping failed: {outcomes}")
        if len(set(windows)) != len(windows):
            raise Failure(f"two windows share a label: {windows}")
        if self.pinger not in windows:
            raise Failure(f"the window of {self.pinger!r}, which no call closed, went: {windows}")
        with self.server.lock:
            # A web view closed: a page of that label later is a new one.
            self.server.ready &= {w.get("label") for w in webviews}
        return windows, webviews

    def end(self, how, code=0):
        """Ends the run: "signal" (SIGTERM), "exit" (the app command with a
        code) or "close" (every window destroyed, the main one last)."""
        expected = 0
        if how == "close" and "" in self.ping()[0]:
            # A window may be labelled "", which every command takes for the
            # caller's own window: nothing can close it but the user.
            how = "signal"
        if how == "signal":
            self.shell.process.send_signal(signal.SIGTERM)
        elif how == "exit":
            expected = code & 0xFF
            self.server.queue_of(self.pinger).put({"id": -1, "calls": [
                {"command": "plugin:app|exit", "args": {"code": code}}]})
        else:
            windows, _ = self.ping()
            others = [label for label in windows if label != self.pinger]
            self.play({"pages": {self.pinger: [{"command": "plugin:window|destroy", "args": {"label": label}}
                                               for label in others]}})
            self.server.queue_of(self.pinger).put({"id": -1, "calls": [
                {"command": "plugin:window|destroy", "args": {"label": self.pinger}}]})
        try:
            status = self.shell.process.wait(60)
        except Exception:
            raise Failure(f"the program did not end ({how})")
        fresh = self.new_reports()
        if REPORT_LINES.search(SANDBOXED_WITHOUT_A11Y_BUS.sub("", fresh)):
            raise Failure(f"standard error has a report at the end:\n{fresh[-6000:]}")
        if status != expected:
            raise Failure(f"the program ended ({how}) with status {status}, not {expected}\n{fresh[-3000:]}")


def check_outcome(call, outcome):
    # A recorded case may say what the call answers.
    if "expect" in call and outcome != call["expect"]:
        raise Failure(f"{call['command']} {call['args']} answered {outcome}, not {call['expect']}")
    if "value" in outcome:
        if call.get("refused"):
            raise Failure(f"{call['command']} {call['args']} reached another web view's resource: {outcome}")
        return
    error = outcome.get("error")
    if not isinstance(error, str) or not error:
        raise Failure(f"{call['command']} failed with no text: {outcome}")
