"""The terminal misbehaving under a line being read: signals from outside, a terminal
that hangs up or never answers the cursor position report, input that ends."""

import os
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from pty_driver import PtyProgram
from quorline_e2e import REGINA, SessionTest, program_environment, write_program

# A loop with no way out but the end of its input (or a failed call).
READ_FOR_EVER = """signal on syntax name failed
do forever
    call record quorline('> ')
end
failed:
    call record_failure rc
    exit 3
"""

# HALT, which Regina raises for the signals it catches, ends the program its own way.
# The failed call would raise SYNTAX too; HALT comes first.
HALT_HANDLED = """signal on halt name halted
signal on syntax name failed
call record quorline('> ')
exit 0
halted:
    call record_failure 'HALT'
    exit 4
failed:
    call record_failure rc
    exit 3
"""


class Signals(SessionTest):
    # signal, whether Regina turns it into HALT (else the default action ends it)
    CASES = [(signal.SIGTERM, True), (signal.SIGINT, True), (signal.SIGHUP, True),
             (signal.SIGQUIT, False)]

    def check_signal(self, sig, script):
        s = self.session(script=script)
        s.wait_for("> ")
        s.send(b"abc")
        s.wait_for("> abc")
        s.signal(sig)
        rc = s.wait_exit()
        self.assertEqual(s.stty_after(), s.stty_before(), "terminal modes as they were")
        s.send(b"typed after\r")  # echoed by the restored terminal: cooked again
        s.wait_for("typed after")
        return s, rc

    def test_signal_while_reading_restores_the_terminal_and_stops_the_program(self):
        for sig, halts in self.CASES:
            with self.subTest(signal=sig.name):
                s, rc = self.check_signal(sig, READ_FOR_EVER)
                self.assertEqual(s.results(), [], "the program stopped inside the call")
                if halts:
                    self.assertEqual(rc, 256 - 4, "Regina's HALT: error 4")
                    s.wait_for("Error 4 running")
                else:
                    self.assertEqual(rc, 128 + sig)
                self.assertEqual(s.row(0), "> abc", "the line stays and its row ends")

    def test_halt_handler_of_the_program_runs(self):
        for sig, halts in self.CASES:
            if not halts:
                continue
            with self.subTest(signal=sig.name):
                s, rc = self.check_signal(sig, HALT_HANDLED)
                self.assertEqual(rc, 4)
                self.assertEqual(s.failures(), ["HALT"])


# Says so on a row of its own when the input ends; a signal halts it with Regina's message.
SAY_AT_THE_END = """signal on syntax name failed
do forever
    call record quorline('> ')
end
failed:
    say 'input ended'
    exit 3
"""

# Regina's trace line of the clause it halted in, the first row of its message.
REGINA_HALT = r" +\d+ \+\+\+ "
SHELL_REPORT = r"/\S+/run\.sh: "
LEFT = b"\33[D"


class OwnKeyboard:
    """A pseudo-terminal of the test's own as the program's standard input, while standard
    output is the tmux pane: the line is drawn on this one, where it is typed (a screen of
    its own, in pyte), and closing it ends the input."""

    def __init__(self):
        import pyte
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)

    def send(self, data):
        os.write(self.master, data)

    def wait_cursor(self, x, y):
        deadline = time.monotonic() + 15
        while (self.screen.cursor.x, self.screen.cursor.y) != (x, y):
            if time.monotonic() > deadline:
                raise AssertionError(f"cursor not at {(x, y)}: {self.rows(3)}")
            ready, _, _ = select.select([self.master], [], [], 0.02)
            if ready:
                self.stream.feed(os.read(self.master, 65536))

    def rows(self, count):
        return [row.rstrip() for row in self.screen.display[:count]]

    def close(self):
        # The slave stays open until then: before the shell opens it for the program, a
        # read of the master would fail with EIO.
        if self.master >= 0:
            os.close(self.master)
            os.close(self.slave)
            self.master = -1


