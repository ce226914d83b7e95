"""A signal that Regina turns into HALT reaches the program as HALT while quorline reads,
as it does around `pull`: the call returns the empty string (the line as cancelled), the
terminal is put back, and then `signal on halt` jumps, `call on halt` runs its handler and
goes on, and with no trap Regina ends the program with its error 4."""

import signal
import unittest

from quorline_e2e import SessionTest

LOAD = "call RxFuncAdd 'quorlineEnd', 'quorline', 'quorlineEnd'\n"

# Only the HALT trap: a failed call (SYNTAX 40) would end the program unhandled.
SIGNAL_ON_HALT = LOAD + """signal on halt name halted
line = quorline('> ')
call record 'no halt' line
exit 0
halted:
    call record condition('C') condition('D') quorlineEnd()
    exit 4
"""

# The handler returns: the call's empty result is kept and the next call reads a line.
CALL_ON_HALT = LOAD + """call on halt name halted
line = quorline('> ')
call record 'line' c2x(line) quorlineEnd()
call record quorline('again> ')
exit 0
halted:
    call record condition('C') condition('D') quorlineEnd()
    return
"""

NO_TRAP = """line = quorline('> ')
say 'not reached'
exit 0
"""

INTR_KEY = "intr key"


class HaltTraps(SessionTest):
    # what interrupts, and the name Regina gives it in condition('D')
    CASES = [(INTR_KEY, "SIGINT"), (signal.SIGTERM, "SIGTERM")]

    def interrupted(self, script, how):
        # With job control the program is its own process group: the intr key reaches it,
        # not the shell that runs it.
        s = self.session(script=script, jobs=True)
        s.wait_for("> ")
        s.send(b"typed")
        s.wait_for("> typed")
        if how == INTR_KEY:
            s.send(b"\x03")
        else:
            s.signal(how)
        return s

    def check_restored(self, s):
        self.assertEqual(s.stty_after(), s.stty_before(), "terminal modes as they were")
        self.assertEqual(s.row(0), "> typed", "the line stays whole")

    def test_signal_on_halt_jumps_to_its_label(self):
        for how, name in self.CASES:
            with self.subTest(signal=name):
                s = self.interrupted(SIGNAL_ON_HALT, how)
                self.assertEqual(s.wait_exit(), 4)
                self.assertEqual(s.results(), [f"HALT {name} HALT".encode()])
                self.check_restored(s)

    def test_call_on_halt_runs_its_handler_and_the_program_goes_on(self):
        for how, name in self.CASES:
            with self.subTest(signal=name):
                s = self.interrupted(CALL_ON_HALT, how)
                s.wait_for("again> ")
                # Raw again for the next line: keys are not echoed by the terminal.
                s.send(b"next\r")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.results(), [f"HALT {name} HALT".encode(),
                                               b"line  HALT", b"next"])
                self.assertEqual(s.screen()[:2], ["> typed", "again> next"])

    def test_without_a_trap_regina_ends_the_program_as_for_halt(self):
        for how, name in self.CASES:
            with self.subTest(signal=name):
                s = self.interrupted(NO_TRAP, how)
                self.assertEqual(s.wait_exit(), 256 - 4, "Regina's HALT: error 4")
                screen = "\n".join(s.screen())
                self.assertIn("Program interrupted", screen.replace("\n", ""))
                self.assertNotIn("Error 40", screen)
                self.assertNotIn("not reached", screen)
                self.check_restored(s)


if __name__ == "__main__":
    unittest.main()
