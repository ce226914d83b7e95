"""The measured scenarios. Each has a measured act and a baseline that does the same setup
and only presses Enter; the act's own cost is the difference."""

from fixtures import (COMPLETION_NAME, COMPLETION_PREFIX, DIRECTORY_ENTRIES, HISTORY_ENTRIES,
                      LARGE_LISTED_PREFIX, LISTED_PREFIX, history_lines, printable)
from readers import Job

ENTER = b"\r"


class Scenario:
    name = ""
    title = ""
    pasted = 0      # bytes pasted in the act, for the system-call target
    act_keys = 1    # key presses in the act besides the paste (Enter included)
    readers = None  # the readers that can do it; None: every one
    judged_by = "cpu ms"  # the column the CPU target compares ("cpu net": work before the act)

    def job(self, fixtures):
        return Job()

    def baseline_job(self, fixtures):
        return self.job(fixtures)

    def act(self, session):
        raise NotImplementedError

    def expected(self):
        """Line lengths an act may give back (a completion may add a space)."""
        raise NotImplementedError

    def expected_baseline(self):
        raise NotImplementedError


class LongPaste(Scenario):
    name = "paste100k"
    title = "100,000-byte paste, then Enter"
    pasted = 100_000

    def __init__(self):
        self.text = printable(self.pasted)

    def act(self, session):
        session.paste(self.text)
        session.send(ENTER)

    def expected(self):
        return {self.pasted}

    def expected_baseline(self):
        return {0}


class PasteAtStart(Scenario):
    name = "paste2k@start"
    title = "2,000-byte line, Home, 2,000-byte paste, Enter"
    pasted = 2_000
    act_keys = 2

    def __init__(self):
        self.line = printable(2_000, step=11, offset=33)
        self.text = printable(self.pasted)

    def job(self, fixtures):
        return Job(initial=self.line)

    def act(self, session):
        session.press("home")
        session.paste(self.text)
        session.send(ENTER)

    def expected(self):
        return {len(self.line) + self.pasted}

    def expected_baseline(self):
        return {len(self.line)}


class BurstAtStart(PasteAtStart):
    name = "burst2k@start"
    title = "2,000-byte line, Home, 2,000 bytes typed in one write (no paste marks), Enter"

    def act(self, session):
        session.press("home")
        session.send(self.text, chunk=len(self.text))
        session.send(ENTER)


class CompleteInLargeDirectory(Scenario):
    name = "tab100k"
    title = "Tab among 100,000 entries, one match, then Enter"
    act_keys = 2

    def job(self, fixtures):
        return Job(typed=COMPLETION_PREFIX, cwd=fixtures.directory)

    def act(self, session):
        session.send(b"\t")
        session.send(ENTER)

    def expected(self):
        return {len(COMPLETION_NAME), len(COMPLETION_NAME) + 1}

    def expected_baseline(self):
        return {len(COMPLETION_PREFIX)}


class CompleteInSmallDirectory(CompleteInLargeDirectory):
    name = "tab1k"
    title = "Tab among 1,000 entries, one match, then Enter"

    def job(self, fixtures):
        return Job(typed=COMPLETION_PREFIX, cwd=fixtures.small_directory)


class HistoryWalk(Scenario):
    name = "up10k"
    title = "10,000 Up presses through 10,000 entries, then Enter"
    act_keys = HISTORY_ENTRIES + 1

    def job(self, fixtures):
        return Job(history=True)

    def act(self, session):
        session.press("up", HISTORY_ENTRIES)
        session.send(ENTER)

    def expected(self):
        return {len(history_lines()[0])}

    def expected_baseline(self):
        return {0}


class HistorySearch(Scenario):
    name = "search100k"
    title = "Ctrl-R, a text only the oldest of 100,000 entries holds, typed, then Enter"
    readers = ("quorline", "readline")
    text = b"-00000"
    act_keys = len(text) + 2

    def job(self, fixtures):
        # From a history file, so that the walk through 100,000 entries is what is measured,
        # not the lines fed to build the history.
        return Job(history_file=fixtures.large_history)

    def act(self, session):
        session.send(b"\x12" + self.text)
        session.send(ENTER)

    def expected(self):
        return {len(history_lines()[0])}

    def expected_baseline(self):
        return {0}


class HistoryFileLoad(Scenario):
    name = "histload100k"
    title = "a 100,000-line history file loaded before the first line (baseline: none), Enter"
    readers = ("quorline", "readline")
    judged_by = "cpu net"

    def job(self, fixtures):
        return Job(history_file=fixtures.large_history)

    def baseline_job(self, fixtures):
        return Job()

    def act(self, session):
        session.send(ENTER)

    def expected(self):
        return {0}

    def expected_baseline(self):
        return {0}


class ListMatches(Scenario):
    name = "list10k"
    title = "Tab twice among 10,000 matches, y to list them all, then Enter"
    readers = ("quorline", "readline")
    act_keys = 4

    def job(self, fixtures):
        # readline would stop at each screenful; both list everything in one go.
        return Job(typed=LISTED_PREFIX, cwd=fixtures.listed, inputrc="set page-completions off\n")

    def act(self, session):
        session.send(b"\t\ty")
        session.send(ENTER)

    def expected(self):
        return {len(LISTED_PREFIX)}

    def expected_baseline(self):
        return {len(LISTED_PREFIX)}


class ListManyMatches(ListMatches):
    name = "list100k"
    title = f"Tab twice among {DIRECTORY_ENTRIES - 1:,} matches, y to list them all, then Enter"

    def job(self, fixtures):
        return Job(typed=LARGE_LISTED_PREFIX, cwd=fixtures.directory,
                   inputrc="set page-completions off\n")

    def expected(self):
        return {len(LARGE_LISTED_PREFIX)}

    def expected_baseline(self):
        return {len(LARGE_LISTED_PREFIX)}


class TypeAtStart(Scenario):
    """Keys typed one at a time at the start of a long line: each waits for the reader's
    answer to the one before, so none arrive together. The cost per key is the act's CPU
    less the baseline's, divided by the keys."""
    name = "type@start10k"
    title = "10,000-byte line, Home, 100 keys typed one at a time, Enter"
    length = 10_000
    keys = 100
    act_keys = keys + 2

    def __init__(self):
        self.line = printable(self.length, step=11, offset=33)

    def job(self, fixtures):
        return Job(initial=self.line)

    def act(self, session):
        session.press("home")
        session.settle()
        for i in range(self.keys):
            mark = len(session.output)
            session.send(bytes([0x61 + i % 26]))
            session.wait_until(lambda: len(session.output) > mark, 60, "the key's echo")
            session.settle(quiet=0.002)
        session.send(ENTER)

    def expected(self):
        return {self.length + self.keys}

    def expected_baseline(self):
        return {self.length}


class TypeAtStartLonger(TypeAtStart):
    name = "type@start100k"
    title = "100,000-byte line, Home, 100 keys typed one at a time, Enter"
    length = 100_000


class MegabytePaste(LongPaste):
    name = "paste1m"
    title = "1,000,000-byte paste, then Enter (rss net: the memory the line takes)"
    pasted = 1_000_000


def all_scenarios():
    return [LongPaste(), PasteAtStart(), BurstAtStart(), CompleteInLargeDirectory(),
            CompleteInSmallDirectory(), HistoryWalk(), HistorySearch(), HistoryFileLoad(),
            ListMatches(), ListManyMatches(), TypeAtStart(), TypeAtStartLonger(),
            MegabytePaste()]
