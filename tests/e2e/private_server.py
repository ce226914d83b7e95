"""A conversion server of a test's own, so that stopping it disturbs nobody else.

    with PrivateServer() as server:
        s = Session(env=server.env)       # the program's client library talks to it
        server.stop()                      # waits until it no longer answers
        server.start()                     # waits until it answers again

`cannaserver -p N` is a second instance beside the machine's; the client library finds it
through CANNAHOST=unix:N, at the socket /tmp/.iroha_unix/IROHA:N. This build of the server
binds that socket as ":N" in its working directory instead, so the server runs in a
directory of its own and a link at the name the client looks for points there.

The number is taken under a lock held for the server's whole life, so tests running side
by side (in this tree's ctest or another's) never share one; a number whose holder died is
free again, because the lock goes with the process. Each server has its own copy of the
dictionaries, so what a test converts teaches the machine's dictionaries nothing.

The server runs in the foreground (-d), as this process's child: it is stopped by its own
process id. cannakill is never used: it stops only the machine's server, whatever
CANNAHOST says.

unserved_name() is a server name that no server answers to, for a client that must find no
server while the machine's runs.
"""

import fcntl
import os
import pwd
import shutil
import subprocess
import tempfile
import time

SERVER = "/usr/sbin/cannaserver"
DICTIONARIES = "/var/lib/canna/dic"
SOCKET_DIR = "/tmp/.iroha_unix"
LOCK_DIR = os.path.join(tempfile.gettempdir(), "quorline-cannaserver-locks")
# cannaserver -p takes 0 to 99 only; from 20 on, clear of the default instance (0) and of
# hand-started ones
NUMBERS = range(20, 100)
WAIT = 10.0


def available():
    """Whether a private server can be started here."""
    return os.access(SERVER, os.X_OK) and os.path.isdir(DICTIONARIES)


def _answers(name):
    return subprocess.run(["cannastat", "-cs", name], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def unserved_name():
    """A server name that no server answers to: one below the numbers the tests take, so
    that no test's own server comes up under it meanwhile."""
    for number in range(1, NUMBERS.start):
        name = f"unix:{number}"
        if not _answers(name):
            return name
    raise RuntimeError("every conversion server number below the tests' is served")


def _claim_number(numbers):
    """A server number of numbers and the open lock file that holds it."""
    try:
        os.mkdir(LOCK_DIR)
        os.chmod(LOCK_DIR, 0o1777)  # shared by every user's tests, as /tmp is
    except FileExistsError:
        pass
    for number in numbers:
        try:
            lock = open(os.path.join(LOCK_DIR, f"{number}.lock"), "w")
        except PermissionError:
            continue  # another user's number
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return number, lock
        except BlockingIOError:
            lock.close()
    raise RuntimeError("no free conversion server number")


def _give_to(user, directory):
    for root, dirs, files in os.walk(directory):
        for name in [root] + [os.path.join(root, f) for f in files]:
            os.chown(name, user.pw_uid, user.pw_gid)


class PrivateServer:
    """A running conversion server of this process's own; see the module docstring."""

    def __init__(self, numbers=NUMBERS):
        self.number, self._lock = _claim_number(numbers)
        self.name = f"unix:{self.number}"
        self.env = {"CANNAHOST": self.name}
        self._dir = tempfile.mkdtemp(prefix=f"quorline-cannaserver-{self.number}-")
        os.chmod(self._dir, 0o755)
        self._socket = os.path.join(self._dir, f":{self.number}")
        self._link = os.path.join(SOCKET_DIR, f"IROHA:{self.number}")
        shutil.copytree(DICTIONARIES, os.path.join(self._dir, "dic"))
        # As root the server gives itself up to its own user, which must own its files.
        self._user = []
        if os.geteuid() == 0:
            self._user = ["-u", "canna"]
            _give_to(pwd.getpwnam("canna"), self._dir)
        self._process = None
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def running(self):
        """Whether the server answers."""
        return _answers(self.name)

    def start(self):
        """Starts the server (unless it runs) and waits until it answers."""
        if self._process is not None:
            return
        self._process = subprocess.Popen(
            [SERVER, "-d", *self._user, "-p", str(self.number),
             os.path.join(self._dir, "dic")],
            cwd=self._dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        # The socket directory is the machine server's too: it is made by a server, with
        # the permissions the server wants, before the link goes in.
        self._wait(lambda: os.path.exists(self._socket), "its socket")
        # The number is ours while the lock is held: a link left by an earlier holder goes.
        if os.path.lexists(self._link):
            os.unlink(self._link)
        os.symlink(self._socket, self._link)
        self._wait(self.running, "it to answer")

    def stop(self):
        """Stops the server and waits until it is gone."""
        if self._process is None:
            return
        self._process.terminate()
        try:
            self._process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._process = None
        self._wait(lambda: not self.running(), "it to stop answering")

    def close(self):
        self.stop()
        if os.path.islink(self._link) and os.readlink(self._link) == self._socket:
            os.unlink(self._link)
        shutil.rmtree(self._dir, ignore_errors=True)
        self._lock.close()

    def _wait(self, check, what):
        deadline = time.monotonic() + WAIT
        while not check():
            if self._process is not None and self._process.poll() is not None:
                raise RuntimeError(f"conversion server {self.name} exited while waiting for "
                                   f"{what}")
            if time.monotonic() > deadline:
                raise RuntimeError(f"conversion server {self.name}: timed out waiting for "
                                   f"{what}")
            time.sleep(0.01)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
