"""Terminals that rewrap their rows on a resize (tmux, GNU screen): the line is drawn again
once, where the terminal now has it, and the output above it stays."""

import time
import unittest

from quorline_e2e import SessionTest, program_for_calls, server_running

BEFORE = ["first line", "second line"]
# Behind the prompt: 77 narrow characters, so that 日 skips the first row's last column.
INITIAL_SJIS = "copies('a', 77) || '93fa967b'x || copies('b', 66)"
LINE = "a" * 77 + "日本" + "b" * 66


def program():
    says = "".join(f"say '{text}'\n" for text in BEFORE)
    return says + program_for_calls([f"quorline('> ', {INITIAL_SJIS})"]).replace(
        "say '@@END@@'", "say 'EXIT'\nsay '@@END@@'", 1)


def rows_at(text, columns):
    """The rows text takes when drawn at this width (a double-width character that does
    not fit goes to the next row)."""
    rows, row, used = [], "", 0
    for ch in text:
        width = 2 if ord(ch) >= 0x1100 else 1
        if used + width > columns:
            rows.append(row)
            row, used = "", 0
        row += ch
        used += width
    return rows + [row]


class Rewrap(SessionTest):

    def check_line_once(self, s, columns, text):
        expected = rows_at(text, columns)
        def shown(s):
            screen = s.screen()
            starts = [n for n, row in enumerate(screen) if row.startswith("> ")]
            if len(starts) != 1:
                return False
            start = starts[0]
            above = [row for row in screen[:start]]
            return (screen[start:start + len(expected)] == expected and
                    all(row == "" for row in screen[start + len(expected):]) and
                    above == BEFORE[len(BEFORE) - len(above):])
        s.wait_until(shown, what=f"the line once at {columns} columns, the output above it")

    def test_resized_line_is_shown_once_below_the_output_before_it(self):
        for terminal in ("tmux", "screen"):
            with self.subTest(terminal=terminal):
                s = self.session(script=program(), size=(80, 24), terminal=terminal)
                self.check_line_once(s, 80, "> " + LINE)
                for columns in (40, 60, 80, 61, 80):
                    s.resize(columns, 24)
                    self.check_line_once(s, columns, "> " + LINE)
                for _ in range(10):  # in a row, waiting for nothing
                    s.resize(40, 24)
                    s.resize(80, 24)
                time.sleep(0.5)  # the last of them taken
                self.check_line_once(s, 80, "> " + LINE)
                history = s.history()
                self.assertEqual(sum(row.startswith("> ") for row in history), 1,
                                 "one line in the history:\n" + "\n".join(history))
                self.assertEqual([row for row in history if row in BEFORE], BEFORE)
                s.send_keys("Home")
                s.wait_until(lambda s: s.cursor() == (2, 2), what="the cursor at the start")
                s.send(b"X\r")
                s.wait_for("EXIT")
                rows = rows_at("> X" + LINE, 80)
                self.assertEqual(s.screen()[2:2 + len(rows) + 1], rows + ["EXIT"])
                self.assertEqual(s.wait_results(1), [("X" + LINE).encode("shift_jis")])

    @unittest.skipUnless(server_running(), "cannaserver is not running")
    def test_resized_line_with_a_reading_leaves_no_old_rows(self):
        # GNU screen only: in tmux the line with its reading starts in the history at 40
        # columns, and the copy the erase pushes there comes back into view on widening.
        for terminal in ("screen",):
            with self.subTest(terminal=terminal):
                s = self.session(script=program(), size=(80, 24), terminal=terminal)
                self.check_line_once(s, 80, "> " + LINE)
                s.japanese_on()
                s.send(b"nihongo")
                s.wait_for("にほんご")
                for columns in (40, 60, 80):
                    s.resize(columns, 24)

                    def clean(s):
                        screen = s.screen()
                        starts = [n for n, row in enumerate(screen) if row.startswith("> ")]
                        if len(starts) != 1 or screen[-1] != "[ あ ]":
                            return False
                        start = starts[0]
                        rest = screen[start:-1]
                        end = max(n for n, row in enumerate(rest) if row) + 1
                        # Above the line: what the program wrote, or rows the terminal
                        # left blank taking it into its history; no old row of ours.
                        above = [row for row in screen[:start] if row]
                        return ("にほんご" in "".join(rest[:end]) and
                                all(row == "" for row in rest[end:]) and
                                above == BEFORE[len(BEFORE) - len(above):])
                    s.wait_until(clean, what=f"the line and its reading once at {columns}")
                s.send(b"\r\r")  # the reading committed, then the line
                self.assertEqual(s.wait_results(1)[0][-8:], "にほんご".encode("shift_jis"))


if __name__ == "__main__":
    unittest.main()
