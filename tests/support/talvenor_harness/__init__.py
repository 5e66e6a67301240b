"""Drives the real program under Xvfb: displays, a loopback page server, and
the shell process, seen the way a user and the window system see them.

Shared by the window tests, the command fuzzer, the package test and the
bridge benchmark, which find it through PYTHONPATH (tests/support)."""

import http.server
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse

from Xlib import X, display as xdisplay, protocol

DEFAULT_TIMEOUT = 20.0

# A critical or a warning the toolkit's libraries log through GLib, as in
# "(talvenor:123): Gtk-CRITICAL **: 10:00:00.000: gtk_widget_…". Each means
# a toolkit object was misused (often one already released), so no run of the
# program may print one.
TOOLKIT_COMPLAINT = re.compile(r"(?<![\w-])(Gtk|GLib|GLib-GObject|Gdk|Atk|Pango)-(CRITICAL|WARNING) \*\*")

# Complaints proven to come from outside our code, each with its proof. A
# test allows one only where it does what brings it on (Shell's
# `allowed_complaints`), so that the same text from our own code elsewhere
# still fails.
#
# GTK's file chooser, which WebKitGTK opens for <input type=file>, while a
# path is typed into its location entry: a bare GTK 3.24.38 program opening
# Gtk.FileChooserNative under Xvfb prints the same after ctrl+L and "/tm".
GTK_FILE_CHOOSER_TYPING = re.escape("gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT (widget, event)' failed")
# A Wayland compositor with no seat (headless Weston): GDK asks for the
# keyboard of no seat in GTK's own start-up and in WebKit's web process; a
# bare GTK window with a WebKitGTK view there prints the same.
GDK_NO_SEAT = re.escape("gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT (seat)' failed")
# GDK under Wayland in a sandboxed process asks the desktop portal for its
# settings; the engine's sandbox makes the web process such a process, and a
# headless Weston with no session bus has no portal. The line is the web
# process's (its pid is 2 in the sandbox's own pid namespace), not ours.
GDK_NO_SETTINGS_PORTAL = re.escape("Settings portal not found: ")
# GLib in the engine's sandboxed web process, on a session bus with no
# desktop portal (a private dbus-daemon, as the single-instance tests start):
# with the sandbox switched off the same runs print nothing. Only the web
# process's line is allowed; our code does not run there.
SANDBOXED_WITHOUT_PORTAL = (r"^\(WebKitWebProcess:\d+\): GLib-GObject-CRITICAL \*\*: [\d:.]+: "
                            + re.escape("g_object_ref: assertion 'G_IS_OBJECT (object)' failed") + "$")


def toolkit_complaints(text, allowed=()):
    """The lines of a program's standard error where GTK, GLib, GDK, ATK or
    Pango complain, less those matching an `allowed` pattern."""
    return [line for line in text.splitlines()
            if TOOLKIT_COMPLAINT.search(line) and not any(re.search(pattern, line) for pattern in allowed)]


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out after {timeout}s waiting for {what}")


