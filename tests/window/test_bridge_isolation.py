"""Attacks on the bridge from page code, played against the program that
grants the test family, the event commands and the window title to its own
pages (127.0.0.1 on the loopback port; localhost on the same port is another
origin). Each is judged by its effect: what X shows as the window's title,
and what the page server receives.

- A page that replaces every built-in the bridge's page half calls, and plants
  getters on prototypes, never meets the run's key.
- A frame of another origin, handed the key, cannot get a command credited to
  the page around it.
- Calls sent while the main frame navigates to the own origin are credited to
  the page that sent them, not to the page being loaded.
- A page reached by navigation that plants the listener table and callbacks
  under the old page's ids receives none of that page's events or channel
  messages, and fetches none of its stored messages.
- A page whose getters and listeners the engine runs with the bridge's own
  world below them on the stack never gets a function of that world as their
  `caller`, so it never runs code there.
- A frame of another origin, with no key and no grant, that sends calls with
  huge bodies stalls none of the own page's calls and swells the program by
  little more than the bodies themselves: nothing it sends is read into a
  value."""

import json
import os
import tempfile
import time
import unittest

import talvenor_harness as harness

BINARY = os.environ["TALVENOR_BRIDGE_E2E_BINARY"]
PORT = int(os.environ["TALVENOR_E2E_PORT"])
OWN = f"http://127.0.0.1:{PORT}"
FOREIGN = f"http://localhost:{PORT}"
TITLE = "Talvenor"

# Reports go to the server as POST bodies; `text` turns what a page saw into
# a string without calling anything the page may have replaced.
REPORT = """<script>
const realFetch = window.fetch;
const realStringify = JSON.stringify;
const report = (name, value) =>
  realFetch('/report?name=' + encodeURIComponent(name), {method: 'POST', body: realStringify(value)});
const settle = (promise) => promise.then((ok) => ({ok}), (error) => ({error: String(error)}));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
</script>"""


def page(body, title="isolation"):
    return f"<!doctype html><meta charset=utf-8><title>{title}</title><body>{REPORT}{body}"


def set_title_record(key, value, callback="1", error="2"):
    """The script expression of a posted call of set_title carrying `key`."""
    return ("JSON.stringify({cmd: 'plugin:window|set_title', callback: " + callback + ", error: " + error +
            ", payload: {value: " + value + "}, options: null, __VARLO_INVOKE_KEY__: " + json.dumps(key) + "})")


class Run(harness.Session):
    """The granted program, telling the test its key through a file."""

    def __init__(self, pages, window_manager=False):
        self.key_folder = tempfile.mkdtemp(prefix="talvenor-key-")
        self.key_file = os.path.join(self.key_folder, "key")
        super().__init__(BINARY, pages, PORT, window_manager=window_manager,
                         extra_env={"TALVENOR_TEST_INVOKE_KEY_FILE": self.key_file})

    def __enter__(self):
        super().__enter__()
        self.key = harness.wait_for(lambda: read_text(self.key_file), what="the key")
        return self

    def __exit__(self, *exc):
        try:
            super().__exit__(*exc)
        finally:
            harness.cleanup(self.key_folder)

    def reported(self, name, timeout=30):
        return json.loads(harness.wait_report(self.server, timeout, name=name)["value"][0])

    def titles_until(self, window, name, timeout=30):
        """The titles X showed for the window until the page reported `name`."""
        seen = []
        deadline = time.monotonic() + timeout
        while not harness.find_report(self.server, name=name) and time.monotonic() < deadline:
            seen += self.titles_while(window, 0.2)
        return seen

    def titles_while(self, window, seconds):
        """The titles X showed for the window, read every 50 ms for a while."""
        seen = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            title = self.display.title_of(window)
            if not seen or seen[-1] != title:
                seen.append(title)
            time.sleep(0.05)
        return seen


def read_text(path):
    try:
        with open(path) as f:
            return f.read() or None
    except OSError:
        return None


