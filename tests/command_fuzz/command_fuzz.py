"""The stateful command fuzzer of the real program.

  command_fuzz.py fuzz SECONDS [SEED] [--steps N] [--hit FAULT,...]
      runs seeds SEED, SEED+1, ... (one run of the program each, N calls,
      then an ending) until SECONDS have passed; a seed's run always ends.
  command_fuzz.py replay TRACE.json...
      plays recorded batches as they are (the replay cases).

A failure prints the seed, the batch and the call count, writes the batches
played so far as a trace (TALVENOR_COMMAND_FUZZ_OUT, default the current
folder) and exits 1. The binary is TALVENOR_COMMAND_FUZZ_BINARY, the page
server's port TALVENOR_E2E_PORT."""

import argparse
import json
import os
import pathlib
import sys
import time

from generator import KNOWN_FAULTS, Generator
from runner import Failure, Run

ENDINGS = ["signal", "exit", "close"]
EXIT_CODES = [0, 1, 3, 255, 256, -1, 2**31 - 1, -2**31]


def environment():
    return os.environ["TALVENOR_COMMAND_FUZZ_BINARY"], int(os.environ["TALVENOR_E2E_PORT"])


def play_seed(seed, steps, hit):
    """One run of the program driven by the seed's generator; the trace."""
    binary, port = environment()
    generator = Generator(seed, hit)
    # One run in four is at scale 2, where logical and physical pixels differ.
    scale = 2 if generator.chance(0.25) else 1
    trace = {"seed": seed, "steps": steps, "hit": sorted(hit), "scale": scale, "batches": []}
    try:
        with Run(binary, port, accessibility="menu-accessibility" in hit, scale=scale) as run:
            calls = 0
            while calls < steps:
                batch, apply = generator.batch()
                trace["batches"].append(batch)
                calls += sum(len(c) for c in batch["pages"].values())
                apply(run.play(batch))
                generator.sync(*run.ping())
                if run.accessibility:
                    run.read_menus()
                run.check_stderr()
            trace["end"] = {"how": generator.pick(ENDINGS), "code": generator.pick(EXIT_CODES)}
            run.end(**trace["end"])
    except Failure as failure:
        report(trace, failure)
    return trace


def report(trace, failure):
    where = pathlib.Path(os.environ.get("TALVENOR_COMMAND_FUZZ_OUT", "."))
    where.mkdir(parents=True, exist_ok=True)
    name = f"command-fuzz-seed-{trace.get('seed', 'replay')}.json"
    (where / name).write_text(json.dumps(trace, indent=1))
    calls = sum(len(c) for b in trace["batches"] for c in b["pages"].values())
    print(f"command fuzz: FAILED at seed {trace.get('seed')}, batch {len(trace['batches'])}, "
          f"call {calls} (steps {trace.get('steps')}, hit {trace.get('hit')})\n{failure}\n"
          f"the batches played are in {where / name}; replay: scripts/fuzz commands 1 {trace.get('seed')}"
          f"{' --hit ' + ','.join(trace['hit']) if trace.get('hit') else ''}"
          f"{' --steps ' + str(trace['steps']) if trace.get('steps') else ''}",
          file=sys.stderr, flush=True)
    sys.exit(1)


def replay(path):
    binary, port = environment()
    trace = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    played = {**trace, "batches": []}
    try:
        with Run(binary, port, accessibility="menu-accessibility" in trace.get("hit", ()),
                 scale=trace.get("scale", 1)) as run:
            for batch in trace["batches"]:
                played["batches"].append(batch)
                run.play(batch)
                run.ping()
                if run.accessibility:
                    run.read_menus()
                run.check_stderr()
            run.end(**trace.get("end", {"how": "signal"}))
    except Failure as failure:
        report(played, failure)
    print(f"command fuzz: {path}: {len(trace['batches'])} batches, clean", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="mode", required=True)
    fuzz = commands.add_parser("fuzz")
    fuzz.add_argument("seconds", type=float)
    fuzz.add_argument("seed", type=int, nargs="?")
    fuzz.add_argument("--steps", type=int, default=int(os.environ.get("TALVENOR_COMMAND_FUZZ_STEPS", "300")))
    fuzz.add_argument("--hit", default="", help="known faults to hit: " + ", ".join(KNOWN_FAULTS))
    again = commands.add_parser("replay")
    again.add_argument("traces", nargs="+")
    args = parser.parse_args()

    if args.mode == "replay":
        for path in args.traces:
            replay(path)
        return
    hit = {name for name in args.hit.split(",") if name}
    if hit - set(KNOWN_FAULTS):
        parser.error(f"unknown faults {sorted(hit - set(KNOWN_FAULTS))}; known: {', '.join(KNOWN_FAULTS)}")
    seed = args.seed if args.seed is not None else int(time.time()) % 1000000 * 1000
    start = time.monotonic()
    first = seed
    total = 0
    while True:
        began = time.monotonic()
        trace = play_seed(seed, args.steps, hit)
        calls = sum(len(c) for b in trace["batches"] for c in b["pages"].values())
        total += calls
        print(f"command fuzz: seed {seed}: {len(trace['batches'])} batches, {calls} calls, "
              f"ended by {trace['end']['how']}, clean ({time.monotonic() - began:.0f}s)", flush=True)
        seed += 1
        if time.monotonic() - start >= args.seconds:
            break
    print(f"command fuzz: seeds {first} to {seed - 1}, {total} calls in {time.monotonic() - start:.0f}s, "
          f"no crash, hang or report", flush=True)


if __name__ == "__main__":
    main()
