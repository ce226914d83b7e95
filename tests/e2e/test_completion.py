"""Tab completion of file names in regina on a real terminal."""

import os
import unittest

from quorline_e2e import SessionTest, entry_directory

# Reads one line in the directory named by COMPLETION_DIR, starting from the initial text
# given in hex by COMPLETION_INITIAL; a row of text stands above the prompt.
SCRIPT = """call directory value('COMPLETION_DIR', , 'ENVIRONMENT')
say 'text above the line'
call record quorline('> ', x2c(value('COMPLETION_INITIAL', , 'ENVIRONMENT')))
"""

PROMPT_ROW = 1


class Completion(SessionTest):
    def complete(self, entries, typed, line, shown=None, lang="ja_JP.UTF-8", home=None,
                 initial=b"", check=None):
        """Types into a line in a directory of entries, presses Tab, and checks the line
        returned; shown is the row expected after the prompt (None: not checked) and the
        cursor must stand at its end; check(session) runs before Enter."""
        directory = entry_directory(self, entries)
        env = {"COMPLETION_DIR": directory.decode(), "COMPLETION_INITIAL": initial.hex()}
        if home is not None:
            env["HOME"] = os.path.join(directory, home).decode()
        s = self.session(script=SCRIPT, lang=lang, env=env)
        if lang.upper().endswith("UTF-8"):
            start = 2 + len(initial.decode("shift_jis"))  # wide characters take two columns
            s.wait_until(lambda s: s.cursor() == (start, PROMPT_ROW), what="the prompt")
        else:  # the tmux pane draws UTF-8 only: just wait for the prompt
            s.wait_until(lambda s: s.row(PROMPT_ROW).startswith(">"), what="the prompt")
        s.send(typed)
        s.send(b"\t")
        if shown is not None:
            expected = "> " + shown
            width = 2 + len(line)  # one column a byte of Shift_JIS
            s.wait_until(lambda s: s.row(PROMPT_ROW) == expected.rstrip()
                         and s.cursor() == (width, PROMPT_ROW), what=repr(expected))
        if check is not None:
            check(s)
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [line])
        self.assertEqual(s.wait_exit(), 0)
        return s

    def test_a_unique_file_is_completed(self):
        self.complete([b"mainly.c", b"other"], b"ma", b"mainly.c", "mainly.c")

    def test_a_unique_directory_gets_a_slash(self):
        self.complete([b"src/", b"other"], b"cd sr", b"cd src/", "cd src/")

    def test_an_ambiguous_prefix_completes_the_common_part(self):
        self.complete([b"report1", b"report2"], b"rep", b"report", "report")

    def test_matches_sharing_less_than_the_word_leave_it(self):
        self.complete([b"mainly.c", b"makefile"], b"ma", b"ma", "ma")

    def test_the_tilde_stands_for_home_and_stays_as_typed(self):
        self.complete([b"home/", b"home/xfile"], b"cat ~/x", b"cat ~/xfile", "cat ~/xfile",
                      home=b"home")
        self.complete([b"home/", b"home/xfile"], b"cd ~", b"cd ~/", "cd ~/", home=b"home")

    def test_a_home_directory_with_a_japanese_name(self):
        home = "日本".encode("utf-8")
        self.complete([home + b"/", home + b"/xfile"], b"cat ~/x", b"cat ~/xfile",
                      "cat ~/xfile", home=home)

    def test_a_name_stored_in_upper_case_is_taken_as_stored(self):
        self.complete([b"MAINLY.C"], b"ma", b"MAINLY.C", "MAINLY.C")

    def test_a_japanese_name_stored_in_utf8_enters_the_line_in_shift_jis(self):
        name = "日本語.txt".encode("utf-8")
        sjis = "日本語.txt".encode("shift_jis")
        self.complete([name], "日".encode("utf-8"), sjis, "日本語.txt")

    def test_a_japanese_name_on_an_euc_jp_disk(self):
        name = "日本.txt".encode("euc_jp")
        sjis = "日本.txt".encode("shift_jis")
        self.complete([name], b"", sjis, lang="ja_JP.eucJP", initial="日".encode("shift_jis"))

    def test_control_bytes_of_a_name_do_not_act_on_the_terminal(self):
        name = b"a\x1b[2Jb"

        def screen_kept(s):
            s.wait_until(lambda s: s.cursor() == (2 + len(name), PROMPT_ROW),
                         what="the completed name")
            self.assertEqual(s.row(0), "text above the line")
            self.assertTrue(s.row(PROMPT_ROW).startswith("> a"))
            self.assertTrue(s.row(PROMPT_ROW).endswith("[2Jb"))

        self.complete([name], b"a", name, check=screen_kept)

    def test_the_text_after_the_cursor_moves_right(self):
        self.complete([b"mainly.c"], b"ma rest\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D",
                      b"mainly.c rest", None)


if __name__ == "__main__":
    unittest.main()
