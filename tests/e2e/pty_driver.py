"""regina on a bare pseudo-terminal that the test plays itself, byte by byte.

tmux answers every cursor position report at once; this terminal answers only when the
test says so (or never), and can hang up. It keeps no screen: tests look at the bytes
the program wrote and at the results it recorded (quorline_e2e's REXX routines).

    with PtyProgram(calls=["quorline('> ')"]) as p:
        p.expect(b"\\33[6n")      # the question; left unanswered
        p.send(b"abc\\r")
        assert p.wait_exit() == 0 and p.results() == [b"abc"]
"""

import fcntl
import os
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time

import quorline_e2e
from quorline_e2e import REGINA, TIMEOUT, program_environment, read_results, write_program


def _regina():
    """regina as the harness runs it (under memcheck when its valgrind option is on)."""
    command = getattr(quorline_e2e, "regina_command", None)
    return command() if command else [REGINA]


def _new_session(controlling):
    def setup():
        os.setsid()
        if controlling:
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    return setup


class PtyProgram:
    def __init__(self, calls=None, script=None, lang="ja_JP.UTF-8", env=None,
                 size=(80, 25), controlling=True, command=None):
        # controlling: the terminal is the program's own, so a hang-up also sends it
        # SIGHUP (which Regina catches whatever the disposition was); otherwise the
        # hang-up reaches it only as the end of its reads. command: another program to
        # run instead of regina, in the same environment.
        self.dir = tempfile.mkdtemp(prefix="quorline-pty-")
        program = write_program(self.dir, calls, script)
        environment = dict(os.environ)
        environment.update(program_environment(lang, self.dir, env))
        environment["TERM"] = "xterm"
        self.master, slave = os.openpty()
        columns, rows = size
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.modes_before = termios.tcgetattr(slave)
        self.output = b""
        self.process = subprocess.Popen(
            command or [*_regina(), program], stdin=slave, stdout=slave, stderr=slave, env=environment,
            preexec_fn=_new_session(controlling), close_fds=True)
        self.slave = slave  # kept open to read the modes after the program

    def send(self, data):
        os.write(self.master, data)

    def _read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:  # every slave end closed
            return False
        self.output += data
        return bool(data)

    def expect(self, needle, start=0, timeout=TIMEOUT):
        """Waits until needle is in the output after offset start; returns its end."""
        deadline = time.monotonic() + timeout
        while needle not in self.output[start:]:
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {needle!r}; got {self.output!r}")
            self._read_some(0.02)
        return self.output.index(needle, start) + len(needle)

    def wait_results(self, n, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while len(self.results()) < n:
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {n} results; got {self.output!r}")
            self._read_some(0.02)
        return self.results()

    def wait_exit(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError(f"the program did not end; output {self.output!r}")
            self._read_some(0.02)
        while self._read_some(0):
            pass
        return self.process.returncode

    def hang_up(self):
        """The terminal goes away: the program's reads end, its writes fail."""
        while self._read_some(0):
            pass
        os.close(self.master)
        self.master = os.open(os.devnull, os.O_RDONLY)

    def modes_now(self):
        return termios.tcgetattr(self.slave)

    def results(self):
        return read_results(os.path.join(self.dir, "results"))[0]

    def failures(self):
        return read_results(os.path.join(self.dir, "results"))[1]

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
