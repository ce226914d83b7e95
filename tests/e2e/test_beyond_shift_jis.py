"""Characters Shift_JIS lacks (é, ü, ß, emoji, Hangul, kanji beyond JIS X 0208): with
QUORLINE_CODESET=locale every one is kept, typed, pasted, as initial text, prompt, history,
history file and file name, one character for each key and drawn in its width; without the
setting it is refused with the bell."""

import os
import unicodedata
import unittest

from pty_driver import PtyProgram
from quorline_e2e import SessionTest, entry_directory, rexx_string
from readme_examples import readme_example

LOCALE = {"QUORLINE_CODESET": "locale"}
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"


def literal(text, codeset="utf-8"):
    """A REXX literal of text's bytes in codeset, as the program file would hold them."""
    return rexx_string(text.encode(codeset).decode("latin-1"))


def drawn(text):
    """text as the screen shows it: a character the line holds in an extra code takes two
    columns, so one drawn narrower is followed by a blank."""
    out = ""
    for c in unicodedata.normalize("NFC", text):
        out += c
        try:
            c.encode("cp932")
        except UnicodeEncodeError:
            if unicodedata.east_asian_width(c) not in "WF":
                out += " "
    return out


def columns(text):
    """Columns the line takes: a byte of Shift_JIS each, two for an extra code."""
    total = 0
    for c in unicodedata.normalize("NFC", text):
        try:
            total += len(c.encode("cp932"))
        except UnicodeEncodeError:
            total += 2
    return total


