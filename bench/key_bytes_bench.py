#!/usr/bin/python3
"""Bytes written to the terminal for each key typed, per conversion engine: a reading typed
key by key in Japanese mode (Canna with the machine's server, Anthy through uim), the same
keys with no engine, and Ctrl-R searching a history key by key. regina runs on a bare
pseudo-terminal of 80 x 25; each key is sent once the output of the one before has stopped.
Usage: key_bytes_bench.py <directory of libquorline.so>"""

import os
import select
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "e2e"))
import quorline_e2e  # noqa: E402
from pty_driver import PtyProgram  # noqa: E402

CTRL_O = b"\x0f"
CTRL_R = b"\x12"
READING = [bytes([c]) for c in b"nihongowohanasu"]
QUIET = 0.15  # seconds without output that end a key's answer


def settle(p):
    while True:
        ready, _, _ = select.select([p.master], [], [], QUIET)
        if not ready:
            return
        data = os.read(p.master, 65536)
        if not data:
            return
        p.output += data
        if b"\33[6n" in data:
            os.write(p.master, b"\33[1;3R")


def per_key(p, keys):
    counts = []
    for key in keys:
        start = len(p.output)
        p.send(key)
        settle(p)
        counts.append(len(p.output) - start)
    return counts


def session(engine, calls=None, script=None):
    p = PtyProgram(calls=calls or ["quorline('> ')"], script=script,
                   env={"QUORLINE_ENGINE": engine})
    settle(p)
    return p


def reading(engine):
    with session(engine) as p:
        if engine != "none":
            p.send(CTRL_O)
            settle(p)
        return per_key(p, READING)


HISTORY = [f"entry {i} of the history, long enough to look like a command" for i in range(200)]
SEARCH = [CTRL_R] + [bytes([c]) for c in b"entry 1"]


def search(engine):
    # The history is filled by typed lines: each call takes its initial text with Enter.
    calls = [f"quorline('> ', '{line}')" for line in HISTORY] + ["quorline('> ')"]
    with session(engine, calls=calls) as p:
        for _ in HISTORY:
            p.send(b"\r")
            settle(p)
        return per_key(p, SEARCH)


def search_readline():
    """The same search in bash's readline (read -e over a history file of the same lines)."""
    import tempfile
    with tempfile.NamedTemporaryFile("w", suffix=".history", delete=False) as f:
        f.write("".join(line + "\n" for line in HISTORY))
    script = ('set -o history; history -r "$QB_HIST"; IFS= read -r -e -p "B> " x; '
              'printf "@@DONE@@\\n"')
    p = PtyProgram(command=["bash", "--norc", "--noprofile", "-c", script],
                   env={"QB_HIST": f.name})
    with p:
        settle(p)
        counts = per_key(p, SEARCH)
    os.unlink(f.name)
    return counts


def show(name, counts):
    print(f"{name:22} keys {len(counts):3}  bytes/key mean {sum(counts) / len(counts):6.1f}"
          f"  min {min(counts):4}  max {max(counts):4}   {counts}")


def main():
    library_dir = os.path.abspath(sys.argv[1])
    os.environ["LD_LIBRARY_PATH"] = library_dir
    shim = os.path.join(library_dir, os.pardir, "tests", "support", "libquorline_passwd_home.so")
    if os.path.exists(shim):
        quorline_e2e.PASSWD_HOME = os.path.abspath(shim)
    engines = ["none", "uim:anthy"] + (["canna"] if quorline_e2e.server_running() else [])
    for engine in engines:
        show(f"reading {engine}", reading(engine))
    show("ctrl-r quorline", search("none"))
    show("ctrl-r readline", search_readline())


if __name__ == "__main__":
    main()
