"""The conversion mode on the terminal's bottom row, through the real conversion server."""

import subprocess
import unittest

from quorline_e2e import SessionTest


def canna_running():
    return subprocess.run(["cannastat"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


@unittest.skipUnless(canna_running(), "cannaserver is not running (bash scripts/setup.sh)")
class StatusLine(SessionTest):
    def test_japanese_converted_and_committed_with_mode_on_bottom_row(self):
        s = self.session(calls=["quorline('> ')"])
        s.wait_for("> ")
        s.send(b"\x0f")  # Ctrl-O: Japanese input on
        s.wait_until(lambda s: s.row(24) == "[ あ ]", what="mode on row 25")
        self.assertEqual(s.cursor(), (2, 0), "the cursor stays in the line")
        s.send(b"nihongo")
        s.wait_for("> |にほんご|")
        s.send(b" ")
        s.wait_until(lambda s: s.row(24) == "[漢字]", what="conversion mode")
        s.send(b"\r")
        s.wait_for("> 日本語")
        self.assertEqual(s.cursor(), (8, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["日本語".encode("shift_jis")])
        self.assertEqual(s.row(24), "", "the status row is erased when the library goes")

    def test_status_row_follows_terminal_size(self):
        s = self.session(calls=["quorline('> ')", "quorline('> ')"], size=(100, 30))
        s.wait_for("> ")
        s.send(b"\x0f")
        s.wait_until(lambda s: s.row(29) == "[ あ ]", what="mode on row 30")
        s._tmux("resize-window", "-t", "main", "-x", "90", "-y", "27")
        s.send(b"a")
        s.wait_until(lambda s: len(s.screen()) == 27 and s.row(26) == "[ あ ]",
                     what="mode on the new bottom row")
        self.assertEqual(s.row(0), "> |あ|", "the reading is still being converted")
        # Growing: the new bottom row (the old one may hold rows the terminal pulled
        # back from its history, so it is left alone).
        s._tmux("resize-window", "-t", "main", "-x", "90", "-y", "32")
        s.send(b"i")
        s.wait_until(lambda s: len(s.screen()) == 32 and s.row(31) == "[ あ ]",
                     what="mode on the grown bottom row")
        self.assertEqual(s.row(0), "> |あい|")
        s.send(b"\r\r")
        s.wait_results(1)
        s.send(b"\x0f\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["あい".encode("shift_jis"), b""])


if __name__ == "__main__":
    unittest.main()
