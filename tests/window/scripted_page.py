"""A page that runs, one at a time, the steps a test hands it, and one run of
the granted program showing it: the test calls commands as the page itself
would and reads the answers, many cases in one run. Each window's page asks
for its own steps by its window's label."""

import json
import os
import queue
import threading

import talvenor_harness as harness

# The program granted the window and web view commands; a test of other
# commands names its own granted program.
GRANTED_BINARY = os.environ.get("TALVENOR_WINDOWS_E2E_BINARY")
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

# A step is {id, action, ...}; its outcome goes back as the report "done".
# Command outcomes are {value} or {error}, as the page's promise ended.
PAGE_SCRIPT = """<script>
const internals = window.__VARLO_INTERNALS__;
const label = internals.metadata.currentWindow.label;
const report = (name, value) =>
  fetch('/report?' + new URLSearchParams({name}), {method: 'POST', body: JSON.stringify(value)});
const outcome = (promise) => promise.then((value) => ({value}), (error) => ({error: String(error)}));
// What this page's listeners heard, in the order they heard it.
const heard = [];
const actions = {
  invoke: ({command, args}) => outcome(internals.invoke(command, args)),
  // Calls made in one go, as a page racing them would: their outcomes in order.
  invokeAll: ({calls}) => Promise.all(calls.map(({command, args}) => outcome(internals.invoke(command, args)))),
  print: () => outcome(window.print()),
  innerWidth: async () => window.innerWidth,
  // Heard events go to the test as the report "heard".
  listen: ({event}) => outcome(internals.invoke('plugin:event|listen', {
    event, target: {kind: 'Any'},
    handler: internals.transformCallback((e) => {
      heard.push({event, payload: e.payload});
      report('heard', {label, event, payload: e.payload});
    }),
  })),
  heardInOrder: async () => heard,
};
(async () => {
  await report('ready', label);
  for (;;) {
    const step = await (await fetch('/step?' + new URLSearchParams({label}))).json();
    if (step) actions[step.action](step).then((result) => report('done', {id: step.id, result}));
  }
})();
</script>"""


def page(title, body=""):
    return (f"<!doctype html><meta charset=utf-8><title>{title}</title>"
            f"<body style='margin:0'>{PAGE_SCRIPT}{body}")


class Steps:
    """The steps waiting for each window's page, handed out as /step."""

    def __init__(self):
        self.queues = {}
        self.lock = threading.Lock()
        self.next_id = 0

    def queue_of(self, label):
        with self.lock:
            return self.queues.setdefault(label, queue.Queue())

    def add(self, label, step):
        with self.lock:
            self.next_id += 1
            step = {**step, "id": self.next_id}
        self.queue_of(label).put(step)
        return step["id"]

    def page(self, query):
        # A short wait, so that a page gone away holds no request for long.
        try:
            step = self.queue_of(query["label"][0]).get(timeout=1)
        except queue.Empty:
            step = None
        return json.dumps(step), "application/json"


class ScriptedSession(harness.Session):
    """The granted program showing the scripted page in its main window;
    `pages` are further pages, for more windows."""

    def __init__(self, title, body="", pages=None, window_manager=True, extra_env=None, display_size=(1920, 1080),
                 binary=None):
        self.steps = Steps()
        self.fenced, self.fences = set(), 0
        super().__init__(binary or GRANTED_BINARY,
                         {"/": page(title, body), "/step": self.steps.page, **(pages or {})},
                         E2E_PORT, window_manager=window_manager, extra_env=extra_env, display_size=display_size)

    def wait_ready(self, label, timeout=30):
        harness.wait_for(lambda: label in self.reported("ready"), timeout, what=f"the page of {label!r}")

    def reported(self, name):
        with self.server.lock:
            return [json.loads(r["value"][0]) for r in self.server.reports if r.get("name") == [name]]

    def send(self, action, label="main", **step):
        return self.steps.add(label, {"action": action, **step})

    def result(self, step_id, timeout=harness.DEFAULT_TIMEOUT):
        def done():
            return next((d for d in self.reported("done") if d["id"] == step_id), None)
        return harness.wait_for(done, timeout, what=f"step {step_id}")["result"]

    def run(self, action, label="main", **step):
        return self.result(self.send(action, label, **step))

    def invoke(self, command, args=None, label="main"):
        """The command's outcome, {"value": ...} or {"error": ...}."""
        return self.run("invoke", label, command=command, args=args or {})

    def invoke_all(self, calls, label="main"):
        """Outcomes of (command, args) calls the page makes all at once."""
        return self.run("invokeAll", label, calls=[{"command": c, "args": a} for c, a in calls])

    def value(self, command, args=None, label="main"):
        """The command's result; its failure fails the test."""
        outcome = self.invoke(command, args, label)
        if "error" in outcome:
            raise AssertionError(f"{command} {args}: {outcome['error']}")
        return outcome["value"]

    def heard_in_order(self, label="main"):
        """Every event the page of `label` heard, in the order it heard them,
        up to a fence: an event emitted now reaches the page after every
        event emitted before it, so once the page has heard the fence it has
        heard all of those (its reports, each a request of its own, may come
        in any order)."""
        if label not in self.fenced:
            listening = self.run("listen", label, event="fence")
            if not isinstance(listening.get("value"), int):
                raise AssertionError(f"the page of {label!r} cannot listen for the fence: {listening}")
            self.fenced.add(label)
        self.fences += 1
        fence = {"event": "fence", "payload": self.fences}
        self.value("plugin:event|emit", fence, label)

        def up_to_fence():
            heard = self.run("heardInOrder", label)
            return (heard[:heard.index(fence)],) if fence in heard else None
        return harness.wait_for(up_to_fence, what=f"the page of {label!r} to hear fence {self.fences}")[0]

    def window_manager_caught_up(self):
        """Shows a window and waits until the window manager has put it
        on screen: the program's requests reach the window manager in order
        and it carries them out in order, so whatever the program asked of it
        before (to show, move or focus a window) is done by then."""
        self.fences += 1
        label = f"sentinel{self.fences}"
        self.value("plugin:window|create", {"options": {"label": label, "title": label, "focus": False}})
        harness.wait_for(lambda: self.display.viewable_windows(label), what=f"the sentinel window {label!r}")
        self.value("plugin:window|destroy", {"label": label})
        harness.wait_for(lambda: not self.display.viewable_windows(label), what=f"{label!r} to go")

    def until(self, command, expected, args=None, label="main", timeout=10):
        """Asks again until the command answers `expected`: the window
        manager carries out requests in its own time."""
        return harness.wait_for(lambda: self.value(command, args, label) == expected, timeout,
                                what=f"{command} to answer {expected!r}")


def start_for(test_class, title="Talvenor", body="", pages=None, **options):
    """One run shared by the cases of a test class, ended after the last of
    them (or when starting fails): the session and its main X window."""
    session = ScriptedSession(title, body, pages, **options).__enter__()
    test_class.addClassCleanup(session.__exit__, None, None, None)
    window = session.shell.main_window(title)
    session.wait_ready("main")
    return session, window
