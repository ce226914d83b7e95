"""One reader process on a pseudo-terminal, driven the way a terminal emulator would drive it."""

import errno
import fcntl
import os
import re
import select
import struct
import termios
import time

ROWS, COLUMNS = 25, 80
MARKER = re.compile(rb"@@DONE (\d+)@@")

# Modes a terminal switches on request; they decide what a key or a paste sends.
MODE_SEQUENCES = {
    b"\x1b[?2004h": ("bracketed", True),
    b"\x1b[?2004l": ("bracketed", False),
    b"\x1b[?1h": ("app_cursor", True),
    b"\x1b[?1l": ("app_cursor", False),
}
KEYS = {"up": b"A", "home": b"H"}
CURSOR_QUESTION = b"\x1b[6n"


class ReaderFailed(RuntimeError):
    pass


class PtySession:
    def __init__(self, argv, env, cwd):
        self.output = bytearray()
        self.modes = {"bracketed": False, "app_cursor": False}
        self.answered = 0  # the output up to here has had its cursor questions answered
        self.last_output = time.perf_counter()
        self.pid, self.fd = os.forkpty()
        if self.pid == 0:
            self._exec_child(argv, env, cwd)
        os.set_blocking(self.fd, False)
        self.open = True

    @staticmethod
    def _exec_child(argv, env, cwd):
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)

    # -- output ---------------------------------------------------------------------------

    def pump(self, timeout):
        """Reads whatever the reader wrote, waiting at most timeout seconds for the first byte."""
        if not self.open:
            return False
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        self._read_available()
        return True

    def _read_available(self):
        try:
            chunk = os.read(self.fd, 1 << 16)
        except OSError as e:
            if e.errno == errno.EAGAIN:
                return
            if e.errno != errno.EIO:
                raise
            chunk = b""
        if not chunk:
            self.open = False
            return
        start = max(0, len(self.output) - 8)
        self.output += chunk
        self.last_output = time.perf_counter()
        self._track_modes(start)
        self._answer_reports(start)

    def _answer_reports(self, start):
        """Answers each cursor position question, as a terminal does. The screen is new and
        the readers ask only before their prompt: the cursor is at the top left corner."""
        end = len(self.output)
        for m in re.finditer(re.escape(CURSOR_QUESTION), bytes(self.output[start:end])):
            if start + m.start() >= self.answered:
                self.answered = start + m.end()
                os.write(self.fd, b"\x1b[1;1R")

    def _track_modes(self, start):
        tail = bytes(self.output[start:])
        found = []
        for seq, (mode, value) in MODE_SEQUENCES.items():
            found += [(m.start(), mode, value) for m in re.finditer(re.escape(seq), tail)]
        for _, mode, value in sorted(found):
            self.modes[mode] = value

    def wait_until(self, condition, timeout, what):
        deadline = time.perf_counter() + timeout
        while not condition():
            left = deadline - time.perf_counter()
            if left <= 0 or not self.open and not condition():
                raise ReaderFailed(f"timed out waiting for {what}; last output: "
                                   f"{bytes(self.output[-200:])!r}")
            self.pump(min(left, 0.0005))

    def settle(self, quiet=0.03, timeout=30):
        """Waits until the reader has been silent for `quiet` seconds."""
        self.wait_until(lambda: time.perf_counter() - self.last_output >= quiet, timeout, "quiet")

    # -- readiness ------------------------------------------------------------------------

    def raw_mode(self):
        lflag = termios.tcgetattr(self.fd)[3]
        return not lflag & termios.ICANON and not lflag & termios.ECHO

    def wait_prompt(self, prompt, since, timeout=60):
        """Waits for the prompt after offset `since` and for the reader to take keys one by one."""
        self.wait_until(lambda: self.output.find(prompt, since) >= 0 and self.raw_mode(),
                        timeout, f"prompt {prompt!r}")

    # -- input ----------------------------------------------------------------------------

    def send(self, data, chunk=4096):
        """Writes data in chunks of at most `chunk` bytes, draining the output meanwhile."""
        view = memoryview(data)
        while view:
            # Waiting on both: a reader blocked on its output takes no more input.
            readable, writable, _ = select.select([self.fd], [self.fd], [], 0.01)
            if writable:
                try:
                    view = view[os.write(self.fd, view[:chunk]):]
                except BlockingIOError:
                    pass
            if readable:
                self._read_available()
            if not self.open:
                raise ReaderFailed("reader ended while input was pending")

    def paste(self, text):
        if self.modes["bracketed"]:
            text = b"\x1b[200~" + text + b"\x1b[201~"
        self.send(text)

    def key_sequence(self, name):
        return (b"\x1bO" if self.modes["app_cursor"] else b"\x1b[") + KEYS[name]

    def press(self, name, times=1):
        seq = self.key_sequence(name)
        # Whole sequences per write, so no key is ever split across two reads.
        self.send(seq * times, chunk=len(seq) * (4096 // len(seq)))

    # -- end ------------------------------------------------------------------------------

    def wait_marker(self, since, timeout=120):
        """Returns (offset of the marker, line length it reports, time it was seen)."""
        found = []

        def seen():
            m = MARKER.search(self.output, max(0, since))
            if m:
                found.append(m)
            return bool(m)

        self.wait_until(seen, timeout, "the line to come back")
        return found[0].start(), int(found[0].group(1)), time.perf_counter()

    def finish(self, timeout=60):
        """Drains the terminal until the reader exits; returns the rusage of its process tree."""
        deadline = time.perf_counter() + timeout
        while self.open and time.perf_counter() < deadline:
            self.pump(0.05)
        pid, status, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return status, usage

    def kill(self):
        try:
            os.kill(self.pid, 9)
            os.wait4(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        try:
            os.close(self.fd)
        except OSError:
            pass
