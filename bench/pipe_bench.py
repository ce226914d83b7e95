#!/usr/bin/python3
"""A 100,000-line file piped through a REXX loop on quorline, next to the same loop on
REXX's own linein: CPU time (user + system) of each, best of five, and their ratio. Then one
piped line read by a program that calls quorline once, with the default engine and no
conversion server answering, next to the same with QUORLINE_ENGINE=none: a piped line must
not start an engine.

    QUORLINE_LIBRARY_DIR=build/entry /usr/bin/python3 bench/pipe_bench.py
"""

import os
import resource
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARY = os.environ.get("QUORLINE_LIBRARY_DIR", os.path.join(ROOT, "build", "entry"))
LINES = 100000

PROGRAMS = {
    "quorline": """call RxFuncAdd 'quorline', 'quorline', 'quorline'
signal on syntax name done
n = 0
do forever
    x = quorline('> ')
    n = n + 1
end
done:
say n
""",
    "linein": """n = 0
do while lines() > 0
    x = linein()
    n = n + 1
end
say n
""",
}


ONE_LINE = """call RxFuncAdd 'quorline', 'quorline', 'quorline'
x = quorline('> ')
"""


def cpu_seconds(program, data, env=None, runs=5):
    """The best of the runs: user and system time of regina reading the file."""
    best = None
    env = dict(os.environ, LD_LIBRARY_PATH=LIBRARY, **(env or {}))
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        with open(data, "rb") as f:
            subprocess.run(["regina", program], stdin=f, stdout=subprocess.DEVNULL, env=env,
                           check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best = spent if best is None else min(best, spent)
    return best


def main():
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "input.txt")
        with open(data, "w") as f:
            for i in range(1, LINES + 1):
                f.write(f"line {i} of the piped file, with some text\n")
        times = {}
        for name, text in PROGRAMS.items():
            program = os.path.join(work, name + ".rexx")
            with open(program, "w") as f:
                f.write(text)
            times[name] = cpu_seconds(program, data)
        print(f"{LINES} piped lines, CPU seconds: quorline {times['quorline']:.4f}, "
              f"linein {times['linein']:.4f}, ratio {times['quorline'] / times['linein']:.2f}")
        one_line(work)


def one_line(work):
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
    import private_server  # noqa: E402
    program = os.path.join(work, "one.rexx")
    with open(program, "w") as f:
        f.write(ONE_LINE)
    data = os.path.join(work, "one.txt")
    with open(data, "w") as f:
        f.write("x\n")
    default = {"CANNAHOST": private_server.unserved_name()}
    # Taking turns, so that the machine's load falls on both alike.
    spent = {"default": [], "none": []}
    for _ in range(10):
        spent["default"].append(cpu_seconds(program, data, default, runs=3))
        spent["none"].append(cpu_seconds(program, data, {"QUORLINE_ENGINE": "none"}, runs=3))
    best = {name: min(times) for name, times in spent.items()}
    print(f"one piped line, CPU seconds: default engine, no server {best['default']:.4f}, "
          f"QUORLINE_ENGINE=none {best['none']:.4f}, ratio {best['default'] / best['none']:.2f}")


if __name__ == "__main__":
    main()
