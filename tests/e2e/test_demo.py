"""The demo program as shipped (examples/demo.rexx), in every locale the library serves."""

import os
import unittest

from quorline_e2e import CTRL_O, SessionTest, server_running

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                    "examples", "demo.rexx")

# Each case: the locale, and what the demo shows for 日本語 in it: the line and its bytes
# in the locale's encoding, or, where it has none (the C locale), why the call failed.
LOCALES = [
    ("ja_JP.UTF-8", ["line 2: 日本語", "   9 bytes: E697A5E69CACE8AA9E"], "2 line(s)"),
    ("C", ["The call failed: the line has characters this locale cannot encode (in the",
           "C locale every Japanese one; Up brings the line back), or input has ended."],
     "1 line(s)"),
]


@unittest.skipUnless(server_running(), "cannaserver is not running (bash scripts/setup.sh)")
class Demo(SessionTest):

    def test_shows_each_line_and_ends_on_esc(self):
        with open(DEMO, encoding="latin-1") as f:
            demo = f.read()
        for lang, shown, count in LOCALES:
            with self.subTest(lang=lang):
                s = self.session(script=demo, lang=lang)
                s.wait_for("demo>")
                s.send(b"abc\r")
                s.wait_for("line 1: abc")
                s.send(CTRL_O + b"nihongo \r\r")
                s.wait_for(shown[-1])
                s.send_keys("Escape")
                s.wait_for(f"Done after {count}.")
                self.assertEqual(s.wait_exit(), 0)
                screen = s.screen()
                row = screen.index(shown[0])
                self.assertEqual(screen[row:row + len(shown)], shown)
                self.assertFalse([row for row in screen if "+++" in row], screen)


if __name__ == "__main__":
    unittest.main()
