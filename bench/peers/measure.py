"""One run of one reader on one scenario, with or without strace."""

import os
import re
import tempfile
import time
from dataclasses import dataclass

from pty_session import PtySession, ReaderFailed

STRACE = ["strace", "-f", "--seccomp-bpf", "-c", "-e", "trace=read,write", "-o"]
SUMMARY_LINE = re.compile(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(read|write)\s*$")


@dataclass
class Sample:
    cpu: float = 0.0     # user + system seconds of the reader's process tree
    wall: float = 0.0    # first input byte of the act to the line coming back
    written: int = 0     # bytes the reader wrote to the terminal in that time
    reads: int = 0
    writes: int = 0
    length: int = -1     # the line length the reader reported
    note: str = ""       # the line came back, but not as expected
    error: str = ""      # the run failed; its numbers mean nothing


def run_once(reader, scenario, fixtures, baseline, traced=False):
    with tempfile.TemporaryDirectory(prefix="qb-run-") as scratch:
        job = scenario.job(fixtures)
        job.scratch = scratch
        argv, env = reader.command(job, fixtures)
        trace_file = os.path.join(scratch, "strace.txt")
        if traced:
            argv = STRACE + [trace_file] + argv
        sample = _drive(PtySession(argv, env, job.cwd), reader, scenario, job, baseline)
        if traced and not sample.error:
            sample.reads, sample.writes = _strace_counts(trace_file)
        return sample


def _drive(session, reader, scenario, job, baseline):
    sample = Sample()
    try:
        reader.prepare(session, job)
        mark = len(session.output)
        start = time.perf_counter()
        if baseline:
            session.send(b"\r")
        else:
            scenario.act(session)
        at, sample.length, seen = session.wait_marker(mark)
        sample.wall = seen - start
        sample.written = at - mark
        _, usage = session.finish()
        sample.cpu = usage.ru_utime + usage.ru_stime
        expected = scenario.expected_baseline() if baseline else scenario.expected()
        if sample.length not in expected:
            sample.note = f"line of {sample.length} bytes"
    except (ReaderFailed, OSError) as e:
        session.kill()
        sample.error = str(e)[:300]
    return sample


def _strace_counts(path):
    counts = {"read": 0, "write": 0}
    with open(path) as f:
        for line in f:
            m = SUMMARY_LINE.match(line)
            if m:
                counts[m.group(2)] = int(m.group(1))
    return counts["read"], counts["write"]
