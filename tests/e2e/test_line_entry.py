"""quorline in regina on a real terminal: typing, keys, results, history."""

import time
import unittest

from quorline_e2e import SessionTest, rexx_string, run_piped

ESC_DELAY_ENV = {"QUORLINE_ESC_DELAY": "50"}
# The default key table alone, as QUORLINE_KEYS=basic keeps it.
BASIC_KEYS_ENV = dict(ESC_DELAY_ENV, QUORLINE_KEYS="basic")

# Each case: keys as a list of bytes (exact terminal input) or tmux key names (str),
# then the line returned. Every line starts from the initial text "abc"; Enter follows
# unless the keys accept the line themselves. The sequences are those of xterm (normal
# and application cursor mode, modifier forms), the VT220 and the Linux console.
ACCEPTS = (b"\n", b"\x1bOM")
KEY_CASES = [
    ("home tmux", ["Home", b"X"], b"Xabc"),
    ("home csi", [b"\x1b[H", b"X"], b"Xabc"),
    ("home vt", [b"\x1b[1~", b"X"], b"Xabc"),
    ("home ss3", [b"\x1bOH", b"X"], b"Xabc"),
    ("end", [b"\x01", "End", b"Y"], b"abcY"),
    ("end csi", [b"\x01", b"\x1b[F", b"Y"], b"abcY"),
    ("end ss3", [b"\x01", b"\x1bOF", b"Y"], b"abcY"),
    ("end vt", [b"\x01", b"\x1b[4~", b"Y"], b"abcY"),
    ("left right", ["Left", "Left", b"X", "Right", b"Y"], b"aXbYc"),
    ("left right csi", [b"\x1b[D\x1b[DX\x1b[CY"], b"aXbYc"),
    ("left right ss3", [b"\x1bOD", b"X", b"\x1bOC", b"Y"], b"abXcY"),
    ("delete", ["Home", "DC"], b"bc"),
    ("delete csi", [b"\x1b[D", b"\x1b[3~"], b"ab"),
    ("backspace", ["BSpace"], b"ab"),
    ("ctrl-h", [b"\x08\x08"], b"a"),
    ("ctrl-a ctrl-e", [b"\x01Z\x05W"], b"ZabcW"),
    ("ctrl-b ctrl-f", [b"\x02\x02X\x06Y"], b"aXbYc"),
    ("ctrl-d", [b"\x01\x04"], b"bc"),
    ("ctrl-k", [b"\x02\x02\x0b"], b"a"),
    ("ctrl-y without paste text", [b"\x19"], b"abc"),
    ("ctrl-insert without paste text", ["C-IC"], b"abc"),
    ("ctrl-insert vt", [b"\x1b[2;5~"], b"abc"),
    # Ctrl-C is the terminal's intr key, which ends the line (test_real_use.SignalKeys)
    ("ignored keys", [b"\x07\x0c", "IC", "PPage", "NPage", "F1", "F5"], b"abc"),
    ("ignored sequences", [b"\x1b[2~\x1b[5~\x1b[6~\x1bOP\x1b[15~\x1b[24~\x1b[Z"], b"abc"),
    ("linux console function keys", [b"\x1b[[A\x1b[[E"], b"abc"),
    ("modifier forms ignored", [b"\x1b[1;5D\x1b[1;5C\x1b[1;2A\x1b[3;5~\x1bx"], b"abc"),
    ("unknown sequences swallowed", [b"\x1b[99~\x1b[?1;2c\x1b[1;2;3;4z", b"Q"], b"abcQ"),
    ("ctrl-j accepts", [b"J\n"], b"abcJ"),
    ("keypad enter accepts", [b"K\x1bOM"], b"abcK"),
]

# The keys beyond the default table, in the default set. Each line is a new call, so a
# yank finds what the kill before it kept, in this call or an earlier one.
EXTRA_KEY_CASES = [
    ("alt-b alt-f", [b"\x1bbX\x1bfY"], b"XabcY"),
    ("ctrl-left ctrl-right", [b"\x1b[1;5DX\x1b[1;5CY"], b"XabcY"),
    ("ctrl-u then ctrl-y", [b"\x02\x15\x05\x19"], b"cab"),
    ("ctrl-w", [b" de\x17x"], b"abc x"),
    ("alt-backspace", [b"-de\x1b\x7f"], b"abc-"),
    ("alt-d", [b"\x01\x1bdz"], b"z"),
    ("ctrl-t", [b"\x02\x14"], b"acb"),
    ("ctrl-t at the end", [b"\x14"], b"acb"),
    ("ctrl-underscore", [b"de\x01\x0b\x1f\x1f"], b"abc"),
    ("ctrl-x ctrl-u", [b"\x17\x18\x15"], b"abc"),
    ("ctrl-y alt-y", [b"\x17x\x17\x19\x1by"], b"abc"),
]


