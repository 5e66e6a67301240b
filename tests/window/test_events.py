"""Events as a page granted the event commands sees them in the real program:
listeners of every target kind and what reaches them, window happenings
(size, position, the close request that a page can hold back), file drags,
and listeners left behind by a reload."""

import json
import os
import time
import unittest

import talvenor_harness as harness
from talvenor_harness import DragSource, wait_for, xdotool

# The e2e program whose grant file gives its own pages the event commands.
GRANTED_BINARY = os.environ["TALVENOR_BRIDGE_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

# report(name, value) sends a JSON value; listen() registers a page listener
# and calls back with the delivered {event, payload, id}.
PAGE_SCRIPT = """<script>
const internals = window.__VARLO_INTERNALS__;
const report = (name, value) =>
  fetch('/report?' + new URLSearchParams({name, value: JSON.stringify(value)}));
const invoke = (command, args) => internals.invoke(command, args);
const listen = (event, target, callback) =>
  invoke('plugin:event|listen', {event, target, handler: internals.transformCallback(callback)});
const until = (check) => new Promise((resolve) => {
  const poll = () => (check() ? resolve() : setTimeout(poll, 10));
  poll();
});
addEventListener('mousemove', (e) => report('pointer', [e.clientX, e.clientY]));
</script>"""


def page(body):
    return f"<!doctype html><meta charset=utf-8><title>events</title><body style='margin:0'>{PAGE_SCRIPT}{body}"


KINDS = ["Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"]

MATCHING_PAGE = page("""<script>
const target = (kind) => (kind === 'Any' || kind === 'App' ? {kind} : {kind, label: 'main'});
(async () => {
  const got = [];
  const ids = [];
  for (const kind of KINDS) {
    ids.push(await listen('ping', target(kind), (e) => got.push({listener: kind, to: e.payload.to, id: e.id})));
  }
  const markers = [];
  await listen('marker', {kind: 'Any'}, (e) => markers.push(e.payload));
  const bare = [];
  await listen('bare', {kind: 'App'}, (e) => bare.push(e));
  const reached = {};
  for (const kind of KINDS) {
    await invoke('plugin:event|emit_to', {target: target(kind), event: 'ping', payload: {to: kind}});
    await invoke('plugin:event|emit', {event: 'marker', payload: kind});
    await until(() => markers.includes(kind));
    reached[kind] = got.filter((g) => g.to === kind).map((g) => g.listener).sort();
  }
  await invoke('plugin:event|emit', {event: 'bare'});
  await until(() => bare.length > 0);
  report('matching', {ids, reached, bare, listenerIds: got.filter((g) => g.to === 'Any').map((g) => g.id)});
})().catch((error) => report('matching', {error: String(error)}));
</script>""").replace("KINDS", json.dumps(KINDS))


def sorted_list(*kinds):
    return sorted(kinds)


def reported(server, name, timeout=30):
    return json.loads(harness.wait_report(server, timeout, name=name)["value"][0])


def all_reported(server, name):
    with server.lock:
        return [json.loads(r["value"][0]) for r in server.reports if r.get("name") == [name]]


class Session(harness.Session):
    def __init__(self, pages, window_manager=True):
        super().__init__(GRANTED_BINARY, pages, E2E_PORT, window_manager=window_manager)


class Listeners(unittest.TestCase):
    def test_each_target_kind_hears_what_the_matching_rule_sends_it(self):
        with Session({"/": MATCHING_PAGE}, window_manager=False) as s:
            result = reported(s.server, "matching")
            self.assertNotIn("error", result)
            self.assertEqual(result["ids"], [0, 1, 2, 3, 4, 5])
            self.assertEqual(result["reached"], {
                "Any": sorted(KINDS),
                "AnyLabel": sorted_list("Any", "AnyLabel", "Window", "Webview", "WebviewWindow"),
                "App": sorted_list("Any", "App"),
                "Window": sorted_list("Any", "AnyLabel", "Window"),
                "Webview": sorted_list("Any", "AnyLabel", "Webview"),
                "WebviewWindow": sorted_list("Any", "AnyLabel", "WebviewWindow"),
            })
            self.assertEqual(result["bare"], [{"event": "bare", "payload": None, "id": 7}])
            self.assertEqual(sorted(result["listenerIds"]), [0, 1, 2, 3, 4, 5])

    def test_after_a_reload_old_listeners_call_nothing_and_ids_go_on(self):
        pages = {"/": page("""<script>
if (!sessionStorage.getItem('reloaded')) {
  // The reload waits for the report: leaving the page cancels a request in flight.
  listen('e', {kind: 'Any'}, () => report('old', 'called')).then((id) => report('first', id)).finally(() => {
    sessionStorage.setItem('reloaded', '1');
    location.reload();
  });
} else {
  (async () => {
    const heard = [];
    const id = await listen('f', {kind: 'Any'}, (e) => heard.push(e.event));
    for (let i = 0; i < 20; i++) await invoke('plugin:event|emit', {event: 'e', payload: i});
    await invoke('plugin:event|emit', {event: 'f'});
    await until(() => heard.length > 0);
    report('second', {id, heard, table: Object.keys(window.__internal_unstable_listeners_object_id__)});
  })();
}
</script>""")}
        with Session(pages, window_manager=False) as s:
            self.assertEqual(reported(s.server, "first"), 0)
            second = reported(s.server, "second")
            self.assertEqual(second, {"id": 1, "heard": ["f"], "table": ["f"]})
            self.assertEqual(all_reported(s.server, "old"), [])
            self.assertIsNone(s.shell.process.poll())


WINDOW_PAGE = page("""<script>
const seen = [];
(async () => {
  for (const event of ['varlo://resize', 'varlo://move', 'varlo://focus', 'varlo://blur']) {
    await listen(event, {kind: 'Window', label: 'main'}, (e) => {
      seen.push([e.event, e.payload]);
      report('window-event', [e.event, e.payload]);
      // A fence after each resize: the events the same change of the window
      // made were handed to the page before this call's answer comes back.
      if (e.event === 'varlo://resize') {
        invoke('plugin:event|emit', {event: 'fence'})
          .then(() => report('settled', {size: e.payload, moves: seen.filter(([n]) => n === 'varlo://move').length}));
      }
    });
  }
  report('listening', true);
})();
</script>""")


class WindowEvents(unittest.TestCase):
    def events(self, s, name):
        return [payload for event, payload in all_reported(s.server, "window-event") if event == name]

    def resize_keeps_the_corner(self, s, window, width, height):
        """Resizes from the bottom-right: a resize event, and no move."""
        size = {"width": width, "height": height}
        moves = len(self.events(s, "varlo://move"))
        xdotool(s.display, "windowsize", str(window.id), str(width), str(height))
        settled = wait_for(lambda: [r for r in all_reported(s.server, "settled") if r["size"] == size],
                           what=f"a resize event of {width} x {height} and its fence")[-1]
        self.assertEqual(settled["moves"], moves)

    def test_resizing_reports_every_size_and_a_move_only_when_the_corner_moves(self):
        with Session({"/": WINDOW_PAGE}) as s:
            window = s.shell.main_window()
            reported(s.server, "listening")
            # No event marks the end of the window's first placement, whose
            # moves are not the ones this test is about.
            time.sleep(0.5)
            self.resize_keeps_the_corner(s, window, 1200, 800)
            moves = len(self.events(s, "varlo://move"))
            xdotool(s.display, "windowmove", str(window.id), "100", "120")
            moved = wait_for(lambda: self.events(s, "varlo://move")[moves:], what="a move event")
            x, y, _, _ = s.display.root_geometry(window.query_tree().parent)
            wait_for(lambda: self.events(s, "varlo://move")[-1] == {"x": x, "y": y},
                     what=f"the last move to be the frame's corner {x},{y}, not {moved}")
            self.resize_keeps_the_corner(s, window, 1100, 700)


CLOSE_PAGE = page("""<script>
listen('varlo://close-requested', TARGET, (e) => {
  // Kept alive: the page may be going away.
  fetch('/report?' + new URLSearchParams({name: 'close', value: JSON.stringify(e)}), {keepalive: true});
  // A fence: the shell closes an unheld window on the turn after the request,
  // and this call's answer comes back through the main thread after that turn.
  invoke('plugin:event|emit', {event: 'fence'}).then(() => report('fence', true));
}).then((id) => report('listening', id));
</script>""")


class CloseRequests(unittest.TestCase):
    def test_a_listener_of_the_window_holds_it_open_and_quit_still_ends_the_program(self):
        pages = {"/": CLOSE_PAGE.replace("TARGET", json.dumps({"kind": "Window", "label": "main"}))}
        with Session(pages) as s:
            window = s.shell.main_window()
            reported(s.server, "listening")
            s.display.send_delete(window)
            self.assertEqual(reported(s.server, "close"), {"event": "varlo://close-requested", "payload": None,
                                                           "id": 0})
            reported(s.server, "fence")
            self.assertIsNone(s.shell.process.poll())
            self.assertTrue(s.display.viewable_windows("Talvenor"))
            xdotool(s.display, "windowfocus", "--sync", str(window.id))
            xdotool(s.display, "key", "--clearmodifiers", "ctrl+q")
            self.assertEqual(s.shell.wait_exit(), 0)

    def test_a_listener_for_any_hears_the_request_and_the_window_closes(self):
        pages = {"/": CLOSE_PAGE.replace("TARGET", json.dumps({"kind": "Any"}))}
        with Session(pages) as s:
            window = s.shell.main_window()
            reported(s.server, "listening")
            s.display.send_delete(window)
            self.assertEqual(s.shell.wait_exit(), 0)
            self.assertEqual(reported(s.server, "close")["event"], "varlo://close-requested")


DRAG_PAGE = page("""<script>
(async () => {
  for (const [tag, target] of [['window', {kind: 'Window', label: 'main'}],
                               ['webview', {kind: 'Webview', label: 'main'}]]) {
    for (const event of ['varlo://drag-enter', 'varlo://drag-over', 'varlo://drag-drop', 'varlo://drag-leave']) {
      await listen(event, target, (e) => report('drag', [tag, e.event, e.payload]));
    }
  }
  report('listening', true);
})();
</script>""")


class FileDrags(unittest.TestCase):
    def test_a_file_drag_reaches_listeners_of_the_window_and_of_the_web_view(self):
        with Session({"/": DRAG_PAGE}) as s:
            s.shell.main_window()
            reported(s.server, "listening")
            # Where the web view is on the screen, from where the page sees the pointer.
            before = len(all_reported(s.server, "pointer"))
            xdotool(s.display, "mousemove", "700", "500")
            pointer = wait_for(lambda: all_reported(s.server, "pointer")[before:], what="the page to see the pointer")[-1]
            left, top = 700 - pointer[0], 500 - pointer[1]
            plan = os.path.join(s.shell.home, "plan de charge.csv")
            with open(plan, "w") as f:
                f.write("x\n")
            source = DragSource(s.display, "files", [plan])
            try:
                xdotool(s.display, "mousemove", "60", "40")
                xdotool(s.display, "mousedown", "1")
                for x, y in [(80, 60), (150, 100), (left + 100, top + 100), (left + 200, top + 150)]:
                    xdotool(s.display, "mousemove", str(x), str(y))
                    time.sleep(0.15)
                xdotool(s.display, "mousemove", str(left + 300), str(top + 250))
                time.sleep(0.3)
                xdotool(s.display, "mouseup", "1")
                wait_for(lambda: sum(1 for _, name, _ in all_reported(s.server, "drag")
                                     if name == "varlo://drag-drop") == 2, what="both listeners to hear the drop")
            finally:
                source.close()
            for tag in ("window", "webview"):
                with self.subTest(tag):
                    heard = [(name, payload) for who, name, payload in all_reported(s.server, "drag") if who == tag]
                    names = [name for name, _ in heard]
                    self.assertEqual(names[0], "varlo://drag-enter")
                    self.assertEqual(names[-1], "varlo://drag-drop")
                    self.assertTrue(all(n == "varlo://drag-over" for n in names[1:-1]), names)
                    self.assertEqual(heard[0][1]["paths"], [plan])
                    for _, payload in heard[1:-1]:
                        self.assertEqual(set(payload), {"position"})
                    self.assertEqual(heard[-1][1], {"paths": [plan], "position": {"x": 300, "y": 250}})


if __name__ == "__main__":
    unittest.main()
