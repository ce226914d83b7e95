#!/usr/bin/python3
"""Side-by-side benchmark of quorline against GNU readline, BSD editline and rlwrap.

Each reader runs on its own pseudo-terminal (80x25). Runs alternate between the readers
(A B C D A B C D ...), each scenario run next to its baseline, so drift hits all alike.
CPU and wall time come from runs without strace; the read/write counts from a separate
strace pass."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fixtures import Fixtures  # noqa: E402
from measure import run_once  # noqa: E402
from readers import Editline, Quorline, Readline, Rlwrap  # noqa: E402
from report import Cell, machine_header, table, targets  # noqa: E402
from scenarios import all_scenarios  # noqa: E402

import pty_session  # noqa: E402


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--quick", action="store_true", help="3 timed runs instead of 5")
    p.add_argument("--runs", type=int, help="timed runs per reader and scenario")
    p.add_argument("--strace-runs", type=int, default=1, help="strace runs per reader and scenario")
    p.add_argument("--readers", default="quorline,readline,editline,rlwrap")
    p.add_argument("--scenarios", help="comma-separated names; default all")
    p.add_argument("--library-dir", required=True, help="folder holding libquorline.so")
    p.add_argument("--editline-reader", required=True, help="the built editline_reader")
    p.add_argument("--work", required=True, help="folder for the test data")
    p.add_argument("--no-bracketed-paste", action="store_true",
                   help="act as a terminal without bracketed paste")
    args = p.parse_args()
    args.runs = args.runs or (3 if args.quick else 5)
    # The readers run in other folders.
    for name in ("library_dir", "editline_reader", "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    return args


def choose(args):
    every = {"quorline": Quorline(args.library_dir), "readline": Readline(),
             "editline": Editline(args.editline_reader), "rlwrap": Rlwrap()}
    readers = [every[n] for n in args.readers.split(",")]
    scenarios = all_scenarios()
    if args.scenarios:
        wanted = args.scenarios.split(",")
        scenarios = [s for s in scenarios if s.name in wanted]
    return readers, scenarios


def measure(readers, scenarios, fixtures, cells, runs, traced):
    label = "strace pass" if traced else "timed runs"
    for sc in scenarios:
        for i in range(runs):
            for rd in readers:
                if sc.readers is not None and rd.name not in sc.readers:
                    continue
                cell = cells[sc.name, rd.name]
                acts, bases = (cell.traced_acts, cell.traced_bases) if traced else (cell.acts,
                                                                                    cell.bases)
                bases.append(run_once(rd, sc, fixtures, baseline=True, traced=traced))
                acts.append(run_once(rd, sc, fixtures, baseline=False, traced=traced))
                print(f"  {label}: {sc.name} run {i + 1}/{runs} {rd.name}: "
                      f"{_brief(acts[-1])}", file=sys.stderr, flush=True)


def _brief(sample):
    if sample.error:
        return "FAILED " + sample.error
    return f"cpu {sample.cpu * 1e3:.1f} ms, wall {sample.wall * 1e3:.1f} ms {sample.note}"


def main():
    args = parse_args()
    if args.no_bracketed_paste:
        pty_session.MODE_SEQUENCES = {k: v for k, v in pty_session.MODE_SEQUENCES.items()
                                      if v[0] != "bracketed"}
    readers, scenarios = choose(args)
    fixtures = Fixtures(args.work)
    fixtures.build()
    cells = {(s.name, r.name): Cell() for s in scenarios for r in readers}
    measure(readers, scenarios, fixtures, cells, args.runs, traced=False)
    measure(readers, scenarios, fixtures, cells, args.strace_runs, traced=True)
    print(report_text(args, readers, scenarios, cells))


def report_text(args, readers, scenarios, cells):
    parts = [machine_header(),
             f"timed runs: {args.runs} per reader and scenario (medians); strace runs: "
             f"{args.strace_runs}; bracketed paste: "
             f"{'off' if args.no_bracketed_paste else 'as the reader asks'}",
             "",
             "cpu ms: CPU of the reader's process tree from the act's first byte to the line coming",
             "        back (/proc/PID/task/*/sched, read while the reader is alive)",
             "cpu net: user+sys from wait4, scenario median minus baseline median (the baseline",
             "        does the same setup and only presses Enter); a cross-check of cpu ms",
             "wall ms, bytes out: from the first input byte of the act to the line coming back",
             "reads, writes: read/write system calls on a terminal by the process tree (strace -f -y),",
             "        scenario minus baseline (strace slows the reader, so no times come from it)",
             "rss net KiB: resident memory of the process tree when the line came back, scenario",
             "        median minus baseline median",
             ""]
    for sc in scenarios:
        parts.append(f"  {sc.name:<14} {sc.title}")
    parts += ["", table(scenarios, readers, cells), ""]
    if any(r.name == "quorline" for r in readers) and any(r.name == "readline" for r in readers):
        parts += ["targets for quorline:", targets(scenarios, readers, cells)]
    return "\n".join(parts)


if __name__ == "__main__":
    main()
