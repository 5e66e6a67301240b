"""The page bridge as a page sees it in the real program: the globals the
shell puts in place before the page's own scripts, the calls it refuses and
the exact texts of the refusals, the requests the "ipc" scheme turns away,
the message channel taking over when the scheme fails, and granted calls and
channels carrying their data exactly."""

import json
import os
import unittest

import talvenor_harness as harness
from talvenor_harness import PageServer, free_port

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])
# The same program with the test command family granted to its own pages.
BRIDGE_E2E_BINARY = os.environ["TALVENOR_BRIDGE_E2E_BINARY"]

# Each report is a name and a JSON-encoded value. The page keeps its own
# reference to fetch: one test replaces window.fetch.
REPORT_SCRIPT = """<script>
const realFetch = window.fetch;
const report = (name, value) =>
  realFetch('/report?' + new URLSearchParams({name, value: JSON.stringify(value)}));
const settle = (promise) => promise.then((ok) => ({ok}), (error) => ({error: String(error)}));
</script>"""


def page(body):
    return f"<!doctype html><meta charset=utf-8><title>bridge</title><body>{REPORT_SCRIPT}{body}"


class Session(harness.Session):
    """One run of the e2e program (with the shipped access tables unless
    another binary is given) on a fresh display, its own page served at the
    entry URL."""

    def __init__(self, pages, binary=E2E_BINARY):
        super().__init__(binary, pages, E2E_PORT)


def reported(server, name, timeout=30):
    """The value the page reported under `name`, decoded."""
    return json.loads(harness.wait_report(server, timeout, name=name)["value"][0])


DESCRIBE_SCRIPT = """<script>
// Runs before anything else of the page's own.
const describe = (object, key) => {
  const d = Object.getOwnPropertyDescriptor(object, key);
  return d ? {writable: Boolean(d.writable), enumerable: d.enumerable, configurable: d.configurable} : null;
};
const internals = window.__VARLO_INTERNALS__;
const early = {
  isVarlo: window.isVarlo,
  members: Object.fromEntries(['invoke', 'postMessage', 'metadata', 'ipc', 'transformCallback',
    'unregisterCallback', 'runCallback', 'convertFileSrc', 'plugins'].map((n) => [n, typeof internals[n]])),
  windowLabel: internals.metadata.currentWindow.label,
  path: internals.plugins.path,
  ipcFrozen: Object.isFrozen(window.ipc),
  ipcPostMessage: typeof window.ipc.postMessage,
  attributes: {
    isVarlo: describe(window, 'isVarlo'),
    internals: describe(window, '__VARLO_INTERNALS__'),
    ipc: describe(window, 'ipc'),
    invoke: describe(internals, 'invoke'),
    metadata: describe(internals, 'metadata'),
  },
};
window.ipc = null;
early.ipcStillThere = typeof window.ipc;
report('early', early);
</script>
<iframe id=frame src="/frame"></iframe>
<script>
document.getElementById('frame').addEventListener('load', (event) => {
  const frame = event.target.contentWindow;
  report('frame', {internals: '__VARLO_INTERNALS__' in frame, ipc: 'ipc' in frame,
                   sameOrigin: frame.location.origin === location.origin});
});
</script>"""

FRAME_PAGE = "<!doctype html><title>frame</title><p>frame"


REFUSED = [
    ("plugin:event|listen", "Command plugin:event|listen not allowed by ACL"),
    ("plugin:nosuch|x", "Command plugin:nosuch|x not allowed by ACL"),
    ("plugin:window", "Command plugin:window not allowed by ACL"),
    ("plugin:webview|print|extra", "Command plugin:webview|print|extra not allowed by ACL"),
    ("hello", "Command hello not found"),
    ("plugin:__VARLO_CHANNEL__|fetch", "missing channel id header"),
]

INVOKE_SCRIPT = """<script>
(async () => {
  const results = {};
  for (const command of COMMANDS) {
    results[command] = await settle(window.__VARLO_INTERNALS__.invoke(command, {}));
  }
  report('invoked', results);
  report('print', await settle(window.print()));
})();
</script>""".replace("COMMANDS", json.dumps([command for command, _ in REFUSED]))


