"""The screen always shows the line: line ends, rows and terminal sizes, in tmux."""

import time
import unittest

from quorline_e2e import CTRL_O, SessionTest, program_for_calls, server_running


def then_say(calls, text):
    """A program that makes the calls and then writes text on a row of its own."""
    return program_for_calls(calls).replace("say '@@END@@'", f"say '{text}'\nsay '@@END@@'", 1)


class LineEnds(SessionTest):

    def test_what_follows_a_line_starts_below_its_last_row(self):
        line = "i" * 50 + "j" * 50  # rows 0 and 1 behind the prompt
        for key, result in (("Enter", line.encode()), ("Escape", b"")):
            with self.subTest(key=key):
                s = self.session(script=then_say(["quorline('> ')"], "EXIT"))
                s.wait_for(">")
                s.send(line)
                s.wait_row(1, "j" * 22)
                s.send_keys("Home")
                s.wait_until(lambda s: s.cursor() == (2, 0), what="the cursor at the start")
                time.sleep(0.1)  # Home's bytes are in: a lone Esc is not taken for Alt-Home
                s.send_keys(key)
                s.wait_for("EXIT")
                self.assertEqual(s.row(0), "> " + line[:78])
                self.assertEqual(s.row(1), line[78:])
                self.assertEqual(s.row(2), "EXIT")
                self.assertEqual(s.wait_results(1), [result])


class Prompts(SessionTest):

    def test_a_colour_prompt_is_drawn_in_colour_and_takes_no_column_for_it(self):
        s = self.session(calls=["quorline('1b'x || '[1;32m> ' || '1b'x || '[0m')"])
        s.wait_row(0, ">", cursor=(2, 0))
        s.send("ab")
        s.wait_row(0, "> ab", cursor=(4, 0))
        drawn = s._tmux("capture-pane", "-p", "-e", "-t", "main", capture=True)
        first = drawn.split("\n")[0]
        self.assertRegex(first, r"^\x1b\[1m\x1b\[32m> \x1b\[(0|39)m.*ab")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab"])


class RowEnds(SessionTest):

    def test_wide_characters_at_the_last_column_leave_nothing_behind(self):
        s = self.session(calls=["quorline('> ', copies('x', 77)'t')"])
        s.wait_row(0, "> " + "x" * 77 + "t")
        s.send_keys("Left")
        s.send("あ")
        s.wait_row(1, "あt")
        self.assertEqual(s.row(0), "> " + "x" * 77)
        s.send_keys("Home", "C-k")
        s.wait_row(0, ">")
        self.assertEqual(s.row(1), "")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b""])

    @unittest.skipUnless(server_running(), "cannaserver is not running")
    def test_preedit_across_the_last_column_leaves_nothing_behind(self):
        s = self.session(calls=["quorline('> ')"])
        s.wait_for(">")
        s.japanese_on()
        s.send(b"ka" * 38 + b"k")  # the k in the last column
        s.wait_row(0, "> |" + "か" * 38 + "k")
        s.send(b"a")
        s.wait_row(1, "か|")
        self.assertEqual(s.row(0), "> |" + "か" * 38)
        s.send_keys("C-g")
        s.wait_row(1, "")
        self.assertEqual(s.row(0), ">")


class LineStarts(SessionTest):

    def test_line_after_output_that_filled_the_row_starts_on_the_next(self):
        program = program_for_calls(["quorline('')"]).replace(
            "call record", "call charout , copies('x', 80)\ncall record", 1)
        s = self.session(script=program)
        s.wait_row(0, "x" * 80)
        time.sleep(0.2)  # the call has begun
        s.send(b"a" * 90)
        s.wait_row(2, "a" * 10)
        s.send_keys("Home")
        s.send(b"Q")
        s.wait_row(1, "Q" + "a" * 79)
        self.assertEqual(s.row(0), "x" * 80)
        self.assertEqual(s.row(2), "a" * 11)
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"Q" + b"a" * 90])


def wrapped(text, width):
    return [text[i:i + width] for i in range(0, len(text), width)]


def shows_line(s, text, columns):
    """The rows from the one the prompt is on show text wrapped at columns, and no more."""
    screen = s.screen()
    starts = [n for n, row in enumerate(screen) if row.startswith("> ")]
    if len(starts) != 1:
        return False
    rows = wrapped(text, columns)
    start = starts[0]
    return screen[start:start + len(rows) + 1] == rows + [""]


