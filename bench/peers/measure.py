"""One run of one reader on one scenario, with or without strace."""

import os
import re
import tempfile
import time
from dataclasses import dataclass

from process_cpu import tree_cpu, tree_rss
from pty_session import PtySession, ReaderFailed

# Every read and write of the process tree, timed (-ttt) and with the file each descriptor
# names (-y). Counted are those on a terminal (the reader's, or the inner one rlwrap runs its
# child on) from the act's first byte to the line coming back: a conversion server's socket,
# or warnings written at exit, do not blur the count.
STRACE = ["strace", "-f", "--seccomp-bpf", "-ttt", "-y", "-s", "0", "-e", "trace=read,write",
          "-o"]
CALL_LINE = re.compile(r"^\d+\s+([\d.]+)\s+(read|write)\(\d+<([^>]*)>")


@dataclass
class Sample:
    cpu: float = 0.0     # user + system seconds of the reader's process tree (wait4)
    window_cpu: float = 0.0  # CPU seconds of the tree from the act's first byte to the line
    wall: float = 0.0    # first input byte of the act to the line coming back
    written: int = 0     # bytes the reader wrote to the terminal in that time
    reads: int = 0
    writes: int = 0
    rss: int = 0         # resident KiB of the reader's process tree when the line came back
    length: int = -1     # the line length the reader reported
    window: tuple = (0.0, 0.0)  # the act's first byte and the line coming back, wall clock
    note: str = ""       # the line came back, but not as expected
    error: str = ""      # the run failed; its numbers mean nothing


def run_once(reader, scenario, fixtures, baseline, traced=False):
    with tempfile.TemporaryDirectory(prefix="qb-run-") as scratch:
        job = scenario.baseline_job(fixtures) if baseline else scenario.job(fixtures)
        job.scratch = scratch
        argv, env = reader.command(job, fixtures)
        trace_file = os.path.join(scratch, "strace.txt")
        if traced:
            argv = STRACE + [trace_file] + argv
        sample = _drive(PtySession(argv, env, job.cwd), reader, scenario, job, baseline)
        if traced and not sample.error:
            sample.reads, sample.writes = _strace_counts(trace_file, *sample.window)
        return sample


def _drive(session, reader, scenario, job, baseline):
    sample = Sample()
    try:
        reader.prepare(session, job)
        mark = len(session.output)
        cpu_before = tree_cpu(session.pid)
        start = time.perf_counter()
        wall_start = time.time()
        if baseline:
            session.send(b"\r")
        else:
            scenario.act(session)
        at, sample.length, seen = session.wait_marker(mark)
        sample.wall = seen - start
        sample.window = (wall_start, time.time())
        sample.written = at - mark
        sample.window_cpu = tree_cpu(session.pid) - cpu_before
        sample.rss = tree_rss(session.pid)
        session.send(b"\r\n")  # lets the reader end
        _, usage = session.finish()
        sample.cpu = usage.ru_utime + usage.ru_stime
        expected = scenario.expected_baseline() if baseline else scenario.expected()
        if sample.length not in expected:
            sample.note = f"line of {sample.length} bytes"
    except (ReaderFailed, OSError) as e:
        session.kill()
        sample.error = str(e)[:300]
    return sample


def _strace_counts(path, start, end):
    counts = {"read": 0, "write": 0}
    with open(path, errors="replace") as f:
        for line in f:
            m = CALL_LINE.match(line)
            if m and start <= float(m.group(1)) <= end and _is_terminal(m.group(3)):
                counts[m.group(2)] += 1
    return counts["read"], counts["write"]


def _is_terminal(name):
    return name.startswith("/dev/pts/") or name.startswith("/dev/tty") or "ptmx" in name
