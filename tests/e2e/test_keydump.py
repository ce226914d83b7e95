"""keydump on a pseudo-terminal: each key press shown as the KeyCode the editor gets."""

import os
import re
import unittest

from pty_driver import PtyProgram
from quorline_e2e import built_library_dir

# The tool is built beside the library's directory (build/entry, build/tools).
KEYDUMP = os.path.join(built_library_dir().split(":")[0], os.pardir, "tools", "keydump")

# What the terminal sends, and the KeyCode and name shown for it.
CASES = [
    (b"\x1b[A", 328, "Up"),
    (b"\x1bOD", 331, "Left"),
    (b"\x1b[1;5C", 372, "Ctrl-Right"),
    (b"\x1b[2;5~", 402, "Ctrl-Insert"),
    (b"\x1b[3~", 339, "Delete"),
    (b"\x1b[[A", 315, "F1"),
    (b"\x1b[24~", 390, "F12"),
    (b"\x7f", 8, "Backspace"),  # the terminal's erase character
    (b"\r", 13, "Enter"),
    (b" ", 32, "Space"),
    (b"\x1f", 31, "Ctrl-_"),
    (b"\x1bb", 304, "Alt-B"),
    (b"\x1b\x7f", 270, "Alt-Backspace"),
    ("日".encode(), 0x93FA, "日"),
    ("ｱ".encode(), 0xB1, "ｱ"),  # half-width katakana: one byte
    (b"\x1b[99~z", 122, "z"),  # an unknown sequence gives nothing
    (b"\x04", 4, "Ctrl-D"),  # shown, then the tool ends (Ctrl-C is the terminal's intr)
]


@unittest.skipUnless(os.access(KEYDUMP, os.X_OK), "keydump is not built")
class KeyDump(unittest.TestCase):
    def test_keys_are_shown_with_their_key_codes(self):
        p = PtyProgram(command=[KEYDUMP], env={"QUORLINE_ESC_DELAY": "20"})
        self.addCleanup(p.close)
        shown = p.expect(b"to leave.")
        for sent, code, name in CASES:
            with self.subTest(name=name):
                p.send(sent)
                line_end = p.expect(b"\r\n", shown + 2)
                line = p.output[shown:line_end].decode("utf-8").strip()
                shown = line_end
                self.assertRegex(line, rf"^{code}\s+0x{code:04X}\s.*{re.escape(name)}$")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.modes_now(), p.modes_before, "the terminal is restored")


if __name__ == "__main__":
    unittest.main()