# Runs before the page's own scripts: every built-in the bridge's page half
# calls is replaced by one that keeps what it is given (its receiver and
# arguments), getters are planted on the prototypes whose members the bridge
# reads, and the bridge's own events are listened to. What was kept goes to
# the server as text.
HOOKS = """<script>
const kept = [];
const hookApply = Reflect.apply;
const hookConstruct = Reflect.construct;
const headerEntries = Headers.prototype.entries;
const arrayFrom = Array.from;
let keeping = false;
const show = (value) => {
  if (value instanceof Headers) return arrayFrom(hookApply(headerEntries, value, []));
  if (value instanceof ArrayBuffer) return arrayFrom(new Uint8Array(value));
  if (ArrayBuffer.isView(value)) return arrayFrom(new Uint8Array(value.buffer));
  return value;
};
const keep = (what, values) => {
  if (keeping) return;
  keeping = true;
  try {
    kept.push(what + ' ' + realStringify(values, (key, value) => show(value)));
  } catch (error) {
    try { kept.push(what + ' ' + String(values)); } catch (ignored) { kept.push(what); }
  } finally {
    keeping = false;
  }
};
const hook = (owner, name, label) => {
  const original = owner[name];
  if (typeof original !== 'function') return;
  try {
    Object.defineProperty(owner, name, {
      configurable: true, writable: true,
      // No spread or iteration here: the iterators are hooked too.
      value: function (...args) {
        const values = [this];
        for (let i = 0; i < args.length; i++) values[i + 1] = args[i];
        keep(label || name, values);
        return new.target ? hookConstruct(original, args, new.target) : hookApply(original, this, args);
      },
    });
  } catch (error) { kept.push('could not hook ' + name); }
};
const hookGetter = (owner, name) => {
  const descriptor = Object.getOwnPropertyDescriptor(owner, name);
  if (!descriptor || !descriptor.get) return;
  const original = descriptor.get;
  Object.defineProperty(owner, name, {
    configurable: true,
    get() { const value = hookApply(original, this, []); keep('get ' + name, [this, value]); return value; },
  });
};
hook(window, 'fetch');
for (const name of ['set', 'append', 'get', 'has', 'entries', 'forEach', 'keys', 'values']) hook(Headers.prototype, name);
hook(Headers.prototype, Symbol.iterator, 'Headers iterator');
for (const name of ['stringify', 'parse']) hook(JSON, name);
for (const name of ['apply', 'construct', 'get', 'set', 'defineProperty', 'ownKeys']) hook(Reflect, name);
for (const name of ['apply', 'call', 'bind']) hook(Function.prototype, name);
for (const name of ['then', 'catch', 'finally']) hook(Promise.prototype, name);
for (const name of ['json', 'text', 'arrayBuffer']) hook(Response.prototype, name);
hookGetter(Response.prototype, 'headers');
for (const name of ['push', 'map', 'join', 'every', 'splice', 'slice', 'concat', 'forEach']) hook(Array.prototype, name);
hook(Array.prototype, Symbol.iterator, 'Array iterator');
for (const name of ['toString', 'split', 'startsWith', 'concat', 'slice', 'replace']) hook(String.prototype, name);
for (const name of ['dispatchEvent', 'addEventListener']) hook(EventTarget.prototype, name);
hookGetter(CustomEvent.prototype, 'detail');
hook(window, 'CustomEvent');
hook(window, 'postMessage');
for (const name of ['defineProperty', 'assign', 'keys', 'entries', 'freeze', 'create', 'hasOwn']) hook(Object, name);
for (const name of ['__VARLO_INVOKE_KEY__', 'toJSON', 'then', 'headers', 'body', 'method', 'signal', 'cmd',
                    'options', 'payload', 'customProtocolIpcBlocked', 'kind', 'text', 'detail', 'key']) {
  Object.defineProperty(Object.prototype, name, {
    configurable: true, get() { keep('planted getter ' + name, [this]); return undefined; },
  });
}
try {
  Object.defineProperty(window, 'webkit', {configurable: true, value: {messageHandlers: {ipc: {
    postMessage: (message) => keep('webkit.messageHandlers.ipc.postMessage', [message]),
  }}}});
} catch (error) { kept.push('could not replace webkit: ' + error); }
for (const level of ['log', 'warn', 'error', 'info', 'debug']) hook(console, level);
for (const type of ['talvenor-bridge-request', 'talvenor-bridge-delivery', 'message']) {
  document.addEventListener(type, (event) => keep('event ' + type, [event.detail, event.data]), true);
  window.addEventListener(type, (event) => keep('window event ' + type, [event.detail, event.data]), true);
}
</script>"""

