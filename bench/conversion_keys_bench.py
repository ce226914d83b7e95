#!/usr/bin/python3
"""CPU time of regina for each key typed in Japanese mode, per conversion engine: Canna
(with the machine's server, whose own work is not counted), and Anthy and SKK through
uim (their process's work counted with regina's). Each round types a reading, converts it, commits it and accepts
the line, in a tmux terminal. The row `none` types the same letters without conversion
(QUORLINE_ENGINE=none; Space and Enter go to the editor), for the keys' own cost.
Usage: conversion_keys_bench.py <directory of libquorline.so> [rounds]"""

import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "e2e"))
from quorline_e2e import Session, server_running  # noqa: E402

# What each engine is typed: its reading of 日本語, Space, Enter to commit, Enter to accept.
ROUND = {"canna": b"nihongo \r\r", "uim:anthy": b"nihongo \r\r", "uim:skk": b"Nihongo \r\r",
         "none": b"nihongo \r"}


def process_cpu(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def tree_cpu(pid):
    """regina's CPU and that of its children (the uim engine's process)."""
    with open(f"/proc/{pid}/task/{pid}/children") as f:
        children = [int(child) for child in f.read().split()]
    return process_cpu(pid) + sum(process_cpu(child) for child in children)


def engines():
    found = ["none"] + (["canna"] if server_running() else [])
    for name in ("anthy", "skk"):
        if glob.glob(f"/usr/lib/*/uim/plugin/libuim-{name}*.so"):
            found.append(f"uim:{name}")
    return found


def measure(engine, rounds):
    env = {"QUORLINE_ENGINE": engine}
    with Session(calls=["quorline('> ')"] * (rounds + 1), env=env) as s:
        s.wait_for(">")
        if engine != "none":
            s.japanese_on()
        pid = s.regina_pid()
        start = tree_cpu(pid)
        for i in range(rounds):
            s.send(ROUND[engine])
            s.wait_results(i + 1, timeout=60)
        return tree_cpu(pid) - start, rounds * len(ROUND[engine])


def main():
    library_dir = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    os.environ["LD_LIBRARY_PATH"] = library_dir
    # The engines' files go to the session's own HOME through the build's preload.
    shim = os.path.join(library_dir, os.pardir, "tests", "support", "libquorline_passwd_home.so")
    if os.path.exists(shim):
        import quorline_e2e
        quorline_e2e.PASSWD_HOME = os.path.abspath(shim)
    print(f"{'engine':12} {'keys':>6} {'CPU (ms)':>9} {'per key (ms)':>13}")
    for engine in engines():
        cpu, keys = measure(engine, rounds)
        print(f"{engine:12} {keys:6} {cpu * 1e3:9.0f} {cpu / keys * 1e3:13.3f}")


if __name__ == "__main__":
    main()
