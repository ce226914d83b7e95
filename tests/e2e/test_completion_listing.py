"""The list of matches on a second Tab, the question before a long list, and the bell."""

import os
import subprocess
import unittest

from pty_driver import PtyProgram
from quorline_e2e import SessionTest, entry_directory

SCRIPT = """call directory value('COMPLETION_DIR', , 'ENVIRONMENT')
say 'text above the line'
call record quorline('> ')
"""
PROMPT_ROW = 1


def ls_order(directory, lang):
    """The names as ls sorts them in the locale."""
    listed = subprocess.run(["ls", "-1", directory], stdout=subprocess.PIPE, check=True,
                            env=dict(os.environ, LC_ALL=lang, LANG=lang)).stdout
    return listed.split(b"\n")[:-1]


class Listing(SessionTest):
    lang = "ja_JP.UTF-8"

    def start(self, entries, env=None):
        directory = entry_directory(self, entries)
        s = self.session(script=SCRIPT, lang=self.lang,
                         env={"COMPLETION_DIR": directory.decode(), **(env or {})})
        s.wait_until(lambda s: s.cursor() == (2, PROMPT_ROW), what="the prompt")
        return s, directory

    def test_second_tab_lists_in_columns_as_ls_sorts_then_the_line_again(self):
        names = [b"Abd", b"abc", b"b_x", "日本語.txt".encode(), b"zeta", b"ctl\x01byte",
                 b"m1", b"m2", b"m3", b"m4", b"m5", b"m6", b"m7"]
        s, directory = self.start(names + [b"dir1/"])
        s.send(b"echo  tail")
        s.send_keys(*["Left"] * 5)
        s.send(b"\t")  # nothing in common: the line stays, the bell rings
        s.send(b"\t")
        # Fourteen names, the longest ten columns: five columns of twelve, three rows,
        # filled down each column; a directory with its slash, a control byte as "?".
        shown = [n.decode("utf-8").replace("\x01", "?") + ("/" if n == b"dir1" else "")
                 for n in ls_order(directory, self.lang)]
        rows = ["".join(f"{name:<12}" for name in shown[r::3]).rstrip() for r in range(3)]
        # The wide characters take two columns a character, as their Shift_JIS bytes do.
        rows = [row.replace("日本語.txt  ", "日本語.txt") for row in rows]
        listing_top = PROMPT_ROW + 1
        s.wait_row(listing_top + 3, "> echo  tail", cursor=(7, listing_top + 3))
        self.assertEqual(s.screen()[PROMPT_ROW:listing_top + 3], ["> echo  tail"] + rows)
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"echo  tail"])

    def test_more_than_a_hundred_ask_first(self):
        s, _ = self.start([b"f%03d" % i for i in range(150)])
        s.send(b"f\t\t")
        question = "Display all 150 possibilities? (y or n)"
        s.wait_row(PROMPT_ROW + 1, question)
        s.send(b"x")  # neither: still asking
        s.send(b"n")
        s.wait_row(PROMPT_ROW + 2, "> f", cursor=(3, PROMPT_ROW + 2))
        s.send(b"\t")  # still in a row: the names found are listed, so asked for again
        s.wait_row(PROMPT_ROW + 3, question)
        s.send(b"y")
        # Names of four columns and two between: thirteen columns, twelve rows.
        listing = PROMPT_ROW + 4
        s.wait_row(listing + 12, "> f", cursor=(3, listing + 12))
        self.assertEqual(s.row(listing), "  ".join("f%03d" % (12 * c) for c in range(13)))
        self.assertEqual(s.row(listing + 11),
                         "  ".join("f%03d" % (11 + 12 * c) for c in range(12)))
        s.send(b"00\r")
        self.assertEqual(s.wait_results(1), [b"f00"])

    def test_a_paste_at_the_question_declines_and_goes_into_the_line(self):
        s, _ = self.start([b"f%03d" % i for i in range(150)])
        s.send(b"f\t\t")
        s.wait_row(PROMPT_ROW + 1, "Display all 150 possibilities? (y or n)")
        s.send(b"\x1b[200~yz\x1b[201~")
        s.wait_row(PROMPT_ROW + 2, "> fyz", cursor=(5, PROMPT_ROW + 2))
        # The paste was taken whole: the next one is its own text alone.
        s.send(b"\x1b[200~w\x1b[201~\r")
        self.assertEqual(s.wait_results(1), [b"fyzw"])

    def test_the_status_row_stays_at_the_bottom(self):
        s, _ = self.start([b"one", b"two"])
        s.japanese_on()
        s.send(b"\t\t")
        s.wait_row(PROMPT_ROW + 2, ">", cursor=(2, PROMPT_ROW + 2))
        self.assertEqual(s.row(PROMPT_ROW + 1), "one  two")
        s.wait_row(s.bottom_row, "[ あ ]")
        self.assertEqual(set(s.screen()[PROMPT_ROW + 3:s.bottom_row]), {""})

    def test_basic_keys_keep_the_tab_of_the_design(self):
        s, _ = self.start([b"one", b"two"], env={"QUORLINE_KEYS": "basic"})
        s.send(b"\t\tx\r")
        self.assertEqual(s.wait_results(1), [b"x"])
        self.assertEqual(s.screen()[PROMPT_ROW:], ["> x"] + [""] * (24 - PROMPT_ROW))


class Bell(unittest.TestCase):
    def typed(self, keys, env=None):
        """The bytes written while keys are typed in a directory of abc1, abc2 and d/."""
        directory = entry_directory(self, [b"abc1", b"abc2", b"d/"])
        script = f"call directory {directory.decode()!r}\ncall record quorline('> ')\n"
        with PtyProgram(script=script, env=env) as p:
            start = p.expect(b"> ")
            p.send(keys + b"\r")
            self.assertEqual(p.wait_exit(), 0)  # and everything it wrote read
            return p.output[start:]

    def test_a_tab_that_cannot_act_rings_the_bell(self):
        cases = [(b"zz\t", 1, "no match"), (b"ab\t", 0, "completed to abc"),
                 (b"abc\t", 1, "abc cannot complete further"),
                 (b"abc\t\t", 1, "the second Tab lists instead"),
                 (b"d\t", 0, "one directory completed"), (b"abc1\t", 1, "already whole")]
        for keys, bells, what in cases:
            with self.subTest(what):
                self.assertEqual(self.typed(keys).count(b"\a"), bells)

    def test_quorline_bell_none_silences_it(self):
        self.assertNotIn(b"\a", self.typed(b"zz\tab\t\t", env={"QUORLINE_BELL": "none"}))


if __name__ == "__main__":
    unittest.main()
