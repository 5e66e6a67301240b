"""The engine's processes failing under the program, as a crash, the kernel's
out-of-memory killer or a runaway page script would make them fail, and what
the user then sees: the page back in its window, a program that still quits
at once, and calls answered again."""

import json
import os
import queue
import signal
import time
import unittest

from Xlib import X, protocol

import talvenor_harness as harness
from talvenor_harness import Shell, cleanup, wait_for, xdotool
from scripted_page import E2E_PORT, ScriptedSession, Steps

WEB_PROCESS = "WebKitWebProcess"
NETWORK_PROCESS = "WebKitNetworkProcess"
BALLAST_MIB = 200

# Runs the steps the test hands it, as the scripted page does, and survives
# what these tests do to the engine: a fetch lost with the network process is
# made again. Each load of a page has an id of its own, so that a reloaded
# page tells itself apart from the one before it.
PAGE_SCRIPT = """<script>
const internals = window.__VARLO_INTERNALS__;
const label = internals.metadata.currentWindow.label;
const load = Math.random().toString(36).slice(2);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const report = async (name, value) => {
  for (let tries = 0; tries < 100; tries++) {
    try {
      await fetch('/report?' + new URLSearchParams({name}), {method: 'POST', body: JSON.stringify(value)});
      return;
    } catch (error) { await pause(100); }
  }
};
const outcome = (promise) => promise.then((value) => ({value}), (error) => ({error: String(error)}));
const actions = {
  invoke: ({command, args}) => outcome(internals.invoke(command, args)),
  invokeAll: ({calls}) => Promise.all(calls.map(({command, args}) => outcome(internals.invoke(command, args)))),
  // Calls for a while, a batch at a time, and counts their outcomes; says
  // when it starts. A call the engine leaves unsettled for 3 s is counted
  // as lost, and the next batch goes.
  keepCalling: async ({command, ms}) => {
    report('calling', {label});
    const counts = window.calls = {made: 0, answered: 0, failed: [], lost: 0};
    const lost = () => new Promise((done) => setTimeout(() => done({lost: true}), 3000));
    for (const end = performance.now() + ms; performance.now() < end;) {
      counts.made += 20;
      const batch = await Promise.all(Array.from({length: 20},
        () => Promise.race([outcome(internals.invoke(command, {})), lost()])));
      for (const each of batch) {
        if ('value' in each) counts.answered++; else if (each.lost) counts.lost++; else counts.failed.push(each.error);
      }
    }
    return counts;
  },
  calls: async () => window.calls,
  load: async () => load,
  store: async ({key, value}) => { localStorage.setItem(key, value); return value; },
  stored: async ({key}) => localStorage.getItem(key),
  // Holds memory that its process shows, or lets it go.
  hold: async ({mib}) => { window.ballast = new Uint8Array(mib * 1048576).fill(1); return mib; },
  // Answers, then never returns from a script again.
  hang: async () => { setTimeout(() => { for (;;) {} }, 50); return true; },
};
(async () => {
  await report('ready', {label, load});
  for (;;) {
    let step;
    try {
      step = await (await fetch('/step?' + new URLSearchParams({label, load}))).json();
    } catch (error) { await pause(100); continue; }
    if (step) actions[step.action](step).then((result) => report('done', {id: step.id, result}));
  }
})();
</script>"""


def page(title, body=""):
    return f"<!doctype html><meta charset=utf-8><title>{title}</title><body>{body}{PAGE_SCRIPT}"


def never_answered(query):
    """A request the server holds and never answers while a test runs: the
    load of a page that asks for it never finishes."""
    time.sleep(600)
    return "", "image/png"


class NewestLoadSteps(Steps):
    """Hands each step to the load of its window's page that was newest when
    the test gave it. The request of a page whose web process was killed may
    still wait at the server, and a step handed to it would be lost."""

    def __init__(self, newest_load):
        super().__init__()
        self.newest_load = newest_load

    def add(self, label, step):
        return super().add((label, self.newest_load(label)), step)

    def page(self, query):
        label, load = query["label"][0], query["load"][0]
        try:
            step = self.queue_of((label, load)).get(timeout=1)
        except queue.Empty:
            step = None
        return json.dumps(step), "application/json"


def session(main_body="", **options):
    pages = {"/": page("Talvenor", main_body), "/second": page("Second"), "/never": never_answered}
    s = ScriptedSession("Talvenor", pages=pages, **options)
    s.steps = NewestLoadSteps(lambda label: (Pages(s).loads(label) or [None])[-1])
    s.pages["/step"] = s.steps.page
    return s


