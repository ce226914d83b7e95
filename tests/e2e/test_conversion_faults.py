"""Japanese typing that used to crash regina or lose text, with a conversion server of the
test's own (its dictionaries fresh, so every run converts alike).

The crash sequences are typed one key at a time at the speed that crashed: the client
library wrote outside its buffers when a reading that kept romaji it could not turn into
kana was converted, moved through or changed to another character class, and when a
character was typed after a move out of a class-changed reading into a converted segment.
"""

import time
import unittest

import private_server
from quorline_e2e import CTRL_O, SessionTest

BACKSPACE = b"\x7f"
CTRL_A, CTRL_E, CTRL_F, CTRL_N, CTRL_P, CTRL_U = b"\x01", b"\x05", b"\x06", b"\x0e", b"\x10", b"\x15"
UP, DOWN = "Up", "Down"  # tmux key names: sent as the terminal's own sequences
A_SJIS = b"\x82\xa0"  # あ


@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class ConversionFaults(SessionTest):

    def setUp(self):
        self.server = private_server.PrivateServer()
        self.addCleanup(self.server.close)

    def type_keys(self, s, keys, delay):
        for key in keys:
            if isinstance(key, str):
                s.send_keys(key)
            else:
                s.send(key)
            time.sleep(delay)

    def assert_survives(self, keys, delay):
        """Types keys, then Enter until the line is accepted: the program ends normally,
        with its terminal as it was and the line on the screen; returns the line."""
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        self.type_keys(s, keys, delay)
        for _ in range(3):
            if s.exited():
                break
            s.send(b"\r")
            time.sleep(0.3)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.stty_after(), s.stty_before())
        [line] = s.results()
        line = line.decode("shift_jis")
        self.assertTrue(s.row(0).startswith("> " + line[:30]), s.screen())
        self.assertEqual(s.row(s.bottom_row), "")
        return line

    def test_sokuon_reading_converted_and_changed_to_another_class(self):
        # Ctrl-O, p x 40, Space x 5, o x 40, Ctrl-A, Backspace x 2, Up, Ctrl-O x 2, Enter x 2
        keys = ([CTRL_O] + [b"p"] * 40 + [b" "] * 5 + [b"o"] * 40 +
                [CTRL_A, BACKSPACE, BACKSPACE, UP, CTRL_O, CTRL_O, b"\r", b"\r"])
        for delay in (0.03, 0.15):
            with self.subTest(delay=delay):
                line = self.assert_survives(keys, delay)
                # The second Space commits the converted reading with its romaji as it
                # stands, then goes into the line itself; three spaces follow. The o's are a reading of their own, which
                # Ctrl-A, Backspace and Up take through conversion and back to romaji.
                self.assertTrue(all(c in "ッっ" for c in line[:39]), line)
                self.assertEqual(line[39:], "p    " + "o" * 40)

    def test_deleted_romaji_then_converted_and_changed_to_another_class(self):
        # Ctrl-O, f x 40, Backspace, z, Space, Ctrl-E x 2, Ctrl-U, e
        keys = ([CTRL_O] + [b"f"] * 40 +
                [BACKSPACE, b"z", b" ", CTRL_E, CTRL_E, CTRL_U, b"e"])
        for delay in (0.03, 0.15):
            with self.subTest(delay=delay):
                # The first Ctrl-E commits the converted reading, which the second Ctrl-E
                # and Ctrl-U then reach in the line: Ctrl-U empties it.
                self.assertEqual(self.assert_survives(keys, delay), "え")

    def test_move_out_of_a_class_changed_reading_then_a_letter(self):
        # Ctrl-O, a, Space, a x 20, o, Ctrl-N, Ctrl-F, p: the a converted, the reading
        # after it changed to katakana, the cursor moved onto the converted a.
        keys = [CTRL_O, b"a", b" "] + [b"a"] * 20 + [b"o", CTRL_N, CTRL_F, b"p"]
        for delay in (0.03, 0.15):
            with self.subTest(delay=delay):
                line = self.assert_survives(keys, delay)
                # Ctrl-F commits the reading as it stands (the a as its first candidate);
                # the p is a reading of its own.
                self.assertEqual(len(line), 23, line)
                self.assertEqual(line[1:], "ア" * 20 + "オp")

    def test_class_changes_then_enter(self):
        # Ctrl-O, a, i, u, then katakana, half-width, full-width letters (Down) and back to
        # half-width (Ctrl-P), then Enter: the class keys and Enter reach the reading as
        # they did before the class mode was guarded.
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        self.type_keys(s, [CTRL_O, b"a", b"i", b"u", CTRL_N, CTRL_N, DOWN, CTRL_P, b"\r"], 0.05)
        s.wait_until(lambda s: "|" not in "".join(s.screen()), what="the commit")
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), ["ｱｲｳ".encode("shift_jis")])

    def test_long_commit_arrives_whole(self):
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        # Keys are taken in order: Enter commits once the whole reading is typed.
        s.send(b"a" * 200 + b"\r")
        s.wait_until(lambda s: "|" not in "".join(s.screen()), what="the commit")
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), [A_SJIS * 200])


if __name__ == "__main__":
    unittest.main()
