"""Conversion engines that hang or crash, with the real uim engines in a home of the test's
own: Anthy spinning on a long run of digits, Anthy on a broken dictionary, and uim
customisations (~/.uim) that recurse
until the stack runs out or loop for ever, at start-up or on a key. The editor goes on with
conversion off: the reading as the engine showed it stays in the line, the bottom row says
why, and the engine's process is gone. The interrupt key and signals end the call while
the engine is still busy.
"""

import glob
import os
import shutil
import signal
import tempfile
import time
import unittest

from pty_driver import PtyProgram
from quorline_e2e import CTRL_O, STATUS_ROW, SessionTest

OFF = "Conversion is off"
# Longer than the bound on an engine's answer (2 s), with room for a loaded machine.
FAULT_SEEN = 8

# Recursion without end: SigScheme's evaluator runs off the C stack (SIGSEGV).
CRASH = "(define (quorline-test-deep x) (+ 1 (quorline-test-deep x)))\n"
CRASH_AT_START = CRASH + "(quorline-test-deep 1)\n"
HANG_AT_START = "(let quorline-test-loop () (quorline-test-loop))\n"
# Every key goes through key-press-handler; z makes it crash.
CRASH_ON_Z = CRASH + """(define quorline-test-press key-press-handler)
(define key-press-handler
  (lambda (uc key state)
    (if (eqv? key 122) (quorline-test-deep 1) (quorline-test-press uc key state))))
"""

READ_TWO = """signal on syntax name failed
call record quorline('> ')
call record quorline('> ')
exit 0
failed:
    call record_failure rc
    exit 3
"""


def uim_has(engine):
    return bool(glob.glob("/usr/lib/*/libuim.so.8") and
                glob.glob(f"/usr/lib/*/uim/plugin/libuim-{engine}*.so"))


ENGINES = [name for name in ("anthy", "skk") if uim_has(name)]
ANTHY_DICTIONARY = "/usr/share/anthy/anthy.dic"


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


