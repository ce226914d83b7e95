"""History searches in regina on a real terminal: Ctrl-R and Ctrl-S on the status row,
PgUp and PgDn by the text before the cursor."""

import unittest

from quorline_e2e import SessionTest

LINES = [b"make test", b"ls -l", b"make all"]


class HistorySearch(SessionTest):
    def typed_history(self, env=None):
        s = self.session(env=env)
        for row, line in enumerate(LINES):
            s.wait_row(row, ">", cursor=(2, row))
            s.send(line + b"\r")
        row = len(LINES)
        s.wait_row(row, ">", cursor=(2, row))
        return s, row

    def test_ctrl_r_shows_the_search_on_the_status_row(self):
        s, row = self.typed_history()
        s.send(b"\x12ma")
        s.wait_row(s.bottom_row, "(search) ma")
        s.wait_row(row, "> make all", cursor=(2, row))
        s.send(b"\x12")
        s.wait_row(row, "> make test", cursor=(2, row))
        s.send(b"\x13")  # Ctrl-S: the newer match again
        s.wait_row(row, "> make all", cursor=(2, row))
        s.send(b"\x7f\x7f\x12 -")  # Backspace twice, backwards again, a new text
        s.wait_row(s.bottom_row, "(search)  -")
        s.wait_row(row, "> ls -l", cursor=(4, row))
        s.send(b"\r")
        self.assertEqual(s.wait_results(4)[3], b"ls -l")
        s.wait_row(s.bottom_row, "")

    def test_the_status_row_gets_the_conversion_mode_back(self):
        s, row = self.typed_history()
        s.send(b"abc")
        s.japanese_on()
        s.send(b"\x12")
        s.wait_row(s.bottom_row, "(search)")
        # With Japanese input on the search text is composed: the reading in the line,
        # committed into the search text by Enter (no entry holds it: the line stays).
        s.send(b"te")
        s.wait_row(row, "> abc|て|")
        s.send(b"\r")
        s.wait_row(s.bottom_row, "(search) て")
        s.wait_row(row, "> abc", cursor=(5, row))
        s.send(b"\x1b")  # Esc: the line as it was, the mode on the status row
        s.wait_row(row, "> abc", cursor=(5, row))
        s.wait_row(s.bottom_row, "[ あ ]")

    def test_page_up_and_down_keep_the_cursor(self):
        s, row = self.typed_history()
        s.send(b"make")
        s.send_keys("PPage")
        s.wait_row(row, "> make all", cursor=(6, row))
        s.send_keys("PPage")
        s.wait_row(row, "> make test", cursor=(6, row))
        s.send(b"\x1bn")  # Alt-N
        s.wait_row(row, "> make all", cursor=(6, row))
        s.send_keys("NPage")
        s.wait_row(row, "> make", cursor=(6, row))
        s.send(b"\r")
        self.assertEqual(s.wait_results(4)[3], b"make")

    def test_basic_keys_leave_them_unbound(self):
        s, row = self.typed_history(env={"QUORLINE_KEYS": "basic"})
        s.send(b"\x12m")
        s.send_keys("PPage")
        s.send(b"\r")
        self.assertEqual(s.wait_results(4)[3], b"m")
        self.assertEqual(s.row(s.bottom_row), "")


if __name__ == "__main__":
    unittest.main()
