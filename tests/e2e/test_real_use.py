"""Ordinary situations of a Linux program: standard input shared with REXX's own readers,
input from a pipe as data, output redirected, plain terminals, pastes, signal keys."""

import os
import shutil
import signal
import tempfile
import time
import unittest

from pty_driver import PtyProgram
from quorline_e2e import CTRL_O, SessionTest, run_piped, run_piped_streams

# quorline and REXX's pull take turns on one standard input.
TAKE_TURNS = """signal on syntax name failed
call record quorline('> ')
parse pull y
call record y
call record quorline('> ')
parse pull z
call record z
exit 0
failed:
    call record_failure rc
    exit 3
"""

READ_ALL = """signal on syntax name done
do forever
    call record quorline('> ')
end
done:
    call record_failure rc
    exit 0
"""

UNMOUNT_WARNING = "をアンマウントできませんでした".encode()


class PipedInput(unittest.TestCase):
    def test_quorline_and_pull_each_get_the_next_line(self):
        for first in ("quorline", "pull"):
            with self.subTest(first=first):
                script = TAKE_TURNS
                if first == "pull":
                    script = "parse pull w\ncall record w\n" + script
                rc, _, results, _ = run_piped(b"abc\ndef\nghi\njkl\nmno\n", script=script)
                self.assertEqual(rc, 0)
                expected = [b"abc", b"def", b"ghi", b"jkl", b"mno"]
                self.assertEqual(results, expected[:len(results)])
                self.assertEqual(len(results), 5 if first == "pull" else 4)

    def test_lines_are_data_kept_as_they_are(self):
        # line as sent, then as returned (Shift_JIS)
        cases = [
            (b"cat RE\tx", b"cat RE\tx"),            # a Tab completes nothing
            (b"\x1bX", b"\x1bX"),                    # Esc cancels nothing
            (b"a\x1b[Db", b"a\x1b[Db"),              # no key sequences
            (b"ctl\x01\x08\x7f", b"ctl\x01\x08\x7f"),
            (b"crlf\r", b"crlf"),                    # CR LF ends a line as LF does
            ("あ€😀z".encode(), b"\x82\xa0\x81\xac\x81\xacz"),  # no Shift_JIS form: geta
            (b"bad\xff\xc3", b"bad\xff\xc3"),       # invalid UTF-8 bytes stay
        ]
        data = b"".join(sent + b"\n" for sent, _ in cases) + b"last without end"
        rc, out, results, failures = run_piped(data, script=READ_ALL)
        self.assertEqual(rc, 0)
        self.assertEqual(results, [want for _, want in cases] + [b"last without end", None])
        self.assertEqual(failures, [40], "the call after the last line ends the input")
        self.assertEqual(out, b"", "no prompt, no echo")

    def test_long_piped_line_leaves_the_conversion_library_connected(self):
        # The library closes its server connection after 500 keys in its direct mode;
        # data never reaches it.
        line = b"0" * 500
        rc, _, err, results, _ = run_piped_streams(line + b"\n" + line + b"\n",
                                                   calls=["quorline('> ')"] * 2)
        self.assertEqual(rc, 0)
        self.assertEqual(results, [line, line])
        self.assertNotIn(UNMOUNT_WARNING, err)


class TerminalInput(SessionTest):
    def test_lines_typed_ahead_go_to_quorline_and_pull_in_turn(self):
        s = self.session(script=TAKE_TURNS)
        s.wait_for("> ")
        s.send(b"abc\rdef\rghi\r")  # in one write
        s.wait_results(3)
        s.send(b"zzz\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abc", b"def", b"ghi", b"zzz"])


