"""quorline in regina with a readline init file, and readline's keys as terminals send them."""

import os
import shutil
import tempfile
import time
import unittest

from quorline_e2e import SessionTest

ESC_DELAY_ENV = {"QUORLINE_ESC_DELAY": "50"}

# Readline's keys beyond the default table. Every line starts from the initial text
# "abc"; Enter follows. Alt is sent as Esc before the key, as xterm's metaSendsEscape and
# tmux send it.
READLINE_KEY_CASES = [
    ("ctrl-v tab", [b"\x16\t"], b"abc\t"),
    ("alt-u after ctrl-a", [b"\x01\x1bu"], b"ABC"),
    ("alt-l alt-c", [b" dEF\x01\x1bl\x1bc"], b"abc Def"),
    ("alt-t", [b" de\x1bt"], b"de abc"),
    ("ctrl-] and alt-ctrl-]", [b"abc\x01\x1dcX\x1b\x1daY"], b"YabXcabc"),
    ("ctrl-@ ctrl-x ctrl-x", [b"\x01\x00\x05\x18\x18X"], b"Xabc"),
    ("alt-r", [b"de\x17xy\x1br"], b"abc"),
    ("alt-digits", [b"\x1b3z\x1b1\x1b2\x02Q"], b"Qabczzz"),
    ("alt-minus", [b"\x1b-\x1b2\x06W"], b"aWbc"),
]

INIT_FILE = r"""# written for bash, mostly
set editing-mode emacs
set bell-style none
set colored-stats on
set show-all-if-ambiguous on
set completion-query-items 3
set mark-directories off
"\C-w": unix-filename-rubout
Control-u: kill-whole-line
"\C-t": frobnicate-word
"\ez": "macro\C-b!"
"\ej": "日本\C-bは"
"\e[5~" history-search-backward
"\C-a: broken
$if Bash
"\C-e": beginning-of-line
$endif
$if quorline
  $if term=nosuchterm
"\C-f": beginning-of-line
  $else
"\C-xe": end-of-line
  $endif
$endif
$if mode=vi
"\C-k": beginning-of-line
$endif
$include ~/more-rc
"""

MORE_RC = '"\\ex": kill-word\n'


