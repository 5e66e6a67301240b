"""What a hostile page, or another account on the machine, would find: the
web process in a mount namespace of its own that does not hold the user's
files, the program still running (and saying so) where no sandbox can be
had, and a profile no one else may read."""

import os
import signal
import stat
import tempfile
import unittest

from talvenor_harness import Display, PageServer, Shell, cleanup, wait_for
from scripted_page import ScriptedSession, page

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])
APP_ID = "com.talvenor.app"
NOT_SANDBOXED = "Talvenor: web content is not sandboxed: "
WITHOUT_USER_NAMESPACES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "without_user_namespaces.py")
NOBODY = 65534

# Storage of every kind the engine keeps on disk, then a report.
STORING_SCRIPT = """<script>
  const before = { cookie: document.cookie, stored: localStorage.getItem("plan") || "" };
  document.cookie = "session=kept; max-age=86400; path=/";
  localStorage.setItem("plan", "week-52");
  const opening = indexedDB.open("plans", 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore("orders");
  opening.onsuccess = () => fetch("/report?" + new URLSearchParams({ name: "stored", ...before }));
</script>"""
STORING_PAGE = "<!doctype html><title>storing</title>" + STORING_SCRIPT


def parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as status:
            return int(status.read().rsplit(")", 1)[1].split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return None


def descendants(root):
    found, frontier = [], [root]
    pids = [int(name) for name in os.listdir("/proc") if name.isdigit()]
    while frontier:
        children = [pid for pid in pids if parent_of(pid) in frontier]
        found += children
        frontier = children
    return found


def exe_of(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return ""


def web_processes(root):
    """The engine's web processes among a program's descendants: by the file
    they run, since the sandbox's wrapper names them on its command line too."""
    return [pid for pid in descendants(root) if os.path.basename(exe_of(pid)) == "WebKitWebProcess"]


def mount_namespace(pid):
    return os.readlink(f"/proc/{pid}/ns/mnt")


def the_program(shell):
    """The program's own process: the shell's, or its child under a wrapper."""
    binary = os.path.realpath(E2E_BINARY)
    return next(pid for pid in [shell.process.pid, *descendants(shell.process.pid)] if exe_of(pid) == binary)


def not_sandboxed_lines(shell):
    return [line for line in shell.stderr().splitlines() if "not sandboxed" in line]


def put_secret(home, relative="Documents/orders-secret.txt"):
    path = os.path.join(home, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as secret:
        secret.write("the customer list")
    return path


class WebProcessSandbox(unittest.TestCase):
    def test_the_web_process_has_a_mount_namespace_of_its_own_without_the_users_files(self):
        home = tempfile.mkdtemp(prefix="talvenor-home-")
        self.addCleanup(cleanup, home)
        # A document, and a thumbnail of one in the cache folder the
        # engine would bind whole (the harness sets XDG_CACHE_HOME there).
        secrets = [put_secret(home), put_secret(home, "cache/thumbnails/large/plan.png")]
        with PageServer({"/": STORING_PAGE}, port=E2E_PORT) as server, Display() as display, \
                Shell(E2E_BINARY, display, data_home=home) as shell:
            server.wait_report()
            program = shell.process.pid
            web = wait_for(lambda: web_processes(program), what="the web process")
            profile_cache = os.path.join(home, "cache", APP_ID)
            hidden = [*secrets, os.path.join(profile_cache, "hsts-storage.sqlite")]
            for path in hidden:  # the control: the program itself sees them
                self.assertTrue(os.path.exists(f"/proc/{program}/root{path}"), path)
            for pid in web:
                self.assertNotEqual(mount_namespace(pid), mount_namespace(program))
                for path in hidden:
                    self.assertFalse(os.path.exists(f"/proc/{pid}/root{path}"), path)
                # What it may keep between runs is a folder of its own.
                self.assertTrue(os.path.isdir(f"/proc/{pid}/root{profile_cache}/web-processes"))
            self.assertEqual(not_sandboxed_lines(shell), [])
            display.send_delete(shell.main_window())
            self.assertEqual(shell.wait_exit(timeout=10), 0)

    def test_where_no_sandbox_can_be_had_pages_still_load_and_the_program_says_why_once(self):
        cases = [
            # The engine aborts when bubblewrap cannot make its namespaces, as
            # for a user refused user namespaces.
            ("no user namespaces", WITHOUT_USER_NAMESPACES, {},
             "this user may create no user namespaces (user.max_user_namespaces is 0)"),
            # The engine's own switch keeps its sandbox off whatever the program asks.
            ("the engine's switch", None, {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"},
             "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set"),
        ]
        for name, wrapper, environment, reason in cases:
            with self.subTest(name):
                home = tempfile.mkdtemp(prefix="talvenor-home-")
                self.addCleanup(cleanup, home)
                secret = put_secret(home)
                binary, arguments = E2E_BINARY, ()
                if wrapper:
                    for folder, _, files in os.walk(home):
                        for entry in [folder, *(os.path.join(folder, f) for f in files)]:
                            os.chown(entry, NOBODY, NOBODY)
                    binary, arguments = "/usr/bin/python3", (wrapper, E2E_BINARY)
                with PageServer({"/": STORING_PAGE}, port=E2E_PORT) as server, Display() as display, \
                        Shell(binary, display, data_home=home, extra_env=environment, arguments=arguments) as shell:
                    wait_for(lambda: server.reports or shell.process.poll() is not None, what="the page or an end")
                    if wrapper and shell.process.poll() == 77:
                        self.skipTest("this case cannot be played here: " + shell.stderr())
                    self.assertEqual(server.wait_report(), {"name": ["stored"], "cookie": [""], "stored": [""]})
                    program = the_program(shell)
                    web = wait_for(lambda: web_processes(program), what="the web process")
                    for pid in web:
                        self.assertEqual(mount_namespace(pid), mount_namespace(program))
                        self.assertTrue(os.path.exists(f"/proc/{pid}/root{secret}"))
                    display.send_delete(shell.main_window())
                    self.assertEqual(shell.wait_exit(timeout=10), 0)
                    lines = not_sandboxed_lines(shell)
                    self.assertEqual(len(lines), 1, shell.stderr())
                    self.assertTrue(lines[0].startswith(NOT_SANDBOXED + reason), lines[0])

    def test_a_store_folder_the_engine_cannot_bind_keeps_nothing_and_ends_nothing(self):
        # The sandboxed engine aborts the program on a store folder it cannot
        # bind, as one under a file: a page choosing one must not end it.
        with ScriptedSession("Talvenor", pages={"/second": page("Second")}) as session:
            session.shell.main_window()
            session.wait_ready("main")
            blocker = os.path.join(session.shell.home, "a-file")
            with open(blocker, "w") as file:
                file.write("not a folder")
            self.assertEqual(session.invoke("plugin:webview|create_webview_window", {"options": {
                "label": "second", "url": f"http://127.0.0.1:{E2E_PORT}/second", "title": "Second",
                "dataDirectory": os.path.join(blocker, "store")}}), {"value": None})
            session.wait_ready("second")
            self.assertEqual(session.value("plugin:window|title", label="second"), "Second")
            self.assertIsNone(session.shell.process.poll())


def entries(folder):
    """Every folder and file under a folder, itself included."""
    found = [folder]
    for parent, folders, files in os.walk(folder):
        found += [os.path.join(parent, name) for name in folders + files]
    return found


def loose_entries(folder):
    """Entries another account could read, enter or change, with their modes."""
    loose = []
    for path in entries(folder):
        mode = os.lstat(path).st_mode
        if stat.S_ISLNK(mode):
            continue
        if stat.S_ISDIR(mode) and stat.S_IMODE(mode) != 0o700 or stat.S_IMODE(mode) & 0o077:
            loose.append((path, oct(stat.S_IMODE(mode))))
    return loose


class PrivateProfile(unittest.TestCase):
    def test_after_a_run_no_folder_or_file_of_the_profile_is_open_to_others(self):
        identifier = list(range(16))
        store = "stores/" + bytes(identifier).hex()
        stored_page = "<!doctype html><title>Stored</title>" + STORING_SCRIPT
        with ScriptedSession("Talvenor", STORING_SCRIPT, pages={"/stored": stored_page}) as session:
            server = session.server
            wait_for(lambda: len([r for r in server.reports if r.get("name") == ["stored"]]) == 1,
                     what="the main page's storage")
            session.wait_ready("main")
            # A second window on a store kept by identifier.
            self.assertEqual(session.invoke("plugin:webview|create_webview_window", {"options": {
                "label": "stored", "url": f"http://127.0.0.1:{E2E_PORT}/stored", "title": "Stored",
                "dataStoreIdentifier": identifier}}), {"value": None})
            wait_for(lambda: len([r for r in server.reports if r.get("name") == ["stored"]]) == 2,
                     what="the second store's storage")
            # A logout: the program ends through its normal exit, both windows open.
            session.shell.process.send_signal(signal.SIGTERM)
            self.assertEqual(session.shell.wait_exit(timeout=15), 0)

            home = session.shell.home
            data = os.path.join(home, "data", APP_ID)
            cache = os.path.join(home, "cache", APP_ID)
            # What the engine wrote is there to be judged.
            for kept in ["cookies.sqlite", "localstorage", f"{store}/cookies.sqlite", f"{store}/localstorage"]:
                self.assertTrue(os.path.exists(os.path.join(data, kept)), kept)
            self.assertTrue(os.path.exists(os.path.join(cache, "hsts-storage.sqlite")))
            self.assertTrue(os.path.isdir(os.path.join(cache, store)))
            for folder in (data, cache):
                self.assertEqual(loose_entries(folder), [])

    def test_an_earlier_versions_open_profile_is_closed_at_start_and_still_read(self):
        with PageServer({"/": STORING_PAGE}, port=E2E_PORT) as server, Display() as display:
            first = Shell(E2E_BINARY, display)
            self.addCleanup(cleanup, first.home)
            with first:
                server.wait_report()
                display.send_delete(first.main_window())
                self.assertEqual(first.wait_exit(), 0)
            # As earlier versions left it: folders 0755, files 0644, and a
            # store kept by identifier.
            data = os.path.join(first.home, "data", APP_ID)
            cache = os.path.join(first.home, "cache", APP_ID)
            earlier_store = os.path.join(data, "stores", "00" * 16)
            os.makedirs(earlier_store)
            with open(os.path.join(earlier_store, "cookies.sqlite"), "wb"):
                pass
            opened = []
            for folder in (data, cache):
                for path in entries(folder):
                    os.chmod(path, 0o755 if os.path.isdir(path) else 0o644)
                    opened.append(path)
            self.assertIn(os.path.join(data, "cookies.sqlite"), opened)

            with Shell(E2E_BINARY, display, data_home=first.home) as second:
                # Tightened before the engine opened it, and still the store it was.
                self.assertEqual(server.wait_report(count=2),
                                 {"name": ["stored"], "cookie": ["session=kept"], "stored": ["week-52"]})
                for path in opened:
                    if not os.path.lexists(path):
                        continue  # a journal the engine has since removed
                    mode = stat.S_IMODE(os.lstat(path).st_mode)
                    self.assertEqual(mode, 0o700 if os.path.isdir(path) else 0o600, path)
                display.send_delete(second.main_window())
                self.assertEqual(second.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