class Resizes(SessionTest):
    """tmux rewraps rows on a resize (and may push some into its history, or pull some
    back); the line is drawn again at the new width from where it starts."""

    def resize(self, s, columns, rows):
        s._tmux("resize-window", "-t", "main", "-x", str(columns), "-y", str(rows))

    def test_line_edited_after_narrowing_and_widening(self):
        line = "".join(chr(ord("a") + i % 26) for i in range(200))
        s = self.session(script=then_say(["quorline('> ')"], "EXIT"))
        s.wait_for(">")
        s.send(line)
        s.wait_row(2, line[158:])
        for columns in (50, 80, 61):
            with self.subTest(columns=columns):
                self.resize(s, columns, 25)
                s.wait_until(lambda s: shows_line(s, "> " + line, columns),
                             what=f"the line at {columns} columns")
        s.send_keys("Home")
        s.send(b"X")
        s.wait_until(lambda s: shows_line(s, "> X" + line, 61), what="X at the line's start")
        start = [n for n, row in enumerate(s.screen()) if row.startswith("> ")][0]
        self.assertEqual(s.cursor(), (3, start))
        s.send(b"\r")
        s.wait_for("EXIT")
        self.assertEqual(s.row(start + 4), "EXIT")
        self.assertEqual(s.wait_results(1), [b"X" + line.encode()])


def display_width(text):
    return sum(2 if ord(c) >= 0x1100 else 1 for c in text)


@unittest.skipUnless(server_running(), "cannaserver is not running")
class NarrowTerminals(SessionTest):

    def test_candidates_on_a_row_narrower_than_the_guide_line(self):
        s = self.session(size=(60, 25))
        s.wait_for(">")
        s.send(b"ab")
        s.japanese_on()
        s.send(b"nihongo ")
        s.wait_row(0, "> ab|日本語|")
        s.send(b" ")
        s.wait_until(lambda s: "にほんご" in s.row(24), what="the candidate list")
        self.assertLess(display_width(s.row(24)), 60)
        self.assertTrue(s.row(0).startswith("> ab|"), s.row(0))
        self.assertEqual(s.screen()[1:24], [""] * 23)
        s.send(b"\x07\x07\x07")
        s.send(CTRL_O + b"cd")
        s.wait_row(0, "> abcd", cursor=(6, 0))
        self.assertEqual(s.screen()[1:24], [""] * 23)
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"abcd"])

    def test_candidate_list_pages_on_a_small_terminal(self):
        s = self.session(size=(40, 10))
        s.wait_for(">")
        s.japanese_on()
        s.send(b"kan  ")
        s.wait_until(lambda s: "2/" in s.row(9), what="the candidate list")
        first_page = s.row(9)
        self.assertLess(display_width(first_page), 40)
        s.send_keys("Right")
        s.wait_until(lambda s: s.row(9) != first_page, what="the next candidate")
        self.assertTrue(s.row(0).startswith("> |"), s.row(0))
        self.assertLess(display_width(s.row(9)), 40)
        self.assertEqual(s.screen()[1:9], [""] * 8)


if __name__ == "__main__":
    unittest.main()


def tall_line(count):
    """Characters that tell each row of an 80-column screen from the others."""
    return "".join(chr(ord("a") + (i // 80) % 26) if i % 10 == 0 else str(i % 10)
                   for i in range(count))


class TallLines(SessionTest):
    """A line longer than the screen: the rows around the cursor show it."""

    def assert_window(self, s, text, cursor):
        """The screen shows rows of prompt and line laid out at 80 columns, with the
        cursor's row where the terminal's cursor is."""
        rows = [text[i:i + 80] for i in range(0, len(text), 80)]
        x, y = s.cursor()
        self.assertEqual(x, cursor % 80)
        top = cursor // 80 - y
        for n in range(25):
            expected = rows[top + n] if 0 <= top + n < len(rows) else ""
            self.assertEqual(s.row(n), expected, f"row {n} (line row {top + n})")

    def test_home_end_and_typing_on_a_line_taller_than_the_screen(self):
        line = tall_line(3000)
        s = self.session(script=then_say(["quorline('> ')"], "EXIT"))
        s.wait_for(">")
        s.send(line)
        s.wait_row(24, ("> " + line)[37 * 80:])
        s.send_keys("Home")
        s.wait_until(lambda s: s.cursor() == (2, 0), what="the cursor at the start")
        self.assert_window(s, "> " + line, 2)
        s.send(b"X")
        s.wait_until(lambda s: s.cursor() == (3, 0), what="the cursor behind X")
        line = "X" + line
        self.assert_window(s, "> " + line, 3)
        s.send_keys("End")
        s.wait_until(lambda s: s.cursor()[1] == 24, what="the cursor on the bottom row")
        self.assert_window(s, "> " + line, len(line) + 2)
        for _ in range(30):
            s.send_keys("Left")
        s.send(b"Y")
        at = len(line) - 30
        line = line[:at] + "Y" + line[at:]
        s.wait_until(lambda s: any("Y" in row for row in s.screen()), what="Y on the screen")
        self.assert_window(s, "> " + line, at + 3)
        s.send_keys("Home")
        s.wait_until(lambda s: s.cursor() == (2, 0), what="the cursor at the start again")
        time.sleep(0.1)  # Home's bytes are in
        s.send(b"\r")  # what follows starts below the line's last row
        screen = s.wait_for("EXIT")
        self.assertEqual(screen[screen.index("EXIT") - 1],
                         ("> " + line)[len(line) + 2 - (len(line) + 2) % 80:])
        self.assertEqual(s.wait_results(1), [line.encode()])
