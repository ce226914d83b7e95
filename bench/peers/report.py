"""Medians, the results table and the project's targets, as text."""

import math
import os
import statistics
import time


def median(values):
    return statistics.median(values) if values else float("nan")


class Cell:
    """The samples of one reader on one scenario: acts and baselines."""

    def __init__(self):
        self.acts, self.bases, self.traced_acts, self.traced_bases = [], [], [], []

    def good(self, samples):
        return [s for s in samples if not s.error]

    def cpu(self):
        return median([s.cpu for s in self.good(self.acts)])

    def window_cpu(self):
        return median([s.window_cpu for s in self.good(self.acts)])

    def cpu_net(self):
        return self.cpu() - median([s.cpu for s in self.good(self.bases)])

    def wall(self):
        return median([s.wall for s in self.good(self.acts)])

    def written(self):
        return median([s.written for s in self.good(self.acts)])

    def rss_net(self):
        return (median([s.rss for s in self.good(self.acts)]) -
                median([s.rss for s in self.good(self.bases)]))

    def measured(self):
        return bool(self.good(self.acts))

    def calls(self, kind):
        acts = [getattr(s, kind) for s in self.good(self.traced_acts)]
        bases = [getattr(s, kind) for s in self.good(self.traced_bases)]
        return median(acts) - median(bases)

    def notes(self):
        found = {s.note for s in self.acts + self.traced_acts if s.note}
        found |= {"failed: " + s.error for s in self.acts + self.bases if s.error}
        return "; ".join(sorted(found))


def machine_header():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return (f"date: {time.strftime('%Y-%m-%d %H:%M:%S %Z')}   nproc: {os.cpu_count()}   "
            f"cpu: {model}")


def fmt(value, scale=1.0, digits=1):
    if isinstance(value, float) and math.isnan(value):
        return "-"
    return f"{value * scale:.{digits}f}"


def table(scenarios, readers, cells):
    head = (f"{'scenario':<14} {'reader':<9} {'cpu ms':>9} {'cpu net':>9} {'wall ms':>9} "
            f"{'bytes out':>10} {'reads':>8} {'writes':>8} {'rss net KiB':>12}  notes")
    rows = [head, "-" * len(head)]
    for sc in scenarios:
        for rd in readers:
            c = cells[sc.name, rd.name]
            if not c.measured():
                continue
            # Hundredths of a millisecond: the short acts (a Tab among 1,000 entries) differ
            # by less than a tenth.
            rows.append(f"{sc.name:<14} {rd.name:<9} {fmt(c.window_cpu(), 1e3, 2):>9} "
                        f"{fmt(c.cpu_net(), 1e3, 2):>9} {fmt(c.wall(), 1e3):>9} "
                        f"{fmt(c.written(), digits=0):>10} {fmt(c.calls('reads'), digits=0):>8} "
                        f"{fmt(c.calls('writes'), digits=0):>8} {fmt(c.rss_net(), digits=0):>12}"
                        f"  {c.notes()}")
    return "\n".join(rows)


def targets(scenarios, readers, cells, subject="quorline", reference="readline"):
    lines = []
    for sc in scenarios:
        me = cells[sc.name, subject]
        peers = [r.name for r in readers
                 if r.name != subject and cells[sc.name, r.name].measured()]
        lines.append(f"{sc.name}: " + "; ".join(
            [_cpu_verdict(me, cells, sc, peers), _bytes_verdict(me, cells[sc.name, reference])]
            + ([_calls_verdict(me, sc)] if sc.pasted else [])))
    return "\n".join(lines)


def _cpu(cell, sc):
    return cell.cpu_net() if sc.judged_by == "cpu net" else cell.window_cpu()


def _cpu_verdict(me, cells, sc, peers):
    mine = _cpu(me, sc)
    behind = [p for p in peers if not _cpu(cells[sc.name, p], sc) > mine]
    state = "MISSED, not ahead of " + ", ".join(behind) if behind else "met"
    return f"cpu ({sc.judged_by}) ahead of every peer: {state}"


def _bytes_verdict(me, reference):
    mine, ref = me.written(), reference.written()
    state = "met" if mine <= 2 * ref else "MISSED"
    return f"bytes out {fmt(mine, digits=0)} <= 2 x readline {fmt(2 * ref, digits=0)}: {state}"


def _calls_verdict(me, sc):
    allowed = math.ceil(sc.pasted / 4096) + sc.act_keys
    reads, writes = me.calls("reads"), me.calls("writes")
    if math.isnan(reads) or math.isnan(writes):
        state = "not measured"
    else:
        state = "met" if reads <= allowed and writes <= allowed else "MISSED"
    return (f"reads {fmt(reads, digits=0)} / writes {fmt(writes, digits=0)} <= {allowed} "
            f"(one per 4 KiB pasted, plus {sc.act_keys} key(s)): {state}")