class LineEndedFromOutside(SessionTest):
    """However the line ends, it stays whole and what comes next starts below its last
    row, wherever the cursor stood in it."""

    # how the line ends; what starts the row below the line (a pattern): Regina's message,
    # the shell's on the signal that ended the program, or the program's own
    CASES = [("intr key", REGINA_HALT), ("quit key", SHELL_REPORT),
             (signal.SIGTERM, REGINA_HALT), (signal.SIGHUP, REGINA_HALT),
             (signal.SIGSEGV, SHELL_REPORT), (signal.SIGUSR1, SHELL_REPORT)]

    def test_next_output_starts_below_a_line_over_two_rows(self):
        line = "".join(chr(ord("a") + i % 26) for i in range(100))
        rows = [("> " + line)[:80], ("> " + line)[80:]]
        for end, next_row in self.CASES:
            with self.subTest(end=getattr(end, "name", end)):
                s = self.session(script=SAY_AT_THE_END, jobs=True)
                s.wait_for("> ")
                s.send(line.encode())
                s.wait_until(lambda s: s.cursor() == (len(rows[1]), 1), what="the line")
                s.send(LEFT * 30)  # into the line's first row
                s.wait_until(lambda s: s.cursor() == (72, 0), what="the cursor moved")
                if end == "intr key":
                    s.send(b"\x03")
                elif end == "quit key":
                    s.send(b"\x1c")
                else:
                    s.signal(end)
                s.wait_exit()
                screen = s.screen()
                self.assertEqual(screen[:2], rows, "the line whole")
                self.assertRegex(screen[2], "^" + next_row, "the row below the line")

    def test_line_typed_on_another_terminal_stays_whole_there_at_the_end_of_input(self):
        line = "".join(chr(ord("a") + i % 26) for i in range(100))
        rows = [("> " + line)[:80], ("> " + line)[80:]]
        keyboard = OwnKeyboard()
        self.addCleanup(keyboard.close)
        s = self.session(script=SAY_AT_THE_END, stdin=keyboard.path)
        keyboard.wait_cursor(2, 0)
        keyboard.send(line.encode())
        keyboard.wait_cursor(len(rows[1]), 1)
        keyboard.send(LEFT * 30)
        keyboard.wait_cursor(72, 0)
        keyboard.close()
        s.wait_exit()
        self.assertEqual(keyboard.rows(3), rows + [""], "the line whole where it was typed")
        self.assertEqual(s.screen()[0], "input ended", "standard output")


def cores_land_in_the_working_directory():
    with open("/proc/sys/kernel/core_pattern") as f:
        return f.read().startswith("core")


class FatalSignals(SessionTest):
    # signal, whether its default action leaves a core
    CASES = [(signal.SIGSEGV, True), (signal.SIGBUS, True), (signal.SIGABRT, True),
             (signal.SIGFPE, True), (signal.SIGILL, True), (signal.SIGALRM, False),
             (signal.SIGUSR1, False), (signal.SIGUSR2, False), (signal.SIGPIPE, False)]

    def test_signal_ends_the_program_as_before_with_the_terminal_restored(self):
        for sig, dumps in self.CASES:
            with self.subTest(signal=sig.name):
                s = self.session(script=READ_FOR_EVER, cores=True)
                s.wait_for("> ")
                s.send(b"abc")
                s.wait_for("> abc")
                s.signal(sig)
                self.assertEqual(s.wait_exit(), 128 + sig, "the default action's status")
                self.assertEqual(s.stty_after(), s.stty_before(), "terminal modes as they were")
                if cores_land_in_the_working_directory():
                    self.assertEqual(s.core_dumped(), dumps)
                self.assertEqual(s.row(0), "> abc", "the line stays and its row ends")
                s.send(b"typed after\r")  # echoed by the restored terminal: cooked again
                s.wait_for("typed after")


def terminal_size(session):
    """The size the kernel has for the session's pseudo-terminal (what SIGWINCH tells)."""
    tty = session._tmux("display", "-p", "-t", "main", "#{pane_tty}", capture=True).strip()
    rows, columns = subprocess.run(["stty", "-F", tty, "size"], stdout=subprocess.PIPE,
                                   check=True, text=True).stdout.split()
    return int(columns), int(rows)