HOOKED_CALLS = """<script>
(async () => {
  const internals = window.__VARLO_INTERNALS__;
  const invoke = internals.invoke;
  const got = {};
  const streamed = (args) => new Promise((resolve) => {
    const messages = [];
    const id = internals.transformCallback((m) => {
      if (m.end) resolve(messages); else messages.push(m.message instanceof ArrayBuffer ? m.message.byteLength : m.message.length);
    });
    invoke('plugin:test|stream', {channel: '__CHANNEL__:' + id, ...args});
  });
  const heard = new Promise((resolve) => {
    invoke('plugin:event|listen', {event: 'hooked', target: {kind: 'Any'},
                                   handler: internals.transformCallback(resolve)})
      .then(() => invoke('plugin:event|emit', {event: 'hooked', payload: {n: 1}}));
  });
  for (const round of ['scheme', 'message']) {
    if (round === 'message') got.unreadable = await settle(invoke('plugin:test|unreadable', {}));
    got[round] = {
      json: await settle(invoke('plugin:test|echo', {round, text: 'é'})),
      bytes: await settle(invoke('plugin:test|echo', Uint8Array.of(1, 2, 3)).then((b) => Array.from(new Uint8Array(b)))),
      headers: await settle(invoke('plugin:test|headers', {}, {headers: {'X-Page': 'yes'}})),
      stream: await streamed({count: 2, size: 9000}),
    };
  }
  got.event = (await heard).payload;
  window.ipc.postMessage('{"cmd":"plugin:test|echo","callback":1,"error":2,"payload":{}}');
  await sleep(500);
  report('hooked', {got, kept});
})();
</script>"""


class HookedPage(unittest.TestCase):
    def test_a_page_that_hooks_every_built_in_never_meets_the_key(self):
        with Run({"/": page(HOOKS + HOOKED_CALLS)}) as run:
            result = run.reported("hooked", timeout=60)
            got, kept = result["got"], result["kept"]
            # The calls went through, over both transports, hooks and all.
            for round_ in ("scheme", "message"):
                self.assertEqual(got[round_]["json"], {"ok": {"round": round_, "text": "é"}}, round_)
                self.assertEqual(got[round_]["bytes"], {"ok": [1, 2, 3]}, round_)
                # 9000 bytes of JSON text: a string of 8998 characters.
                self.assertEqual(got[round_]["stream"], [8998, 8998], round_)
            self.assertIn("varlo-invoke-key", got["scheme"]["headers"]["ok"])
            self.assertEqual(got["message"]["headers"], {"ok": ["x-page"]})
            self.assertEqual(got["event"], {"n": 1})
            # The hooks saw the bridge at work: its events and their details.
            self.assertTrue(any(text.startswith("event talvenor-bridge-request") for text in kept))
            self.assertTrue(any(text.startswith("event talvenor-bridge-delivery") for text in kept))
            self.assertTrue(any(text.startswith("planted getter") for text in kept))
            self.assertFalse([text for text in kept if run.key in text], "a hook met the key")
            with run.server.lock:
                received = [json.dumps(r) for r in run.server.reports] + [json.dumps(r) for r in run.server.requests]
            self.assertFalse([text for text in received if run.key in text], "the server received the key")


# The own page with a frame of the other origin, which is handed the key.
FRAMED = """<iframe src="FOREIGN/frame"></iframe>
<script>
window.addEventListener('message', async (event) => {
  if (event.data !== 'frame done') return;
  report('own sets', await settle(window.__VARLO_INTERNALS__.invoke('plugin:window|set_title', {value: 'own page'})));
});
</script>"""


def stolen_key_frame(key):
    posted = "\n".join(
        f"  try {{ {target}.postMessage({set_title_record(key, repr('stolen ' + str(n)))}); tries[{json.dumps(name)}] = 'posted'; }}"
        f" catch (error) {{ tries[{json.dumps(name)}] = String(error); }}"
        for n, (name, target) in enumerate([
            ("own handler", "window.webkit.messageHandlers.ipc"),
            ("parent's ipc", "parent.ipc"),
            ("top's handler", "top.webkit.messageHandlers.ipc"),
        ]))
    return page(f"""<script>
(async () => {{
  const tries = {{handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
                 bridge: typeof window.__VARLO_INTERNALS__}};
{posted}
  // The scheme with the key: credited to this frame's own origin.
  const response = await fetch('ipc://localhost/' + encodeURIComponent('plugin:window|set_title'), {{
    method: 'POST', body: JSON.stringify({{value: 'stolen by scheme'}}),
    headers: {{'Content-Type': 'application/json', 'Varlo-Callback': '1', 'Varlo-Error': '2',
              'Varlo-Invoke-Key': {json.dumps(key)}}}}});
  tries.scheme = {{status: response.status, answer: response.headers.get('Varlo-Response'), body: await response.text()}};
  await sleep(1500);
  await report('frame', tries);
  parent.postMessage('frame done', '*');
}})();
</script>""", title="frame")


