"""The run's invoke key stays where it belongs, in the bridge's own script
world, which no page code reaches: across a whole run (start, calls with the right key and with
wrong ones, refusals, malformed requests, the message channel, reloads, exit)
it never shows on the program's standard output or error, in a response a page
can read, in anything else a page can read, in a request the page server saw,
or in the profile the run leaves behind."""

import json
import os
import tempfile
import unittest

import talvenor_harness as harness

BINARY = os.environ["TALVENOR_BRIDGE_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

# Runs first in every document: everything the console and the error handlers
# are given is kept, to be sent along with the rest.
CAPTURE = """<script>
const seen = {console: [], errors: []};
const text = (value) => {
  try {
    return typeof value === 'string' ? value : value instanceof Error ? value.stack + ' ' + value.message
      : JSON.stringify(value) ?? String(value);
  } catch (error) { return String(value); }
};
for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
  const original = console[level];
  console[level] = (...args) => { seen.console.push(level + ': ' + args.map(text).join(' ')); original(...args); };
}
addEventListener('error', (event) => seen.errors.push(text(event.message) + ' ' + text(event.error)));
addEventListener('unhandledrejection', (event) => seen.errors.push(text(event.reason)));
</script>"""

PAGE = CAPTURE + """<script>
const internals = window.__VARLO_INTERNALS__;
const invoke = internals.invoke;
const realFetch = window.fetch;
const round = Number(sessionStorage.getItem('round') || 1);
const got = {round, calls: {}, raw: {}, events: []};
const settle = (promise) => promise.then((ok) => ({ok: text(ok)}), (error) => ({error: text(error)}));
const bytes = (value) => value instanceof ArrayBuffer ? Array.from(new Uint8Array(value)) : value;
const pending = (promise, ms) =>
  Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve('pending'), ms))]);

// Every member of the bridge's globals, deep, with the source of every
// function and the entries of every map: what a page can read of them.
function walk(value, depth, seenObjects, out) {
  if (value === null || value === undefined) return out.push(String(value));
  if (typeof value === 'function') out.push(Function.prototype.toString.call(value));
  else if (typeof value !== 'object') return out.push(String(value));
  if (depth > 5 || seenObjects.has(value)) return;
  seenObjects.add(value);
  if (value instanceof Map) for (const [k, v] of value) { out.push(String(k)); walk(v, depth + 1, seenObjects, out); }
  for (const key of Reflect.ownKeys(value)) {
    out.push(String(key));
    let member;
    try { member = value[key]; } catch (error) { out.push(text(error)); continue; }
    walk(member, depth + 1, seenObjects, out);
  }
  walk(Object.getPrototypeOf(value), depth + 1, seenObjects, out);
}

function readable() {
  const plain = document.createElement('iframe');
  document.body.append(plain);
  const standard = new Set(Object.getOwnPropertyNames(plain.contentWindow));
  plain.remove();
  const out = [];
  const seenObjects = new Set([Object.prototype, Function.prototype]);
  for (const name of Object.getOwnPropertyNames(window)) {
    if (standard.has(name) || name === 'seen' || name === 'got') continue;
    out.push(name);
    try { walk(window[name], 0, seenObjects, out); } catch (error) { out.push(text(error)); }
  }
  walk(window.webkit, 0, seenObjects, out);
  return {
    globals: out,
    html: document.documentElement.outerHTML,
    cookie: document.cookie,
    storage: [JSON.stringify(localStorage), JSON.stringify(sessionStorage)],
    location: [location.href, document.referrer, document.URL],
    timing: performance.getEntries().map((entry) => JSON.stringify(entry.toJSON())),
  };
}

// A request made by hand on the scheme: the status, the body and every header
// the page is let read.
const answer = (command, init) => realFetch('ipc://localhost/' + encodeURIComponent(command), init).then(
  async (response) => ({status: response.status, headers: [...response.headers], body: await response.text()}),
  (error) => ({failed: text(error)}));
const headers = (extra) => ({'Content-Type': 'application/json', 'Varlo-Callback': '1', 'Varlo-Error': '2',
                             ...extra});

async function calls() {
  got.calls.echoJson = await settle(invoke('plugin:test|echo', {round, text: 'é'}));
  got.calls.echoBytes = await settle(invoke('plugin:test|echo', Uint8Array.of(1, 2, 3)).then(bytes));
  got.calls.refused = await settle(invoke('plugin:webview|print', {}));
  got.calls.unknownFamily = await settle(invoke('plugin:nosuch|x', {}));
  got.calls.application = await settle(invoke('hello', {}));
  got.calls.badArguments = await settle(invoke('plugin:test|stream', {channel: 'nope'}));
  got.calls.channelFetch = await settle(invoke('plugin:__VARLO_CHANNEL__|fetch', null));
  const messages = [];
  const channel = internals.transformCallback((message) => messages.push(text(bytes(message.message))));
  got.calls.stream = await settle(invoke('plugin:test|stream',
                                         {channel: '__CHANNEL__:' + channel, count: 2, size: 9000}));
  got.calls.messages = messages;
  let heard;
  const delivered = new Promise((resolve) => { heard = resolve; });
  await invoke('plugin:event|listen', {event: 'secret', target: {kind: 'Any'},
                                       handler: internals.transformCallback(heard)});
  await invoke('plugin:event|emit', {event: 'secret', payload: {round}});
  got.events.push(text(await pending(delivered, 5000)));
}

async function handMade() {
  got.raw.noKey = await answer('plugin:test|echo', {method: 'POST', body: '{}', headers: headers({})});
  got.raw.wrongKey = await pending(answer('plugin:test|echo', {
    method: 'POST', body: '{}', headers: headers({'Varlo-Invoke-Key': 'wrong key ' + round})}), 1500);
  got.raw.get = await answer('plugin:test|echo', {method: 'GET'});
  got.raw.options = await answer('plugin:test|echo', {method: 'OPTIONS'});
  got.raw.badType = await answer('plugin:test|echo', {method: 'POST', body: '{}', headers: headers(
    {'Content-Type': 'text/html', 'Varlo-Invoke-Key': 'x'})});
  // With the wrong key its body is never read: no answer, as for any wrong key.
  got.raw.badJson = await pending(answer('plugin:test|echo', {method: 'POST', body: '{', headers: headers(
    {'Varlo-Invoke-Key': 'x'})}), 1500);
  // The message channel, by hand: a wrong key, and a record that does not parse.
  const answered = new Promise((resolve) => {
    const callback = internals.transformCallback(resolve, true);
    window.ipc.postMessage(JSON.stringify({cmd: 'plugin:test|echo', callback, error: callback, payload: {},
                                           __VARLO_INVOKE_KEY__: 'wrong message key ' + round}));
  });
  got.raw.wrongKeyByMessage = text(await pending(answered, 1500));
  window.ipc.postMessage(JSON.stringify({callback: 1, error: 2}));
}

(async () => {
  if (round === 2) {
    // This document's calls go over the message channel: the scheme fails
    // once, on an answer the page cannot read.
    got.calls.unreadable = await settle(invoke('plugin:test|unreadable', {}));
  }
  await calls();
  await handMade();
  await new Promise((resolve) => setTimeout(resolve, 300));  // late console messages
  got.readable = readable();
  got.seen = seen;
  await realFetch('/report?name=round' + round, {method: 'POST', body: JSON.stringify(got)});
  sessionStorage.setItem('round', String(round + 1));
  if (round < 3) {
    // Leave with calls still in flight: their replies land in the next document.
    for (let i = 0; i < 20; i++) invoke('plugin:test|echo', {i});
    location.reload();
  }
})().catch((error) => realFetch('/report?name=round' + round, {method: 'POST', body: text(error)}));
</script>"""


class InvokeKey(unittest.TestCase):
    def test_the_key_shows_nowhere_but_in_the_bridge_world(self):
        key_file = os.path.join(tempfile.mkdtemp(prefix="talvenor-key-"), "key")
        pages = {"/": f"<!doctype html><meta charset=utf-8><title>key</title><body>{PAGE}"}
        with harness.Session(BINARY, pages, E2E_PORT, extra_env={"TALVENOR_TEST_INVOKE_KEY_FILE": key_file}) as s:
            key = harness.wait_for(lambda: read_text(key_file), what="the key")
            self.assertEqual(len(key), 20)
            rounds = [json.loads(harness.wait_report(s.server, 60, name=f"round{n}")["value"][0])
                      for n in (1, 2, 3)]
            # The program ends the normal way, through its window's close.
            s.display.send_delete(s.shell.main_window())
            self.assertEqual(s.shell.wait_exit(), 0)

            # The calls did what they do, so what was searched is what a run shows.
            for got in rounds:
                calls = got["calls"]
                self.assertIn("ok", calls["echoJson"], got["round"])
                self.assertEqual(calls["refused"], {"error": "Command plugin:webview|print not allowed by ACL"})
                self.assertEqual(got["raw"]["wrongKey"], "pending")
                self.assertEqual(got["raw"]["wrongKeyByMessage"], "pending")
                self.assertEqual(got["raw"]["noKey"]["body"], "missing Varlo-Invoke-Key header")
                self.assertEqual(got["raw"]["badJson"], "pending")
                self.assertTrue(calls["messages"])
                self.assertEqual(got["events"], [json.dumps({"event": "secret", "payload": {"round": got["round"]},
                                                             "id": got["round"] - 1},
                                                            separators=(",", ":"))])
                self.assertTrue(any("missing field `cmd`" in line for line in got["seen"]["console"]))
                self.assertIn("__VARLO_INTERNALS__", got["readable"]["globals"])
                # The functions' sources were read, the transport's own among them.
                self.assertTrue(any("sendOverScheme(message)" in member for member in got["readable"]["globals"]))
            self.assertTrue(any("IPC custom protocol failed" in line for line in rounds[1]["seen"]["console"]))

            stderr, stdout = s.shell.stderr(), s.shell.stdout()
            for n in (1, 2, 3):
                self.assertIn(f'received "wrong key {n}"', stderr)
                self.assertIn(f'received "wrong message key {n}"', stderr)
            with s.server.lock:
                reports = [json.dumps(r) for r in s.server.reports]
                requests = [json.dumps(r) for r in s.server.requests]
            places = {"standard error": [stderr], "standard output": [stdout], "what the page read": reports,
                      "requests to the page server": requests, "the profile": profile_texts(s.shell.home)}
            for place, texts in places.items():
                with self.subTest(place):
                    self.assertFalse([t for t in texts if key in t], f"the key is in {place}")
        harness.cleanup(os.path.dirname(key_file))


def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def profile_texts(home):
    """Every file the run left in its profile and caches, read as text."""
    texts = []
    for folder, _, files in os.walk(home):
        for name in files:
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    texts.append(f.read().decode("latin-1"))
            except OSError:
                pass
    return texts


if __name__ == "__main__":
    unittest.main()