class Typing(SessionTest):
    lang = "ja_JP.UTF-8"

    def test_typed_line_is_returned_and_next_prompt_starts_on_a_new_row(self):
        s = self.session(lang=self.lang)
        s.wait_for("> ")
        s.send(b"hello")
        s.wait_for("> hello")
        self.assertEqual(s.cursor(), (7, 0))
        s.send(b"\r")
        s.wait_until(lambda s: s.row(1) == ">", what="second prompt")
        self.assertEqual(s.cursor(), (2, 1))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"hello", b""])
        self.assertEqual(s.stty_after(), s.stty_before())

    def test_prompt_and_initial_text_with_their_omitted_forms(self):
        calls = ["quorline('P> ', 'init')", "quorline(, 'abc')", "quorline()", "quorline('')",
                 "quorline('Q> ')"]
        s = self.session(lang=self.lang, calls=calls)
        expected_rows = [("P> init", 7), ("abc", 3), ("", 0), ("", 0), ("Q> ", 3)]
        for row, (text, column) in enumerate(expected_rows):
            s.wait_until(lambda s: s.cursor() == (column, row) and s.row(row) == text.rstrip(),
                         what=f"row {row} {text!r}")
            s.send(b"z\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"initz", b"abcz", b"z", b"z", b"z"])

    def test_output_written_before_the_call_comes_first(self):
        script = ("say 'first line'\n"
                  "call charout , 'partial '\n"
                  "call record quorline('> ')\n"
                  "say 'after'\n")
        s = self.session(lang=self.lang, script=script)
        s.wait_for("partial > ")
        self.assertEqual(s.row(0), "first line")
        s.send(b"x\r")
        s.wait_for("after")
        self.assertEqual(s.screen()[:3], ["first line", "partial > x", "after"])

    def test_every_default_key_as_the_terminal_sends_it(self):
        self.check_all_keys(KEY_CASES, BASIC_KEYS_ENV)

    def test_every_extra_key_as_the_terminal_sends_it(self):
        self.check_all_keys(EXTRA_KEY_CASES, ESC_DELAY_ENV)

    def check_all_keys(self, cases, env):
        per_screen = 20  # lines before the screen would scroll
        for first in range(0, len(cases), per_screen):
            self.check_keys(cases[first:first + per_screen], env)

    def check_keys(self, cases, env):
        calls = ["quorline('> ', 'abc')"] * len(cases)
        s = self.session(lang=self.lang, calls=calls, env=env)
        for index, (name, keys, expected) in enumerate(cases):
            s.wait_until(lambda s: s.cursor() == (5, index), what=f"line {index}")
            for key in keys:
                if isinstance(key, bytes):
                    s.send(key)
                else:
                    s.send_keys(key)
            if not (isinstance(keys[-1], bytes) and keys[-1].endswith(ACCEPTS)):
                s.send(b"\r")
            results = s.wait_results(index + 1)
            self.assertEqual(results[index], expected, name)
            # The screen shows what was returned.
            self.assertEqual(s.row(index), "> " + expected.decode())

    def test_escape_cancels_and_ends_the_row(self):
        s = self.session(lang=self.lang, calls=["quorline('> ')", "quorline('2> ')"],
                         env=ESC_DELAY_ENV)
        s.wait_for("> ")
        s.send(b"abc")
        s.wait_for("> abc")
        s.send_keys("Escape")
        s.wait_for("2> ")
        self.assertEqual(s.cursor(), (3, 1))
        s.send(b"x\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"", b"x"])
        self.assertEqual(s.row(0), "> abc")
        self.assertEqual(s.stty_after(), s.stty_before())

    def test_kill_buffer_carries_over_between_calls(self):
        s = self.session(lang=self.lang, env=ESC_DELAY_ENV,
                         calls=["quorline('> ', 'keep this')", "quorline('2> ', 'x')"])
        s.wait_for("> keep this")
        s.send(b"\x17\x17")  # Ctrl-W twice: one kill of both words
        s.wait_row(0, ">", cursor=(2, 0))
        s.send(b"\r")
        s.wait_row(1, "2> x", cursor=(4, 1))
        s.send(b"\x01\x19")  # Ctrl-A, Ctrl-Y
        s.wait_row(1, "2> keep thisx", cursor=(12, 1))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"", b"keep thisx"])

    def test_ctrl_l_draws_prompt_and_line_on_a_clear_screen(self):
        # A line longer than a row: both of its rows come back at the top.
        script = ("do i = 1 to 3; say 'line' i; end\n"
                  "call record quorline('> ', copies('x', 90)'abc')\n")
        s = self.session(lang=self.lang, script=script)
        s.wait_row(4, "x" * 12 + "abc", cursor=(15, 4))
        s.send(b"\x02\x0c")  # Ctrl-B, Ctrl-L
        s.wait_row(1, "x" * 12 + "abc", cursor=(14, 1))
        self.assertEqual(s.row(0), "> " + "x" * 78)
        self.assertEqual(s.screen()[2:], [""] * 23)
        s.send(b"\x01Y\x05\x02X\r")  # the line is followed from its new place
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"Y" + b"x" * 90 + b"abXc"])
        self.assertEqual(s.screen()[:2], ["> Y" + "x" * 77, "x" * 13 + "abXc"])

    def test_history_carries_over_between_calls(self):
        s = self.session(lang=self.lang, calls=["quorline('> ')"] * 5)

        def next_prompt(row):
            # Keys typed before the call has the terminal would be echoed by it.
            s.wait_until(lambda s: s.row(row) == ">", what=f"prompt on row {row}")

        s.wait_for("> ")
        s.send(b"first\r")
        next_prompt(1)
        s.send(b"second\r")
        next_prompt(2)
        s.send_keys("Up", "Up")
        s.wait_until(lambda s: s.row(2) == "> first", what="first recalled")
        s.send(b"\r")
        next_prompt(3)
        s.send(b"\x10\x10\x0e")  # Ctrl-P twice, Ctrl-N: the newer one
        s.wait_until(lambda s: s.row(3) == "> first", what="Ctrl-N")
        s.send(b"\r")
        next_prompt(4)
        s.send(b"\x1bOA\x1b[A\x1b[A")  # Up three times (both cursor modes)
        s.wait_until(lambda s: s.row(4) == "> second", what="third Up")
        s.send(b"\x1bOB")  # Down
        s.wait_until(lambda s: s.row(4) == "> first", what="Down")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"first", b"second", b"first", b"first", b"first"])

    def test_lines_of_255_and_256_bytes(self):
        s = self.session(lang=self.lang, calls=["quorline('> ')", "quorline('> ')"])
        for n in (255, 256):
            # Typed only once the program reads: the terminal would echo it otherwise.
            s.wait_until(lambda s: s.cursor() == (2, 0 if n == 255 else 4),
                         what=f"prompt for {n}")
            s.send(b"q" * (n - 1) + b"r")
            s.send(b"\r")
            s.wait_results(1 if n == 255 else 2)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"q" * 254 + b"r", b"q" * 255 + b"r"])
        rows = s.screen()
        self.assertEqual("".join(rows[0:4]), "> " + "q" * 254 + "r")
        self.assertEqual("".join(rows[4:8]), "> " + "q" * 255 + "r")

    def test_long_line_edited_at_start_and_end(self):
        line = bytes(ord("a") + i % 26 for i in range(1000))
        s = self.session(lang=self.lang, calls=["quorline('> ')"])
        s.wait_for("> ")
        s.send(line)
        s.wait_until(lambda s: s.cursor() == ((2 + 1000) % 80, (2 + 1000) // 80),
                     what="end of pasted line")
        s.send_keys("Home")
        s.send(b"S")
        s.wait_until(lambda s: s.cursor() == (3, 0), what="cursor after S")
        self.assertEqual("".join(s.screen()[:13]), "> S" + line.decode())
        s.send_keys("End")
        s.send(b"E")
        s.wait_until(lambda s: s.cursor() == ((2 + 1002) % 80, (2 + 1002) // 80),
                     what="cursor after E")
        self.assertEqual("".join(s.screen()[:13]), "> S" + line.decode() + "E")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"S" + line + b"E"])


