"""quorlineHistory: the program's own hand on the history, against the history file."""

import os
import shutil
import tempfile
import unittest

from quorline_e2e import SessionTest, rexx_string, run_piped

LOAD = "call RxFuncAdd 'quorlineHistory', 'quorline', 'quorlineHistory'\n"

# A byte with no character, a backslash, a line feed and 日 in Shift_JIS: every escape.
AWKWARD = "x2c('80415C0A93FA')"
AWKWARD_BYTES = b"\x80A\\\n\x93\xfa"
AWKWARD_LINE = b"\\x80A\\\\\\n\xe6\x97\xa5"  # as the file holds it, in UTF-8


class HistoryFunction(SessionTest):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quorline-history-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.path = os.path.join(self.dir, "history")
        self.saved = os.path.join(self.dir, "saved")

    def file(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_add_goes_to_the_history_file_and_up_and_save_writes_every_entry(self):
        with open(self.path, "wb") as f:
            f.write(b"from the file\n")
        script = LOAD + f"""call quorlineHistory 'ADD', {AWKWARD}
call quorlineHistory 'add', 'typed by the program'
call record quorlineHistory('COUNT')
call record quorlineHistory('GET', 1)
call record quorlineHistory('GET', 2)
call quorlineHistory 'SAVE', {rexx_string(self.saved)}
call record quorline('> ')
"""
        s = self.session(script=script, env={"QUORLINE_HISTORY": self.path})
        s.wait_for("> ")
        s.send_keys("Up")
        s.wait_row(0, "> typed by the program")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"3", b"from the file", AWKWARD_BYTES,
                                       b"typed by the program"])
        self.assertEqual(self.file(self.path), b"from the file\n" + AWKWARD_LINE +
                         b"\ntyped by the program\ntyped by the program\n")
        self.assertEqual(self.file(self.saved), b"from the file\n" + AWKWARD_LINE +
                         b"\ntyped by the program\n")
        self.assertEqual(os.stat(self.saved).st_mode & 0o777, 0o600)

    def test_clear_then_load_brings_back_a_file_byte_for_byte(self):
        with open(self.saved, "wb") as f:
            f.write(b"older\n" + AWKWARD_LINE + b"\n\nnewest\n")
        script = LOAD + f"""call quorlineHistory 'ADD', 'gone'
call quorlineHistory 'CLEAR'
call record quorlineHistory('COUNT')
call quorlineHistory 'LOAD', {rexx_string(self.saved)}
call record quorlineHistory('COUNT')
call record quorlineHistory('GET', 2)
call record quorline('> ')
"""
        s = self.session(script=script, env={"QUORLINE_HISTORY": self.path})
        s.wait_for("> ")
        s.send_keys("Up", "Up", "Up")
        s.wait_row(0, "> older")
        s.send_keys("Up")  # the oldest: gone was cleared
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"0", b"3", AWKWARD_BYTES, b"older"])
        # The history file keeps what it had; what was loaded is not appended to it.
        self.assertEqual(self.file(self.path), b"gone\nolder\n")

    def test_texts_in_the_locales_encoding(self):
        nihongo = "x2c('E697A5E69CACE8AA9E')"  # 日本語 in UTF-8
        script = LOAD + f"""call quorlineHistory 'ADD', {nihongo}
signal on syntax name refused
call quorlineHistory 'ADD', x2c('93FA')
refused: call record quorlineHistory('COUNT')
call record quorlineHistory('GET', 1)
call record quorline('> ')
"""
        s = self.session(script=script, env={"QUORLINE_CODESET": "locale"})
        s.wait_for("> ")
        s.send_keys("Up")
        s.wait_row(0, "> 日本語")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        # Shift_JIS is no UTF-8: refused, and not stored.
        self.assertEqual(s.results(), [b"1", "日本語".encode(), "日本語".encode()])

    def test_errors_fail_the_call_and_change_nothing(self):
        missing = os.path.join(self.dir, "missing")
        unwritable = os.path.join(self.dir, "no-such-directory", "file")
        calls = ["'UNDO'", "'ADD'", "'ADD', 'a', 'b'", "'COUNT', 1", "'GET', 0", "'GET', 3",
                 "'GET', 1.5", "'GET', 'x'", "'LOAD', " + rexx_string(missing),
                 "'SAVE', " + rexx_string(unwritable), "'LOAD', ''", ""]
        script = LOAD + "call quorlineHistory 'ADD', 'one'\ncall quorlineHistory 'ADD', 'two'\n"
        for call in calls:
            script += f"""signal on syntax name failed{len(script)}
call record 'ok' quorlineHistory({call})
failed{len(script)}:
call record quorlineHistory('COUNT') quorlineHistory('GET', 2)
"""
        rc, out, results, failures = run_piped(b"", script=script)
        self.assertEqual(rc, 0, out)
        self.assertEqual(results, [b"2 two"] * len(calls))
        self.assertFalse(os.path.exists(missing) or os.path.exists(unwritable))


if __name__ == "__main__":
    unittest.main()
