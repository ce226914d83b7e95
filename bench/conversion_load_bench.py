#!/usr/bin/python3
"""Time of loading the library in regina (RxFuncAdd and the first call), with and
without the conversion server, and with the engines that run in the process (Anthy and
SKK through uim, where installed). The server is one of the benchmark's own, stopped for
the second half; the machine's is never touched. Each is measured twice: with a piped
line, which is data and starts no engine, and with the call on a terminal (a pseudo-
terminal of the benchmark's own, Enter typed once the prompt shows), where the engine
starts; the CPU counts the engine's own process too.
Usage: conversion_load_bench.py <directory of libquorline.so> [runs]"""

import fcntl
import glob
import os
import pty
import re
import select
import termios
import resource
import subprocess
import sys
import tempfile
import time

# The conversion server is started and stopped as the end-to-end tests do it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "e2e"))
from private_server import PrivateServer  # noqa: E402

PROGRAM = """call time 'R'
call RxFuncAdd 'quorline', 'quorline', 'quorline'
line = quorline()
say time('E')
"""
BASELINE = """call time 'R'
line = linein()
say time('E')
"""


def run(path, env, runs):
    inside, wall = [], []
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for _ in range(runs):
        start = time.monotonic()
        done = subprocess.run(["regina", path], input=b"x\n", stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=env, check=True)
        wall.append(time.monotonic() - start)
        inside.append(float(done.stdout.split()[-1]))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) / runs
    return sum(inside) / runs, sum(wall) / runs, cpu


TERMINAL_PROGRAM = PROGRAM.replace("quorline()", "quorline('> ')")


def on_terminal(path, env):
    """One run with the call on a terminal; its output."""
    master, slave = pty.openpty()

    def own_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    process = subprocess.Popen(["regina", path], stdin=slave, stdout=slave, stderr=slave,
                               env=dict(env, TERM="xterm"), preexec_fn=own_terminal)
    os.close(slave)
    output, answered, typed = b"", 0, False
    while True:
        ready, _, _ = select.select([master], [], [], 10)
        if not ready:
            process.kill()
            raise RuntimeError(f"no answer: {output!r}")
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        output += data
        # The editor asks where the cursor is; the benchmark's terminal says at once.
        while output.count(b"\33[6n") > answered:
            os.write(master, b"\33[1;1R")
            answered += 1
        if not typed and b"> " in output:
            os.write(master, b"\r")
            typed = True
    process.wait()
    os.close(master)
    return output


def run_terminal(path, env, runs):
    inside, wall = [], []
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for _ in range(runs):
        start = time.monotonic()
        output = on_terminal(path, env)
        wall.append(time.monotonic() - start)
        inside.append(float(re.findall(rb"\d*\.\d+", output)[-1]))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) / runs
    return sum(inside) / runs, sum(wall) / runs, cpu


def engine_environment(library_dir, home):
    """uim and Anthy keep their files in the user database's home: the build's preload
    makes that the benchmark's own, when it is there."""
    shim = os.path.join(library_dir, os.pardir, "tests", "support",
                        "libquorline_passwd_home.so")
    if not os.path.exists(shim):
        return {}
    return {"HOME": home, "LD_PRELOAD": os.path.abspath(shim)}


def main():
    library_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    env = dict(os.environ, LD_LIBRARY_PATH=library_dir, LANG="ja_JP.UTF-8",
               LC_ALL="ja_JP.UTF-8")
    with tempfile.TemporaryDirectory() as d:
        program = os.path.join(d, "load.rexx")
        baseline = os.path.join(d, "baseline.rexx")
        with open(program, "w") as f:
            f.write(PROGRAM)
        with open(baseline, "w") as f:
            f.write(BASELINE)
        terminal_program = os.path.join(d, "terminal.rexx")
        with open(terminal_program, "w") as f:
            f.write(TERMINAL_PROGRAM)
        rows = [("regina alone (linein)", run(baseline, env, runs))]

        def both(name, setting):
            rows.append((f"piped, {name}", run(program, setting, runs)))
            rows.append((f"terminal, {name}", run_terminal(terminal_program, setting, runs)))

        canna = dict(env, QUORLINE_ENGINE="canna")
        with PrivateServer() as server:
            canna.update(server.env)
            both("server", canna)
            server.stop()
            both("no server", canna)
        for engine in ("anthy", "skk"):
            if glob.glob(f"/usr/lib/*/uim/plugin/libuim-{engine}*.so"):
                setting = dict(engine_environment(library_dir, d),
                               QUORLINE_ENGINE=f"uim:{engine}")
                both(f"uim:{engine}", dict(env, **setting))
    print(f"{'':30} {'in REXX (ms)':>13} {'process wall (ms)':>18} {'process CPU (ms)':>17}")
    for name, (inside, wall, cpu) in rows:
        print(f"{name:30} {inside * 1e3:13.2f} {wall * 1e3:18.2f} {cpu * 1e3:17.2f}")


if __name__ == "__main__":
    main()
