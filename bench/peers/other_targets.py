#!/usr/bin/python3
"""The speed targets that the side-by-side table does not show on its own, measured in the
same run as it and checked: per-key cost at the line's length, the listing against one
read of the directory, the engine on piped data, the pipe loop, the bytes of Ctrl-R, the
first history save and the listing's memory.

    other_targets.py --build DIR --peer-table FILE --listed-directory DIR
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)


def run(command, env=None):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          check=True, env=dict(os.environ, **(env or {}))).stdout


def peer_cells(table_path):
    """(scenario, reader) -> (cpu ms, rss net KiB) from the peer table."""
    cells = {}
    pattern = re.compile(r"^(\S+)\s+(quorline|readline|editline|rlwrap)\s+(\S+)\s+(\S+)\s+(\S+)"
                         r"\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)")
    with open(table_path) as f:
        for line in f:
            found = pattern.match(line)
            if found:
                number = lambda text: float(text.replace(",", "")) if text not in ("", "-") else None
                cells[(found.group(1), found.group(2))] = (number(found.group(3)),
                                                           number(found.group(9)))
    return cells


def per_key(build):
    """Best ns a key of each scenario and size, from the editor benchmark."""
    best = {}
    for line in run([os.path.join(build, "bench", "editor_bench"), "perkey"]).splitlines():
        name, size, _, _, ns, *_ = line.split()
        key = (name, int(size))
        best[key] = min(best.get(key, float("inf")), float(ns))
    return best


def directory_read(directory):
    binary = os.path.join(os.environ.get("TMPDIR", "/tmp"), "quorline-list-directory")
    subprocess.run(["cc", "-O2", "-o", binary, os.path.join(BENCH, "list_directory.c")],
                   check=True)
    return min(float(run([binary, directory])) for _ in range(7)) * 1000


def ratio_of(text, label):
    found = re.search(label + r".*ratio ([0-9.]+)", text)
    return float(found.group(1)) if found else None


def ctrl_r_bytes(library):
    out = run([sys.executable, os.path.join(BENCH, "key_bytes_bench.py"), library])
    total = {}
    for line in out.splitlines():
        found = re.match(r"ctrl-r (\w+) .*\[(.*)\]", line)
        if found:
            total[found.group(1)] = [int(n) for n in found.group(2).split(",")]
    return total


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--peer-table", required=True)
    p.add_argument("--listed-directory", required=True)
    args = p.parse_args()
    library = os.path.join(args.build, "entry")
    cells = peer_cells(args.peer_table)
    rows = []

    keys = per_key(args.build)
    for name, title in (("left", "Left"), ("backsp", "Backspace")):
        small, large = keys[(name, 1000)], keys[(name, 1000000)]
        rows.append((f"{title} per key at 1 MB <= 2x at 1 KB",
                     f"{large:.1f} ns : {small:.1f} ns = {large / small:.2f}x", large <= 2 * small))

    listing = cells.get(("list100k", "quorline"))
    peer = cells.get(("list100k", "readline"))
    read_ms = directory_read(args.listed_directory)
    if listing and peer:
        rows.append(("Tab Tab y over 100k matches <= 0.4x readline",
                     f"{listing[0]:.1f} : {peer[0]:.1f} ms = {listing[0] / peer[0]:.2f}x",
                     listing[0] <= 0.4 * peer[0]))
        rows.append(("... and <= 4x one read of the directory",
                     f"{listing[0]:.1f} : {read_ms:.1f} ms = {listing[0] / read_ms:.2f}x",
                     listing[0] <= 4 * read_ms))
        rows.append(("resident memory for 100k listed names <= readline's",
                     f"{listing[1]:,.0f} : {peer[1]:,.0f} KiB", listing[1] <= peer[1]))
    tab, tab_peer = cells.get(("tab1k", "quorline")), cells.get(("tab1k", "readline"))
    if tab and tab_peer:
        rows.append(("Tab with one match in 1k entries <= 1x readline",
                     f"{tab[0]:.2f} : {tab_peer[0]:.2f} ms", tab[0] <= tab_peer[0]))

    piped = run([sys.executable, os.path.join(BENCH, "pipe_bench.py")],
                {"QUORLINE_LIBRARY_DIR": library})
    one = ratio_of(piped, "one piped line")
    loop = ratio_of(piped, "piped lines")
    rows.append(("one piped line, default engine, no server <= 1.3x QUORLINE_ENGINE=none",
                 f"{one:.2f}x", one <= 1.3))
    rows.append(("100,000-line pipe loop <= 1.2x linein", f"{loop:.2f}x", loop <= 1.2))

    ctrl_r = ctrl_r_bytes(library)
    mine, theirs = sum(ctrl_r["quorline"]), sum(ctrl_r["readline"])
    rows.append(("Ctrl-R typed key by key <= readline's bytes",
                 f"{mine} : {theirs} bytes (Ctrl-R itself {ctrl_r['quorline'][0]} : "
                 f"{ctrl_r['readline'][0]})", mine <= theirs))

    saves = ratio_of(run([os.path.join(args.build, "bench", "history_save_bench")]), "")
    rows.append(("first save after loading 100k entries <= 3x a later save", f"{saves:.2f}x",
                 saves <= 3))

    print("targets measured beside the table:")
    for what, figures, ok in rows:
        print(f"  {what}: {figures}: {verdict(ok)}")


if __name__ == "__main__":
    main()