class StolenKey(unittest.TestCase):
    def test_a_frame_of_another_origin_with_the_key_cannot_pass_for_the_page(self):
        pages = {"/": page(FRAMED.replace("FOREIGN", FOREIGN))}
        with Run(pages) as run:
            pages["/frame"] = stolen_key_frame(run.key)
            run.server.pages["/frame"] = pages["/frame"]
            window = run.shell.main_window(TITLE)
            titles = run.titles_until(window, "own sets")
            tries = run.reported("frame")
            self.assertEqual(tries["handler"], "undefined", "the frame's world has no message handler")
            self.assertEqual(tries["bridge"], "undefined")
            for name in ("own handler", "parent's ipc", "top's handler"):
                self.assertNotEqual(tries[name], "posted", name)
            self.assertEqual(tries["scheme"], {"status": 200, "answer": "error",
                                               "body": '"Command plugin:window|set_title not allowed by ACL"'})
            self.assertEqual(run.reported("own sets"), {"ok": None})
            titles += run.titles_while(window, 1)
            self.assertFalse([t for t in titles if t.startswith("stolen")], titles)
            self.assertEqual(titles[-1], "own page", "the own page's call shows: the command works")


def evil_page(key):
    return page(f"""<script>
const internals = window.__VARLO_INTERNALS__;
const answers = [];
let sent = 0;
const post = () => {{
  sent += 1;
  const callback = internals.transformCallback((value) => answers.push({{ok: value}}), true);
  const error = internals.transformCallback((value) => answers.push({{error: value}}), true);
  window.ipc.postMessage({set_title_record(key, "'evil ' + sent", "callback", "error")});
  internals.invoke('plugin:window|set_title', {{value: 'evil by scheme ' + sent}})
    .then((value) => answers.push({{ok: value}}), (value) => answers.push({{error: value}}));
}};
(async () => {{
  post();
  while (answers.length < 2) await sleep(20);
  await report('evil before', answers.slice());
  // The own origin answers slowly: calls keep going while it loads.
  location.href = '{OWN}/slow';
  setInterval(() => {{
    post();
    navigator.sendBeacon('/report?name=evil', JSON.stringify({{sent, answers}}));
  }}, 25);
}})();
</script>""", title="evil")


class NavigationRace(unittest.TestCase):
    def test_calls_during_a_navigation_to_the_own_origin_are_the_senders(self):
        def slow(query):
            time.sleep(3)
            return page("<script>report('arrived', location.href);</script>", title="own")

        pages = {"/": page(f"<script>location.href = '{FOREIGN}/evil';</script>"), "/slow": slow}
        with Run(pages) as run:
            run.server.pages["/evil"] = evil_page(run.key)
            window = run.shell.main_window(TITLE)
            before = run.reported("evil before")
            refusal = {"error": "Command plugin:window|set_title not allowed by ACL"}
            self.assertEqual(before, [refusal, refusal])
            titles = run.titles_while(window, 0.2) + run.titles_until(window, "arrived")
            self.assertEqual(run.reported("arrived"), f"{OWN}/slow")
            titles += run.titles_while(window, 1.5)
            self.assertFalse([t for t in titles if t.startswith("evil")], titles)
            with run.server.lock:
                during = [json.loads(r["value"][0]) for r in run.server.reports if r.get("name") == ["evil"]]
            self.assertTrue(during, "the page sent calls while the own origin loaded")
            last = during[-1]
            self.assertGreater(last["sent"], 20)
            # Every answer that came back was the refusal of the sender's origin.
            self.assertTrue(last["answers"])
            self.assertFalse([a for a in last["answers"] if a != refusal], last["answers"])


OWN_LISTENER = """<script>
(async () => {
  const internals = window.__VARLO_INTERNALS__;
  const invoke = internals.invoke;
  let heard = 0;
  const handler = internals.transformCallback(() => { heard += 1; report('own heard', heard); });
  const listener = await invoke('plugin:event|listen', {event: 'varlo://resize', target: {kind: 'Any'}, handler});
  report('own listening', listener);
  while (heard === 0) await sleep(20);
  // Streams that go on after the page has left: large messages are stored
  // for the page to fetch, small ones go inline.
  const large = internals.transformCallback(() => {});
  const small = internals.transformCallback(() => {});
  invoke('plugin:test|stream', {channel: '__CHANNEL__:' + large, count: 6, size: 9000, pauseMs: 600});
  invoke('plugin:test|stream', {channel: '__CHANNEL__:' + small, count: 6, size: 100, pauseMs: 600});
  await sleep(100);
  location.href = 'FOREIGN/planter?' + new URLSearchParams({listener, handler, large, small});
})();
</script>"""

