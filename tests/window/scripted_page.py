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
const actions = {
  invoke: ({command, args}) => outcome(internals.invoke(command, args)),
  // Calls made in one go, as a page racing them would: their outcomes in order.
  invokeAll: ({calls}) => Promise.all(calls.map(({command, args}) => outcome(internals.invoke(command, args)))),
  print: () => outcome(window.print()),
  innerWidth: async () => window.innerWidth,
  // Heard events go to the test as the report "heard".
  listen: ({event}) => outcome(internals.invoke('plugin:event|listen', {
    event, target: {kind: 'Any'},
    handler: internals.transformCallback((e) => report('heard', {label, event, payload: e.payload})),
  })),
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