class Globals(unittest.TestCase):
    def test_the_bridge_is_in_place_before_the_page_and_only_in_the_main_frame(self):
        with Session({"/": page(DESCRIBE_SCRIPT), "/frame": FRAME_PAGE}) as s:
            early = reported(s.server, "early")
            self.assertIs(early["isVarlo"], True)
            for name in ("invoke", "postMessage", "ipc", "transformCallback", "unregisterCallback",
                         "runCallback", "convertFileSrc"):
                self.assertEqual(early["members"][name], "function", name)
            self.assertEqual(early["members"]["metadata"], "object")
            self.assertEqual(early["members"]["plugins"], "object")
            self.assertEqual(early["windowLabel"], "main")
            self.assertEqual(early["path"], {"sep": "/", "delimiter": ":"})
            self.assertTrue(early["ipcFrozen"])
            self.assertEqual(early["ipcPostMessage"], "function")
            self.assertEqual(early["ipcStillThere"], "object")
            fixed = {"writable": False, "enumerable": False, "configurable": False}
            for name, attributes in early["attributes"].items():
                self.assertEqual(attributes, fixed, name)
            self.assertEqual(reported(s.server, "frame"),
                             {"internals": False, "ipc": False, "sameOrigin": True})


class Refusals(unittest.TestCase):
    def test_calls_are_refused_with_the_exact_texts(self):
        with Session({"/": page(INVOKE_SCRIPT)}) as s:
            invoked = reported(s.server, "invoked")
            for command, text in REFUSED:
                self.assertEqual(invoked[command], {"error": text}, command)
            self.assertEqual(reported(s.server, "print"),
                             {"error": "Command plugin:webview|print not allowed by ACL"})

    def test_an_application_command_from_another_site_is_not_allowed(self):
        foreign_script = """<script>
settle(window.__VARLO_INTERNALS__.invoke('hello', {})).then((result) =>
  report('foreign', {origin: location.origin, result}));
</script>"""
        port = free_port()
        go = f"<script>location.href = 'http://127.0.0.1:{port}/foreign';</script>"
        with PageServer({"/foreign": page(foreign_script)}, port=port) as foreign, \
                Session({"/": page(go)}):
            self.assertEqual(reported(foreign, "foreign"),
                             {"origin": f"http://127.0.0.1:{port}",
                              "result": {"error": "Command hello not allowed by ACL"}})


# Requests made by hand on the "ipc" scheme, as a page could make them.
SCHEME_SCRIPT = """<script>
const url = 'ipc://localhost/' + encodeURIComponent('plugin:event|listen');
const headers = (extra) => ({'Content-Type': 'application/json', 'Varlo-Callback': '1', 'Varlo-Error': '2',
                             ...extra});
const answer = (init) => realFetch(url, init).then(
  async (response) => ({status: response.status, text: await response.text(),
                        allowHeaders: response.headers.get('Access-Control-Allow-Headers'),
                        varloResponse: response.headers.get('Varlo-Response')}),
  (error) => ({failed: String(error)}));
const pending = (promise, ms) =>
  Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve('pending'), ms))]);
(async () => {
  report('no key', await answer({method: 'POST', body: '{}', headers: headers({})}));
  report('get', await answer({method: 'GET'}));
  report('options', await answer({method: 'OPTIONS'}));
  report('charset', await answer({method: 'POST', body: '{}', headers: headers(
    {'Content-Type': 'application/json; charset=utf-8', 'Varlo-Invoke-Key': 'x'})}));
  report('wrong key', await pending(answer({method: 'POST', body: '{}',
                                            headers: headers({'Varlo-Invoke-Key': 'not the key'})}), 2000));
  // The same over the message channel: neither callback is ever called.
  const internals = window.__VARLO_INTERNALS__;
  const called = new Promise((resolve) => {
    const callback = internals.transformCallback((data) => resolve({ok: data}), true);
    const error = internals.transformCallback((data) => resolve({error: data}), true);
    window.ipc.postMessage(JSON.stringify({cmd: 'plugin:event|listen', callback, error, payload: {},
                                           options: {}, __VARLO_INVOKE_KEY__: 'not the key either'}));
  });
  report('wrong key by message', await pending(called, 2000));
})();
</script>"""