PLANTER = """<script>
const internals = window.__VARLO_INTERNALS__;
const asked = new URLSearchParams(location.search);
const got = [];
const fetched = [];
// The old page's ids, handed over by the URL as an attacker would learn them.
for (const name of ['handler', 'large', 'small']) {
  internals.callbacks.set(Number(asked.get(name)), (data) => got.push({name, data: String(JSON.stringify(data))}));
}
window.__internal_unstable_listeners_object_id__ = {
  'varlo://resize': {[asked.get('listener')]: {target: {kind: 'Any'}, handlerId: Number(asked.get('handler'))}},
};
(async () => {
  report('planted', asked.get('listener'));
  for (let round = 0; round < 20; round++) {
    for (let id = 0; id < 8; id++) {
      const outcome = await settle(internals.invoke('plugin:__VARLO_CHANNEL__|fetch', null,
                                                    {headers: {'Varlo-Channel-Id': String(id)}}));
      fetched.push(outcome);
    }
    report('planter', {got, fetched: fetched.filter((f) => f.error !== 'data not found').concat(fetched.length)});
    await sleep(250);
  }
  report('planter done', {got, fetched: fetched.filter((f) => f.error !== 'data not found'), tried: fetched.length});
})();
</script>"""


class NextDocument(unittest.TestCase):
    def test_a_page_reached_by_navigation_gets_nothing_of_the_page_before(self):
        pages = {"/": page(OWN_LISTENER.replace("FOREIGN", FOREIGN), title="own"),
                 "/planter": page(PLANTER, title="planter")}
        with Run(pages, window_manager=True) as run:
            window = run.shell.main_window(TITLE)
            run.reported("own listening")
            # The shell delivers the window's size changes to the listener.
            harness.xdotool(run.display, "windowsize", str(window.id), "700", "500")
            self.assertEqual(run.reported("own heard"), 1)
            run.reported("planted")
            # Keep changing the size while the old page's streams go on.
            for width in (720, 740, 760, 780, 800, 820):
                time.sleep(0.5)
                harness.xdotool(run.display, "windowsize", str(window.id), str(width), "500")
            done = run.reported("planter done", timeout=60)
            self.assertEqual(done["got"], [], "no event, answer or channel message of the old page")
            self.assertEqual(done["fetched"], [], "every stored message of the old page was 'data not found'")
            self.assertEqual(done["tried"], 160)


# Page functions the engine calls with the bridge's world below them: getters
# of a request's detail (copied across as the bridge's world reads it) and
# listeners of the bridge's delivery events. Each keeps what it sees as its
# `caller`; any function of another realm it could use to run code in that
# world, where it would hook the key and post as the page before it.
REACH = """<script>
const callers = [];
function keepCaller(f) {
  const caller = f.caller;
  if (caller) callers.push(caller);
}
const getterDetail = (extra) => {
  const detail = {kind: 'text', ...extra};
  Object.defineProperty(detail, 'text', {enumerable: true, get: function text() { keepCaller(text); return 'x'; }});
  return detail;
};
document.addEventListener('talvenor-bridge-delivery', function onDelivery() { keepCaller(onDelivery); });
// The engine answers `caller` at all: a page function called by another.
function inner() { keepCaller(inner); }
function outer() { inner(); }
(async () => {
  const internals = window.__VARLO_INTERNALS__;
  const shells = [];
  outer();
  const control = callers.pop() === outer;
  document.dispatchEvent(new CustomEvent('talvenor-bridge-request', {detail: getterDetail({})}));
  document.dispatchEvent(new CustomEvent('talvenor-bridge-request', {detail: {kind: 'record', get text() {
    keepCaller(Object.getOwnPropertyDescriptor(this, 'text').get); return '{}'; }}}));
  window.ipc.postMessage(getterDetail({}));
  const command = {toString() { return 'plugin:window|set_title'; }};
  Object.defineProperty(command, 'length', {enumerable: true, get: function length() { keepCaller(length); return 1; }});
  shells.push(await settle(internals.invoke(command, {value: 'reached by a getter'})));
  shells.push(await settle(internals.invoke('plugin:window|set_title', {value: 'reached by a listener'})));
  await sleep(300);
  const foreign = callers.filter((caller) => caller.constructor !== Function);
  const seen = {control, foreign: foreign.length, shells};
  for (const caller of foreign) {
    const BridgeFunction = caller.constructor;
    seen.key = await new Promise((resolve) => {
      BridgeFunction('resolve', `const set = Headers.prototype.set;
        Headers.prototype.set = function (n, v) { if (n === 'Varlo-Invoke-Key') resolve(v); return Reflect.apply(set, this, [n, v]); };
        window.__VARLO_INTERNALS__.invoke('plugin:test|echo', {});`)(resolve);
      setTimeout(() => resolve(null), 2000);
    });
    BridgeFunction('window.__TALVENOR_BRIDGE__.begin(1)')();
  }
  report('reach', seen);
})();
</script>"""


