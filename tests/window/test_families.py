"""The path, app, resources, image and menu commands as a page that is granted
them meets them in the real program: the application's facts, an image made
and read back, the standard folders against the XDG variables, a menu built by
the page, shown in its window and clicked, the application's theme heard as a
theme change, and an exit with a code of the page's choosing that keeps what
the page stored."""

import json
import os
import unittest

import harness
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
                    before = {w.id for w in popups(s.display)}
                    asked.append(ask)
                    harness.wait_for(lambda: len(reports(s.server, "popup")) == number, what="the pop-up call")
                    self.assertEqual(reports(s.server, "popup")[-1], {"value": None})
                    shown = harness.wait_for(lambda: [w for w in popups(s.display) if w.id not in before],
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


def popups(display):
    """Menus popped up: override-redirect windows on screen (GTK keeps a
    1 × 1 one of its own off screen)."""
    found = []
    for window in display.x.screen().root.query_tree().children:
        try:
            attributes = window.get_attributes()
            x, y, width, height = display.root_geometry(window)
            if (attributes.override_redirect and attributes.map_state == harness.X.IsViewable
                    and x >= 0 and y >= 0 and width > 1):
                found.append(window)
        except Exception:  # gone while we looked
            pass
    return found


def clicks(server):
    return reports(server, "click")


if __name__ == "__main__":
    unittest.main()
