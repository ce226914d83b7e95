"""CPU time a live process tree has used so far, read from /proc with sub-millisecond precision
(wait4 only tells it once the process has ended)."""

import os


def _parent(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def descendants(root):
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                parents[int(name)] = _parent(name)
            except (OSError, IndexError, ValueError):
                pass
    tree, grown = {root}, True
    while grown:
        more = {pid for pid, ppid in parents.items() if ppid in tree} - tree
        tree |= more
        grown = bool(more)
    return tree


def _task_runtime(path):
    with open(path) as f:
        for line in f:
            if line.startswith("se.sum_exec_runtime"):
                return float(line.split(":")[1]) / 1e3
    return 0.0


def tree_cpu(root):
    """Seconds of CPU used by root and its living descendants, all threads."""
    total = 0.0
    for pid in descendants(root):
        try:
            for tid in os.listdir(f"/proc/{pid}/task"):
                total += _task_runtime(f"/proc/{pid}/task/{tid}/sched")
        except OSError:
            pass
    return total


def tree_rss(root):
    """Resident KiB of root and its living descendants."""
    total = 0
    for pid in descendants(root):
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total
