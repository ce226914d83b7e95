"""QUORLINE_CODESET=locale: a program whose own text is in the locale's encoding gets the
line in that encoding, and hands its prompt and initial text over in it."""

import unittest

import pyte

from pty_driver import PtyProgram
from quorline_e2e import SessionTest, rexx_string, run_piped

LOCALE = {"QUORLINE_CODESET": "locale"}


def literal(text, codeset):
    """A REXX literal of text's bytes in codeset, as the program file would hold them."""
    return rexx_string(text.encode(codeset).decode("latin-1"))


def screen_of(output, codeset):
    screen = pyte.Screen(80, 25)
    pyte.Stream(screen).feed(output.decode(codeset, "replace"))
    return [row.rstrip() for row in screen.display]


class InTheLocalesEncoding(SessionTest):
    def test_program_compares_and_says_the_line_in_its_own_encoding(self):
        # The program's literals are UTF-8, as a program written on this system is.
        script = (f"answer = quorline({literal('答えは？ ', 'utf-8')}, {literal('は', 'utf-8')})\n"
                  "call record answer\n"
                  f"if answer = {literal('はい', 'utf-8')} then say 'YES'\n"
                  "say 'you said' answer\n")
        s = self.session(script=script, env=LOCALE)
        s.wait_row(0, "答えは？ は", cursor=(11, 0))
        s.send("い\r")
        s.wait_for("you said はい")
        self.assertEqual(s.screen()[:3], ["答えは？ はい", "YES", "you said はい"])
        self.assertEqual(s.results(), ["はい".encode()])

    def test_each_japanese_locale(self):
        # tmux draws UTF-8 only: the screen is read from the bytes in the locale's codeset.
        for lang, codeset in (("ja_JP.UTF-8", "utf-8"), ("ja_JP.eucJP", "euc_jp"),
                              ("ja_JP.SJIS", "shift_jis")):
            with self.subTest(lang=lang):
                calls = [f"quorline({literal('名前> ', codeset)}, {literal('山田ｱ', codeset)})"]
                with PtyProgram(calls=calls, lang=lang, env=LOCALE) as p:
                    p.expect("山田ｱ".encode(codeset))
                    p.send("太郎\x02\x02\x08".encode(codeset))  # back over 太郎, delete ｱ
                    p.send(b"\r")
                    self.assertEqual(p.wait_exit(), 0)
                    self.assertEqual(p.results(), ["山田太郎".encode(codeset)])
                    self.assertEqual(screen_of(p.output, codeset)[0], "名前> 山田太郎")

    def test_a_line_the_locale_cannot_encode_fails_and_stays_in_the_history(self):
        # Shift_JIS 日本語 from the first call (the default) is recalled in the C locale,
        # whose ASCII has no form for it: the call fails rather than return less.
        script = ("call record quorline('1> ', x2c('93FA967B8CEA'))\n"
                  "call value 'QUORLINE_CODESET', 'locale', 'ENVIRONMENT'\n"
                  "call try '2> '\n"
                  "call try '3> '\n"
                  "exit 0\n"
                  "try: procedure\n"
                  "    signal on syntax name tryFailed\n"
                  "    call record quorline(arg(1))\n"
                  "    return\n"
                  "tryFailed:\n"
                  "    call record_failure rc\n"
                  "    say 'call failed'\n"
                  "    return\n")
        s = self.session(script=script, lang="C")
        s.wait_row(0, "1> ??????")
        s.send(b"\r")
        s.wait_row(1, "2>")
        s.send_keys("Up")
        s.wait_row(1, "2> ??????")
        s.send(b"\r")
        s.wait_row(2, "call failed")
        s.send_keys("Up")
        s.wait_row(3, "3> ??????")  # the failed line is there to edit
        s.send(b"\x08\x08\x08ok\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["日本語".encode("shift_jis"), None, b"ok"])
        self.assertEqual(s.failures(), [40])
        self.assertEqual(s.row(3), "3> ok")

    def test_a_prompt_or_initial_text_not_in_the_locale_fails_before_anything_is_shown(self):
        cases = [
            ("ja_JP.UTF-8", "quorline('> ', x2c('93FA'))"),        # Shift_JIS, not UTF-8
            ("ja_JP.UTF-8", "quorline('> ', 'ok' x2c('F09F98'))"),  # cut short
            ("C", f"quorline('> ', {literal('日本', 'utf-8')})"),  # not ASCII
            # In the Shift_JIS locale: no character, a lone lead byte, a bad trail byte.
            ("ja_JP.SJIS", "quorline('> ', x2c('FF'))"),
            ("ja_JP.SJIS", "quorline(x2c('82'), 'ok')"),
            ("ja_JP.SJIS", "quorline('> ', x2c('8120'))"),
        ]
        for lang, call in cases:
            with self.subTest(call=call, lang=lang):
                s = self.session(calls=[call, "quorline('next> ')"], lang=lang, env=LOCALE)
                s.wait_for("@@FAILED@@")
                self.assertEqual(s.failures(), [40])
                self.assertEqual(s.screen()[0], "@@FAILED@@")

    def test_piped_lines_come_back_as_they_were_read(self):
        # Even a character with no Shift_JIS form, which the default gives as the geta mark.
        data = "😀 日本\n".encode() + b"caf\xe9\n"
        rc, _, results, _ = run_piped(data, calls=["quorline('> ')"] * 2, env=LOCALE)
        self.assertEqual(rc, 0)
        self.assertEqual(results, ["😀 日本".encode(), b"caf\xe9"])


if __name__ == "__main__":
    unittest.main()