@unittest.skipUnless(ENGINES, "uim has none of its Japanese engines here")
class EngineFaults(SessionTest):

    def engine_session(self, engine, customisation=None, **kwargs):
        home = tempfile.mkdtemp(prefix="quorline-engine-home-")
        self.addCleanup(shutil.rmtree, home, True)
        if customisation is not None:
            with open(os.path.join(home, ".uim"), "w") as f:
                f.write(customisation)
        env = {"QUORLINE_ENGINE": f"uim:{engine}", "HOME": home}
        return self.session(env=env, **kwargs)

    def assert_conversion_off(self, s):
        """The message is on the bottom row, the engine's process gone, keys plain."""
        s.wait_until(lambda s: s.row(STATUS_ROW).startswith(OFF), FAULT_SEEN, "the message")
        self.assertEqual(children(s.regina_pid()), [], "no engine process left")

    def assert_next_line_plain(self, s):
        s.wait_for("> ")
        s.wait_until(lambda s: s.row(STATUS_ROW).startswith(OFF), what="the message again")
        s.send(CTRL_O + b"abc\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.results()[-1], b"abc")

    @unittest.skipUnless("anthy" in ENGINES, "no Anthy")
    def test_anthy_spinning_on_digits_leaves_the_reading_in_the_line(self):
        s = self.engine_session("anthy", script=READ_TWO)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"090123456789a")
        s.wait_row(0, "> |090123456789あ|")
        s.send(b" ")
        self.assert_conversion_off(s)
        self.assertEqual(s.row(0), "> 090123456789あ")
        s.send(b"x\r")
        self.assertEqual(s.wait_results(1), ["090123456789あx".encode("shift_jis")])
        self.assert_next_line_plain(s)

    @unittest.skipUnless("anthy" in ENGINES, "no Anthy")
    def test_interrupt_key_and_signals_end_the_call_while_the_engine_spins(self):
        # The key reaches the program as SIGINT from the terminal (a job of its own);
        # SIGTERM comes from outside. Regina's HALT ends it either way.
        for how in ("intr key", "SIGTERM"):
            with self.subTest(how=how):
                s = self.engine_session("anthy", script=READ_TWO, jobs=True)
                s.wait_for(">")
                s.japanese_on()
                s.send(b"090123456789a")
                s.wait_row(0, "> |090123456789あ|")
                s.send(b" ")
                time.sleep(0.3)
                engines = children(s.regina_pid())
                if how == "intr key":
                    s.send(b"\x03")
                else:
                    s.signal(signal.SIGTERM)
                # Well within the bound on the engine's answer: the signal ended it.
                self.assertEqual(s.wait_exit(timeout=1.5), 256 - 4, "Regina's HALT")
                self.assertEqual(s.results(), [])
                self.assertEqual(s.stty_after(), s.stty_before())
                for engine in engines:
                    self.assertFalse(alive(engine), "the engine's process was ended")

    @unittest.skipUnless("anthy" in ENGINES and os.geteuid() == 0 and shutil.which("unshare")
                         and os.path.exists(ANTHY_DICTIONARY),
                         "needs Anthy, root and unshare for a mount namespace of its own")
    def test_a_broken_dictionary_leaves_conversion_off(self):
        # A truncated copy of Anthy's dictionary, mounted over it in a mount namespace of the
        # program's own (the machine's dictionary stays as it is): the engine crashes when it
        # starts to convert.
        directory = tempfile.mkdtemp(prefix="quorline-broken-dictionary-")
        self.addCleanup(shutil.rmtree, directory, True)
        broken = os.path.join(directory, "anthy.dic")
        with open(ANTHY_DICTIONARY, "rb") as whole, open(broken, "wb") as cut:
            cut.write(whole.read(100_000))
        mount = f"mount --bind {broken} {ANTHY_DICTIONARY} && exec \"$@\""
        with PtyProgram(script=READ_TWO, env={"QUORLINE_ENGINE": "uim:anthy", "HOME": directory},
                        wrapper=["unshare", "-m", "sh", "-c", mount, "sh"]) as p:
            p.expect(b"> ")
            p.send(CTRL_O)
            time.sleep(0.3)
            p.send(b"nihongo ")
            p.expect(OFF.encode(), timeout=FAULT_SEEN)
            p.send(b"\r")
            self.assertEqual(p.wait_results(1), [b"nihongo "])
            p.send(b"abc\r")
            self.assertEqual(p.wait_exit(), 0)
            self.assertEqual(p.results(), [b"nihongo ", b"abc"])

    def test_customisation_that_crashes_or_hangs_the_start_leaves_conversion_off(self):
        for engine in ENGINES:
            for name, customisation in (("crash", CRASH_AT_START), ("hang", HANG_AT_START)):
                with self.subTest(engine=engine, fault=name):
                    s = self.engine_session(engine, customisation, script=READ_TWO)
                    s.wait_for("> ", timeout=FAULT_SEEN)
                    self.assert_conversion_off(s)
                    s.send(b"def\r")
                    self.assertEqual(s.wait_results(1), [b"def"])
                    self.assert_next_line_plain(s)

    def test_engine_crashing_on_a_key_leaves_the_reading_in_the_line(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                s = self.engine_session(engine, CRASH_ON_Z, script=READ_TWO)
                s.wait_for(">")
                s.japanese_on()
                s.send(b"nihon")
                # Anthy shows the whole reading; SKK commits the kana and shows the n.
                s.wait_until(lambda s: s.row(0) in ("> |にほn|", "> にほ|n|"), what="the reading")
                s.send(b"z")
                self.assert_conversion_off(s)
                self.assertEqual(s.row(0), "> にほn")
                s.send(b"\r")
                self.assertEqual(s.wait_results(1), ["にほn".encode("shift_jis")])
                self.assert_next_line_plain(s)


if __name__ == "__main__":
    unittest.main()
