"""Runs the page-side bridge benchmark (calls, bulk transfers and event
delivery) against the shell and against the bare WebKitGTK floor,
alternating them over a few rounds on private Xvfb displays, and prints each
figure for both with their ratio."""

import argparse
import json
import os
import statistics
import sys

from talvenor_harness import Session, wait_report

HERE = os.path.dirname(os.path.abspath(__file__))
import stage_account  # noqa: E402

# Cross-origin isolation gives the page a fine-grained clock.
ISOLATION = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}

# (key, label, unit, higher is better, goal on shell / floor)
FIGURES = [
    (("refused", "medianMs"), "refused call, median round trip", "ms", False, 1.10),
    (("refused", "p99Ms"), "refused call, p99 round trip", "ms", False, 1.10),
    (("refused", "callsPerSecond"), "refused calls/s, 64 in flight", "1/s", True, 1.10),
    (("echo", "medianMs"), "echo call, median round trip", "ms", False, 1.10),
    (("echo", "p99Ms"), "echo call, p99 round trip", "ms", False, 1.10),
    (("echo", "callsPerSecond"), "echo calls/s, 64 in flight", "1/s", True, 1.10),
    # The same call as a task on the command threads: what handing a call to
    # a sleeping thread and back costs, shown with no goal.
    (("echoTask", "medianMs"), "task echo call, median round trip", "ms", False, None),
    (("echoTask", "p99Ms"), "task echo call, p99 round trip", "ms", False, None),
    (("echoTask", "callsPerSecond"), "task echo calls/s, 64 in flight", "1/s", True, None),
    (("echoMBps",), "16 MiB raw echo", "MB/s", True, 1.10),
    (("channelMBps",), "16 MiB channel message", "MB/s", True, 1.10),
    # The floor evaluates the same delivery call in the page at once.
    (("event", "medianMs"), "event, emission to callback, median", "ms", False, 1.10),
    (("event", "p99Ms"), "event, emission to callback, p99", "ms", False, 1.10),
    (("event", "perSecond1"), "events/s to 1 listener, 64 in flight", "1/s", True, 1.10),
    (("event", "perSecond10"), "events/s to 10 listeners, 64 in flight", "1/s", True, 1.10),
]


# A quick pass that only shows the harness still runs on both programs.
SMOKE_SIZES = {"SEQUENTIAL_CALLS": 50, "WARM_UP_CALLS": 5, "IN_FLIGHT_CALLS": 256,
               "BULK_BYTES": 1 << 20, "BULK_REPEATS": 2}


def run_once(binary, port, harness_page, floor_arguments, trace_file=None):
    """floor_arguments: None for the shell, which loads its compiled-in entry
    URL; else the floor's options, before the URL."""
    arguments = [*floor_arguments, f"http://127.0.0.1:{port}/"] if floor_arguments is not None else []
    env = {"TALVENOR_STAGE_TRACE_FILE": trace_file} if trace_file else None
    with Session(binary, {"/": harness_page}, port, headers=ISOLATION, arguments=arguments,
                 extra_env=env) as session:
        found = wait_report(session.server, timeout=600, name="results")
        value = json.loads(found["value"][0])
        if "error" in value:
            raise SystemExit(f"{os.path.basename(binary)}: {value['error']}\n{session.shell.stderr()}")
        return value


