"""Reads the stage traces the benchmark build writes (one line per trace
point: monotonic nanoseconds, thread number, stage, note) and says where one
sequential call's time goes: each stage's offset from the request's arrival
in the scheme handler, and the time outside the program between one call's
answer and the next call's arrival (the engine's and the page's part)."""

import statistics

# The harness's sequential phases: the first calls of each command, warm-up
# calls first. A trace keeps the first 19 bytes of a command.
NOTE_BYTES = 19
SEQUENTIAL = {"refused": "plugin:window|title", "echo": "plugin:test|echo", "task echo": "plugin:test|echo_task",
              "emit": "plugin:event|emit"}


def read_trace(path):
    events = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 3)
            if len(parts) < 3:
                continue
            events.append((int(parts[0]), int(parts[1]), parts[2], parts[3] if len(parts) > 3 else ""))
    events.sort(key=lambda e: e[0])
    return events


def calls_of(events):
    """Each call from its arrival to its answer's finish, with what happened in
    between; a call overlapped by another is marked so."""
    calls = []
    open_call = None
    for ns, thread, stage, note in events:
        if stage == "scheme_arrived":
            if open_call is not None:
                open_call["isolated"] = False
                calls.append(open_call)
            open_call = {"isolated": True, "command": "", "marks": [], "start": ns, "end": None}
        if open_call is None:
            continue
        open_call["marks"].append((stage, ns, thread))
        if stage == "routing" and not open_call["command"]:
            open_call["command"] = note
        if stage == "finish_done":
            open_call["end"] = ns
            calls.append(open_call)
            open_call = None
    return calls


def account(path, sizes):
    """Median offsets of each stage from arrival, in microseconds, for the
    timed sequential calls of each phase; None when a phase is missing."""
    calls = calls_of(read_trace(path))
    # Arrival to arrival: the next call comes once the page has its answer.
    for before, after in zip(calls, calls[1:]):
        before["cycle"] = after["start"] - before["start"]
        before["outside"] = after["start"] - before["end"] if before["end"] else None
    out = {}
    for phase, command in SEQUENTIAL.items():
        chosen = [c for c in calls if c["command"] == command[:NOTE_BYTES]][: sizes["warm_up"] + sizes["sequential"]]
        timed = [c for c in chosen[sizes["warm_up"]:] if c["isolated"] and c["end"] and c.get("outside")]
        if not timed:
            out[phase] = None
            continue
        offsets = {}
        for call in timed:
            seen = {}
            for stage, ns, _ in call["marks"]:
                seen[stage] = seen.get(stage, 0) + 1
                name = stage if seen[stage] == 1 else f"{stage}#{seen[stage]}"
                offsets.setdefault(name, []).append((ns - call["start"]) / 1000)
        figures = {name: statistics.median(values) for name, values in offsets.items()
                   if len(values) >= len(timed) // 2}
        figures["outside"] = statistics.median(c["outside"] / 1000 for c in timed)
        figures["cycle"] = statistics.median(c["cycle"] / 1000 for c in timed)
        figures["calls"] = len(timed)
        out[phase] = figures
    return out


def merge(rounds):
    """The median of each figure over the rounds."""
    merged = {}
    for phase in SEQUENTIAL:
        present = [r[phase] for r in rounds if r.get(phase)]
        if not present:
            continue
        names = [n for n in present[0] if all(n in p for p in present)]
        merged[phase] = {n: statistics.median(p[n] for p in present) for n in names}
    return merged


def print_account(shell, floor):
    for phase in SEQUENTIAL:
        s, f = shell.get(phase), floor.get(phase)
        if not s or not f:
            continue
        print(f"\n{phase}: median µs from the request's arrival ({int(s['calls'])} calls a round)")
        names = sorted({*s, *f} - {"calls", "outside", "cycle"},
                       key=lambda n: min(x.get(n, 1e18) for x in (s, f)))
        for name in names + ["outside", "cycle"]:
            cell = lambda x: f"{x[name]:>10.1f}" if name in x else f"{'':>10}"  # noqa: E731
            print(f"  {name:<24}{cell(s)}{cell(f)}")