# The first call gets an answer the page cannot read, which fails the scheme
# as a blocked one does: the transport moves to the message channel and never
# tries the scheme again. The test command "headers" tells which carried a
# call: over the scheme it sees the request's headers, over the message
# channel none.
FALLBACK_SCRIPT = """<script>
const warnings = [];
const warn = console.warn;
console.warn = (...args) => { warnings.push(String(args[0])); warn(...args); };
(async () => {
  const invoke = window.__VARLO_INTERNALS__.invoke;
  const before = await settle(invoke('plugin:test|headers', {}));
  const unreadable = await settle(invoke('plugin:test|unreadable', {}));
  const results = [];
  for (const command of ['plugin:test|headers', 'hello', 'plugin:webview|print']) {
    results.push(await settle(invoke(command, {})));
  }
  report('fallback', {before, unreadable, results, warnings});
})();
</script>"""


class Scheme(unittest.TestCase):
    def test_requests_the_scheme_turns_away_get_their_status_and_text(self):
        with Session({"/": page(SCHEME_SCRIPT)}) as s:
            # What a page may read: the status, the body and "Varlo-Response";
            # other headers, such as the OPTIONS answer's "Access-Control-Allow-Headers",
            # are the browser's to read, not the page's.
            cases = [
                ("no key", {"status": 500, "text": "missing Varlo-Invoke-Key header"}),
                ("get", {"status": 405, "text": "only POST and OPTIONS are allowed"}),
                ("options", {"status": 200, "text": "", "allowHeaders": None}),
                ("charset", {"status": 500,
                             "text": "content type application/json; charset=utf-8 is not implemented"}),
            ]
            for name, expected in cases:
                with self.subTest(name):
                    got = reported(s.server, name)
                    self.assertEqual({k: got.get(k) for k in expected}, expected)
                    self.assertIsNone(got.get("varloResponse"))
            self.assertEqual(reported(s.server, "wrong key"), "pending")
            self.assertEqual(reported(s.server, "wrong key by message"), "pending")
            # The shell says so on its standard error, showing only what it received.
            for received in ("not the key", "not the key either"):
                self.assertIn(f'"__VARLO_INVOKE_KEY__" did not match the key of this run; received "{received}"',
                              s.shell.stderr())

    def test_after_the_scheme_fails_calls_go_over_the_message_channel(self):
        with Session({"/": page(FALLBACK_SCRIPT)}, binary=BRIDGE_E2E_BINARY) as s:
            got = reported(s.server, "fallback")
            self.assertIn("varlo-invoke-key", got["before"]["ok"])
            self.assertIn("origin", got["before"]["ok"])
            # Over the message channel the answer cannot be read either: the
            # error callback gets the reader's complaint.
            self.assertIn("error", got["unreadable"])
            self.assertEqual(got["warnings"],
                             ["IPC custom protocol failed, Varlo will now use the postMessage interface instead"])
            self.assertEqual(got["results"], [{"ok": []},
                                              {"error": "Command hello not found"},
                                              {"error": "Command plugin:webview|print not allowed by ACL"}])


ECHO_SCRIPT = """<script>
const invoke = window.__VARLO_INTERNALS__.invoke;
(async () => {
  const every = Uint8Array.from({length: 256}, (_, i) => i);
  const back = await settle(invoke('plugin:test|echo', every).then((bytes) =>
    ({type: Object.prototype.toString.call(bytes), bytes: Array.from(new Uint8Array(bytes))})));
  report('raw', back);
  report('json', await settle(invoke('plugin:test|echo', JSON_VALUE)));
})();
</script>"""

JSON_VALUE = {"text": "é \u0000 \"q\" \\ \U0001F600 \u2028", "numbers": [0, -1, 1.5, 1e300, 9007199254740991],
              "nested": {"none": None, "yes": True, "no": False, "list": [], "map": {}}}

# Messages small enough to go inline: each delivered with its index, then
# the end marker with the number sent.
STREAM_SCRIPT = """<script>
const internals = window.__VARLO_INTERNALS__;
const stream = (args) => new Promise((resolve) => {
  const messages = [];
  const id = internals.transformCallback((m) => {
    messages.push(m.message instanceof ArrayBuffer ? {...m, message: Array.from(new Uint8Array(m.message))} : m);
    if (m.end) resolve(messages);
  });
  settle(internals.invoke('plugin:test|stream', {channel: '__CHANNEL__:' + id, ...args}))
    .then((result) => messages.push({result}));
});
(async () => {
  report('raw stream', await stream({count: 3, size: 100, raw: true}));
  report('json stream', await stream({count: 2, size: 50}));
})();
</script>"""


