"""What the process hands the library when it loads: settings too long for the conversion
library, standard descriptors that are closed."""

import unittest

from pty_driver import PtyProgram
from quorline_e2e import CTRL_O, NIHONGO_SJIS, SessionTest, server_running


def long_path(length):
    """An absolute path of exactly length bytes, in components of 50."""
    path = ""
    while len(path) < length:
        path += "/" + "d" * 49
    return path[:length]


@unittest.skipUnless(server_running(), "cannaserver is not running")
class SettingsTooLong(SessionTest):
    # One byte more than the conversion library's buffers take.
    CASES = [("HOME", long_path(1012)), ("KANSET", "," + long_path(208))]

    def test_editor_works_without_conversion(self):
        for name, value in self.CASES:
            with self.subTest(variable=name):
                # Canna alone: by default Anthy would take the place Canna leaves.
                s = self.session(env={name: value, "QUORLINE_ENGINE": "canna"})
                s.wait_for(">")
                s.send(CTRL_O + b"nihongo \r")
                self.assertEqual(s.wait_results(1), [b"nihongo "])
                self.assertEqual(s.row(s.bottom_row), "", "no conversion mode shown")
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)

    def test_longest_settings_that_fit_keep_conversion(self):
        s = self.session(env={"HOME": long_path(1011)})
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo \r\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])


@unittest.skipUnless(server_running(), "cannaserver is not running")
class ClosedDescriptors(unittest.TestCase):

    def test_closed_input_is_the_end_of_input(self):
        with PtyProgram(calls=["quorline('> ')"], closed=(0,)) as p:
            self.assertEqual(p.wait_exit(), 3, "the call failed, as at the end of input")
            self.assertEqual(p.failures(), [40])

    def test_japanese_input_with_output_or_errors_closed(self):
        for fd in (1, 2):
            with self.subTest(closed=fd), PtyProgram(calls=["quorline('> ')"], closed=(fd,)) as p:
                p.send(CTRL_O + b"nihongo \r\r")
                self.assertEqual(p.wait_exit(), 0)
                self.assertEqual(p.results(), [NIHONGO_SJIS])


if __name__ == "__main__":
    unittest.main()
