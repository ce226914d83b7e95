"""The history file: lines kept across programs, two programs at once, and what is skipped."""

import os
import shutil
import tempfile
import unittest

from quorline_e2e import SessionTest, rexx_string

# What the harness itself leaves in a program's folder (which is also its HOME).
HARNESS_FILES = {"program.rexx", "run.sh", "results", "stty.before", "stty.after", "rc"}
# What a conversion engine keeps in HOME itself: with no Canna server to reach, the default
# engine is Anthy, which stores its learning there.
ENGINE_FILES = {".anthy", ".uim.d"}


class HistoryFile(SessionTest):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quorline-history-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.path = os.path.join(self.dir, "history")

    def file_lines(self):
        with open(self.path, "rb") as f:
            return f.read().split(b"\n")[:-1]

    @staticmethod
    def wait_prompt(s, row):
        s.wait_row(row, ">", cursor=(2, row))

    def accept(self, s, row, text):
        self.wait_prompt(s, row)
        s.send(text + b"\r")
        s.wait_results(row + 1)

    def test_lines_come_back_byte_for_byte_in_the_next_program(self):
        # A byte with no character, a backslash and a line feed, given as initial text.
        awkward = "x2c('80415C0A93FA')"
        first = self.session(env={"QUORLINE_HISTORY": self.path},
                             calls=["quorline('> ')", f"quorline('> ', {awkward})"])
        self.wait_prompt(first, 0)
        first.send("日本語 one\r")
        first.wait_row(1, "> ?A\\?日")
        first.send(b"\r")
        self.assertEqual(first.wait_exit(), 0)
        self.assertEqual(self.file_lines(), ["日本語 one".encode(), b"\\x80A\\\\\\n\xe6\x97\xa5"])

        # The second program names the file itself before its first call.
        script = (f"call value 'QUORLINE_HISTORY', {rexx_string(self.path)}, 'ENVIRONMENT'\n"
                  "call record quorline('> ')\ncall record quorline('> ')\n")
        second = self.session(script=script)
        self.wait_prompt(second, 0)
        second.send_keys("Up")
        second.wait_row(0, "> ?A\\?日", cursor=(8, 0))
        second.send(b"\r")
        self.wait_prompt(second, 1)
        second.send_keys("Up", "Up", "Up")  # the line just accepted is the newest now
        second.wait_row(1, "> 日本語 one")
        second.send(b"\r")
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.results(),
                         [b"\x80A\\\n\x93\xfa", "日本語 one".encode("cp932")])

    def test_two_programs_at_once_lose_no_line(self):
        env = {"QUORLINE_HISTORY": self.path}
        one, two = self.session(env=env), self.session(env=env)
        for row in range(3):
            self.accept(one, row, b"one %d" % row)
            self.accept(two, row, b"two %d" % row)
        expected = [b"%s %d" % (who, row) for row in range(3) for who in (b"one", b"two")]
        self.assertEqual(self.file_lines(), expected)
        # Each program's own memory holds its own lines; the next program has them all.
        one.send_keys("Up", "Up")
        one.wait_row(3, "> one 1")
        third = self.session(env=env)
        self.wait_prompt(third, 0)
        third.send_keys(*["Up"] * 6)
        third.wait_row(0, "> one 0")
        third.send(b"\r")
        self.assertEqual(third.wait_results(1), [b"one 0"])

    def test_size_and_repeats(self):
        env = {"QUORLINE_HISTORY": self.path, "QUORLINE_HISTORY_SIZE": "2",
               "QUORLINE_HISTORY_IGNORE": "dups"}
        first = self.session(env=env)
        for row, text in enumerate([b"a", b"b", b"b", b"c", b"d"]):
            self.accept(first, row, text)
        self.assertEqual(self.file_lines(), [b"a", b"b", b"c", b"d"])  # the repeat unwritten
        self.accept(first, 5, b"e")  # past twice the size: the newest two stay
        self.assertEqual(self.file_lines(), [b"d", b"e"])
        second = self.session(env=env)
        self.wait_prompt(second, 0)
        second.send_keys("Up", "Up", "Up")
        second.wait_row(0, "> d")

    def test_a_file_that_cannot_be_used_is_skipped_without_a_word(self):
        for unusable in (self.dir, os.path.join(self.dir, "missing", "history")):
            with self.subTest(path=unusable):
                s = self.session(env={"QUORLINE_HISTORY": unusable})
                self.accept(s, 0, b"kept in memory")
                self.wait_prompt(s, 1)
                s.send_keys("Up")
                s.wait_row(1, "> kept in memory")
                self.assertEqual(s.screen()[:2], ["> kept in memory"] * 2)
                self.assertEqual(set(s.screen()[2:]), {""})
                self.assertEqual(os.listdir(self.dir), [])

    def test_a_zero_byte_in_an_entry_stays_when_it_is_accepted_again(self):
        with open(self.path, "wb") as f:
            f.write(b"a\\x00b\n")
        s = self.session(env={"QUORLINE_HISTORY": self.path})
        self.wait_prompt(s, 0)
        s.send_keys("Up")
        s.wait_until(lambda s: s.cursor() == (5, 0), what="the entry recalled")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"a\x00b"])
        self.assertEqual(self.file_lines(), [b"a\\x00b"] * 2)

    def test_a_fifo_or_a_device_is_skipped_at_once(self):
        # Opened without waiting and taken only when it is a regular file: the first prompt
        # comes at once, and nothing is read from the device.
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)
        for trap in (fifo, "/dev/zero"):
            with self.subTest(path=trap):
                s = self.session(env={"QUORLINE_HISTORY": trap})
                self.accept(s, 0, b"kept in memory")
                self.wait_prompt(s, 1)
                s.send_keys("Up")
                s.wait_row(1, "> kept in memory")

    def test_without_the_variable_nothing_is_written(self):
        s = self.session()
        self.accept(s, 0, b"a line")
        self.accept(s, 1, b"")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(set(os.listdir(s.dir)) - HARNESS_FILES - ENGINE_FILES, set())


if __name__ == "__main__":
    unittest.main()
