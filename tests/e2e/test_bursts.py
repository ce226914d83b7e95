"""Keys that come faster than they are read (a paste without paste marks, typing ahead):
the typed characters among them go into the line together, and the line and the screen
end as with one key at a time, with conversion off and through each conversion engine."""

import unittest

from quorline_e2e import SessionTest
from test_conversion import ENGINES

ENVIRONMENTS = [("none", {"QUORLINE_ENGINE": "none"})] + [(e.name, e.env) for e in ENGINES]


def place(columns):
    """Cursor (x, y) after the prompt "> " and this many columns, 80 to a row."""
    return (2 + columns) % 80, (2 + columns) // 80


class Bursts(SessionTest):
    def test_burst_at_the_start_of_a_long_line(self):
        line = bytes(ord("a") + i % 26 for i in range(300))
        burst = "日本" * 50 + "x" * 100  # 300 columns
        for name, env in ENVIRONMENTS:
            with self.subTest(engine=name):
                s = self.session(calls=[f"quorline('> ', '{line.decode()}')"], env=env)
                s.wait_until(lambda s: s.cursor() == place(300), what="the initial text")
                s.send_keys("Home")
                s.wait_until(lambda s: s.cursor() == (2, 0), what="Home")
                s.send(burst)
                s.wait_until(lambda s: s.cursor() == place(300), what="the cursor after the burst")
                self.assertEqual("".join(s.screen()[:8]), "> " + burst + line.decode())
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), [burst.encode("cp932") + line])

    def test_other_keys_inside_a_burst_act_in_order(self):
        # Ctrl-A, typing, Right, typing, Ctrl-E, typing, Ctrl-B, Backspace, typing, undo of
        # that typing, Enter: all in one write.
        keys = b"\x01XY\x1b[CZ\x05W\x02\x7fQ\x1f\r"
        for name, env in ENVIRONMENTS:
            with self.subTest(engine=name):
                s = self.session(calls=["quorline('> ', 'abc')"], env=env)
                s.wait_until(lambda s: s.cursor() == (5, 0), what="the initial text")
                s.send(keys)
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), [b"XYaZbW"])
                self.assertEqual(s.row(0), "> XYaZbW")


if __name__ == "__main__":
    unittest.main()
