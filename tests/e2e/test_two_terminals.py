"""Keys from one terminal, standard output on another (`prog < /dev/pts/K > /dev/pts/O`,
typed on O): the line is drawn where it is typed, and only that terminal is asked where
its cursor is."""

import fcntl
import os
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

from pty_driver import _new_session
from quorline_e2e import (TIMEOUT, program_environment, program_for_calls, read_results,
                          regina_command, write_program)

QUERY = b"\33[6n"


def new_pty(columns=80, rows=25):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    return master, slave


class KeysAndOutputApart(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quorline-two-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.keys_master, keys_slave = new_pty()
        self.out_master, out_slave = new_pty()
        program = write_program(self.dir, None,
                                program_for_calls(["quorline('> ')"]).replace(
                                    "say '@@END@@'", "say 'SAID'\nsay '@@END@@'", 1))
        environment = dict(os.environ)
        environment.update(program_environment("ja_JP.UTF-8", self.dir, None))
        environment["TERM"] = "xterm"
        keys_read_only = os.open(os.ttyname(keys_slave), os.O_RDONLY | os.O_NOCTTY)
        # The output's terminal is the controlling one, as for a shell typed on there.
        self.process = subprocess.Popen([*regina_command(), program], stdin=keys_read_only,
                                        stdout=out_slave, stderr=out_slave, env=environment,
                                        preexec_fn=_new_session(False, ()), close_fds=True)
        for fd in (keys_read_only, keys_slave, out_slave):
            os.close(fd)
        self.addCleanup(self.stop)
        self.shown = {self.keys_master: b"", self.out_master: b""}

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.keys_master, self.out_master):
            os.close(fd)

    def read_until(self, done, what):
        deadline = time.monotonic() + TIMEOUT
        answered = 0
        while not done():
            if time.monotonic() > deadline:
                self.fail(f"timed out waiting for {what}: {self.shown!r}")
            ready, _, _ = select.select(list(self.shown), [], [], 0.02)
            for fd in ready:
                try:
                    self.shown[fd] += os.read(fd, 65536)
                except OSError:
                    pass
            keys = self.shown[self.keys_master]
            while keys.count(QUERY) > answered:  # the keys' terminal answers its questions
                answered += 1
                os.write(self.keys_master, b"\33[1;1R")

    def test_line_is_drawn_on_the_keys_terminal_and_the_other_is_not_asked(self):
        self.read_until(lambda: b"> " in self.shown[self.keys_master], "the prompt on K")
        os.write(self.keys_master, "abc日本\r".encode())
        self.read_until(lambda: self.process.poll() is not None, "the program to end")
        self.read_until(lambda: b"@@END@@" in self.shown[self.out_master], "the output on O")
        results, _ = read_results(os.path.join(self.dir, "results"))
        self.assertEqual(results, ["abc日本".encode("shift_jis")])
        self.assertIn("abc日本".encode(), self.shown[self.keys_master])
        self.assertNotIn(b"> ", self.shown[self.out_master])
        self.assertNotIn(b"\33[", self.shown[self.out_master])
        self.assertIn(b"SAID", self.shown[self.out_master])


if __name__ == "__main__":
    unittest.main()