def pick(results, key):
    """The figure under the key, or None when the page did not report it."""
    value = results
    for part in key:
        if not isinstance(value, dict) or part not in value:
            return None
        value = value[part]
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    # Absolute, as the programs start in folders of their own.
    parser.add_argument("--shell", required=True, type=os.path.abspath,
                        help="the shell with the test family granted")
    parser.add_argument("--floor", required=True, type=os.path.abspath, help="the bare WebKitGTK floor program")
    parser.add_argument("--port", type=int, required=True, help="the shell's compiled-in entry port")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json", help="also write every round's figures here")
    parser.add_argument("--stages", metavar="DIR",
                        help="write each run's stage trace here (a build with the trace points) "
                             "and print where a sequential call's time goes")
    parser.add_argument("--smoke", action="store_true",
                        help="tiny sizes, one round, no goals: only check that the harness runs")
    parser.add_argument("--sandbox-cost", action="store_true",
                        help="also run the floor with the engine's sandbox off, each round, and print "
                             "what the sandbox costs")
    options = parser.parse_args()

    with open(os.path.join(HERE, "harness.html"), encoding="utf-8") as f:
        harness_page = f.read()
    if options.smoke:
        options.rounds = 1
        harness_page = harness_page.replace(
            "<body>", f"<body><script>window.benchSizes = {json.dumps(SMOKE_SIZES)};</script>", 1)

    sizes = {"warm_up": SMOKE_SIZES["WARM_UP_CALLS"], "sequential": SMOKE_SIZES["SEQUENTIAL_CALLS"]} \
        if options.smoke else {"warm_up": 200, "sequential": 8000}
    # The floor runs the engine as the shell does, sandbox included; the
    # unsandboxed floor only measures the sandbox.
    programs = [("floor", options.floor, []), ("shell", options.shell, None)]
    if options.sandbox_cost:
        programs.append(("unsandboxed floor", options.floor, ["--no-sandbox"]))
    runs = {name: [] for name, *_ in programs}
    stages = {"shell": [], "floor": []}
    if options.stages:
        os.makedirs(options.stages, exist_ok=True)
    for round_number in range(options.rounds):
        for name, binary, floor_arguments in programs:
            trace = os.path.join(os.path.abspath(options.stages), f"{name}-{round_number + 1}.trace") \
                if options.stages and name in stages else None
            result = run_once(binary, options.port, harness_page, floor_arguments, trace)
            runs[name].append(result)
            print(f"round {round_number + 1} {name}: {json.dumps(result)}", file=sys.stderr)
            if trace and os.path.exists(trace):
                stages[name].append(stage_account.account(trace, sizes))

    # Every figure, the event ones too, must have come back from both programs.
    for name, results in runs.items():
        for key, label, *_ in FIGURES:
            for result in results:
                value = pick(result, key)
                if not isinstance(value, (int, float)) or value <= 0:
                    raise SystemExit(f"{name}: no figure for {label}: {value!r}")

    if not all(r["isolated"] for rs in runs.values() for r in rs):
        print("warning: the page was not cross-origin isolated; times are to the millisecond")

    print(f"median of {options.rounds} rounds                    {'shell':>12} {'floor':>12} {'slowdown':>12}  goal")
    met = True
    for key, label, unit, higher_better, goal in FIGURES:
        shell = statistics.median(pick(r, key) for r in runs["shell"])
        floor = statistics.median(pick(r, key) for r in runs["floor"])
        # A ratio above 1 always means the shell is slower.
        ratio = floor / shell if higher_better else shell / floor
        verdict = ""
        if goal is not None:
            verdict = f"<= {goal}: {'met' if ratio <= goal else 'MISSED'}"
            met = met and ratio <= goal
        print(f"{label + ' (' + unit + ')':<52} {shell:>12.4g} {floor:>12.4g} {ratio:>12.2f}  {verdict}")

    if options.sandbox_cost:
        print(f"\nthe engine's sandbox: the floor with it and without it, median of {options.rounds} rounds")
        print(f"{'':<52} {'sandboxed':>12} {'unsandboxed':>12} {'slowdown':>12}")
        for key, label, unit, higher_better, _ in FIGURES:
            on = statistics.median(pick(r, key) for r in runs["floor"])
            off = statistics.median(pick(r, key) for r in runs["unsandboxed floor"])
            ratio = off / on if higher_better else on / off
            print(f"{label + ' (' + unit + ')':<52} {on:>12.4g} {off:>12.4g} {ratio:>12.2f}")

    if options.stages and stages["shell"] and stages["floor"]:
        print(f"\nwhere a sequential call's time goes (median of {options.rounds} rounds; shell, floor)")
        stage_account.print_account(stage_account.merge(stages["shell"]), stage_account.merge(stages["floor"]))

    if options.json:
        with open(options.json, "w", encoding="utf-8") as f:
            json.dump(runs, f, indent=2)
    return 0 if met or options.smoke else 1


if __name__ == "__main__":
    sys.exit(main())
