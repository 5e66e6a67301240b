"""The path, app, resources, image and menu commands as a page that is granted
them meets them in the real program: the application's facts, an image made
and read back, the standard folders against the XDG variables, a menu built by
the page, shown in its window and clicked, the application's theme heard as a
theme change, and an exit with a code of the page's choosing that keeps what
the page stored."""

import json
import os
import unittest

from Xlib import X

import harness
import scripted_page
import test_menu_bar as menu_bar

GRANTED_BINARY = os.environ["TALVENOR_FAMILIES_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

# report(name, value) sends a JSON value to the test.
PAGE_SCRIPT = """<script>
const internals = window.__VARLO_INTERNALS__;
const report = (name, value) =>
  fetch('/report?' + new URLSearchParams({name, value: JSON.stringify(value)}));
const invoke = (command, args) => internals.invoke(command, args);
const failure = (promise) => promise.then((value) => ({value}), (error) => ({error: String(error)}));
</script>"""


def page(body):
    return f"<!doctype html><meta charset=utf-8><title>families</title><body>{PAGE_SCRIPT}{body}"


PIXELS = [(i * 37) % 256 for i in range(2 * 3 * 4)]

FACTS_PAGE = page("""<script>
(async () => {
  const facts = {};
  for (const name of ['name', 'version', 'identifier']) facts[name] = await invoke('plugin:app|' + name);
  const rid = await invoke('plugin:image|new', {rgba: PIXELS, width: 2, height: 3});
  facts.rgba = await invoke('plugin:image|rgba', {rid});
  facts.size = await invoke('plugin:image|size', {rid});
  await invoke('plugin:resources|close', {rid});
  facts.closed = await failure(invoke('plugin:image|size', {rid}));
  facts.rid = rid;
  facts.fromPath = await failure(invoke('plugin:image|from_path', {path: '/tmp/x.png'}));
  for (const [name, code] of [['home', 21], ['data', 4], ['appData', 14], ['templates', 23]]) {
    facts[name] = await failure(invoke('plugin:path|resolve_directory', {directory: code}));
  }
  report('facts', facts);
})().catch((error) => report('facts', {error: String(error)}));
</script>""").replace("PIXELS", json.dumps(PIXELS))

MENU_PAGE = page("""<script>
(async () => {
  const handler = '__CHANNEL__:' + internals.transformCallback(async ({message}) => {
    const [gridRid] = await invoke('plugin:menu|get', {rid: menuRid, kind: 'Menu', id: 'grid'});
    report('click', {id: message, gridChecked: await invoke('plugin:menu|is_checked', {rid: gridRid})});
  });
  const [menuRid] = await invoke('plugin:menu|new', {kind: 'Menu', options: {id: 'page-menu', items: [
    {id: 'tools', text: 'Tools', items: [
      {id: 'hello', text: 'Say hello', handler},
      {id: 'grid', text: 'Show grid', checked: false, handler},
    ]},
  ]}});
  window.menuRid = menuRid;
  const previous = await invoke('plugin:menu|set_as_window_menu', {rid: menuRid});
  report('installed', {previous: previous[1]});
})().catch((error) => report('installed', {error: String(error)}));
</script>""")

THEME_PAGE = page("""<script>
(async () => {
  const themes = [];
  await invoke('plugin:event|listen', {event: 'varlo://theme-changed', target: {kind: 'Any'},
                                       handler: internals.transformCallback((e) => themes.push(e.payload))});
  const heard = (count) => new Promise((resolve) => {
    const poll = () => (themes.length >= count ? resolve() : setTimeout(poll, 10));
    poll();
  });
  await invoke('plugin:app|set_app_theme', {theme: 'dark'});
  await heard(1);
  await invoke('plugin:app|set_app_theme', {theme: 'dark'});
  await invoke('plugin:app|set_app_theme', {theme: null});
  await heard(2);
  report('themes', themes);
})().catch((error) => report('themes', {error: String(error)}));
</script>""")

EXIT_PAGE = page("""<script>
(async () => {
  if (document.cookie.includes('kept=')) {
    report('second run', {cookie: document.cookie});
    return;
  }
  document.cookie = 'kept=yes; max-age=3600';
  report('cookie set', document.cookie);
  setTimeout(() => invoke('plugin:app|exit', {code: 7}), 300);
})();
</script>""")


def reported(server, name, timeout=30):
    return json.loads(harness.wait_report(server, timeout, name=name)["value"][0])


class Session(harness.Session):
    def __init__(self, pages):
        super().__init__(GRANTED_BINARY, pages, E2E_PORT)


def setUpModule():
    menu_bar.setUpModule()


def tearDownModule():
    menu_bar.tearDownModule()


class Granted(unittest.TestCase):
    def test_facts_image_and_folders(self):
        with Session({"/": FACTS_PAGE}) as s:
            facts = reported(s.server, "facts")
            data = os.path.join(s.shell.home, "data")
            self.assertEqual(facts, {
                "name": "Talvenor",
                "version": "1.0.0",
                "identifier": "com.talvenor.app",
                "rgba": PIXELS,
                "size": {"width": 2, "height": 3},
                "closed": {"error": f"The resource id {facts['rid']} is invalid."},
                "rid": facts["rid"],
                "fromPath": {"error": "expected RGBA image data, found a file path"},
                "home": {"value": s.shell.home},
                "data": {"value": data},
                "appData": {"value": os.path.join(data, "com.talvenor.app")},
                # No user-dirs.dirs names a templates folder in a fresh home.
                "templates": {"error": "unknown path"},
            })

    def test_a_page_menu_in_its_window_clicked_over_the_accessibility_bus(self):
        with Session({"/": MENU_PAGE}) as s:
            s.shell.main_window()
            installed = reported(s.server, "installed")
            # The window showed the application's default menu before.
            self.assertIsInstance(installed.get("previous"), str, installed)
            menus = menu_bar.Menus(s.shell, s.display)
            harness.wait_for(lambda: menus.titles() == ["Tools"], what="the page's menu bar")
            self.assertEqual(menus.entries("Tools"), [("Say hello", "", False), ("Show grid", "", False)])
            menus.choose("Tools", "Say hello")
            self.assertEqual(reported(s.server, "click"), {"id": "hello", "gridChecked": False})
            menus.choose("Tools", "Show grid")
            harness.wait_for(lambda: len(clicks(s.server)) == 2, what="the second click")
            self.assertEqual(clicks(s.server)[1], {"id": "grid", "gridChecked": True})

    def test_the_app_theme_reaches_every_window_as_a_theme_change(self):
        with Session({"/": THEME_PAGE}) as s:
            # Dark once (asking again changes nothing), then the desktop's
            # own light look again.
            self.assertEqual(reported(s.server, "themes"), ["dark", "light"])

    def test_exit_ends_with_the_code_and_keeps_the_cookies(self):
        with Session({"/": EXIT_PAGE}) as s:
            self.assertEqual(reported(s.server, "cookie set"), "kept=yes")
            self.assertEqual(s.shell.wait_exit(), 7)
            again = harness.Shell(GRANTED_BINARY, s.display, data_home=s.shell.home).start()
            try:
                self.assertEqual(reported(s.server, "second run"), {"cookie": "kept=yes"})
            finally:
                again.stop()


def clicks(server):
    with server.lock:
        return [json.loads(r["value"][0]) for r in server.reports if r.get("name") == ["click"]]


# The scripted page, with a channel that reports each menu click it hears as
# "click" {label, message} (a channel dropped, its entry's click channel
# replaced, sends an end instead).
CLICKS = """<script>
actions.clicks = async () => '__CHANNEL__:' + internals.transformCallback(
  ({message, end}) => end || report('click', {label, message}));
</script>"""

CHECKED, SENSITIVE = 4, 24  # accessibility state bits


def square(red, green, blue, size=16):
    return {"rgba": [red, green, blue, 255] * (size * size), "width": size, "height": size}


class MenuCommandsShownAndNot(unittest.TestCase):
    """Every menu command on a menu shown in a menu bar and on one that is
    not, checked over the accessibility bus and the X server as well as by
    the answers; shown menus changed and replaced while open; two windows
    changing menus at once. One run of the program for all of it, whose
    standard error must stay free of toolkit complaints throughout."""

    @classmethod
    def setUpClass(cls):
        cls.s, cls.window = scripted_page.start_for(
            cls, body=CLICKS, pages={"/second": scripted_page.page("Second", CLICKS)}, binary=GRANTED_BINARY)
        cls.menus = menu_bar.Menus(cls.s.shell, cls.s.display)
        cls.handler = {"main": cls.s.run("clicks")}

    def tearDown(self):
        self.assertEqual(harness.toolkit_complaints(self.s.shell.stderr()), [])

    # Calls, failing at once when the program has gone.

    def alive(self):
        if self.s.shell.process.poll() is not None:
            tail = "\n".join(self.s.shell.stderr().splitlines()[-40:])
            raise AssertionError(f"the program ended with status {self.s.shell.process.returncode}:\n{tail}")
        return True

    def outcome(self, step_id):
        def done():
            self.alive()
            return next((d for d in self.s.reported("done") if d["id"] == step_id), None)
        return harness.wait_for(done, what=f"step {step_id}")["result"]

    def call(self, command, args=None, label="main"):
        outcome = self.outcome(self.s.send("invoke", label, command=command, args=args or {}))
        if "error" in outcome:
            raise AssertionError(f"{command} {args}: {outcome['error']}")
        return outcome["value"]

    def menu(self, command, **args):
        return self.call("plugin:menu|" + command, args)

    def new(self, kind, **options):
        return self.menu("new", kind=kind, options=options)

    def child(self, menu, id):
        rid, _, kind = self.menu("get", rid=menu, kind="Menu", id=id)
        return rid, kind

    def clicked(self):
        return [c["message"] for c in self.s.reported("click")]

    # What the accessibility bus and the X server show.

    def bar(self, title="Talvenor"):
        frame = harness.wait_for(lambda: next((f for f in self.menus.windows() if f.text() == title), None),
                                 what=f"the window {title} on the accessibility bus")
        return harness.wait_for(lambda: frame.find("menu bar"), what=f"the menu bar of {title}")

    def node(self, *path, title="Talvenor"):
        """The accessible at the path of texts from the window's menu bar."""
        node = self.bar(title)
        for text in path:
            node = next((child for child in node.children() if child.text() == text), None)
            if node is None:
                return None
        return node

    def texts(self, *path, title="Talvenor"):
        node = self.node(*path, title=title)
        return None if node is None else [child.text() for child in node.children()]

    def shows(self, predicate, what):
        harness.wait_for(lambda: self.alive() and predicate(), what=what)

    def popup_windows(self):
        """The pop-up menus mapped on the X screen, by their origin."""
        display = self.s.display
        kind = display.x.intern_atom("_NET_WM_WINDOW_TYPE")
        popup = display.x.intern_atom("_NET_WM_WINDOW_TYPE_POPUP_MENU")
        found = []
        display.x.sync()
        for window in display.x.screen().root.query_tree().children:
            try:
                types = window.get_full_property(kind, 0)
                if types and popup in types.value and window.get_attributes().map_state == X.IsViewable:
                    found.append(display.root_geometry(window)[:2])
            except Exception:  # gone while we looked
                pass
        return found

    def colour_at(self, node, colour):
        """Whether the entry, shown on screen, has a pixel of the colour."""
        x, y, width, height = node.extents()
        image = self.s.display.x.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        red, green, blue = colour
        return any(data[i + 2] == red and data[i + 1] == green and data[i] == blue
                   for i in range(0, len(data) - 3, 4))

    # The cases.

    def test_a_check_mark_set_by_the_page_on_a_shown_entry_and_on_one_in_no_menu(self):
        # The crash: set_checked on a check entry shown in the menu bar.
        handler = self.handler["main"]
        loose, _ = self.new("Check", id="loose", text="Loose", checked=False)
        self.assertIsNone(self.menu("set_checked", rid=loose, checked=True))
        self.assertTrue(self.menu("is_checked", rid=loose))
        for install in ("set_as_app_menu", "set_as_window_menu"):
            with self.subTest(install):
                menu, _ = self.new("Menu", items=[{"text": "Tools", "items": [
                    {"id": "grid", "text": "Show grid", "checked": False, "handler": handler},
                    {"id": "hello", "text": "Say hello", "handler": handler}]}])
                self.menu(install, rid=menu)
                self.shows(lambda: self.texts() == ["Tools"], "the page's menu bar")
                grid, _ = self.child(menu, "grid")
                before = len(self.clicked())
                for checked in (True, False, True):
                    self.assertIsNone(self.menu("set_checked", rid=grid, checked=checked))
                    self.assertEqual(self.menu("is_checked", rid=grid), checked)
                    self.shows(lambda: self.node("Tools", "Show grid").has_state(CHECKED) == checked,
                               f"the mark {checked} over the accessibility bus")
                # A mark set in code is no click.
                self.assertEqual(len(self.clicked()), before)
                self.menus.choose("Tools", "Show grid")
                self.shows(lambda: len(self.clicked()) == before + 1, "the click")
                self.assertEqual(self.clicked()[-1], "grid")
                self.assertFalse(self.menu("is_checked", rid=grid))
                self.shows(lambda: not self.node("Tools", "Show grid").has_state(CHECKED), "the mark cleared")


if __name__ == "__main__":
    unittest.main()
