"""Keys typed with Japanese input on that reach the reading as a Japanese user expects,
with a conversion server of the test's own (its dictionaries fresh, so every run converts
alike) and with Anthy through uim where it is installed.

The guard on readings Canna's client library cannot be trusted with commits such a
reading before a key that would reach its fault: the key is then handled as if typed
next, so nothing typed is lost.
"""

import time
import unittest

import private_server
from quorline_e2e import CTRL_O, SessionTest

CTRL_A, CTRL_G = b"\x01", b"\x07"
ESC = b"\x1b"
UP, LEFT, HOME = b"\x1b[A", b"\x1b[D", b"\x1b[H"


@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class GuardedReadings(SessionTest):

    def setUp(self):
        self.server = private_server.PrivateServer()
        self.addCleanup(self.server.close)

    def typed(self, keys, until=None):
        """Ctrl-O, the keys one at a time, then Enter until the line is accepted; the
        line. until: a screen check to wait for before the Enters."""
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        for key in keys:
            s.send(key)
            time.sleep(0.08)
        if until:
            s.wait_until(until, what="the keys' effect")
        for _ in range(3):
            if s.results():
                break
            s.send(b"\r")
            time.sleep(0.3)
        [line] = s.wait_results(1)
        return line.decode("shift_jis")

    def test_key_that_commits_stray_romaji_is_handled_next(self):
        # q stays a letter in the reading |qか|; the key that commits it is not lost.
        cases = [
            ("long vowel mark", b"-a", "qかーあ"),
            ("digit", b"1", "qか１"),
            ("space", b" ", "qか "),
        ]
        for what, keys, line in cases:
            with self.subTest(what):
                self.assertEqual(self.typed([bytes([c]) for c in b"qka" + keys]), line)

    def test_move_that_commits_a_class_changed_reading_is_handled_next(self):
        # kana, Up: the reading in the class mode (|kana|, [字種]); the move commits it
        # and then moves the cursor in the line, where the next letter goes.
        cases = [
            ("Left", LEFT, "kanZa"),
            ("Home", HOME, "Zkana"),
            ("Ctrl-A", CTRL_A, "Zkana"),
        ]
        for what, key, line in cases:
            with self.subTest(what):
                self.assertEqual(self.typed([b"k", b"a", b"n", b"a", UP, key, b"Z"]), line)

    def test_esc_in_the_class_mode_keeps_the_reading(self):
        # As in a reading: Esc does nothing, and the line is not cancelled.
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"kana" + UP)
        s.wait_row(0, "> |kana|")
        s.send(ESC)
        time.sleep(0.3)  # past the wait that tells a lone Esc from Alt-a
        s.send(b"Z")
        s.wait_row(0, "> |kanaZ|")
        s.send(b"\r")
        s.wait_row(0, "> kanaZ")
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), [b"kanaZ"])

    def test_ctrl_g_in_the_class_mode_steps_back_to_the_reading(self):
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"ka")
        s.wait_row(0, "> |か|")
        s.send(UP)
        s.wait_row(s.bottom_row, "[字種]")
        s.wait_row(0, "> |ka|")
        s.send(CTRL_G)
        s.wait_row(s.bottom_row, "[ あ ]")
        s.wait_row(0, "> |か|")
        s.send(b"\r")
        s.wait_row(0, "> か")
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), ["か".encode("shift_jis")])


if __name__ == "__main__":
    unittest.main()
