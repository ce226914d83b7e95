"""Test data the scenarios share: texts to paste, a large directory, history files."""

import os

DIRECTORY_ENTRIES = 100_000
COMPLETION_PREFIX = b"uniq"
COMPLETION_NAME = "uniquefile"
HISTORY_ENTRIES = 10_000
LARGE_HISTORY_ENTRIES = 100_000
LISTED_ENTRIES = 10_000
LISTED_PREFIX = b"m0"
SMALL_DIRECTORY_ENTRIES = 1_000
LARGE_LISTED_PREFIX = b"f0"


def printable(length, step=7, offset=0):
    """Deterministic printable ASCII (space to tilde)."""
    return bytes(0x20 + (offset + i * step) % 95 for i in range(length))


def history_lines(count=HISTORY_ENTRIES):
    return [f"hist-entry-{i:05d}" for i in range(count)]


class Fixtures:
    def __init__(self, work):
        self.work = work
        self.directory = os.path.join(work, "dir100k")
        self.history = os.path.join(work, "history.txt")
        self.editline_history = os.path.join(work, "history.editline")
        self.empty = os.path.join(work, "empty")
        self.large_history = os.path.join(work, "history100k.txt")
        self.listed = os.path.join(work, "dir10k")
        self.small_directory = os.path.join(work, "dir1k")

    def build(self):
        os.makedirs(self.work, exist_ok=True)
        self._build_directory()
        lines = history_lines()
        self._write(self.history, "".join(line + "\n" for line in lines))
        # libedit refuses a history file that lacks its version line.
        self._write(self.editline_history, "_HiStOrY_V2_\n" + "".join(l + "\n" for l in lines))
        os.makedirs(self.empty, exist_ok=True)
        self._write(self.large_history,
                    "".join(line + "\n" for line in history_lines(LARGE_HISTORY_ENTRIES)))
        self._fill(self.listed, [f"m{i:05d}" for i in range(LISTED_ENTRIES)])
        self._fill(self.small_directory,
                   [f"f{i:03d}" for i in range(SMALL_DIRECTORY_ENTRIES - 1)] + [COMPLETION_NAME])

    def _build_directory(self):
        names = [f"f{i:06d}" for i in range(DIRECTORY_ENTRIES - 1)] + [COMPLETION_NAME]
        self._fill(self.directory, names)

    @staticmethod
    def _fill(directory, names):
        os.makedirs(directory, exist_ok=True)
        if len(os.listdir(directory)) == len(names):
            return
        for name in names:
            os.close(os.open(os.path.join(directory, name), os.O_CREAT | os.O_WRONLY, 0o644))

    @staticmethod
    def _write(path, text):
        with open(path, "w") as f:
            f.write(text)