class KeptWithTheSetting(SessionTest):
    def session_in_locale(self, calls, **kwargs):
        env = dict(LOCALE, **kwargs.pop("env", {}))
        return self.session(calls=calls, env=env, **kwargs)

    def wait_line(self, s, text, row=0, prompt="> "):
        want = prompt + drawn(text)
        s.wait_until(lambda s: unicodedata.normalize("NFC", s.row(row)) == want.rstrip(),
                     what=repr(want))

    def test_typed_characters_come_back_and_each_is_one_character_for_the_keys(self):
        s = self.session_in_locale(["quorline('> ')"] * 2)
        s.wait_row(0, ">")
        typed = "café ü ß ñ 😀 한 𠮷"
        s.send(typed)
        self.wait_line(s, typed)
        self.assertEqual(s.cursor(), (2 + columns(typed), 0))
        # Left four times goes back over 𠮷, a blank, 한 and a blank; Backspace deletes 😀,
        # Ctrl-_ brings it back, Backspace twice deletes it and the blank before it.
        s.send("\x1b[D" * 4 + "\x08")
        self.wait_line(s, "café ü ß ñ  한 𠮷")
        self.assertEqual(s.cursor(), (2 + columns("café ü ß ñ "), 0))
        s.send("\x1f")
        self.wait_line(s, typed)
        s.send("\x08\x08")
        self.wait_line(s, "café ü ß ñ 한 𠮷")
        # Ctrl-T swaps the characters around the cursor, ñ and the blank.
        s.send("\x14")
        self.wait_line(s, "café ü ß  ñ한 𠮷")
        s.send("\r")
        self.assertEqual(s.wait_results(1), ["café ü ß  ñ한 𠮷".encode()])
        # Word moves and Alt-Backspace take the letters as letters of the word.
        s.wait_row(1, ">")
        s.send("über straße\x1b\x7f")
        self.wait_line(s, "über ", row=1)
        s.send("\r")
        self.assertEqual(s.wait_results(2)[1], "über ".encode())

    def test_a_paste_and_a_letter_with_combining_marks(self):
        s = self.session_in_locale(["quorline('> ')"] * 3)
        s.wait_row(0, ">")
        decomposed = unicodedata.normalize("NFD", "café über")
        s.send(PASTE_START + decomposed.encode() + PASTE_END)
        self.wait_line(s, "café über")
        # e and its acute are one character: one Left, one Backspace take both.
        s.send("\x1b[H\x1b[C\x1b[C\x1b[C\x1b[C\x08")
        self.wait_line(s, "caf über")
        s.send("\r")
        self.assertEqual(s.wait_results(1), [unicodedata.normalize("NFD", "caf über").encode()])
        # Without paste marks (typed ahead): the same.
        s.wait_row(1, ">")
        s.send(decomposed.encode())
        self.wait_line(s, "café über", row=1)
        s.send("\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x08\r")
        self.assertEqual(s.wait_results(2)[1], unicodedata.normalize("NFD", "caf über").encode())
        # A mark typed on its own once its letter is in the line joins it: drawn on it,
        # taken whole by Backspace, and Ctrl-_ gives the letter with it back; a mark with
        # no letter before it is drawn on a blank of its own.
        s.wait_row(2, ">")
        s.send("xe")
        s.wait_row(2, "> xe")
        s.send("\u0301")
        self.wait_line(s, "xé", row=2)
        self.assertEqual(s.cursor(), (2 + columns("xé"), 2))
        s.send("y\x1b[D\x1b[D")
        s.wait_until(lambda s: s.cursor() == (3, 2), what="the cursor before é")
        s.send("\x1b[C\x08")
        self.wait_line(s, "xy", row=2)
        s.send("\x1f")
        self.wait_line(s, "xéy", row=2)
        s.send("\x01\u0301")
        self.wait_line(s, "xéy", row=2, prompt=">  \u0301 ")
        s.send("\r")
        self.assertEqual(s.wait_results(3)[2], "\u0301xe\u0301y".encode())

    def test_initial_text_prompt_history_and_search(self):
        s = self.session_in_locale([f"quorline({literal('😀> ')}, {literal('über 😀')})",
                                    "quorline('> ')", "quorline('> ')"])
        s.wait_until(lambda s: s.row(0) == "😀> " + drawn("über 😀"), what="the initial text")
        s.send("\r")
        self.assertEqual(s.wait_results(1), ["über 😀".encode()])
        s.wait_row(1, ">")
        s.send_keys("Up")
        self.wait_line(s, "über 😀", row=1)
        s.send("\x15ß\r")  # Ctrl-U, then a new entry
        self.assertEqual(s.wait_results(2)[1], "ß".encode())
        s.wait_row(2, ">")
        s.send("\x12ü")  # Ctrl-R for ü finds the older entry
        s.wait_until(lambda s: drawn("über 😀") in s.row(2), what="the search")
        s.send("\r")
        self.assertEqual(s.wait_results(3)[2], "über 😀".encode())

    def test_the_history_file_keeps_them_across_programs(self):
        directory = entry_directory(self, [])
        history = os.path.join(directory, b"history").decode()
        env = {"QUORLINE_HISTORY": history}
        first = self.session_in_locale(["quorline('> ')"], env=env)
        first.wait_row(0, ">")
        entry = "über 😀 한글 " + unicodedata.normalize("NFD", "é")
        first.send(entry)
        first.send("\r")
        self.assertEqual(first.wait_results(1), [entry.encode()])
        self.assertEqual(first.wait_exit(), 0)
        with open(history, "rb") as f:
            self.assertEqual(f.read(), entry.encode() + b"\n")  # text as it is, no escapes
        second = self.session_in_locale(["quorline('> ')"], env=env)
        second.wait_row(0, ">")
        second.send_keys("Up")
        self.wait_line(second, entry)
        second.send("\x08!\r")  # the letter and its mark go as one
        self.assertEqual(second.wait_results(1), [entry[:-2].encode() + b"!"])

    def test_completion_of_names_with_them(self):
        names = ["café.txt", "über/", unicodedata.normalize("NFD", "crème"), "😀.md"]
        directory = entry_directory(self, [n.encode() for n in names])
        script = ("call directory value('COMPLETION_DIR', , 'ENVIRONMENT')\n"
                  "do 4\n    call record quorline('> ')\nend\n")
        s = self.session(script=script, env=dict(LOCALE, COMPLETION_DIR=directory.decode()))
        for row, (typed, line) in enumerate([("caf", "café.txt"), ("üb", "über/"),
                                             ("cr", names[2]), ("\U0001F600", "😀.md")]):
            s.wait_row(row, ">")
            s.send(typed + "\t")
            self.wait_line(s, line, row=row)
            s.send("\r")
            self.assertEqual(s.wait_results(row + 1)[row], line.encode())

    def test_the_listing_shows_them(self):
        directory = entry_directory(self, [n.encode() for n in ("café.txt", "cafés/", "caf1")])
        script = ("call directory value('COMPLETION_DIR', , 'ENVIRONMENT')\n"
                  "call record quorline('> ')\n")
        s = self.session(script=script, env=dict(LOCALE, COMPLETION_DIR=directory.decode()))
        s.wait_row(0, ">")
        s.send("caf\t\t")
        s.wait_until(lambda s: any("cafés/" in r.replace(" ", "") for r in s.screen()),
                     what="the listing")
        listing = " ".join(s.screen()[1:3]).replace(" ", "")
        for name in ("café.txt", "cafés/", "caf1"):
            self.assertIn(name, listing)
        s.send("\r")
        self.assertEqual(s.wait_results(1), [b"caf"])

    def test_the_readme_example_as_printed(self):
        s = self.session(program=readme_example("The line in the locale's encoding"))
        self.wait_line(s, "über 😀")
        s.send(" ß\r")
        s.wait_for("you typed über 😀 ß, 13 bytes")
        self.assertEqual(s.wait_exit(), 0)

    def test_euc_jp_keeps_its_jis_x_0212_characters(self):
        kou, breve = "丂", "˘"  # JIS X 0212 only: three bytes, 8F first
        calls = [f"quorline('> ', {literal(kou + 'a', 'euc_jp')})"]
        with PtyProgram(calls=calls, lang="ja_JP.eucJP", env=LOCALE) as p:
            p.expect(kou.encode("euc_jp"))
            p.send(breve.encode("euc_jp") + b"\x02\x02\x02\x06")  # Ctrl-B over all three, Ctrl-F
            p.send("ü".encode("euc_jp") + b"\r")
            self.assertEqual(p.wait_exit(), 0)
            self.assertEqual(p.results(), [(kou + "üa" + breve).encode("euc_jp")])


class RefusedWithoutTheSetting(unittest.TestCase):
    def test_a_character_shift_jis_lacks_rings_the_bell_and_nothing_else_changes(self):
        with PtyProgram(calls=["quorline('> ')"]) as p:
            start = p.expect(b"> ")
            p.send("aé".encode())
            p.expect(b"\a", start)
            p.send(PASTE_START + "b😀c".encode() + PASTE_END + b"\r")
            self.assertEqual(p.wait_exit(), 0)
            self.assertEqual(p.results(), [b"abc"])
            self.assertEqual(p.output[start:].count(b"\a"), 2)

    def test_quorline_bell_none_keeps_it_quiet(self):
        with PtyProgram(calls=["quorline('> ')"], env={"QUORLINE_BELL": "none"}) as p:
            start = p.expect(b"> ")
            p.send("éx\r".encode())
            self.assertEqual(p.wait_exit(), 0)
            self.assertEqual(p.results(), [b"x"])
            self.assertNotIn(b"\a", p.output[start:])


if __name__ == "__main__":
    unittest.main()
