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

from quorline_e2e import (TIMEOUT, program_environment, read_results, regina_command,
                          write_program)


def _new_session(controlling, closed):
    def setup():
        os.setsid()
        if controlling:
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        for fd in closed:
            os.close(fd)
    return setup


class PtyProgram:
    def __init__(self, calls=None, script=None, lang="ja_JP.UTF-8", env=None,
                 size=(80, 25), controlling=True, command=None, closed=(), wrapper=()):
        # controlling: the terminal is the program's own, so a hang-up also sends it
        # SIGHUP (which Regina catches whatever the disposition was); otherwise the
        # hang-up reaches it only as the end of its reads. command: another program to
        # run instead of regina, in the same environment. closed: standard descriptors
        # the program starts without (as after `<&-`). wrapper: a command that runs regina
        # with its arguments (one that first changes the program's world).
        self.dir = tempfile.mkdtemp(prefix="quorline-pty-")
        program = write_program(self.dir, calls, script)
        environment = dict(os.environ)
        environment.update(program_environment(lang, self.dir, env))
        # xterm unless the test names another terminal, or None for none at all.
        environment["TERM"] = (env or {}).get("TERM", "xterm")
        if environment["TERM"] is None:
            del environment["TERM"]
        self.master, slave = os.openpty()
        columns, rows = size
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.modes_before = termios.tcgetattr(slave)
        self.output = b""
        self.process = subprocess.Popen(
            command or [*wrapper, *regina_command(), program], stdin=slave, stdout=slave, stderr=slave, env=environment,
            preexec_fn=_new_session(controlling, closed), close_fds=True)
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

    def _wait(self, done, timeout, failure):
        """Reads the output until done() is true; after timeout fails with failure and
        the output so far."""
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() > deadline:
                raise AssertionError(f"{failure}; output {self.output!r}")
            self._read_some(0.02)

    def expect(self, needle, start=0, timeout=TIMEOUT):
        """Waits until needle is in the output after offset start; returns its end."""
        self._wait(lambda: needle in self.output[start:], timeout,
                   f"timed out waiting for {needle!r}")
        return self.output.index(needle, start) + len(needle)

    def wait_results(self, n, timeout=TIMEOUT):
        self._wait(lambda: len(self.results()) >= n, timeout,
                   f"timed out waiting for {n} results")
        return self.results()

    def wait_exit(self, timeout=TIMEOUT):
        self._wait(lambda: self.process.poll() is not None, timeout, "the program did not end")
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
