"""Strings a terminal sends (titles, colours, clipboard answers) never reach the line."""

import time
import unittest

import pyte

from pty_driver import PtyProgram
from quorline_e2e import SessionTest

# Each string is followed by a typed key, which must still arrive.
STRINGS = [
    ("osc ended by bel", b"\x1b]0;title\x07"),
    ("osc ended by st", b"\x1b]11;rgb:0000/0000/0000\x1b\\"),
    ("osc with utf-8", "\x1b]2;日本語のタイトル\x07".encode()),
    ("dcs", b"\x1bP1$r0m\x1b\\"),
    ("apc", b"\x1b_Gi=1;OK\x1b\\"),
    ("pm", b"\x1b^private\x1b\\"),
    ("sos", b"\x1bXsos text\x07"),
    ("control bytes inside", b"\x1b]0;a\tb\rc\x7fd\x01\x07"),
    ("clipboard answer", b"\x1b]52;c;" + b"QUJD" * 100 + b"\x07"),
]


class TerminalStrings(SessionTest):
    def test_each_string_is_swallowed_whole_and_typing_goes_on(self):
        calls = ["quorline('> ', 'abc')"] * len(STRINGS)
        s = self.session(calls=calls, env={"QUORLINE_ESC_DELAY": "50"})
        for index, (name, string) in enumerate(STRINGS):
            s.wait_until(lambda s: s.cursor() == (5, index), what=f"line {index}")
            s.send(string + b"Q\r")
            results = s.wait_results(index + 1)
            self.assertEqual(results[index], b"abcQ", name)
            self.assertEqual(s.row(index), "> abcQ", name)
        self.assertEqual(s.wait_exit(), 0)

    def test_an_unterminated_string_gives_way_to_the_next_sequence(self):
        s = self.session(calls=["quorline('> ', 'abc')"], env={"QUORLINE_ESC_DELAY": "50"})
        s.wait_for("> abc")
        s.send(b"\x1b]0;lost\x1b[DX\r")  # the Left key ends the string
        self.assertEqual(s.wait_results(1), [b"abXc"])
        self.assertEqual(s.row(0), "> abXc")


def screen_of(output):
    screen = pyte.Screen(80, 25)
    pyte.ByteStream(screen).feed(output)
    return [row.rstrip() for row in screen.display]


class SplitStrings(unittest.TestCase):
    def test_strings_split_across_reads_are_swallowed_with_no_esc_delay(self):
        # With no Esc delay a lone Esc acts at once; the ESC of a string's terminator, read
        # apart from its backslash, must still wait as the rest of a sequence does. The
        # long answer takes several reads of its own.
        cases = [
            ((b"\x1b]0;ti", b"tle\x1b", b"\\Q\r"), b"abcQ"),
            ((b"\x1bP1$r", b"0m\x1b", b"\\R\r"), b"R"),
            ((b"\x1b]52;c;", b"QUJD" * 5000, b"\x07S\r"), b"S"),
        ]
        with PtyProgram(calls=["quorline('> ', 'abc')", "quorline('> ')", "quorline('> ')"],
                        env={"QUORLINE_ESC_DELAY": "0"}) as p:
            p.expect(b"> abc")
            for index, (pieces, expected) in enumerate(cases):
                for piece in pieces:
                    p.send(piece)
                    time.sleep(0.03)
                self.assertEqual(p.wait_results(index + 1)[index], expected)
            self.assertEqual(p.wait_exit(), 0)
            self.assertEqual(screen_of(p.output)[:3], ["> abcQ", "> R", "> S"])


if __name__ == "__main__":
    unittest.main()