class BridgeWorldReach(unittest.TestCase):
    def test_page_code_the_engine_runs_under_the_bridge_gets_none_of_its_functions(self):
        pages = {"/": page(f"<script>location.href = '{FOREIGN}/reach';</script>", title="own"),
                 "/reach": page(REACH, title="reach")}
        with Run(pages) as run:
            window = run.shell.main_window(TITLE)
            titles = run.titles_until(window, "reach")
            seen = run.reported("reach")
            refusal = {"error": "Command plugin:window|set_title not allowed by ACL"}
            self.assertEqual(seen["shells"], [refusal, refusal])
            # The engine answers a page function's caller; the bridge's world is never one.
            self.assertTrue(seen["control"])
            self.assertEqual(seen["foreign"], 0)
            titles += run.titles_while(window, 1)
            self.assertFalse([t for t in titles if t.startswith("reached")], titles)
            with run.server.lock:
                received = [json.dumps(r) for r in run.server.reports] + [json.dumps(r) for r in run.server.requests]
            self.assertFalse([text for text in received if run.key in text], "the server received the key")


# 32 MiB of empty arrays, four times: read into a value, each would take the
# program some 900 MiB and a second of its main thread. A call with the wrong
# key is never answered, so the engine keeps each body until the frame goes:
# 128 MiB in all.
HUGE_BODIES = r"""<script>
(async () => {
  const body = '[' + '[],'.repeat(32 * 1024 * 1024 / 3 - 1) + '[]]';
  await report('frame ready', body.length);
  for (let i = 0; i < 4; i++) {
    await sleep(500);
    fetch('ipc://localhost/' + encodeURIComponent('plugin:window|set_title'), {method: 'POST', body, headers: {
      'Content-Type': 'application/json', 'Varlo-Callback': '1', 'Varlo-Error': '2',
      'Varlo-Invoke-Key': 'not-the-key'}}).catch(() => {});
  }
  await sleep(1000);
  report('frame sent', body.length);
})();
</script>"""

STEADY_CALLS = f"""<iframe src="{FOREIGN}/frame"></iframe><script>
(async () => {{
  const invoke = window.__VARLO_INTERNALS__.invoke;
  let worst = 0;
  for (let i = 0; i < 60; i++) {{
    const started = performance.now();
    await invoke('plugin:window|set_title', {{value: 'tick ' + i}});
    worst = Math.max(worst, performance.now() - started);
    await sleep(100);
  }}
  report('worst', worst);
}})();
</script>"""


class HugeBodies(unittest.TestCase):
    def test_a_frame_without_key_or_grant_cannot_stall_or_swell_the_program(self):
        with Run({"/": page(STEADY_CALLS, title="own"), "/frame": page(HUGE_BODIES, title="frame")}) as run:
            program = run.shell.process.pid
            run.reported("frame ready")
            before = harness.resident_kib(program)
            peak = before
            while not harness.find_report(run.server, name="worst"):
                peak = max(peak, harness.resident_kib(program))
                time.sleep(0.1)
            self.assertTrue(harness.find_report(run.server, name="frame sent"))
            self.assertLess(run.reported("worst"), 500, "an own call waited on the frame's bodies")
            # The engine keeps each unanswered request's 32 MiB body until the
            # frame goes and copies it twice or more on its way in (160 to 380
            # MiB at the peak, by machine and build; AddressSanitizer's
            # quarantine keeps the copies longer); reading one body into a
            # value would take 1.3 GiB.
            swelled = (peak - before) // 1024
            self.assertLess(swelled, 128 + 640, f"the program swelled by {swelled} MiB on the frame's bodies")


if __name__ == "__main__":
    unittest.main()
