"""The path, app, resources, image and menu commands as a page that is granted
them meets them in the real program: the application's facts, an image made
and read back, the standard folders against the XDG variables, a menu built by
the page, shown in its window and clicked, the application's theme heard as a
theme change, and an exit with a code of the page's choosing that keeps what
the page stored."""

import json
import os
import threading
import time
import unittest

import dbus

from Xlib import X

import talvenor_harness as harness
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


# The page asks the test what pop-up to open, by polling /popup.
POPUP_PAGE = page("""<script>
(async () => {
  const handler = '__CHANNEL__:' + internals.transformCallback(({message}) => report('click', message));
  const [rid] = await invoke('plugin:menu|new', {kind: 'Menu', options: {items: [
    {id: 'plan', text: 'Plan the week', handler}, {id: 'hold', text: 'Hold the line', handler}]}});
  report('ready', rid);
  for (;;) {
    const asked = await (await fetch('/popup')).json();
    if (asked) report('popup', await failure(invoke('plugin:menu|popup', {rid, kind: 'Menu', ...asked})));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
})().catch((error) => report('ready', {error: String(error)}));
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

    def test_a_page_pops_a_menu_up_at_the_pointer_and_at_a_point_and_its_item_is_clicked(self):
        asked = []

        def popup(query):
            return json.dumps(asked.pop() if asked else None), "application/json"

        with Session({"/": POPUP_PAGE, "/popup": popup}) as s:
            window = s.shell.main_window()
            reported(s.server, "ready")
            left, top = s.display.root_geometry(window)[:2]
            # The page asks with no input event of its own: GTK is still told
            # which pointer the menu is for, and where it is.
            cases = [({}, (left + 300, top + 200)),
                     ({"at": {"Logical": {"x": 40, "y": 60}}}, (left + 40, top + 60))]
            for number, (ask, corner) in enumerate(cases, start=1):
                with self.subTest(ask=ask):
                    harness.xdotool(s.display, "mousemove", "--sync", str(left + 300), str(top + 200))
                    before = {w.id for w in s.display.popups()}
                    asked.append(ask)
                    harness.wait_for(lambda: len(reports(s.server, "popup")) == number, what="the pop-up call")
                    self.assertEqual(reports(s.server, "popup")[-1], {"value": None})
                    shown = harness.wait_for(lambda: [w for w in s.display.popups() if w.id not in before],
                                             what="the pop-up menu on screen")[0]
                    x, y, width, height = s.display.root_geometry(shown)
                    self.assertLessEqual(abs(x - corner[0]) + abs(y - corner[1]), 8, (x, y, corner))
                    # Its first item, clicked, is heard on the page's channel.
                    harness.xdotool(s.display, "mousemove", "--sync", str(x + width // 2), str(y + 12),
                                    "click", "1")
                    harness.wait_for(lambda: len(reports(s.server, "click")) == number, what="the click")
                    self.assertEqual(reports(s.server, "click")[-1], "plan")
            for line in s.shell.stderr().splitlines():
                self.assertNotRegex(line, r"-(WARNING|CRITICAL) \*\*")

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


def reports(server, name):
    with server.lock:
        return [json.loads(r["value"][0]) for r in server.reports if r.get("name") == [name]]


def clicks(server):
    return reports(server, "click")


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
        self.alive()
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

    def held(self):
        """Whether a client holds the pointer or the keyboard, as an open
        menu does: asks the X server for both, and lets them go again."""
        x = self.s.display.x
        root = x.screen().root
        pointer = root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync, X.GrabModeAsync,
                                    X.NONE, X.NONE, X.CurrentTime)
        keyboard = root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
        x.ungrab_pointer(X.CurrentTime)
        x.ungrab_keyboard(X.CurrentTime)
        x.sync()
        return pointer != X.GrabSuccess or keyboard != X.GrabSuccess

    def closed(self, what):
        """No menu shows on the screen, and nothing holds the pointer or the
        keyboard any more."""
        self.shows(lambda: self.popup_windows() == [] and not self.held(), what)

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


    def test_text_enabled_state_shortcut_and_icon_of_entries_shown_and_in_no_menu(self):
        handler = self.handler["main"]
        red, green = (255, 0, 0), (0, 160, 0)
        for shown in (False, True):
            with self.subTest(shown=shown):
                menu, _ = self.new("Menu", items=[{"id": "f-group", "text": "Fields", "items": [
                    {"id": "f-plain", "text": "Plain", "handler": handler},
                    {"id": "f-check", "text": "Check", "checked": False, "handler": handler},
                    {"id": "f-icon", "text": "Icon", "icon": square(*red), "handler": handler},
                    {"id": "f-sub", "text": "Sub", "items": [{"text": "Deep"}]},
                    {"item": "Copy"}]}])
                if shown:
                    self.menu("set_as_window_menu", rid=menu)
                    self.shows(lambda: self.texts() == ["Fields"], "the menu bar")
                    self.assertEqual(self.texts("Fields"), ["Plain", "Check", "Icon", "Sub", "Copy"])
                group = self.child(menu, "f-group")
                entries = [self.child(menu, id) for id in ("f-plain", "f-check", "f-icon", "f-sub")]
                copy = self.menu("items", rid=group[0], kind="Submenu")[4]
                self.assertEqual(copy[2], "Predefined")

                # Texts, shown without the mnemonic marks.
                for number, (rid, kind) in enumerate([*entries, copy[::2]]):
                    self.assertIsNone(self.menu("set_text", rid=rid, kind=kind, text=f"&Entry {number} && co"))
                    self.assertEqual(self.menu("text", rid=rid, kind=kind), f"&Entry {number} && co")
                self.menu("set_text", rid=group[0], kind=group[1], text="F&ields")
                if shown:
                    self.shows(lambda: self.texts("Fields") == [f"Entry {n} & co" for n in range(5)],
                               "the new texts")

                # Enabled state: off, then on again.
                for enabled in (False, True):
                    for rid, kind in [group, *entries]:
                        self.assertIsNone(self.menu("set_enabled", rid=rid, kind=kind, enabled=enabled))
                        self.assertEqual(self.menu("is_enabled", rid=rid, kind=kind), enabled)
                    if shown:
                        self.shows(lambda: all(node.has_state(SENSITIVE) == enabled
                                               for node in [self.node("Fields"), *self.node("Fields").children()[:4]]),
                                   f"the entries enabled {enabled}")
                self.assertEqual(self.menu("is_enabled", rid=copy[0], kind="Predefined"), True)

                # Shortcuts: set, changed, cleared; a shown one works from the keyboard.
                plain = entries[0]
                for chord, shown_as in (("CmdOrCtrl+Shift+K", "<Primary><Shift>k"),
                                        ("Alt+F7", "<Alt>F7"), (None, "")):
                    self.assertIsNone(self.menu("set_accelerator", rid=plain[0], kind=plain[1], accelerator=chord))
                    if shown:
                        self.shows(lambda: self.node("Fields", "Entry 0 & co").shortcut() == shown_as,
                                   f"the shortcut {shown_as}")
                    if shown and chord == "CmdOrCtrl+Shift+K":
                        before = len(self.clicked())
                        menu_bar.press(self.s.display, self.window, "ctrl+shift+k")
                        self.shows(lambda: self.clicked()[before:] == ["f-plain"], "the shortcut's click")

                # The icon: changed, then taken away.
                icon = entries[2]
                if shown:
                    opened = self.menus.open("Fields")
                    entry = harness.wait_for(lambda: self.menus._showing(opened, "Entry 2 & co"),
                                             what="the icon entry on screen")
                    self.shows(lambda: self.colour_at(entry, red), "the red icon")
                for picture, colour in ((square(*green), green), (None, None)):
                    self.assertIsNone(self.menu("set_icon", rid=icon[0], kind="Icon", icon=picture))
                    if shown:
                        self.shows(lambda: self.colour_at(entry, colour) if colour else
                                   not self.colour_at(entry, green), f"the icon {colour}")
                        self.assertFalse(self.colour_at(entry, red))
                if shown:
                    harness.xdotool(self.s.display, "key", "Escape")

                # What the kinds do not take.
                self.assertIn("Unexpected menu kind",
                              self.s.invoke("plugin:menu|set_enabled", {"rid": copy[0], "kind": "Predefined",
                                                                       "enabled": False})["error"])
                self.assertIn("Unexpected menu kind",
                              self.s.invoke("plugin:menu|set_icon", {"rid": plain[0], "kind": "MenuItem",
                                                                    "icon": None})["error"])

    def test_entries_added_and_removed_in_shown_menus_and_in_no_menu(self):
        for shown in (False, True):
            with self.subTest(shown=shown):
                menu, _ = self.new("Menu", items=[{"id": "s-group", "text": "Structure", "items": [
                    {"id": "s-a", "text": "A"}, {"id": "s-b", "text": "B"}]}])
                if shown:
                    self.menu("set_as_window_menu", rid=menu)
                group, _ = self.child(menu, "s-group")
                a = self.child(menu, "s-a")

                def expect(texts):
                    ids = [item[1] for item in self.menu("items", rid=group, kind="Submenu")]
                    self.assertEqual(ids, ["s-" + text.lower() for text in texts])
                    if shown:
                        self.shows(lambda: self.texts("Structure") == texts, f"the entries {texts}")

                expect(["A", "B"])
                self.menu("append", rid=group, kind="Submenu", items=[{"id": "s-c", "text": "C"}])
                expect(["A", "B", "C"])
                self.menu("prepend", rid=group, kind="Submenu", items=[{"id": "s-z", "text": "Z"}])
                expect(["Z", "A", "B", "C"])
                self.menu("insert", rid=group, kind="Submenu", position=2,
                          items=[{"id": "s-y", "text": "Y"}, {"id": "s-x", "text": "X"}])
                expect(["Z", "A", "Y", "X", "B", "C"])
                self.menu("insert", rid=group, kind="Submenu", position=99, items=[{"id": "s-w", "text": "W"}])
                expect(["Z", "A", "Y", "X", "B", "C", "W"])
                self.assertIsNone(self.menu("remove", rid=group, kind="Submenu", item=list(a)))
                expect(["Z", "Y", "X", "B", "C", "W"])
                self.assertEqual(self.menu("remove_at", rid=group, kind="Submenu", position=0)[1:], ["s-z", "MenuItem"])
                expect(["Y", "X", "B", "C", "W"])
                self.assertIsNone(self.menu("remove_at", rid=group, kind="Submenu", position=5))
                self.assertEqual(self.s.invoke("plugin:menu|remove", {"rid": group, "kind": "Submenu", "item": list(a)}),
                                 {"error": "menu error: This menu item is not a child of this `Menu` or `Submenu`"})
                # One node twice, and a submenu shown in itself refused.
                self.menu("append", rid=group, kind="Submenu", items=[list(a), list(a)])
                expect(["Y", "X", "B", "C", "W", "A", "A"])
                self.assertEqual(self.s.invoke("plugin:menu|append", {"rid": group, "kind": "Submenu",
                                                                      "items": [[group, "Submenu"]]}),
                                 {"error": "menu error: Adding this submenu would create a cycle; "
                                           "a submenu cannot contain itself"})
                # The bar itself: a second menu, then the first one taken out.
                self.menu("append", rid=menu, kind="Menu", items=[{"id": "s-more", "text": "More", "items": []}])
                if shown:
                    self.shows(lambda: self.texts() == ["Structure", "More"], "two menus")
                self.assertEqual(self.menu("remove_at", rid=menu, kind="Menu", position=0)[1], "s-group")
                if shown:
                    self.shows(lambda: self.texts() == ["More"], "the second menu alone")
                # The removed group lives on for the page.
                self.menu("remove_at", rid=group, kind="Submenu", position=0)
                self.assertEqual(len(self.menu("items", rid=group, kind="Submenu")), 6)


    def popup_entries(self):
        """The entries of the one pop-up menu showing, as accessibles."""
        shown = [w for w in self.menus.windows() if w.role() == "window" and w.has_state(menu_bar.Accessible.SHOWING)]
        menu = shown[0].find("menu", 1) if len(shown) == 1 else None
        return None if menu is None else menu.children()

    def popup_texts(self):
        entries = self.popup_entries()
        return None if entries is None else [entry.text() for entry in entries]

    def test_pop_up_menus_changed_and_replaced_while_open(self):
        handler = self.handler["main"]
        shared, _ = self.new("Check", id="p-shared", text="Shared mark", checked=False, handler=handler)
        bar, _ = self.new("Menu", items=[{"text": "Popups", "items": [[shared, "Check"]]}])
        self.menu("set_as_window_menu", rid=bar)
        popup, _ = self.new("Menu", items=[[shared, "Check"], {"id": "p-plain", "text": "Pop plain", "handler": handler},
                                           {"id": "p-sub", "text": "Pop sub", "items": [{"text": "Deep"}]}])
        plain, sub = self.child(popup, "p-plain"), self.child(popup, "p-sub")
        x, y = self.s.display.root_geometry(self.window)[:2]

        self.assertIsNone(self.menu("popup", rid=popup, kind="Menu", at={"Logical": {"x": 40, "y": 60}}))
        self.shows(lambda: self.popup_windows() == [(x + 40, y + 60)], "the pop-up where the page asked")
        self.shows(lambda: self.popup_texts() == ["Shared mark", "Pop plain", "Pop sub"], "the pop-up's entries")
        # Changed while open: the shared entry in the pop-up and the bar alike.
        self.menu("set_checked", rid=shared, checked=True)
        self.shows(lambda: self.popup_entries()[0].has_state(CHECKED), "the mark in the pop-up")
        self.shows(lambda: self.node("Popups", "Shared mark").has_state(CHECKED), "the mark in the bar")
        self.menu("set_text", rid=plain[0], kind=plain[1], text="Renamed")
        self.menu("remove", rid=popup, kind="Menu", item=list(sub))
        self.shows(lambda: self.popup_texts() == ["Shared mark", "Renamed"], "the changed pop-up")
        before = len(self.clicked())
        self.menus._click(self.popup_entries()[1])
        self.shows(lambda: self.clicked()[before:] == ["p-plain"], "the pop-up's click")
        self.closed("the pop-up to close")

        # Replaced while open, by itself elsewhere and by another at the pointer.
        self.menu("popup", rid=popup, kind="Menu", at={"Physical": {"x": 10, "y": 20}})
        self.shows(lambda: self.popup_windows() == [(x + 10, y + 20)], "the pop-up at its physical place")
        harness.xdotool(self.s.display, "mousemove", "--sync", str(x + 300), str(y + 200))
        other, _ = self.new("Menu", items=[{"text": "Other"}, [sub[0], "Submenu"]])
        self.menu("popup", rid=other, kind="Menu")
        self.shows(lambda: self.popup_texts() == ["Other", "Pop sub"], "the other pop-up")
        self.shows(lambda: [(abs(px - x - 300) <= 1, abs(py - y - 200) <= 1) for px, py in self.popup_windows()]
                   == [(True, True)], "one pop-up, at the pointer")
        harness.xdotool(self.s.display, "key", "Escape")
        self.closed("the pop-up to close")
        self.assertEqual(self.s.invoke("plugin:menu|popup", {"rid": other, "kind": "Menu", "window": "nowhere"}),
                         {"error": "window `nowhere` not found"})

    def test_a_menu_open_in_the_bar_changed_and_replaced_under_the_user(self):
        handler = self.handler["main"]
        first, _ = self.new("Menu", items=[
            {"id": "o-group", "text": "Open", "items": [
                {"id": "o-a", "text": "Alpha", "handler": handler},
                {"id": "o-b", "text": "Beta", "checked": False, "handler": handler},
                {"id": "o-inner", "text": "Inner", "items": [{"id": "o-deep", "text": "Deep", "handler": handler}]}]},
            {"text": "Other", "items": [{"text": "Gamma"}]}])
        self.menu("set_as_window_menu", rid=first)
        self.shows(lambda: self.texts() == ["Open", "Other"], "the page's menu bar")
        group, a, b, inner = (self.child(first, id) for id in ("o-group", "o-a", "o-b", "o-inner"))

        # The submenu open while its entries change, go and come.
        opened = self.menus.open("Open")
        harness.wait_for(lambda: self.menus._showing(opened, "Alpha"), what="the open menu")
        self.menu("set_text", rid=a[0], kind=a[1], text="Alpha 2")
        self.menu("set_checked", rid=b[0], checked=True)
        self.menu("set_enabled", rid=a[0], kind=a[1], enabled=False)
        self.menu("set_accelerator", rid=a[0], kind=a[1], accelerator="CmdOrCtrl+J")
        self.shows(lambda: self.node("Open", "Beta").has_state(CHECKED)
                   and not self.node("Open", "Alpha 2").has_state(SENSITIVE), "the open entries changed")
        self.menu("remove", rid=group[0], kind="Submenu", item=list(a))
        self.menu("insert", rid=group[0], kind="Submenu", position=0, items=[{"id": "o-new", "text": "New"}])
        self.shows(lambda: self.texts("Open") == ["New", "Beta", "Inner"], "the open menu's new entries")
        self.shows(lambda: len(self.popup_windows()) == 1, "the menu still open")

        # An inner submenu open, then taken out of the open menu.
        self.menus._click(harness.wait_for(lambda: self.menus._showing(self.node("Open"), "Inner"),
                                           what="Inner on screen"))
        self.shows(lambda: len(self.popup_windows()) == 2, "the inner submenu open")
        self.menu("remove", rid=group[0], kind="Submenu", item=list(inner))
        self.shows(lambda: self.texts("Open") == ["New", "Beta"], "the inner submenu gone")
        self.shows(lambda: len(self.popup_windows()) == 1, "the inner pop-up gone, its menu still open")
        harness.xdotool(self.s.display, "key", "Escape", "Escape")
        self.closed("the menus closed from the keyboard")

        # The whole bar replaced while a submenu is open; the new one works.
        second, _ = self.new("Menu", items=[{"text": "Replaced", "items": [
            {"id": "o-after", "text": "After", "handler": handler}]}])
        self.menus.open("Other")
        self.menu("set_as_window_menu", rid=second)
        self.shows(lambda: self.texts() == ["Replaced"], "the new menu bar")
        self.closed("no menu left open, nothing held")
        before = len(self.clicked())
        self.menus.choose("Replaced", "After")
        self.shows(lambda: self.clicked()[before:] == ["o-after"], "a click in the new menu")

        # The open menu itself taken out of the bar.
        self.menus.open("Replaced")
        self.assertEqual(self.menu("remove_at", rid=second, kind="Menu", position=0)[2], "Submenu")
        self.shows(lambda: self.texts() == [], "an empty menu bar")
        self.closed("no menu left open, nothing held")
        # The page's removed nodes still answer.
        self.assertEqual(self.menu("text", rid=inner[0], kind=inner[1]), "Inner")
        self.assertTrue(self.menu("is_checked", rid=b[0]))

    def test_two_windows_change_shared_menus_and_their_own_at_once(self):
        s = self.s
        self.assertEqual(s.invoke("plugin:webview|create_webview_window", {"options": {
            "label": "second", "title": "Second", "url": f"http://127.0.0.1:{E2E_PORT}/second"}}), {"value": None})
        s.wait_ready("second")
        shared, _ = self.new("Menu", items=[{"id": "t-group", "text": "Shared", "items": [
            {"id": "t-plain", "text": "Plain"}, {"id": "t-check", "text": "Mark", "checked": False}]}])
        own, _ = self.new("Menu", items=[{"text": "Main's own"}])
        # Shown in both windows: the main window's own menu and the
        # application's, which the second window shows.
        self.menu("set_as_window_menu", rid=shared)
        self.menu("set_as_app_menu", rid=shared)
        self.shows(lambda: self.texts(title="Second") == ["Shared"] and self.texts() == ["Shared"], "both bars")

        def second(command, **args):
            return self.call("plugin:menu|" + command, args, label="second")

        # The second page learns the shared menu as the application menu its
        # own replaced, and puts it back.
        decoy, _ = second("new", kind="Menu", options={"items": [{"text": "Decoy"}]})
        theirs = second("set_as_app_menu", rid=decoy)[0]
        second("set_as_app_menu", rid=theirs)
        other, _ = second("new", kind="Menu", options={"items": [{"text": "Second's own"}]})
        refs = {}
        for label, menu in (("main", shared), ("second", theirs)):
            items = self.call("plugin:menu|get", {"rid": menu, "kind": "Menu", "id": "t-group"}, label)
            refs[label] = {"menu": menu, "group": items[0]}
            for id in ("t-plain", "t-check"):
                refs[label][id] = self.call("plugin:menu|get", {"rid": menu, "kind": "Menu", "id": id}, label)[0]

        def ops(label, own_menu, install):
            r = refs[label]
            for round in range(12):
                yield "set_text", {"rid": r["t-plain"], "kind": "MenuItem", "text": f"{label} {round}"}
                yield "set_checked", {"rid": r["t-check"], "checked": round % 2 == 0}
                yield "append", {"rid": r["group"], "kind": "Submenu", "items": [{"text": f"{label} extra"}]}
                yield "set_enabled", {"rid": r["t-plain"], "kind": "MenuItem", "enabled": round % 3 != 0}
                yield "set_accelerator", {"rid": r["t-plain"], "kind": "MenuItem",
                                          "accelerator": f"CmdOrCtrl+F{round % 9 + 1}"}
                yield install, {"rid": own_menu if round % 2 else r["menu"]}
                yield "remove_at", {"rid": r["group"], "kind": "Submenu", "position": 2}
                yield "items", {"rid": r["group"], "kind": "Submenu"}

        # The two pages' calls all in flight at once, while the bars are read
        # over the accessibility bus.
        steps = []
        for main_op, second_op in zip(ops("main", own, "set_as_window_menu"), ops("second", other, "set_as_app_menu")):
            for label, (command, args) in (("main", main_op), ("second", second_op)):
                steps.append((command, s.send("invoke", label, command="plugin:menu|" + command, args=args)))
        reading = True

        def read():
            while reading:
                try:
                    for frame in self.menus.windows():
                        bar = frame.find("menu bar")
                        for menu in bar.children() if bar else []:
                            [entry.has_state(CHECKED) for entry in menu.children()]
                except dbus.DBusException:
                    pass  # nodes gone while read
                time.sleep(0.02)
        reader = threading.Thread(target=read)
        reader.start()
        try:
            for command, step in steps:
                outcome = self.outcome(step)
                self.assertNotIn("error", outcome, command)
        finally:
            reading = False
            reader.join()

        # Both windows show the shared menu again, as the model has it.
        self.menu("set_as_window_menu", rid=shared)
        second("set_as_app_menu", rid=theirs)
        model = self.menu("items", rid=refs["main"]["group"], kind="Submenu")
        self.assertEqual([item[1:] for item in model[:2]], [["t-plain", "MenuItem"], ["t-check", "Check"]])
        texts = [self.menu("text", rid=rid, kind=kind) for rid, _, kind in model]
        checked = self.menu("is_checked", rid=refs["main"]["t-check"])
        for title in ("Talvenor", "Second"):
            self.shows(lambda: self.texts("Shared", title=title) == texts, f"the shared entries in {title}")
            self.assertEqual(self.node("Shared", "Mark", title=title).has_state(CHECKED), checked)

        # The application menu replaced while open in the second window.
        opened = self.node(title="Second").children()[0]
        self.menus._click(opened)
        self.shows(lambda: opened.has_state(menu_bar.Accessible.SELECTED), "the shared menu open in Second")
        following, _ = self.new("Menu", items=[{"text": "Following"}])
        self.menu("set_as_app_menu", rid=following)
        self.shows(lambda: self.texts(title="Second") == ["Following"], "the new application menu in Second")
        self.closed("the open menu closed, nothing held")

        # The second window destroyed with a pop-up open over it and its
        # page's calls in flight: the pop-up goes with it.
        window = self.s.display.viewable_windows("Second")[0]
        x, y = self.s.display.root_geometry(window)[:2]
        self.menu("popup", rid=following, kind="Menu", window="second", at={"Logical": {"x": 30, "y": 30}})
        self.shows(lambda: self.popup_windows() == [(x + 30, y + 30)], "the pop-up over the second window")
        for round in range(10):
            s.send("invoke", "second", command="plugin:menu|set_text",
                   args={"rid": refs["second"]["t-plain"], "kind": "MenuItem", "text": f"closing {round}"})
            s.send("invoke", "second", command="plugin:menu|set_as_window_menu", args={"rid": other})
        self.assertIsNone(self.call("plugin:window|destroy", {"label": "second"}))
        self.shows(lambda: not self.s.display.viewable_windows("Second"), "the second window to go")
        self.closed("the pop-up gone with its window, nothing held")
        self.menu("set_text", rid=refs["main"]["t-plain"], kind="MenuItem", text="After")
        self.shows(lambda: self.texts("Shared") == ["After", "Mark"], "the main window's menu")

    def test_the_window_list_of_a_windows_menu_changed_while_open(self):
        menu, _ = self.menu("create_default")
        self.menu("set_as_window_menu", rid=menu)
        self.shows(lambda: self.texts() == ["Talvenor", "File", "Edit", "View", "Window", "Help"], "a default menu")
        group, _ = self.child(menu, "__varlo_window_menu__")
        # Only the application menu's own group lists the windows by itself.
        self.menu("set_as_windows_menu_for_nsapp", rid=group)
        own = ["Minimize", "Zoom", "", "Close Window"]
        self.menus.open("Window")
        self.shows(lambda: self.texts("Window") == [*own, "", "Talvenor"], "the window list")
        # The group's own entries stay before the list.
        self.menu("append", rid=group, kind="Submenu", items=[{"text": "Extra"}])
        self.shows(lambda: self.texts("Window") == [*own, "Extra", "", "Talvenor"], "the new entry before the list")
        harness.xdotool(self.s.display, "key", "Escape")
        self.closed("the menu closed")
        # A group of the page's own made the windows menu lists them too.
        listing, _ = self.new("Menu", items=[{"id": "w-group", "text": "Windows", "items": [{"text": "Mine"}]}])
        self.menu("set_as_window_menu", rid=listing)
        self.menu("set_as_windows_menu_for_nsapp", rid=self.child(listing, "w-group")[0])
        self.menus.open("Windows")
        self.shows(lambda: self.texts("Windows") == ["Mine", "", "Talvenor"], "the page's group listing the window")
        harness.xdotool(self.s.display, "key", "Escape")
        self.closed("the menu closed")

if __name__ == "__main__":
    unittest.main()
