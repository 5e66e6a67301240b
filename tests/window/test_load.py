"""Load and churn with granted commands in the real program: thousands of
echo calls one after another and all at once, over the scheme and over the
message channel, each reply matched to its call, none lost and none twice;
64 MiB of channel messages in flight while calls go on; then reload after
reload with listeners registered, calls in flight and events emitted, where a
new document may see nothing of the old one's but the callback-not-found
warning, and the shell's memory stays bounded.

TALVENOR_LOAD_SCALE scales every size (1, the default, is the full run:
10,000 sequential and 2,000 concurrent calls, 64 MiB, 100 reloads). The
figures are printed on standard error."""

import json
import os
import sys
import time
import unittest

import talvenor_harness as harness

BINARY = os.environ["TALVENOR_BRIDGE_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])
SCALE = float(os.environ.get("TALVENOR_LOAD_SCALE", "1"))

SEQUENTIAL = max(100, int(10000 * SCALE))
CONCURRENT = max(100, int(2000 * SCALE))
CHANNEL_MIB = max(8, int(64 * SCALE) // 8 * 8)  # in messages of 4 MiB, two streams
RELOADS = max(5, int(100 * SCALE))
# Growth of the shell's own memory over the reloads, in MiB. "none" under
# AddressSanitizer, whose quarantine holds freed memory, so RSS tells nothing.
RSS_GROWTH_BOUND = os.environ.get("TALVENOR_LOAD_RSS_BOUND_MIB", "32")

# Kept in every document: console messages and uncaught errors, the
# callback-not-found warnings counted apart, as the one thing allowed to come
# from an earlier document.
WATCH = """<script>
const internals = window.__VARLO_INTERNALS__;
const invoke = internals.invoke;
const realFetch = window.fetch;
const report = (name, value) => realFetch('/report?name=' + name, {method: 'POST', body: JSON.stringify(value)});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const watched = {notFound: 0, switched: 0, other: []};
console.warn = (...args) => {
  const line = args.map(String).join(' ');
  if (line.startsWith("[VARLO] Couldn't find callback id ")) watched.notFound += 1;
  else if (line.startsWith('IPC custom protocol failed')) watched.switched += 1;
  else watched.other.push('warn: ' + line);
};
for (const level of ['error', 'log', 'info']) console[level] = (...args) => watched.other.push(level + ': ' + args.join(' '));
addEventListener('error', (event) => watched.other.push('uncaught: ' + event.message));
addEventListener('unhandledrejection', (event) => watched.other.push('unhandled: ' + String(event.reason)));
// From the next call on, this document calls over the message channel: the
// test command "unreadable" answers what the page cannot read, which fails
// the scheme as a blocked one does.
const failSchemeOnce = () => invoke('plugin:test|unreadable', {}).catch(() => {});
const bytesOf = (value) => Array.from(value instanceof ArrayBuffer ? new Uint8Array(value) : value);
</script>"""

LOAD_PAGE = WATCH + """<script>
const SEQUENTIAL = %(sequential)d, CONCURRENT = %(concurrent)d, CHANNEL_MIB = %(channel_mib)d;

async function sequential(n, tag) {
  const start = performance.now();
  let wrong = 0;
  for (let i = 0; i < n; i++) {
    const back = await invoke('plugin:test|echo', {tag, i});
    if (back.tag !== tag || back.i !== i) wrong += 1;
  }
  return {n, wrong, ms: Math.round(performance.now() - start)};
}

// Every third call carries bytes, the rest JSON; each reply must be its own.
async function concurrent(n, tag) {
  const start = performance.now();
  let wrong = 0, answered = 0;
  const calls = [];
  for (let i = 0; i < n; i++) {
    const check = (ok) => { answered += 1; if (!ok) wrong += 1; };
    if (i %% 3 === 0) {
      const sent = [i & 255, (i >> 8) & 255, (i >> 16) & 255, tag.length];
      calls.push(invoke('plugin:test|echo', Uint8Array.from(sent))
        .then((back) => check(JSON.stringify(bytesOf(back)) === JSON.stringify(sent))));
    } else {
      calls.push(invoke('plugin:test|echo', {tag, i}).then((back) => check(back.tag === tag && back.i === i)));
    }
  }
  await Promise.race([Promise.all(calls), sleep(120000)]);
  return {n, answered, wrong, ms: Math.round(performance.now() - start)};
}

// A stream of 4 MiB raw messages, each checked whole: the page fetches them.
function stream(count) {
  return new Promise((resolve) => {
    const seen = new Set();
    let bad = 0, end = null;
    const done = () => end !== null && seen.size === end;
    const id = internals.transformCallback((m) => {
      if (m.end) end = m.index;
      else {
        const bytes = new Uint8Array(m.message);
        let ok = bytes.length === 4 << 20 && !seen.has(m.index);
        for (let j = 0; ok && j < bytes.length; j += 1) ok = bytes[j] === (j + m.index) %% 256;
        if (!ok) bad += 1;
        seen.add(m.index);
      }
      if (done()) { internals.unregisterCallback(id); resolve({received: seen.size, bad}); }
    });
    invoke('plugin:test|stream', {channel: '__CHANNEL__:' + id, count, size: 4 << 20, raw: true})
      .catch((error) => resolve({error: String(error)}));
  });
}

(async () => {
  const baseline = internals.callbacks.size;
  const result = {};
  result.sequential = await sequential(SEQUENTIAL, 'scheme');
  result.concurrent = await concurrent(CONCURRENT, 'scheme');
  const start = performance.now();
  const [first, second, during] = await Promise.all([
    stream(CHANNEL_MIB / 8), stream(CHANNEL_MIB / 8), concurrent(CONCURRENT, 'during channels')]);
  result.channels = {first, second, during, ms: Math.round(performance.now() - start)};
  await failSchemeOnce();
  result.fallbackSequential = await sequential(SEQUENTIAL, 'message');
  result.fallbackConcurrent = await concurrent(CONCURRENT, 'message');
  result.callbacksLeft = internals.callbacks.size - baseline;
  result.watched = watched;
  await report('load', result);
  location.href = '/churn';
})().catch((error) => report('load', {error: String(error)}));
</script>"""

CHURN_PAGE = WATCH + """<script>
const RELOADS = %(reloads)d;
const k = Number(sessionStorage.getItem('k') || 0);
const own = 'churn-' + k;
const foreign = [];
const heard = [];
const hear = (e) => {
  if (e.event !== own || !e.payload || e.payload.k !== k) foreign.push({event: e});
  else heard.push(e.payload.n);
};
const listen = (event, target) =>
  invoke('plugin:event|listen', {event, target, handler: internals.transformCallback(hear)});
const echo = (i) => invoke('plugin:test|echo', {k, i}).then(
  (back) => { if (back.k !== k || back.i !== i) foreign.push({reply: back}); return back; },
  (error) => foreign.push({error: String(error)}));

(async () => {
  if (k === 0) {
    await report('churn-start', {});
    await sleep(500);  // the test takes its measure of memory now
  }
  if (k %% 2 === 1) await failSchemeOnce();
  await Promise.all([listen(own, {kind: 'Any'}), listen(own, {kind: 'Window', label: 'main'}),
                     listen(own, {kind: 'Webview', label: 'main'})]);
  if (k === RELOADS) {
    // The last document: stragglers of the one before land, then a clean round.
    await sleep(1000);
    const echoes = await Promise.all(Array.from({length: 200}, (_, i) => echo(i)));
    await invoke('plugin:event|emit', {event: own, payload: {k, n: 0}});
    while (heard.length < 3) await sleep(10);
    await report('churn-done', {k, foreign, watched, echoes: echoes.length, heard,
                                callbacks: internals.callbacks.size});
    return;
  }
  await Promise.all([echo(-1), echo(-2)]);
  await sleep((k %% 3) * 10);
  await report('churn', {k, foreign, watched});
  // Left in flight: calls, events to this document's listeners and to the
  // last one's, a registration and a channel with messages to fetch.
  for (let i = 0; i < 50; i++) echo(i);
  for (let n = 0; n < 10; n++) invoke('plugin:event|emit', {event: own, payload: {k, n}});
  if (k > 0) invoke('plugin:event|emit', {event: 'churn-' + (k - 1), payload: {k: k - 1, n: -1}});
  listen(own + '-late', {kind: 'Any'});
  const channel = internals.transformCallback(() => {});
  invoke('plugin:test|stream', {channel: '__CHANNEL__:' + channel, count: 2, size: 65536, raw: true});
  sessionStorage.setItem('k', String(k + 1));
  location.reload();
})().catch((error) => report('churn', {k, error: String(error)}));
</script>"""


def page(body):
    return f"<!doctype html><meta charset=utf-8><title>load</title><body>{body}"


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def children_rss_kib(pid):
    """The web engine's processes the shell started."""
    total = 0
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                if parent == pid:
                    total += rss_kib(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    return total


def reported(server, name, timeout):
    return json.loads(harness.wait_report(server, timeout, name=name)["value"][0])


class Load(unittest.TestCase):
    def test_granted_calls_under_load_and_reloads(self):
        pages = {"/": page(LOAD_PAGE % {"sequential": SEQUENTIAL, "concurrent": CONCURRENT,
                                        "channel_mib": CHANNEL_MIB}),
                 "/churn": page(CHURN_PAGE % {"reloads": RELOADS})}
        with harness.Session(BINARY, pages, E2E_PORT) as s:
            pid = s.shell.process.pid
            load = reported(s.server, "load", 600)
            self.assertNotIn("error", load)
            for phase in ("sequential", "fallbackSequential"):
                self.assertEqual({k: load[phase][k] for k in ("n", "wrong")}, {"n": SEQUENTIAL, "wrong": 0}, phase)
            for phase in (load["concurrent"], load["channels"]["during"], load["fallbackConcurrent"]):
                self.assertEqual({k: phase[k] for k in ("n", "answered", "wrong")},
                                 {"n": CONCURRENT, "answered": CONCURRENT, "wrong": 0})
            for name in ("first", "second"):
                self.assertEqual(load["channels"][name], {"received": CHANNEL_MIB // 8, "bad": 0})
            # None lost: every call's callbacks are gone; none twice: no reply
            # met a callback already used.
            self.assertEqual(load["callbacksLeft"], 0)
            self.assertEqual(load["watched"], {"notFound": 0, "switched": 1, "other": []})

            reported(s.server, "churn-start", 60)
            rss_before, engine_before = rss_kib(pid), children_rss_kib(pid)
            started = time.monotonic()
            done = reported(s.server, "churn-done", 60 + RELOADS * 3)
            churn_seconds = time.monotonic() - started
            time.sleep(1)
            rss_after, engine_after = rss_kib(pid), children_rss_kib(pid)
            self.assertIsNone(s.shell.process.poll(), "the program ended")

            with s.server.lock:
                documents = [json.loads(r["value"][0]) for r in s.server.reports if r.get("name") == ["churn"]]
            self.assertEqual(sorted(d.get("k") for d in documents), list(range(RELOADS)))
            not_found = 0
            for document in documents + [done]:
                with self.subTest(document=document.get("k")):
                    self.assertNotIn("error", document)
                    self.assertEqual(document["foreign"], [])
                    self.assertEqual(document["watched"]["other"], [])
                    not_found += document["watched"]["notFound"]
            self.assertEqual(done["echoes"], 200)
            self.assertEqual(sorted(done["heard"]), [0, 0, 0])
            # No earlier document's reply reached a later one: an answer goes
            # only to the document that made the call.
            self.assertEqual(not_found, 0)
            growth_mib = (rss_after - rss_before) / 1024
            print(f"\nload: {SEQUENTIAL} sequential calls in {load['sequential']['ms']} ms over the scheme, "
                  f"{load['fallbackSequential']['ms']} ms over the message channel; {CONCURRENT} concurrent in "
                  f"{load['concurrent']['ms']} / {load['fallbackConcurrent']['ms']} ms; {CHANNEL_MIB} MiB of "
                  f"channel messages with {CONCURRENT} calls in {load['channels']['ms']} ms\n"
                  f"churn: {RELOADS} reloads in {churn_seconds:.1f} s, {not_found} replies met no callback; shell "
                  f"RSS {rss_before / 1024:.1f} -> {rss_after / 1024:.1f} MiB ({growth_mib:+.1f} MiB), web engine "
                  f"{engine_before / 1024:.1f} -> {engine_after / 1024:.1f} MiB", file=sys.stderr)
            if RSS_GROWTH_BOUND != "none":
                self.assertLess(growth_mib, float(RSS_GROWTH_BOUND))


if __name__ == "__main__":
    unittest.main()