# Messages too large to go inline: the page fetches each one, so they may
# arrive after the end marker; the page puts them in order by index, as a
# page's channel does, and reports what each one held.
FETCHED_STREAM_SCRIPT = """<script>
const internals = window.__VARLO_INTERNALS__;
const describe = (message) => {
  if (!(message instanceof ArrayBuffer)) return {type: typeof message, length: message.length,
                                                 same: /^a*$/.test(message)};
  const bytes = new Uint8Array(message);
  return {type: 'bytes', length: bytes.length, first: bytes[0], pattern: bytes.every((b, i) => b === (i + bytes[0]) % 256)};
};
const stream = (args) => new Promise((resolve) => {
  const messages = [];
  let end = null;
  const done = () => end !== null && messages.filter(Boolean).length === end.index;
  const id = internals.transformCallback((m) => {
    if (m.end) end = m; else messages[m.index] = describe(m.message);
    if (done()) resolve({messages, end});
  });
  internals.invoke('plugin:test|stream', {channel: '__CHANNEL__:' + id, ...args}).catch((error) => resolve({error}));
});
(async () => {
  report('raw fetched', await stream({count: 3, size: 1024, raw: true}));
  report('json fetched', await stream({count: 2, size: 8192}));
  report('large fetched', await stream({count: 2, size: 4 << 20, raw: true}));
})();
</script>"""


class GrantedCalls(unittest.TestCase):
    def test_the_test_family_is_granted_to_the_own_pages_only(self):
        foreign_script = """<script>
settle(window.__VARLO_INTERNALS__.invoke('plugin:test|echo', {})).then((result) => report('foreign', result));
</script>"""
        port = free_port()
        go = f"<script>location.href = 'http://127.0.0.1:{port}/foreign';</script>"
        with PageServer({"/foreign": page(foreign_script)}, port=port) as foreign, \
                Session({"/": page(go)}, binary=BRIDGE_E2E_BINARY):
            self.assertEqual(reported(foreign, "foreign"), {"error": "Command plugin:test|echo not allowed by ACL"})

    def test_echo_gives_back_bytes_and_json_exactly(self):
        script = ECHO_SCRIPT.replace("JSON_VALUE", json.dumps(JSON_VALUE))
        with Session({"/": page(script)}, binary=BRIDGE_E2E_BINARY) as s:
            self.assertEqual(reported(s.server, "raw"),
                             {"ok": {"type": "[object ArrayBuffer]", "bytes": list(range(256))}})
            self.assertEqual(reported(s.server, "json"), {"ok": JSON_VALUE})

    def test_a_channel_delivers_indexed_messages_then_the_end_marker(self):
        with Session({"/": page(STREAM_SCRIPT)}, binary=BRIDGE_E2E_BINARY) as s:
            raw = reported(s.server, "raw stream")
            self.assertEqual(raw, [{"message": [(j + i) % 256 for j in range(100)], "index": i} for i in range(3)]
                             + [{"end": True, "index": 3}])
            self.assertEqual(reported(s.server, "json stream"),
                             [{"message": "a" * 48, "index": i} for i in range(2)] + [{"end": True, "index": 2}])

    def test_messages_too_large_to_go_inline_are_fetched_by_the_page(self):
        def raw(count, size):
            return {"messages": [{"type": "bytes", "length": size, "first": i, "pattern": True} for i in range(count)],
                    "end": {"end": True, "index": count}}

        with Session({"/": page(FETCHED_STREAM_SCRIPT)}, binary=BRIDGE_E2E_BINARY) as s:
            self.assertEqual(reported(s.server, "raw fetched"), raw(3, 1024))
            self.assertEqual(reported(s.server, "json fetched"),
                             {"messages": [{"type": "string", "length": 8190, "same": True}] * 2,
                              "end": {"end": True, "index": 2}})
            self.assertEqual(reported(s.server, "large fetched", timeout=60), raw(2, 4 << 20))