class RedirectedOutput(SessionTest):
    def test_line_is_drawn_on_the_terminal_and_only_say_goes_to_the_file(self):
        directory = tempfile.mkdtemp(prefix="quorline-out-")
        self.addCleanup(shutil.rmtree, directory, True)
        out = os.path.join(directory, "out.txt")
        script = ("say 'before'\n"
                  "call record quorline('> ', 'ab')\n"
                  "say 'after'\n")
        s = self.session(script=script, stdout=out)
        s.wait_row(0, "> ab", cursor=(4, 0))
        s.send(b"c\x7fd")
        s.wait_row(0, "> abd", cursor=(5, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abd"])
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"before\nafter\n")


class PlainTerminal(unittest.TestCase):
    def test_terminal_edits_and_echoes_the_line_and_no_sequence_is_written(self):
        for term in ("dumb", None):
            with self.subTest(term=term):
                with PtyProgram(calls=["quorline('> ')"], env={"TERM": term}) as p:
                    p.expect(b"> ")
                    p.send(b"ab\x7fc\tx\n")  # the terminal's own erase
                    self.assertEqual(p.wait_exit(), 0)
                    self.assertEqual(p.results(), [b"ac\tx"])
                    self.assertIn(b"ab", p.output, "the terminal's own echo")
                    self.assertNotIn(b"\x1b", p.output)
                    self.assertEqual(p.modes_now(), p.modes_before)

    def test_intr_key_ends_the_call_there_too(self):
        with PtyProgram(script=READ_ALL, env={"TERM": "dumb"}) as p:
            p.expect(b"> ")
            p.send(b"ab\x03")
            self.assertEqual(p.wait_exit(), 256 - 4, "Regina's HALT")
            self.assertEqual(p.results(), [])


class TerminalStrings(SessionTest):
    def test_control_strings_typed_or_answered_leave_nothing_in_the_line(self):
        s = self.session(calls=["quorline('> ')"])
        s.wait_for("> ")
        s.send(b"ab\x1b]0;title\x07c\x1bP1$r0m\x1b\\d\x1b_x\x1b\\e")
        s.wait_row(0, "> abcde", cursor=(7, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abcde"])


def pasted(text):
    return b"\x1b[200~" + text + b"\x1b[201~"


class BracketedPaste(SessionTest):
    def test_a_paste_is_text_however_it_looks(self):
        # pasted, then what the line shows and returns (after an Enter typed)
        cases = [(b"see RE\tfor details", "> see RE?for details", b"see RE\tfor details"),
                 (b"esc at the end\x1b", "> esc at the end?", b"esc at the end\x1b"),
                 (b"\x1b[D\x01", "> ?[D?", b"\x1b[D\x01")]
        for paste, shown, line in cases:
            with self.subTest(paste=paste):
                s = self.session(calls=["quorline('> ')"])
                s.wait_for("> ")
                s.send(pasted(paste))
                s.wait_row(0, shown, cursor=(len(shown), 0))
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), [line])

    def test_pasted_text_bypasses_conversion(self):
        s = self.session(calls=["quorline('> ')"])
        s.wait_for("> ")
        s.japanese_on()
        s.send(pasted(b"nihongo"))
        s.wait_row(0, "> nihongo", cursor=(9, 0))
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), [b"nihongo"])

    def test_a_line_end_accepts_and_the_rest_is_still_a_paste(self):
        s = self.session(calls=["quorline('> ')"] * 3)
        s.wait_for("> ")
        s.send(pasted(b"first\rsecond\tx\r\nthird"))
        s.wait_results(2)
        s.wait_for("> third")
        s.send(b"!\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"first", b"second\tx", b"third!"])

    def test_paste_marks_are_on_only_while_a_line_is_read(self):
        # how the line ends: keys, or a signal (Regina's HALT, a crash)
        for end in (b"\r", b"\x1b", signal.SIGTERM, signal.SIGSEGV):
            with self.subTest(end=end):
                with PtyProgram(calls=["quorline('> ')"],
                                env={"QUORLINE_ESC_DELAY": "20"}) as p:
                    on = p.expect(b"\x1b[?2004h")
                    p.expect(b"> ", on)
                    if isinstance(end, bytes):
                        p.send(b"x" + end)
                    else:
                        p.process.send_signal(end)
                    p.wait_exit()
                    self.assertIn(b"\x1b[?2004l", p.output[on:])


def stopped(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


class SignalKeys(SessionTest):
    def test_intr_and_quit_keys_end_the_line_as_their_signals_do(self):
        # key, Regina's HALT (error 4) or the default action of SIGQUIT
        for key, rc in ((b"\x03", 256 - 4), (b"\x1c", 128 + signal.SIGQUIT)):
            with self.subTest(key=key):
                s = self.session(script=READ_ALL, jobs=True)
                s.wait_for("> ")
                s.send(b"abc")
                s.wait_for("> abc")
                s.send(key)
                self.assertEqual(s.wait_exit(), rc)
                self.assertEqual(s.results(), [])
                self.assertEqual(s.stty_after(), s.stty_before(), "terminal modes as they were")

    def test_a_signal_key_set_to_undef_is_a_key_again(self):
        s = self.session(script="'stty intr undef'\ncall record quorline('> ')\n", jobs=True)
        s.wait_for("> ")
        s.send(b"ab\x03c\r")  # Ctrl-C does nothing in the default key table
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"abc"])

    def test_intr_key_ends_tabs_in_a_huge_directory(self):
        # Each Tab scans 200,000 matching names (about a second); 40 are queued.
        directory = tempfile.mkdtemp(prefix="quorline-huge-")
        self.addCleanup(shutil.rmtree, directory, True)
        for i in range(200000):
            os.close(os.open(os.path.join(directory, f"file{i:06d}"), os.O_CREAT | os.O_WRONLY))
        script = f"call directory '{directory}'\n" + READ_ALL
        s = self.session(script=script, jobs=True, env={"QUORLINE_KEYS": "basic"})
        s.wait_for("> ")
        s.send(b"f" + b"\t" * 40)
        time.sleep(0.5)
        s.send(b"\x03")
        self.assertEqual(s.wait_exit(timeout=10), 256 - 4, "ended long before the Tabs")
        self.assertEqual(s.results(), [])

    def test_stop_and_continue_restore_the_terminal_and_draw_the_same_line(self):
        for how in ("susp key", "SIGSTOP"):
            with self.subTest(how=how):
                s = self.session(calls=["quorline('> ')"], jobs=True)
                s.wait_for("> ")
                s.send(b"ab")
                s.wait_row(0, "> ab", cursor=(4, 0))
                s.japanese_on()
                if how == "susp key":
                    s.send(b"\x1a")
                else:
                    os.kill(s.regina_pid(), signal.SIGSTOP)
                s.wait_stopped(1)
                if how == "susp key":
                    self.assertEqual(s.stty_stopped(), s.stty_before(), "terminal restored")
                    s.wait_row(s.bottom_row, "")  # the status row is not left behind
                    typed = b""
                else:
                    typed = CTRL_O + b"cd"  # typed while stopped: kept for the line
                    s.send(typed)
                    time.sleep(0.1)
                s.resume(1)

                def redrawn(s, text):
                    rows = s.screen()
                    return any(rows[r] == text and s.cursor() == (len(text), r)
                               for r in range(1, 4))
                if how == "susp key":
                    s.wait_until(lambda s: redrawn(s, "> ab"), what="the line drawn again")
                    s.wait_row(s.bottom_row, "[ あ ]")
                    s.send(CTRL_O + b"cd")
                s.wait_until(lambda s: redrawn(s, "> abcd"), what="the keys in the line")
                s.send(b"\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), [b"abcd"])

if __name__ == "__main__":
    unittest.main()
