"""quorlineSecret: a line read with nothing of it drawn, or a star for each character, kept
nowhere, with no completion and no conversion, ending as quorline's lines end."""

import os
import signal
import unittest

from quorline_e2e import SessionTest, entry_directory, rexx_string, run_piped
from readme_examples import readme_example

LOAD = ("call RxFuncAdd 'quorlineSecret', 'quorline', 'quorlineSecret'\n"
        "call RxFuncAdd 'quorlineEnd', 'quorline', 'quorlineEnd'\n")
# The program waits for the file go in its home before its first output, so that the pipe
# of the terminal's bytes is in place before then.
WAIT_FOR_GO = ("go = value('HOME',, 'ENVIRONMENT')'/go'\n"
               "do while stream(go, 'c', 'query exists') = ''; end\n")


class Secret(SessionTest):

    def secret_session(self, script, **kwargs):
        s = self.session(script=LOAD + WAIT_FOR_GO + script, **kwargs)
        # Every byte the terminal receives from here on.
        self.received = os.path.join(s.dir, "received")
        s._tmux("pipe-pane", "-t", "main", "-o", f"cat >> {self.received}")
        open(os.path.join(s.dir, "go"), "w").close()
        return s

    def terminal_bytes(self):
        with open(self.received, "rb") as f:
            return f.read()

    def test_nothing_of_the_line_reaches_the_terminal(self):
        # The program waits for a line of its own first, so that the prompt is received
        # after the recording began.
        s = self.secret_session("parse pull .\n"
                                "call record quorlineSecret('password: ')\n"
                                "call record quorlineEnd()\n")
        s.send(b"\r")
        s.wait_for("password: ")
        s.send(b"hunter2")
        s.send_keys("Left", "Left")
        s.send("日x")
        s.send_keys("BSpace")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"hunte\x93\xfar2", b"ENTER"])
        self.assertEqual(s.screen()[:3], ["", "password:", ""])
        received = self.terminal_bytes()
        self.assertIn(b"password: ", received)
        for typed in [b"hu", b"nte", b"r2", "日".encode(), b"*"]:
            self.assertNotIn(typed, received)

    def test_a_star_for_each_character_following_the_cursor(self):
        s = self.secret_session("call record quorlineSecret('pin: ', '*')\n")
        s.wait_for("pin: ")
        s.send(b"abc")
        s.wait_row(0, "pin: ***", cursor=(8, 0))
        s.send_keys("Left", "Left")
        s.wait_row(0, "pin: ***", cursor=(6, 0))
        s.send("日本")  # one star each, double-width or not
        s.wait_row(0, "pin: *****", cursor=(8, 0))
        s.send_keys("BSpace", "End")
        s.wait_row(0, "pin: ****", cursor=(9, 0))
        s.send_keys("C-u")
        s.wait_row(0, "pin:", cursor=(5, 0))
        s.send(b"xyz\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"xyz"])
        self.assertEqual(s.row(0), "pin: ***")
        received = self.terminal_bytes()
        for typed in [b"abc", b"xyz", "日".encode()]:
            self.assertNotIn(typed, received)

    def test_stars_over_two_rows(self):
        s = self.secret_session("call record quorlineSecret('pin: ', '*')\n")
        s.wait_for("pin: ")
        s.send(b"x" * 100)
        s.wait_row(1, "*" * 25, cursor=(25, 1))
        self.assertEqual(s.row(0), "pin: " + "*" * 75)
        s.send_keys("Home")
        s.wait_until(lambda s: s.cursor() == (5, 0), what="the cursor at the start")
        s.send_keys("DC", "End")  # one character fewer: the last star goes
        s.wait_row(1, "*" * 24, cursor=(24, 1))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"x" * 99])
        self.assertEqual(s.cursor(), (0, 2))

    def test_kept_nowhere_completed_and_converted_never(self):
        history = os.path.join(entry_directory(self, []).decode(), "history")
        directory = entry_directory(self, [b"secretfile"]).decode()
        script = (f"call record quorline('> ')\n"
                  f"call record quorlineSecret('pw> ')\n"
                  f"call record quorline('> ')\n")
        s = self.secret_session(script, env={"QUORLINE_HISTORY": history})
        s.wait_for("> ")
        s.send(b"visible\r")
        s.wait_for("pw> ")
        # Tab completes nothing, Ctrl-O turns no conversion on, Ctrl-U keeps no kill.
        s.send(f"{directory}/sec\t\x0fnihongo ".encode())
        s.send_keys("C-u")
        s.send(b"tab\tsecret\r")
        s.wait_row(2, ">", cursor=(2, 2))
        s.send_keys("C-y", "Up")  # nothing to yank; Up reaches the line before the secret
        s.wait_row(2, "> visible")
        s.send_keys("Up")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"visible", b"tabsecret", b"visible"])
        self.assertEqual(s.row(s.bottom_row), "", "no conversion mode shown")
        with open(history, "rb") as f:
            self.assertEqual(f.read(), b"visible\nvisible\n")

    def test_signal_halts_and_end_of_input_fails_as_for_quorline(self):
        script = ("call on halt name halted\n"
                  "call record 'returned' quorlineSecret('pw> ', '*')\n"
                  "exit 0\n"
                  "halted: call record 'HALT' quorlineEnd(); return\n")
        s = self.secret_session(script, jobs=True)
        s.wait_for("pw> ")
        s.send(b"abc")
        s.wait_row(0, "pw> ***")
        s.signal(signal.SIGTERM)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"HALT HALT", b"returned "])
        self.assertEqual(s.stty_after(), s.stty_before())

        script = LOAD + ("signal on syntax name failed\n"
                         "call record quorlineSecret('pw> ')\n"
                         "call record quorlineSecret('pw> ')\n"
                         "failed: call record rc quorlineEnd()\n")
        rc, out, results, _ = run_piped(b"piped\n", script=script)
        self.assertEqual(results, [b"piped", b"40 EOF"])
        self.assertNotIn(b"pw>", out, "no prompt for data")

    def test_a_plain_terminal_does_not_echo_it(self):
        s = self.secret_session("call record quorlineSecret('pw> ')\n"
                                "call record quorline('next> ')\n", env={"TERM": "dumb"})
        s.wait_for("pw> ")
        s.send(b"hidden\r")
        s.wait_for("next> ")
        s.send(b"shown\r")  # echoed by the terminal again
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [b"hidden", b"shown"])
        self.assertEqual(s.screen()[:2], ["pw>", "next> shown"])
        self.assertEqual(s.stty_after(), s.stty_before())

    def test_a_bad_echo_argument_fails_the_call(self):
        script = LOAD + ("signal on syntax name failed\n"
                         "call record quorlineSecret('pw> ', '#')\n"
                         "failed: call record rc\n")
        rc, out, results, _ = run_piped(b"x\n", script=script)
        self.assertEqual(results, [b"40"])

    def test_readme_example(self):
        s = self.session(program=readme_example("Secret input"))
        s.wait_for("user: ")
        s.send(b"alice\r")
        s.wait_for("password: ")
        s.send(b"s3cret\r")
        s.wait_for("alice gave 6 characters")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.screen()[:3], ["user: alice", "password: ******",
                                          "alice gave 6 characters"])


if __name__ == "__main__":
    unittest.main()
