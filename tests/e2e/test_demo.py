"""The demo program as shipped (examples/demo.rexx), in every locale the library serves."""

import os
import unittest

from quorline_e2e import CTRL_O, SessionTest, server_running

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                    "examples", "demo.rexx")

# Each case: the locale, and how the demo shows 日本語 in it.
LOCALES = [
    ("ja_JP.UTF-8", "line 2: 日本語"),
    ("C", "line 2: ???"),
]


@unittest.skipUnless(server_running(), "cannaserver is not running (bash scripts/setup.sh)")
class Demo(SessionTest):

    def test_shows_each_line_and_ends_on_esc(self):
        with open(DEMO, encoding="latin-1") as f:
            demo = f.read()
        for lang, shown in LOCALES:
            with self.subTest(lang=lang):
                s = self.session(script=demo, lang=lang)
                s.wait_for("demo>")
                s.send(b"abc\r")
                s.wait_for("line 1: abc")
                s.send(CTRL_O + b"nihongo \r\r")
                s.wait_for("6 bytes: 93FA967B8CEA")
                s.send_keys("Escape")
                s.wait_for("Done after 2 line(s).")
                self.assertEqual(s.wait_exit(), 0)
                screen = s.screen()
                self.assertIn(shown, screen)
                self.assertFalse([row for row in screen if "+++" in row], screen)


if __name__ == "__main__":
    unittest.main()
