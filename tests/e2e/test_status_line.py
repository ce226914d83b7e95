"""The conversion mode on the terminal's bottom row, through the real conversion server."""

import unittest

from quorline_e2e import SessionTest, server_running


@unittest.skipUnless(server_running(), "cannaserver is not running (bash scripts/setup.sh)")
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

    def test_ctrl_l_draws_line_and_mode_again(self):
        script = "do i = 1 to 3; say 'line' i; end\ncall record quorline('> ')\n"
        s = self.session(script=script)
        s.wait_for("> ")
        s.send(b"\x0f")
        s.wait_until(lambda s: s.row(24) == "[ あ ]", what="mode on row 25")
        s.send(b"nihongo \r")
        s.wait_for("> 日本語")
        s.send(b"\x02\x0c")  # Ctrl-B, Ctrl-L
        s.wait_until(lambda s: s.row(0) == "> 日本語" and s.row(24) == "[ あ ]" and
                     s.cursor() == (6, 0), what="line on the top row, mode on row 25")
        self.assertEqual(s.screen()[1:24], [""] * 23)
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["日本語".encode("shift_jis")])

    def test_editing_keys_pass_the_conversion_library_with_no_reading(self):
        s = self.session(calls=["quorline('> ', 'ab ')"], env={"QUORLINE_ESC_DELAY": "50"})
        s.wait_for("> ab ")
        s.send(b"\x0f")
        s.wait_until(lambda s: s.row(24) == "[ あ ]", what="mode on row 25")
        s.send(b"nihongo \r")
        s.wait_for("> ab 日本語")
        s.send(b"\x1bb")  # Alt-B: to the start of the double-byte word
        s.wait_until(lambda s: s.cursor() == (5, 0), what="cursor before the word")
        s.send(b"\x0b\x01\x19")  # Ctrl-K, Ctrl-A, Ctrl-Y
        s.wait_until(lambda s: s.row(0) == "> 日本語ab" and s.cursor() == (8, 0),
                     what="the word killed and put back at the start")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["日本語ab ".encode("shift_jis")])

    def test_status_row_follows_terminal_size(self):
        s = self.session(calls=["quorline('> ')", "quorline('> ')"], size=(100, 30))
        s.wait_for("> ")
        s.send(b"\x0f")
        s.wait_until(lambda s: s.row(29) == "[ あ ]", what="mode on row 30")
        s._tmux("resize-window", "-t", "main", "-x", "90", "-y", "27")
        s.send(b"a")
        s.wait_until(lambda s: len(s.screen()) == 27 and s.row(26) == "[ あ ]" and
                     s.row(0) == "> |あ|", what="mode on the new bottom row, reading kept")
        # Growing: the new bottom row, and the old one (below the cursor, and not pulled
        # down: this terminal has no history yet) is erased.
        s._tmux("resize-window", "-t", "main", "-x", "90", "-y", "32")
        s.send(b"i")
        s.wait_until(lambda s: len(s.screen()) == 32 and s.row(31) == "[ あ ]" and
                     s.row(0) == "> |あい|", what="mode on the grown bottom row")
        self.assertEqual(s.screen()[1:31], [""] * 30, "nothing left of the old rows")
        s.send(b"\r\r")
        s.wait_results(1)
        s.send(b"\x0f\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["あい".encode("shift_jis"), b""])


    def test_rows_pulled_back_from_history_on_growing_are_kept(self):
        # The screen has scrolled: growing brings earlier rows back above the line and
        # moves the old bottom row down; the row where the mode was is now output.
        script = "do i = 1 to 60; say 'line' i; end\ncall record quorline('> ')\n"
        s = self.session(script=script)
        s.wait_for("> ")
        s.send(b"\x0fka")
        s.wait_until(lambda s: s.row(23) == "> |か|" and s.row(24) == "[ あ ]",
                     what="mode on row 25")
        s._tmux("resize-window", "-t", "main", "-x", "80", "-y", "30")
        s.send(b"ki")
        s.wait_until(lambda s: s.row(28) == "> |かき|", what="the line moved down")
        self.assertEqual(s.screen()[22:],
                         [f"line {i}" for i in range(55, 61)] + ["> |かき|", "[ あ ]"])
        s.send(b"\r\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["かき".encode("shift_jis")])

if __name__ == "__main__":
    unittest.main()