class TypingShiftJis(Typing):
    """The same in a Shift_JIS locale (tmux draws only its ASCII, which is all we check)."""

    lang = "ja_JP.SJIS"


class TypingEucJp(Typing):
    lang = "ja_JP.eucJP"


class EscapeDelay(SessionTest):
    def test_esc_delay_is_taken_from_the_environment(self):
        # x comes 300 ms after Esc: past the default wait, a cancel and then x on the
        # next line; within a wait of 2 s, Alt-x, which does nothing. Another x ends both.
        for env, results in (({}, [b"", b"xx"]), ({"QUORLINE_ESC_DELAY": "2000"}, [b"abx"])):
            with self.subTest(env=env):
                calls = ["quorline('> ', 'ab')", "quorline('2> ')"][:len(results)]
                s = self.session(calls=calls, env=env)
                s.wait_for("> ab")
                s.send(b"\x1b")
                time.sleep(0.3)
                s.send(b"x")
                if len(results) == 2:
                    s.wait_for("2> x")
                s.send(b"x\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), results)

class Japanese(SessionTest):
    def test_utf8_typed_and_edited_comes_back_as_shift_jis(self):
        s = self.session(lang="ja_JP.UTF-8", calls=["quorline('> ')"])
        s.wait_for("> ")
        s.send("日本語")
        s.wait_for("> 日本語")
        self.assertEqual(s.cursor(), (8, 0))
        s.send_keys("Left", "BSpace")
        s.wait_for("> 日語")
        self.assertEqual(s.cursor(), (4, 0))
        s.send("は")
        s.wait_for("> 日は語")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["日は語".encode("shift_jis")])

    def test_wide_character_at_the_end_of_a_row_edited(self):
        # 日 does not fit in the last column: the terminal moves it to the next row and
        # leaves a blank that the cursor movements must step over.
        s = self.session(lang="ja_JP.UTF-8", calls=["quorline('> ')"])
        s.wait_for("> ")
        s.send(b"a" * 77 + "日本".encode())
        s.wait_until(lambda s: s.row(1) == "日本", what="wrapped characters")
        s.send_keys("Left", "BSpace")
        s.wait_until(lambda s: s.row(1) == "本", what="日 deleted")
        s.send(b"x")
        s.wait_until(lambda s: s.row(0) == "> " + "a" * 77 + "x", what="x in the last column")
        self.assertEqual(s.row(1), "本")
        s.send_keys("End")
        s.send("語")
        s.wait_for("本語")
        self.assertEqual(s.cursor(), (4, 1))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [("a" * 77 + "x本語").encode("shift_jis")])

    def test_bytes_of_a_japanese_codeset_come_back_as_shift_jis(self):
        # tmux draws only UTF-8, so only the results are checked here.
        for lang, codeset in (("ja_JP.SJIS", "shift_jis"), ("ja_JP.eucJP", "euc_jp")):
            with self.subTest(lang=lang):
                s = self.session(lang=lang, calls=["quorline('> ')"])
                s.wait_for("> ")
                s.send("日本語".encode(codeset))
                s.send_keys("Left", "BSpace")
                s.send("ｱ".encode(codeset))
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), ["日ｱ語".encode("shift_jis")])

    def test_initial_text_in_shift_jis_is_shown(self):
        initial = "かな".encode("shift_jis").decode("latin-1")
        s = self.session(lang="ja_JP.UTF-8",
                         calls=[f"quorline('> ', {rexx_string(initial)})"])
        s.wait_for("> かな")
        self.assertEqual(s.cursor(), (6, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), ["かな".encode("shift_jis")])


    def test_narrow_glyphs_and_control_bytes_keep_one_column_per_byte(self):
        # Greek takes two Shift_JIS bytes but one column here (padded with a space); an
        # escape byte in the text shows as a placeholder and comes back unchanged.
        initial = ("α".encode("shift_jis") + b"\x1b[2J" + "β".encode("shift_jis"))
        s = self.session(lang="ja_JP.UTF-8",
                         calls=[f"quorline('> ', '{initial.hex()}'x)"])
        s.wait_for("> α ?[2Jβ")
        self.assertEqual(s.cursor(), (10, 0))
        s.send_keys("Home", "Right", "DC")  # the escape byte
        s.wait_for("> α [2Jβ")
        self.assertEqual(s.cursor(), (4, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [initial.replace(b"\x1b", b"")])

    def test_characters_without_shift_jis_form_give_no_key(self):
        s = self.session(lang="ja_JP.UTF-8", calls=["quorline('> ')"])
        s.wait_for("> ")
        s.send("a😀€b".encode() + b"\xff\xc3c")  # no Shift_JIS form; invalid UTF-8
        s.wait_for("> abc")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abc"])

class Pipes(unittest.TestCase):
    def test_line_from_a_pipe_is_returned(self):
        for lang in ("ja_JP.UTF-8", "ja_JP.SJIS"):
            with self.subTest(lang=lang):
                rc, out, results, _ = run_piped(b"abc\n", calls=["quorline()"], lang=lang)
                self.assertEqual(rc, 0)
                self.assertEqual(results, [b"abc"])
                self.assertEqual(out, b"@@END@@\n", "nothing of the line is written")

    def test_end_of_input_fails_the_call_so_a_loop_ends(self):
        script = ("signal on syntax name done\n"
                  "do forever\n"
                  "    call record quorline('> ')\n"
                  "end\n"
                  "done:\n"
                  "    call record_failure rc\n"
                  "    exit 0\n")
        rc, _, results, failures = run_piped(b"a\nb\n", script=script)
        self.assertEqual(rc, 0)
        self.assertEqual(results, [b"a", b"b", None])
        self.assertEqual(failures, [40])

    def test_empty_input_ends_at_once(self):
        rc, _, results, failures = run_piped(b"", calls=["quorline('> ')"])
        self.assertEqual(results, [None])
        self.assertEqual(failures, [40])


if __name__ == "__main__":
    unittest.main()
