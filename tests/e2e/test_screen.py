"""The screen always shows the line: line ends, rows and terminal sizes, in tmux."""

import time
import unittest

from quorline_e2e import SessionTest, program_for_calls


def then_say(calls, text):
    """A program that makes the calls and then writes text on a row of its own."""
    return program_for_calls(calls).replace("say '@@END@@'", f"say '{text}'\nsay '@@END@@'", 1)


class LineEnds(SessionTest):

    def test_what_follows_a_line_starts_below_its_last_row(self):
        line = "i" * 50 + "j" * 50  # rows 0 and 1 behind the prompt
        for key, result in (("Enter", line.encode()), ("Escape", b"")):
            with self.subTest(key=key):
                s = self.session(script=then_say(["quorline('> ')"], "EXIT"))
                s.wait_for(">")
                s.send(line)
                s.wait_row(1, "j" * 22)
                s.send_keys("Home")
                s.wait_until(lambda s: s.cursor() == (2, 0), what="the cursor at the start")
                time.sleep(0.1)  # Home's bytes are in: a lone Esc is not taken for Alt-Home
                s.send_keys(key)
                s.wait_for("EXIT")
                self.assertEqual(s.row(0), "> " + line[:78])
                self.assertEqual(s.row(1), line[78:])
                self.assertEqual(s.row(2), "EXIT")
                self.assertEqual(s.wait_results(1), [result])


if __name__ == "__main__":
    unittest.main()