class Resize(SessionTest):
    def test_line_over_several_rows_edited_after_the_width_changes(self):
        # tmux rewraps the rows to the new width, as most terminals do. (A narrower width
        # that needs more rows is left out: tmux then pushes the line's first rows into
        # its history, where nothing can reach them.)
        line = "".join(chr(ord("a") + i % 26) for i in range(150))
        s = self.session(calls=["quorline('> ')"], size=(100, 30))
        s.wait_for("> ")
        s.send(line)
        s.wait_until(lambda s: s.cursor() == (52, 1), what="end of the line")
        text = "> " + line
        for width, key, mark in ((80, "Home", "X"), (120, "End", "Y"), (90, "Home", "Z")):
            s._tmux("resize-window", "-t", "main", "-x", str(width), "-y", "30")
            # tmux resizes the pseudo-terminal in its own time: keys sent before would be
            # read before the resize.
            s.wait_until(lambda s: terminal_size(s) == (width, 30), what=f"size {width}")
            s.send_keys(key)
            s.send(mark)
            text = text[:2] + mark + text[2:] if key == "Home" else text + mark
            at = 3 if key == "Home" else len(text)
            rows = [text[i:i + width] for i in range(0, len(text), width)]
            s.wait_until(lambda s: s.screen()[:len(rows)] == rows and
                         s.cursor() == (at % width, at // width), what=f"the line at {width}")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results(), [("ZX" + line + "Y").encode()])

class CursorReport(unittest.TestCase):
    """A terminal that answers the position query late or never."""

    def program(self, **kwargs):
        p = PtyProgram(**kwargs)
        self.addCleanup(p.close)
        return p

    def test_no_answer_loses_no_key_and_does_not_wait_again(self):
        p = self.program(calls=["quorline('> ')", "quorline('2> ')"])
        p.send(b"ab")  # typed before the question is even asked
        asked = p.expect(b"\33[6n")
        p.send(b"c\r")
        started = time.monotonic()
        p.expect(b"2> ", asked)
        p.send(b"de\r")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.results(), [b"abc", b"de"])
        self.assertEqual(p.output.count(b"\33[6n"), 1, "one unanswered question is enough")
        self.assertLess(time.monotonic() - started, 5.0)

    def test_late_answer_after_typed_keys_is_swallowed(self):
        p = self.program(calls=["quorline('> ')"])
        p.expect(b"\33[6n")
        p.send(b"x")
        time.sleep(0.3)  # well past the wait for the answer
        p.send(b"\33[1;3Ry\r")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.results(), [b"xy"])

    def test_answer_behind_typed_ahead_keys_keeps_them(self):
        p = self.program(calls=["quorline('> ')"])
        p.expect(b"\33[6n")
        p.send(b"ab\33[1;1Rc\r")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.results(), [b"abc"])


class EndOfInput(unittest.TestCase):
    def test_terminal_hang_up_stops_a_reading_loop(self):
        # With its SIGHUP the program halts; without, its reads end and the call fails.
        for controlling, outcome in ((True, []), (False, [None])):
            with self.subTest(controlling=controlling):
                p = PtyProgram(script=READ_FOR_EVER, controlling=controlling)
                self.addCleanup(p.close)
                p.expect(b"> ")
                p.send(b"one\r")
                p.wait_results(1)
                # The result file may come before the echo has been read from the terminal.
                p.expect(b"> ", p.expect(b"one"))
                p.hang_up()
                self.assertNotEqual(p.wait_exit(), 0)
                self.assertEqual(p.results(), [b"one"] + outcome)
                if outcome:
                    self.assertEqual(p.failures(), [40])

    def test_shell_pipeline_returns_the_line(self):
        directory = tempfile.mkdtemp(prefix="quorline-pipe-")
        self.addCleanup(shutil.rmtree, directory, True)
        program = write_program(directory, ["quorline()", "quorline()"], None)
        environment = dict(os.environ)
        environment.update(program_environment("ja_JP.UTF-8", directory, None))
        done = subprocess.run(
            ["sh", "-c", f"printf 'abc\\n' | {REGINA} {shlex.quote(program)}"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment, timeout=15)
        with open(os.path.join(directory, "results")) as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[0], "R " + b"abc".hex().upper())
        self.assertEqual(lines[1], "F 40", "the second call meets the end of the pipe")
        self.assertEqual(done.returncode, 3)


if __name__ == "__main__":
    unittest.main()
