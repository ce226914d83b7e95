"""quorlineWords: Tab completes from the program's own words, then from file names."""

import os
import unittest

from quorline_e2e import SessionTest, entry_directory, rexx_string, run_piped
from readme_examples import readme_example

LOAD = "call RxFuncAdd 'quorlineWords', 'quorline', 'quorlineWords'\n"


def words_script(words, then="call record quorline('> ')\n"):
    lines = [f"w.0 = {len(words)}"]
    lines += [f"w.{i} = {word}" for i, word in enumerate(words, 1)]
    return LOAD + "\n".join(lines) + "\ncall quorlineWords 'w.'\n" + then


class ProgramWords(SessionTest):

    def tab(self, words, typed, shown, lang="ja_JP.UTF-8", then=None):
        s = self.session(script=words_script(words, then) if then else words_script(words),
                         lang=lang)
        s.wait_for("> ")
        s.send(typed + b"\t")
        s.wait_row(0, shown)
        return s

    def test_tab_completes_from_the_words_as_names_are_completed(self):
        words = ["'rename'", "'remove'", "'Reset'", "'list'", "x2c('93FA967B8CEA')",
                 "x2c('93FA8FED')"]
        # typed, the line after one Tab
        cases = [(b"li", "> list"),  # one match: the word as given
                 (b"LI", "> list"),  # letters without regard to case
                 (b"ren", "> rename"),
                 (b"remo", "> remove"),
                 (b"rese", "> Reset"),
                 ("日".encode(), "> 日"),  # 日本語 and 日常 share only 日
                 ("日本".encode(), "> 日本語"),
                 (b"cd li", "> cd list")]  # the word before the cursor
        for typed, shown in cases:
            with self.subTest(typed=typed):
                s = self.tab(words, typed, shown)
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), [s.text(shown[2:].encode()).encode("shift_jis")])

    def test_second_tab_lists_the_matching_words(self):
        s = self.tab(["'rename'", "'remove'", "'Reset'", "'list'"], b"re", "> re")
        s.send(b"\t")
        s.wait_row(2, "> re", cursor=(4, 2))
        self.assertEqual(s.row(1), "Reset   remove  rename")  # as ls sorts them here
        s.send(b"n\t\r")
        self.assertEqual(s.wait_results(1), [b"rename"])

    def test_file_names_when_no_word_matches_and_after_the_words_are_dropped(self):
        directory = entry_directory(self, [b"rename.txt", b"listing/"]).decode()
        words = ["'rename'", "'list'"]
        then = (f"call record quorline('> ')\ncall quorlineWords\n"
                "call record quorline('> ')\n")
        s = self.tab(words, f"{directory}/li".encode(), f"> {directory}/listing/", then=then)
        s.send(b"\r")
        s.wait_for("> ")
        s.wait_row(1, ">", cursor=(2, 1))
        s.send(b"ren\t")  # no words now: no file of that name here either
        s.send(f" {directory}/ren\t\r".encode())
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [f"{directory}/listing/".encode(),
                                       f"ren {directory}/rename.txt".encode()])

    def test_a_bad_stem_fails_the_call_and_keeps_the_words(self):
        script = LOAD + """w.0 = 1; w.1 = 'kept'
call quorlineWords 'w.'
signal on syntax name one
call quorlineWords 'v.'
one: signal on syntax name two
v.0 = 2; v.1 = 'a'
call quorlineWords 'v'
two: signal on syntax name three
v.0 = 'two'
call quorlineWords 'v.'
three: signal on syntax name four
call quorlineWords 'v.1'
four: call record rc
call record quorline('> ')
"""
        s = self.session(script=script)
        s.wait_for("> ")
        s.send(b"k\t\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"40", b"kept"])

    def test_words_in_the_locales_encoding(self):
        script = (LOAD + "w.0 = 1; w.1 = x2c('E697A5E69CACE8AA9E')\ncall quorlineWords 'w.'\n"
                  "call record quorline('> ')\n")
        s = self.session(script=script, env={"QUORLINE_CODESET": "locale"})
        s.wait_for("> ")
        s.send("日本\t\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["日本語".encode()])

    def test_readme_example(self):
        s = self.session(program=readme_example("completion words"))
        s.wait_for("files> ")
        s.send(b"l\t")
        s.wait_row(0, "files> list")
        s.send(b" a.txt\r")
        s.wait_for("command list on a.txt")
        s.send(b"re\t\t")
        s.wait_row(4, "files> re")
        self.assertEqual(s.row(3), "remove  rename")
        s.send(b"n\t")
        s.wait_row(4, "files> rename")
        s.send(b"\r")
        s.wait_for("command rename on")
        s.send(b"q\t")
        s.wait_row(6, "files> quit")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