class Display:
    """A private Xvfb display, optionally with a window manager."""

    def __init__(self, window_manager=False, size=(1920, 1080)):
        self.window_manager = window_manager
        self.size = size
        self.processes = []

    def __enter__(self):
        number = 50 + os.getpid() % 400
        while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            number += 1
        self.name = f":{number}"
        width, height = self.size
        self.processes.append(subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), what="Xvfb")
        self.x = wait_for(self._connect, what="a connection to Xvfb")
        if self.window_manager:
            self.processes.append(subprocess.Popen(
                ["openbox", "--sm-disable"], env={**os.environ, "DISPLAY": self.name},
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_for(lambda: self._net_wm_check(), what="openbox")
        return self

    def _connect(self):
        try:
            return xdisplay.Display(self.name)
        except Exception:  # Xvfb not ready yet
            return None

    def _net_wm_check(self):
        atom = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        prop = self.x.screen().root.get_full_property(atom, X.AnyPropertyType)
        return prop is not None

    def __exit__(self, *exc):
        try:
            self.x.close()
        except Exception:
            pass
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def env(self):
        return {**os.environ, "DISPLAY": self.name}

    def viewable_windows(self, title):
        """Mapped top-level windows (or their client windows under a window
        manager) whose title is the given text."""
        return [window for window, text in self.titled_windows() if text == title]

    def popups(self):
        """Menus popped up: override-redirect windows on screen (GTK keeps a
        1 × 1 one of its own off screen)."""
        found = []
        for window in self.x.screen().root.query_tree().children:
            try:
                attributes = window.get_attributes()
                x, y, width, height = self.root_geometry(window)
                if (attributes.override_redirect and attributes.map_state == X.IsViewable
                        and x >= 0 and y >= 0 and width > 1):
                    found.append(window)
            except Exception:  # gone while we looked
                pass
        return found

    def title_of(self, window):
        name = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
        return name.value.decode() if name else window.get_wm_name()

    def titled_windows(self):
        """Mapped top-level windows (or their client windows under a window
        manager) that have a title, with it."""
        found = []

        def visit(window, depth):
            try:
                attributes = window.get_attributes()
                text = self.title_of(window)
                if text and attributes.map_state == X.IsViewable:
                    found.append((window, text))
                if depth < 3:
                    for child in window.query_tree().children:
                        visit(child, depth + 1)
            except Exception:  # windows come and go while we look
                pass

        self.x.sync()
        for child in self.x.screen().root.query_tree().children:
            visit(child, 1)
        return found

    def root_geometry(self, window):
        geometry = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def send_delete(self, window):
        """What a window manager sends when the user clicks close."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=False)


class PageServer:
    """Serves test pages on 127.0.0.1 and records every request. `headers`
    are added to every page."""

    def __init__(self, pages, port=0, headers=None):
        self.pages = dict(pages)
        self.headers = dict(headers or {})
        self.requests = []
        self.reports = []
        self.lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                parsed = urllib.parse.urlsplit(self.path)
                with server.lock:
                    server.requests.append((parsed.path, dict(self.headers)))
                if parsed.path == "/report":
                    with server.lock:
                        server.reports.append(urllib.parse.parse_qs(parsed.query, keep_blank_values=True))
                    self._send(204, b"", "text/plain")
                    return
                page = server.pages.get(parsed.path)
                if callable(page):  # made for each request, from its query
                    page = page(urllib.parse.parse_qs(parsed.query))
                if page is None:
                    self._send(404, b"not found", "text/plain")
                else:
                    body, content_type = page if isinstance(page, tuple) else (page, "text/html; charset=utf-8")
                    self._send(200, body.encode() if isinstance(body, str) else body, content_type)

            def do_POST(self):
                # A report too large for a query, or sent as a beacon while
                # the page unloads: the body is the value.
                parsed = urllib.parse.urlsplit(self.path)
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                with server.lock:
                    server.requests.append((parsed.path, dict(self.headers)))
                    if parsed.path == "/report":
                        report = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
                        report["value"] = [body.decode(errors="replace")]
                        server.reports.append(report)
                self._send(204 if parsed.path == "/report" else 404, b"", "text/plain")

            def _send(self, status, body, content_type):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for name, value in server.headers.items():
                    self.send_header(name, value)
                self.end_headers()
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the page went away while it waited

            def log_message(self, *args):
                pass

        # The e2e build's port is fixed; wait for another run's server to let go of it.
        self.httpd = wait_for(lambda: self._bind(port, Handler), timeout=60, interval=0.5,
                              what=f"port {port} on 127.0.0.1")
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @staticmethod
    def _bind(port, handler):
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            return None

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()

    def wait_report(self, timeout=DEFAULT_TIMEOUT, count=1):
        wait_for(lambda: len(self.reports) >= count, timeout, what="a report from the page")
        with self.lock:
            return self.reports[count - 1]


class Shell:
    """One run of the program on a display, with its own data folders."""

    def __init__(self, binary, display, data_home=None, extra_env=None, arguments=(), allowed_complaints=()):
        # The program starts in its own home (below), where a path relative to
        # the caller's folder no longer leads anywhere; a bare name is looked
        # up on PATH as before.
        self.binary = os.path.abspath(binary) if os.sep in binary else binary
        self.arguments = list(arguments)
        self.allowed_complaints = list(allowed_complaints)
        self.display = display
        self.home = data_home or tempfile.mkdtemp(prefix="talvenor-home-")
        self.extra_env = extra_env or {}
        self.process = None

    def start(self):
        env = self.display.env()
        env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
        })
        env.update(self.extra_env)
        self.stderr_file = tempfile.TemporaryFile()
        self.stdout_file = tempfile.TemporaryFile()
        # In its own home, so that what it writes where it was started (a print
        # to a file, say) stays out of the source tree.
        self.process = subprocess.Popen([self.binary, *self.arguments], env=env, stdout=self.stdout_file,
                                        stderr=self.stderr_file, cwd=self.home)
        return self

    def main_window(self, title="Talvenor"):
        return wait_for(lambda: self.display.viewable_windows(title), what=f"a window titled {title}")[0]

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")

    def stop(self):
        """Ends the program if it still runs; then its standard error must
        hold no toolkit critical or warning."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process and not self.stderr_file.closed:
            complaints = toolkit_complaints(self.stderr(), self.allowed_complaints)
            self.stderr_file.close()
            self.stdout_file.close()
            if complaints:
                raise AssertionError("the program's standard error holds toolkit complaints:\n"
                                     + "\n".join(complaints))

    def stderr(self):
        self.stderr_file.seek(0)
        return self.stderr_file.read().decode(errors="replace")

    def stdout(self):
        self.stdout_file.seek(0)
        return self.stdout_file.read().decode(errors="replace")

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        try:
            self.stop()
        except AssertionError:
            if exc[0] is None:  # else the failure already on its way is reported
                raise


class Session:
    """A page server, a fresh display and one run of a program on it, each
    ended in turn however the test ends."""

    def __init__(self, binary, pages, port, window_manager=False, headers=None, arguments=(), extra_env=None,
                 display_size=(1920, 1080), allowed_complaints=()):
        self.binary = binary
        self.display_size = display_size
        self.allowed_complaints = allowed_complaints
        self.extra_env = extra_env
        self.pages = pages
        self.port = port
        self.window_manager = window_manager
        self.headers = headers
        self.arguments = arguments
        self.server = self.display = self.shell = None

    def __enter__(self):
        try:
            self.server = PageServer(self.pages, port=self.port, headers=self.headers).__enter__()
            self.display = Display(window_manager=self.window_manager, size=self.display_size).__enter__()
            self.shell = Shell(self.binary, self.display, arguments=self.arguments,
                               extra_env=self.extra_env, allowed_complaints=self.allowed_complaints).start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        complaints = None
        if self.shell:
            try:
                self.shell.stop()
            except AssertionError as error:  # reported once the rest is ended
                complaints = error
            cleanup(self.shell.home)
        if self.display:
            self.display.__exit__(*exc)
        if self.server:
            self.server.__exit__(*exc)
        # A failure already on its way is the one to report.
        if complaints and exc[0] is None:
            raise complaints


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], env=display.env(), check=True)