class InitFile(SessionTest):
    lang = "ja_JP.UTF-8"

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="quorline-rc-")
        self.addCleanup(shutil.rmtree, self.home)
        with open(os.path.join(self.home, "more-rc"), "w") as f:
            f.write(MORE_RC)
        self.rc = os.path.join(self.home, "rc")
        with open(self.rc, "w") as f:
            f.write(INIT_FILE)
        # Names to complete: two directories and a file sharing "s", one directory alone.
        self.names = os.path.join(self.home, "names")
        for directory in ("sa", "sb", "only"):
            os.makedirs(os.path.join(self.names, directory))
        open(os.path.join(self.names, "sc"), "w").close()

    def run_lines(self, lines, env):
        """Each item: the bytes typed after the initial text "abc" (Enter follows)."""
        calls = ["quorline('> ', 'abc')"] * len(lines)
        s = self.session(lang=self.lang, calls=calls, env=dict(ESC_DELAY_ENV, **env))
        for index, keys in enumerate(lines):
            s.wait_until(lambda s: s.cursor() == (5, index), what=f"line {index}")
            s.send(keys + b"\r")
            s.wait_results(index + 1)
        self.assertEqual(s.wait_exit(), 0)
        return s.results()

    def test_bindings_macros_conditionals_and_includes(self):
        path = self.names.encode()
        lines = [
            b" /x/y\x17",         # Ctrl-W: unix-filename-rubout
            b"\x02\x15",          # Ctrl-U: kill-whole-line
            b"\x02\x14",          # Ctrl-T: the unknown function left it as it was
            b"\x1bz",             # the macro
            b"\x01\x05Z",         # Ctrl-E: $if Bash passed over
            b"\x01\x06Z",         # Ctrl-F: the $if term= branch not taken
            b"\x01\x18eZ",        # Ctrl-X e: the $else branch
            b"\x01\x0bZ",         # Ctrl-K: $if mode=vi passed over
            b"\x01\x1bx",         # Alt-X from the included file
            b"\x01" + b"\x0b" + path + b"/on\t",  # mark-directories off
            b"\x1bj",            # a macro of Japanese text, in the locale's encoding
        ]
        env = {"INPUTRC": self.rc, "HOME": self.home}  # for ~/ in $include
        self.assertEqual(self.run_lines(lines, env), [
            b"abc /x/", b"", b"acb", b"abcmacr!o", b"abcZ", b"aZbc", b"abcZ", b"Z",
            b"", path + b"/only", "abc日は本".encode("shift_jis")])

    def test_show_all_if_ambiguous_and_completion_query_items(self):
        calls = ["quorline('> ')"]
        s = self.session(lang=self.lang, calls=calls, env=dict(ESC_DELAY_ENV, INPUTRC=self.rc))
        s.wait_for("> ")
        s.send(self.names.encode() + b"/s\t")  # one Tab lists at once, three ask first
        s.wait_until(lambda s: any("Display all 3 possibilities? (y or n)" in row
                                   for row in s.screen()), what="the question")
        s.send(b"y")
        s.wait_until(lambda s: any("sa" in row and "sb" in row and "sc" in row
                                   for row in s.screen()), what="the listing")
        s.send(b"\x15\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b""])

    def test_keyseq_timeout_is_the_wait_after_esc(self):
        with open(self.rc, "w") as f:
            f.write("set keyseq-timeout 3000\n")
        s = self.session(lang=self.lang, calls=["quorline('> ', 'abc def')"],
                         env={"INPUTRC": self.rc})
        s.wait_row(0, "> abc def", cursor=(9, 0))
        s.send(b"\x1b")
        time.sleep(0.5)  # past the default 50 ms: Esc would have cancelled the line
        s.send(b"bX\r")  # Esc b within the timeout: Alt-B
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abc Xdef"])

    def test_home_inputrc_when_inputrc_is_unset(self):
        shutil.copy(self.rc, os.path.join(self.home, ".inputrc"))
        self.assertEqual(self.run_lines([b"\x1bz"], {"HOME": self.home}), [b"abcmacr!o"])

    def test_basic_keys_ignore_the_file(self):
        lines = [b"\x1bz", b" /x/y\x17", b"\x02\x14", b"\x01\x18eZ"]
        self.assertEqual(self.run_lines(lines, {"INPUTRC": self.rc, "QUORLINE_KEYS": "basic"}),
                         [b"abc", b"abc /x/y", b"abc", b"eZabc"])

    def test_a_missing_or_unreadable_file_changes_nothing(self):
        for rc in (os.path.join(self.home, "none"), self.home, "/dev/zero"):
            with self.subTest(rc=rc):
                self.assertEqual(self.run_lines([b" de\x17", b"\x02\x14"], {"INPUTRC": rc}),
                                 [b"abc ", b"acb"])


class ReadlineKeys(SessionTest):
    lang = "ja_JP.UTF-8"

    def test_every_readline_key_as_the_terminal_sends_it(self):
        calls = ["quorline('> ', 'abc')"] * len(READLINE_KEY_CASES)
        s = self.session(lang=self.lang, calls=calls, env=ESC_DELAY_ENV)
        for index, (name, keys, expected) in enumerate(READLINE_KEY_CASES):
            s.wait_until(lambda s: s.cursor() == (5, index), what=f"line {index}")
            for key in keys:
                s.send(key)
            s.send(b"\r")
            results = s.wait_results(index + 1)
            self.assertEqual(results[index], expected, name)

    def test_a_paste_after_a_key_that_reads_a_character_is_pasted(self):
        # Ctrl-], Ctrl-V and Ctrl-X then a paste: it goes in as a paste does, whole and in
        # order.
        firsts = (b"\x1d", b"\x16", b"\x18")
        calls = ["quorline('> ', 'abc')"] * len(firsts)
        s = self.session(lang=self.lang, calls=calls, env=ESC_DELAY_ENV)
        for index, first in enumerate(firsts):
            s.wait_until(lambda s: s.cursor() == (5, index), what=f"line {index}")
            s.send(first + b"\x1b[200~xy\x1b[201~")
            s.wait_row(index, "> abcxy")
            s.send(b"\x1b[200~zw\x1b[201~\r")
            s.wait_results(index + 1)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abcxyzw"] * len(firsts))

    def test_alt_dot_and_the_ends_of_the_history(self):
        calls = ["quorline('> ')"] * 4
        s = self.session(lang=self.lang, calls=calls, env=ESC_DELAY_ENV)
        s.wait_for("> ")
        s.send(b"ls /tmp/one\r")
        s.wait_results(1)
        s.send(b"cat b.txt\r")
        s.wait_results(2)
        s.wait_until(lambda s: s.cursor() == (2, 2), what="third prompt")
        s.send(b"vi \x1b.\x1b.\r")
        s.wait_results(3)
        s.wait_until(lambda s: s.cursor() == (2, 3), what="fourth prompt")
        s.send(b"x\x1b<")
        s.wait_row(3, "> ls /tmp/one")
        s.send(b"\x1b>")
        s.wait_row(3, "> x")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"ls /tmp/one", b"cat b.txt", b"vi /tmp/one", b"x"])


if __name__ == "__main__":
    unittest.main()
