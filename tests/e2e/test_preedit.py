"""The reading on the line as input methods show it, with each real engine: the segment
being converted reversed and the rest underlined, the reading put in at the cursor with
the rest of the line pushed along behind it, and shown whole however long.
"""

import unittest

from quorline_e2e import CTRL_O, STATUS_ROW, SessionTest
from test_conversion import ENGINES, list_position, open_candidate_list, over_engines

# The engines whose preedit the terminal and the editor draw alike (SKK's markers are of
# ambiguous width).
PLAIN = [e for e in ENGINES if not e.marks]


def over_plain_engines(check):
    def test(self):
        for engine in PLAIN:
            with self.subTest(engine=engine.name):
                check(self, engine)
    return test


SENTENCE = b"watashihanihongowohanasu"


@unittest.skipUnless(PLAIN, "no conversion engine on this machine")
class Marks(SessionTest):

    @over_plain_engines
    def test_segment_being_converted_is_reversed_and_the_rest_underlined(self, e):
        s = self.session(env=e.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(SENTENCE)
        # A reading: underlined, the cursor behind its last kana.
        s.wait_row(0, "> |わたしはにほんごをはなす|", cursor=(27, 0))
        self.assertEqual(s.marks(0), "..." + "U" * 12 + ".")
        s.send(b" ")
        s.wait_row(0, "> |私は日本語を話す|", cursor=(3, 0))
        self.assertEqual(s.marks(0), "...RRUUUUUU.")
        # The next segment: the mark and the cursor move to it.
        s.send_keys("Right")
        s.wait_until(lambda s: s.marks(0) == "...UURRRRUU." and s.cursor() == (7, 0),
                     what="the second segment marked")
        s.send(b"\r")
        s.wait_row(0, "> 私は日本語を話す")
        self.assertEqual(s.marks(0), "." * 10)

    @over_plain_engines
    def test_chosen_candidate_is_reversed_on_the_guide_line(self, e):
        s = self.session(env=e.env)
        guide = open_candidate_list(s, e)
        marks = s.marks(STATUS_ROW)
        start = marks.index("R")
        # Canna marks the chosen candidate's number, uim the candidate with its number.
        self.assertEqual(guide[start], "２")
        self.assertNotIn("R", marks[:start] + marks[start:].lstrip("R"))
        self.assertEqual(s.marks(0), "...RRRR.")
        s.send(b" ")
        s.wait_until(lambda s: list_position(s.row(STATUS_ROW))[0] == 3, what="candidate 3")
        self.assertEqual(s.row(STATUS_ROW)[s.marks(STATUS_ROW).index("R")], "３")

    @over_plain_engines
    def test_terminal_without_the_attributes_shows_the_bars_alone(self, e):
        s = self.session(env={**e.env, "TERM": "vt52"})
        s.wait_for(">")
        s.japanese_on()
        s.send(e.nihongo + b" ")
        s.wait_row(0, f"> |{e.converted}|", cursor=(3, 0))
        self.assertEqual(s.marks(0), "." * 7)
        s.send(b"\r\r")
        self.assertEqual(len(s.wait_results(1)), 1)


@unittest.skipUnless(PLAIN, "no conversion engine on this machine")
class Push(SessionTest):

    @over_plain_engines
    def test_reading_goes_in_at_the_cursor_and_pushes_the_rest_along(self, e):
        s = self.session(calls=["quorline('> ', 'abcdef')"], env=e.env)
        s.wait_row(0, "> abcdef", cursor=(8, 0))
        s.send_keys("Home", "Right", "Right", "Right")
        s.japanese_on()
        s.send(b"ka")
        s.wait_row(0, "> abc|か|def", cursor=(8, 0))
        self.assertEqual(s.marks(0), "......U....")
        s.send(b"\r")
        s.wait_row(0, "> abcかdef", cursor=(7, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"abc\x82\xa9def"])

    @over_plain_engines
    def test_overwrite_setting_keeps_the_reading_over_the_line(self, e):
        s = self.session(calls=["quorline('> ', 'abcdef')"],
                         env={**e.env, "QUORLINE_PREEDIT": "overwrite"})
        s.wait_row(0, "> abcdef", cursor=(8, 0))
        s.send_keys("Home", "Right", "Right", "Right")
        s.japanese_on()
        s.send(b"ka")
        s.wait_row(0, "> abc|か|", cursor=(9, 0))
        s.send(b"\r")
        s.wait_row(0, "> abcかdef", cursor=(7, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"abc\x82\xa9def"])

    @over_plain_engines
    def test_push_across_row_ends(self, e):
        s = self.session(calls=["quorline('> ', copies('x', 30))"], env=e.env, size=(20, 10))
        s.wait_row(1, "x" * 12)
        s.send_keys("Home", *["Right"] * 10)
        s.japanese_on()
        s.send(e.nihongo)
        # ご does not fit in the first row's last column and starts the next row.
        s.wait_row(0, "> " + "x" * 10 + "|にほん", cursor=(2, 1))
        s.wait_row(1, "ご|" + "x" * 17)
        s.wait_row(2, "xxx")
        s.send_keys(*["BSpace"] * 4)
        s.wait_row(0, "> " + "x" * 18, cursor=(12, 0))
        s.wait_row(1, "x" * 12)
        self.assertEqual(s.row(2), "")
        s.send(b"ka\r\r")
        self.assertEqual(s.wait_results(1), [b"x" * 10 + b"\x82\xa9" + b"x" * 20])

    @over_plain_engines
    def test_push_in_a_line_taller_than_the_screen(self, e):
        s = self.session(calls=["quorline('> ', copies('0123456789', 15))"], env=e.env,
                         size=(20, 5))
        s.wait_for("0123")
        s.send_keys("Home", *["Right"] * 58)
        s.japanese_on()
        s.send(b"kana")
        # The cursor's row: the reading at column 0 (58 + 2 is a row's end), the line behind.
        s.wait_until(lambda s: s.row(s.cursor()[1]).startswith("|かな|"),
                     what="the reading in the middle of the tall line")
        self.assertEqual(s.row(s.cursor()[1]), "|かな|" + "89012345678901")
        s.send(b"\r\r")
        digits = b"0123456789" * 15
        self.assertEqual(s.wait_results(1), [digits[:58] + "かな".encode("cp932") + digits[58:]])


@unittest.skipUnless(PLAIN, "no conversion engine on this machine")
class LongReading(SessionTest):

    @over_plain_engines
    def test_long_reading_is_shown_whole(self, e):
        s = self.session(env=e.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"a" * 200)
        s.wait_until(lambda s: "".join(s.screen()[:STATUS_ROW]).count("あ") == 200 and
                     s.screen()[5].endswith("|"), what="200 あ between the bars")
        s.send(b"\r\r")
        self.assertEqual(s.wait_results(1), ["あ".encode("cp932") * 200])


if __name__ == "__main__":
    unittest.main()