class DragSource:
    """Another program offering files or text to drag, as a file manager or
    an editor would, in a small window at the screen's top-left corner."""

    def __init__(self, display, kind, items):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_source.py"), kind, *items],
            env=display.env(), stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise AssertionError("the drag source did not start")

    def close(self):
        self.process.terminate()
        self.process.wait(5)
        self.process.stdout.close()



def find_report(server, **match):
    """The first report the page sent whose parameters hold the given values."""
    with server.lock:
        return next((r for r in server.reports if all(r.get(k) == [v] for k, v in match.items())), None)


def wait_report(server, timeout=DEFAULT_TIMEOUT, **match):
    return wait_for(lambda: find_report(server, **match), timeout, what=f"the page to report {match}")


def descendants(pid):
    """The live processes below `pid`, children and theirs, as {pid: parent}.
    Zombies, which only wait to be reaped, are left out."""
    parents = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                # "pid (command) state ppid ...": the command may hold spaces and parentheses.
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:  # gone meanwhile
            continue
        if fields[0] not in ("Z", "X"):
            parents[int(name)] = int(fields[1])
    found, frontier = {}, [pid]
    while frontier:
        parent = frontier.pop()
        for child, its_parent in parents.items():
            if its_parent == parent and child not in found:
                found[child] = parent
                frontier.append(child)
    return found


def program_of(pid):
    """The file a process runs, by name: what tells an engine process from a
    wrapper that names it on its command line too (a sandbox's)."""
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return None


def engine_processes(pid, program):
    """The live processes below `pid` that run the engine's `program`
    ("WebKitWebProcess", "WebKitNetworkProcess"), oldest first."""
    return sorted(child for child in descendants(pid) if program_of(child) == program)


def resident_kib(pid):
    """The memory a process holds, in KiB (0 once it is gone)."""
    try:
        with open(f"/proc/{pid}/status") as status:
            return next((int(line.split()[1]) for line in status if line.startswith("VmRSS:")), 0)
    except OSError:
        return 0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def cleanup(path):
    shutil.rmtree(path, ignore_errors=True)