class Pages:
    """What the test server saw of each window's page."""

    def __init__(self, s):
        self.s = s

    def loads(self, label):
        return [ready["load"] for ready in self.s.reported("ready") if ready["label"] == label]

    def wait_loads(self, label, count, timeout=30):
        return wait_for(lambda: len(self.loads(label)) >= count and self.loads(label), timeout,
                        what=f"{count} loads of the page of {label!r}")

    def open_second(self):
        options = {"options": {"label": "second", "url": f"http://127.0.0.1:{E2E_PORT}/second", "title": "Second"}}
        if self.s.invoke("plugin:webview|create_webview_window", options) != {"value": None}:
            raise AssertionError("cannot open the second window")
        self.wait_loads("second", 1)
        return wait_for(lambda: self.s.display.viewable_windows("Second"), what="the second window")[0]

    def web_process_of(self, label):
        """The web process that runs the page of `label`: the one whose
        memory grows by what that page takes and gives back."""
        program = self.s.shell.process.pid
        before = {pid: harness.resident_kib(pid) for pid in harness.engine_processes(program, WEB_PROCESS)}
        self.s.run("hold", label, mib=BALLAST_MIB)
        grown = {pid: harness.resident_kib(pid) - kib for pid, kib in before.items()}
        self.s.run("hold", label, mib=0)
        holders = [pid for pid, kib in grown.items() if kib > BALLAST_MIB * 1024 * 3 // 4]
        if len(holders) != 1:
            raise AssertionError(f"no one web process ran the page of {label!r}: {grown}")
        return holders[0]


def kill(pid):
    """Ends a process as a crash would, and waits until it is gone."""
    os.kill(pid, signal.SIGKILL)
    wait_for(lambda: harness.program_of(pid) is None, what=f"process {pid} to end")


TITLES = {"main": "Talvenor", "second": "Second"}


class LostWebProcess(unittest.TestCase):
    def test_the_page_comes_back_in_its_own_window_with_its_storage(self):
        with session() as s:
            s.shell.main_window()
            pages = Pages(s)
            pages.wait_loads("main", 1)
            self.assertEqual(s.run("store", key="plan", value="week-52"), "week-52")
            pages.open_second()
            for lost, kept in (("main", "second"), ("second", "main")):
                with self.subTest(lost=lost):
                    loads_before = pages.loads(lost)
                    kept_load = s.run("load", kept)
                    kill(pages.web_process_of(lost))
                    # The server sees the page loaded anew, in its own window.
                    loads = pages.wait_loads(lost, len(loads_before) + 1)
                    self.assertNotIn(loads[-1], loads_before)
                    self.assertEqual(s.run("load", lost), loads[-1])
                    # The bridge answers the new page, and storage is what it was.
                    self.assertEqual(s.value("plugin:window|title", label=lost), TITLES[lost])
                    self.assertEqual(s.run("stored", lost, key="plan"), "week-52")
                    # The other window's page was not touched.
                    self.assertEqual(s.run("load", kept), kept_load)
                    self.assertEqual(pages.loads(kept)[-1], kept_load)
            self.assertEqual(len(s.display.viewable_windows("Talvenor")), 1)
            self.assertEqual(len(s.display.viewable_windows("Second")), 1)
            self.assertNotIn("is not reloaded", s.shell.stderr())
            self.assertEqual([line for line in s.shell.stderr().splitlines() if "is reloaded" in line],
                             [f"the page of the web view `{label}` is reloaded: its web process crashed"
                              for label in ("main", "second")])
            self.assertIsNone(s.shell.process.poll())

    def test_a_page_lost_again_soon_after_its_reload_is_left_and_one_lost_after_quiet_time_comes_back(self):
        # The page's load never finishes (an image its server never sends):
        # it stands all the same once its document is in.
        with session(main_body='<img src="/never">') as s:
            s.shell.main_window()
            pages = Pages(s)
            pages.wait_loads("main", 1)
            kill(pages.web_process_of("main"))
            pages.wait_loads("main", 2)
            # Half a minute after the reload's load, a loss is a new one.
            time.sleep(31)
            kill(pages.web_process_of("main"))
            pages.wait_loads("main", 3)
            # Soon after that reload, it is not.
            kill(pages.web_process_of("main"))
            # The program says what it refused, in place of a reload.
            message = ("the page of the web view `main` is not reloaded: its web process crashed again within 30 s"
                       " of its last load, and the page is left as it is")
            wait_for(lambda: message in s.shell.stderr(), what="the refusal on standard error")
            self.assertEqual(len(pages.loads("main")), 3)
            self.assertEqual([line for line in s.shell.stderr().splitlines() if "not reloaded" in line], [message])
            # The program goes on, its window left as it is, and ends as usual.
            self.assertIsNone(s.shell.process.poll())
            self.assertEqual(len(s.display.viewable_windows("Talvenor")), 1)
            s.shell.process.send_signal(signal.SIGTERM)
            self.assertEqual(s.shell.wait_exit(timeout=5), 0)


def close_by_window_manager(display, window):
    """The title bar's close button, as openbox hears it."""
    event = protocol.event.ClientMessage(
        window=window, client_type=display.x.intern_atom("_NET_CLOSE_WINDOW"), data=(32, [X.CurrentTime, 2, 0, 0, 0]))
    display.x.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    display.x.flush()


def press_ctrl_q(display, window):
    xdotool(display, "key", "--clearmodifiers", "ctrl+q")


class HungPage(unittest.TestCase):
    ENDINGS = {
        "Ctrl+Q": press_ctrl_q,
        "WM_DELETE_WINDOW": lambda display, window: display.send_delete(window),
        "the title bar's close": close_by_window_manager,
        "SIGTERM": None,
    }

    def test_the_program_ends_at_once_and_keeps_what_the_page_stored(self):
        for ending, act in self.ENDINGS.items():
            with self.subTest(ending=ending), session() as s:
                window = s.shell.main_window()
                Pages(s).wait_loads("main", 1)
                s.run("store", key="plan", value=ending)
                helpers = harness.descendants(s.shell.process.pid)
                self.assertTrue(s.run("hang"))
                time.sleep(1.5)  # the page's script runs for ever from here
                xdotool(s.display, "windowfocus", "--sync", str(window.id))
                started = time.monotonic()
                if act:
                    act(s.display, window)
                else:
                    s.shell.process.send_signal(signal.SIGTERM)
                self.assertEqual(s.shell.wait_exit(timeout=10), 0)
                self.assertLess(time.monotonic() - started, 2.0)
                # Nothing of the engine is left running, the stuck page's process included.
                self.assertEqual([pid for pid in helpers if harness.program_of(pid)], [])
                # What the page stored was written: the next launch sees it.
                with Shell(s.binary, s.display, data_home=s.shell.home) as again:
                    Pages(s).wait_loads("main", 2)
                    self.assertEqual(s.run("stored", key="plan"), ending)
                    again.process.send_signal(signal.SIGTERM)
                    self.assertEqual(again.wait_exit(timeout=5), 0)


    def test_a_display_that_goes_away_ends_the_program_and_its_stuck_page(self):
        with session() as s:
            s.shell.main_window()
            Pages(s).wait_loads("main", 1)
            s.run("store", key="plan", value="logout")
            self.assertTrue(s.run("hang"))
            time.sleep(1.5)  # the page's script runs for ever from here
            web = harness.engine_processes(s.shell.process.pid, WEB_PROCESS)
            self.assertTrue(web)
            # A logout takes the X server away under the program.
            s.display.processes[0].kill()
            self.assertEqual(s.shell.wait_exit(timeout=5), 0)
            self.assertIn("the display went away", s.shell.stderr())
            wait_for(lambda: not [pid for pid in web if harness.program_of(pid)], timeout=2,
                     what="the web processes to end with the program")
            # What the page stored was written: the next launch, on a new display, sees it.
            with harness.Display() as display, Shell(s.binary, display, data_home=s.shell.home) as again:
                Pages(s).wait_loads("main", 2)
                self.assertEqual(s.run("stored", key="plan"), "logout")
                again.process.send_signal(signal.SIGTERM)
                self.assertEqual(again.wait_exit(timeout=5), 0)

    def test_f10_opens_the_menu_bar_over_a_page_that_does_not_answer(self):
        with session() as s:
            window = s.shell.main_window()
            Pages(s).wait_loads("main", 1)
            self.assertTrue(s.run("hang"))
            time.sleep(1.5)  # the page's script runs for ever from here
            xdotool(s.display, "windowfocus", "--sync", str(window.id))
            xdotool(s.display, "key", "--clearmodifiers", "F10")
            # The page does not answer the key; the menu bar opens its first menu.
            menu = wait_for(s.display.popups, what="the first menu to open")
            xdotool(s.display, "key", "Escape")
            wait_for(lambda: not s.display.popups(), what="the menu to close")
            self.assertTrue(menu)
            s.shell.process.send_signal(signal.SIGTERM)
            self.assertEqual(s.shell.wait_exit(timeout=5), 0)
            # Leaving the session checks that GTK had nothing to complain of
            # (it warns when a menu opens with no event behind it).


class LostNetworkProcess(unittest.TestCase):
    def test_calls_in_flight_are_answered_and_later_calls_too(self):
        with session() as s:
            s.shell.main_window()
            Pages(s).wait_loads("main", 1)
            program = s.shell.process.pid
            [network] = wait_for(lambda: harness.engine_processes(program, NETWORK_PROCESS),
                                 what="the network process")
            step = s.send("keepCalling", command="plugin:window|title", ms=6000)
            wait_for(lambda: s.reported("calling"), what="the page to start calling")
            before = s.run("calls")
            # Killed while the page's calls run.
            os.kill(network, signal.SIGKILL)
            counts = s.result(step, timeout=30)
            # None failed, and many more were answered after the kill than
            # were in flight at it.
            self.assertEqual(counts["failed"], [], counts)
            self.assertGreater(counts["answered"], before["made"] + 100, counts)
            self.assertEqual(s.value("plugin:window|title"), "Talvenor")
            # The engine started another, which carries the page's requests.
            [again] = wait_for(lambda: harness.engine_processes(program, NETWORK_PROCESS), what="a new network process")
            self.assertNotEqual(again, network)
            self.assertEqual(s.run("load"), Pages(s).loads("main")[-1])
            self.assertIsNone(s.shell.process.poll())


if __name__ == "__main__":
    unittest.main()
