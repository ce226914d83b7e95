"""The screen around Japanese input, with the real engines: the bottom row after the
process ends from a signal, the bottom row over a line taller than the screen, the
candidate list through a resize, and SKK's list.
"""

import signal
import unittest

from quorline_e2e import STATUS_ROW, SessionTest
from test_conversion import ENGINES, list_position, open_candidate_list, over_engines


@unittest.skipUnless(ENGINES, "no conversion engine on this machine")
class ProcessEnded(SessionTest):

    @over_engines
    def test_signal_that_ends_the_process_erases_the_mode_too(self, e):
        for end in ("quit key", signal.SIGSEGV):
            with self.subTest(end=getattr(end, "name", end)):
                s = self.session(env=e.env, jobs=True)
                s.wait_for(">")
                s.japanese_on()
                s.send(b"abc")
                s.wait_until(lambda s: "|" in s.row(0), what="the reading")
                if end == "quit key":
                    s.send(b"\x1c")
                else:
                    s.signal(end)
                s.wait_exit()
                self.assertEqual(s.row(STATUS_ROW), "", "the mode erased")
                self.assertEqual(s.stty_after(), s.stty_before())


@unittest.skipUnless(ENGINES, "no conversion engine on this machine")
class TallLine(SessionTest):

    def tall_line(self, e):
        """152 columns on a screen of 20 x 5 (eight rows, the last of 12 columns), Japanese
        input on, the cursor at the line's start."""
        s = self.session(calls=["quorline('> ', copies('0123456789', 15))"], env=e.env,
                         size=(20, 5))
        s.wait_for("890123456789")
        s.japanese_on()
        s.send_keys("Home")
        s.wait_row(0, "> 012345678901234567", cursor=(2, 0))
        return s

    @over_engines
    def test_bottom_row_mode_covers_no_row_of_a_line_taller_than_the_screen(self, e):
        s = self.tall_line(e)
        s.send_keys("End")
        # The line's last four rows above the mode, the cursor behind the last.
        s.wait_row(3, "890123456789", cursor=(12, 3))
        self.assertEqual(s.screen()[:3], ["89012345678901234567"] * 3)
        self.assertEqual(s.row(4), "[ あ ]")
        s.send(b"ka")
        # SKK puts lower-case romaji into the line as kana at once.
        s.wait_row(3, "890123456789か" if e.marks else "890123456789|か|")
        self.assertEqual(s.row(4), "[ あ ]")
        s.send(b"\r\r")
        digits = b"0123456789" * 15
        self.assertEqual(s.wait_results(1), [digits + "か".encode("cp932")])

    @over_engines
    def test_line_taller_than_the_screen_takes_the_bottom_row_back_once_the_mode_is_off(self, e):
        s = self.tall_line(e)
        s.wait_row(4, "[ あ ]")
        s.send(b"\x0f")
        s.wait_row(4, "89012345678901234567", cursor=(2, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"0123456789" * 15])

    @over_engines
    def test_mode_moves_a_line_ending_on_the_bottom_row_up(self, e):
        # Three rows from the third row down: the line's last row is the bottom row.
        s = self.session(script="say 'one'\nsay 'two'\n"
                         "call record quorline('> ', copies('0123456789', 5))\n",
                         env=e.env, size=(20, 5))
        s.wait_row(4, "890123456789")
        s.send_keys("Home")
        s.wait_row(2, "> 012345678901234567", cursor=(2, 2))
        s.japanese_on()
        rows = ["two", "> 012345678901234567", "89012345678901234567", "890123456789", "[ あ ]"]
        s.wait_until(lambda s: s.screen()[:5] == rows, what="the line a row up")
        self.assertEqual(s.cursor(), (2, 1))
        # It stays there as keys go on.
        s.send_keys("Right", "Right")
        s.wait_until(lambda s: s.cursor() == (4, 1), what="the cursor moved")
        self.assertEqual(s.screen()[:5], rows)
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"0123456789" * 5])


@unittest.skipUnless([e for e in ENGINES if e.lists], "no engine with a list")
class ListThroughResize(SessionTest):

    @over_engines
    def test_candidate_list_open_during_a_resize_is_paged_at_the_new_width(self, e):
        if not e.lists:
            self.skipTest(f"{e.name} shows no list for this reading")
        s = self.session(env=e.env)
        guide = open_candidate_list(s, e)
        chosen = list_position(guide)
        line = s.row(0)
        s._tmux("resize-window", "-t", "main", "-x", "30", "-y", "25")
        # The same candidate chosen, its position still at the row's end, within the row.
        s.wait_until(lambda s: list_position(s.row(STATUS_ROW)) == chosen,
                     what=f"the list paged again at 30 columns with {chosen}")
        s.wait_until(lambda s: "R" in s.marks(STATUS_ROW), what="the candidate marked")
        self.assertLessEqual(len(s.row(STATUS_ROW).encode("cp932")), 29)
        self.assertEqual(s.row(0), line)
        # The candidate chosen before the resize is the one committed.
        s.send(b"\r\r")
        s.wait_row(0, line.replace("|", ""))


SKK = next((e for e in ENGINES if e.name == "uim:skk"), None)


@unittest.skipUnless(SKK, "no SKK on this machine")
class SkkList(SessionTest):

    def test_line_shows_the_candidate_chosen_in_the_list(self):
        s = self.session(env=SKK.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"Kanji")
        s.wait_row(0, "> |▽ かんじ|")
        # Four candidates on the line, then the list with the rest.
        s.send(b"    ")
        s.wait_row(0, "> |▼ 感じ|")
        s.send(b" ")
        s.wait_until(lambda s: s.row(STATUS_ROW).startswith("[一覧]１寛治"), what="the list")
        s.wait_row(0, "> |▼ 寛治|")
        self.assertEqual(s.marks(0), "...UURR.")
        s.send(b"2")
        s.wait_row(0, "> |▼ 莞爾|")
        s.send(b"\r")
        s.wait_row(0, "> 莞爾")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), ["莞爾".encode("cp932")])


if __name__ == "__main__":
    unittest.main()
