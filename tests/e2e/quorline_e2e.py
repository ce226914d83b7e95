"""End-to-end harness: regina runs a REXX program that calls quorline in a real terminal.

The terminal is a tmux pane on a private server (80 x 25 unless told otherwise). A test
drives it with exact bytes or tmux key names, and checks both what quorline returned and
what the screen shows.

    from quorline_e2e import Session

    with Session(lang="ja_JP.UTF-8") as s:        # default program: read until empty line
        s.wait_for("> ")
        s.send(b"abc")
        s.send_keys("Left", "Home")                # as the terminal sends them
        s.send(b"\\r")
        s.send(b"\\r")                              # the empty line ends the program
        assert s.wait_exit() == 0
        assert s.results() == [b"abc", b""]

Session(calls=None, script=None, lang="ja_JP.UTF-8", env=None, size=(80, 25), stdin=None,
        cores=False, stdout=None, jobs=False, program=None, terminal="tmux")
    calls   a list of REXX expressions, each evaluated once in turn, e.g.
            ["quorline('> ')", "quorline(, 'abc')", "quorline()"]; its result is recorded.
    script  REXX source of a program of your own (instead of calls). It finds the results
            file in the environment variable QUORLINE_RESULTS and may use the routine
            `record`, which the harness appends:  call record quorline('> ')
    program a whole program, run as it is written (no prelude, no record routine), in the
            session's own directory (s.dir), as a README example is run.
    none    the default program: quorline('> ') in a loop until the empty string.
    lang    LANG and LC_ALL of the program (the terminal's codeset).
    env     more environment variables for the program.
    stdin   a file name the program reads instead of the terminal.
    stdout  a file name the program's standard output goes to instead of the terminal.
    jobs    run under a shell with job control (the program is its own process group);
            see wait_stopped and resume.
    cores   the program runs in its own directory with no limit on core files, so that
            core_dumped() can tell whether it left one.
    terminal "tmux", or "screen": GNU screen runs in the pane and the program in screen
            (TERM=screen); the pane shows screen's window, and history() is screen's
            scrollback. Both rewrap their rows when the pane is resized (resize()).

Methods:
    send(data)           exact bytes (bytes or str, str as UTF-8) to the terminal input
    send_keys(*names)    tmux key names: "Up", "Home", "DC" (Delete), "C-a", "Escape", ...
    screen()             the 25 rows as text, trailing blanks removed
    history()            the rows scrolled off the top and the screen's, as text
    resize(columns, rows) the terminal's new size
    row(n)               one row (0-based)
    marks(n)             how each character of row n is drawn: "R" reversed, "U"
                         underlined, "." neither (trailing blanks removed, as in row)
    cursor()             (x, y), 0-based
    wait_for(text)       waits until text (trailing blanks ignored) is on the screen;
                         returns the screen
    wait_until(check)    waits until check(session) is true
    wait_row(n, text, cursor=None)
                         waits until row n is text (and the cursor at (x, y), if given)
    japanese_on()        Ctrl-O, then waits until the bottom row shows kana input
    wait_results(n)      waits until n calls have ended (returned or failed)
    wait_exit()          waits until regina has ended; returns its exit status
    results()            what each call returned, as bytes; None for a failed call
    failures()           the return codes of the failed calls (REXX syntax error 40)
    stty_before/after()  `stty -g` of the terminal before and after the program
    core_dumped()        whether the program left a core file (with cores=True)
    signal(sig)          sends a signal to the regina process
    text(bytes)          decodes bytes in the session's codeset

Results are written by the REXX program as hex, one line per call, so any byte
(Shift_JIS included) comes back exactly.

The conversion server: server_running() tells whether the machine's answers, and the
bytes and rows its tests share (CTRL_O, STATUS_ROW, NIHONGO_SJIS). A test that stops a
server starts one of its own (private_server.py) and leaves the machine's alone.

With QUORLINE_E2E_VALGRIND=1 every program runs under valgrind's memcheck (waits get a
longer time-out); scripts/valgrind_e2e.sh runs tests so and checks the reports.

QUORLINE_E2E_PRELOAD names libraries regina loads first: the sanitizer runtimes that a
library built with -DQUORLINE_SANITIZE=ON needs, since regina itself has none, e.g.
QUORLINE_E2E_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
with QUORLINE_LIBRARY_DIR=build-sanitize/entry.
"""

import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

REGINA = shutil.which("regina") or "/usr/bin/regina"
TMUX = shutil.which("tmux") or "/usr/bin/tmux"
SCREEN = shutil.which("screen") or "/usr/bin/screen"

# QUORLINE_E2E_VALGRIND=1 runs regina under valgrind's memcheck, one log per process in
# QUORLINE_E2E_VALGRIND_LOGS; an error or a leak makes the program exit with 97.
VALGRIND = os.environ.get("QUORLINE_E2E_VALGRIND") == "1"
VALGRIND_EXIT = 97
VALGRIND_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "valgrind.supp")
TIMEOUT = 60.0 if VALGRIND else 15.0


def regina_command():
    """regina, under memcheck when the valgrind option is on."""
    if not VALGRIND:
        return [REGINA]
    logs = (os.environ.get("QUORLINE_E2E_VALGRIND_LOGS") or
            os.path.join(tempfile.gettempdir(), "quorline-memcheck"))
    os.makedirs(logs, exist_ok=True)
    return ["valgrind", "--tool=memcheck", "--leak-check=full",
            "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=definite,possible",
            f"--error-exitcode={VALGRIND_EXIT}", f"--suppressions={VALGRIND_SUPPRESSIONS}",
            # The conversion library is unloaded at exit; its frames keep their names.
            "--num-callers=40", "--keep-debuginfo=yes",
            f"--log-file={os.path.join(logs, 'memcheck.%p.log')}", REGINA]

CTRL_O = b"\x0f"  # Japanese input on and off in the server's default key map
STATUS_ROW = 24  # the bottom row of the default terminal, where the conversion mode shows
NIHONGO_SJIS = b"\x93\xfa\x96\x7b\x8c\xea"  # 日本語


def server_running():
    """Whether the machine's conversion server answers."""
    return subprocess.run(["cannastat"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


# Records one result (or the failure of a call) in the results file.
RECORD_ROUTINE = r"""
exit 0

record: procedure
    parse arg text
    call lineout value('QUORLINE_RESULTS', , 'ENVIRONMENT'), 'R' c2x(text)
    call lineout value('QUORLINE_RESULTS', , 'ENVIRONMENT')
    return

record_failure: procedure
    parse arg code
    call lineout value('QUORLINE_RESULTS', , 'ENVIRONMENT'), 'F' code
    call lineout value('QUORLINE_RESULTS', , 'ENVIRONMENT')
    return
"""

PRELUDE = """/* quorline end-to-end program */
call RxFuncAdd 'quorline', 'quorline', 'quorline'
"""

DEFAULT_LOOP = """signal on syntax name failed
do forever
    line = quorline('> ')
    call record line
    if line == '' then leave
end
say '@@END@@'
exit 0
failed:
    call record_failure rc
    say '@@FAILED@@'
    exit 3
"""


def rexx_string(value):
    """A REXX literal for a Python str, e.g. for calls=[f"quorline({rexx_string(p)})"]."""
    return "'" + value.replace("'", "''") + "'"


def program_for_calls(calls):
    lines = ["signal on syntax name failed"]
    for call in calls:
        lines.append(f"call record {call}")
    lines += ["say '@@END@@'", "exit 0", "failed:", "    call record_failure rc",
              "    say '@@FAILED@@'", "    exit 3"]
    return "\n".join(lines) + "\n"


def marks_of(captured, length):
    """The marks of the first length characters of a row captured with its attributes
    (tmux capture-pane -e): "R" reversed, "U" underlined, "." neither."""
    marks, reverse, underline, at = [], False, False, 0
    while at < len(captured) and len(marks) < length:
        if captured.startswith("\x1b[", at):
            end = at + 2
            while end < len(captured) and not captured[end].isalpha():
                end += 1
            if captured[end] == "m":
                for param in (captured[at + 2:end] or "0").split(";"):
                    code = int(param or "0")
                    if code == 0:
                        reverse = underline = False
                    elif code in (4, 24):
                        underline = code == 4
                    elif code in (7, 27):
                        reverse = code == 7
            at = end + 1
            continue
        marks.append("R" if reverse else "U" if underline else ".")
        at += 1
    return "".join(marks)


def codeset_of(lang):
    upper = lang.upper()
    if "SJIS" in upper or "SHIFT_JIS" in upper:
        return "shift_jis"
    if "EUC" in upper:
        return "euc_jp"
    return "utf-8"


def built_library_dir():
    return os.environ.get("QUORLINE_LIBRARY_DIR") or os.environ.get("LD_LIBRARY_PATH", "")


def read_results(path):
    results, failures = [], []
    if not os.path.exists(path):
        return results, failures
    with open(path) as f:
        for line in f:
            kind, _, value = line.rstrip("\n").partition(" ")
            if kind == "R":
                results.append(bytes.fromhex(value.strip()))
            elif kind == "F":
                results.append(None)
                failures.append(int(value) if value.strip().isdigit() else value)
    return results, failures


def entry_directory(test, entries):
    """A fresh directory of entries (bytes names; a trailing / makes a directory), removed
    when the test ends."""
    path = tempfile.mkdtemp(prefix="quorline-entries-").encode()
    test.addCleanup(shutil.rmtree, path, True)
    for entry in entries:
        full = os.path.join(path, entry.rstrip(b"/"))
        if entry.endswith(b"/"):
            os.mkdir(full)
        else:
            open(full, "wb").close()
    return path


def write_program(directory, calls, script, program=None):
    path = os.path.join(directory, "program.rexx")
    if program is not None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(program)
        return path
    if script is None:
        script = DEFAULT_LOOP if calls is None else program_for_calls(calls)
    with open(path, "w", encoding="latin-1") as f:
        f.write(PRELUDE + script + RECORD_ROUTINE)
    return path


# uim and Anthy take the home directory from the user database, not from HOME; the
# library preloaded from here makes it the test's HOME for them too.
PASSWD_HOME = os.environ.get("QUORLINE_PASSWD_HOME", "")


def program_environment(lang, directory, env):
    environment = {
        "LANG": lang,
        "LC_ALL": lang,
        "HOME": directory,
        "QUORLINE_RESULTS": os.path.join(directory, "results"),
        "LD_LIBRARY_PATH": built_library_dir(),
        "TERM": "tmux-256color" if os.path.exists("/usr/share/terminfo/t/tmux-256color")
        else "screen",
    }
    # The sanitizer runtimes go first: they must come before every other library.
    preload = [os.environ.get("QUORLINE_E2E_PRELOAD", ""), PASSWD_HOME]
    if any(preload):
        environment["LD_PRELOAD"] = " ".join(item for item in preload if item)
    environment.update(env or {})
    return environment


# With job control (jobs=True): each time the program stops (status 128 + SIGTSTP or
# SIGSTOP) the modes are kept in stty.stopped and the file stopped.N appears; once the
# test makes continue.N, the shell takes the program back into the foreground (SIGCONT).
JOB_LOOP = """n=0
while [ $rc -eq 148 ] || [ $rc -eq 147 ]; do
    n=$((n+1)); stty -g > {d}/stty.stopped; touch {d}/stopped.$n
    while [ ! -e {d}/continue.$n ]; do sleep 0.02; done
    fg > /dev/null; rc=$?
done
"""


class Session:
    """One regina program in a private tmux server; see the module docstring."""

    def __init__(self, calls=None, script=None, lang="ja_JP.UTF-8", env=None, size=(80, 25),
                 stdin=None, cores=False, stdout=None, jobs=False, program=None,
                 terminal="tmux"):
        self.lang = lang
        self.terminal = terminal
        self.codeset = codeset_of(lang)
        self.dir = tempfile.mkdtemp(prefix="quorline-e2e-")
        self.socket = "quorline-" + os.path.basename(self.dir)
        self.results_path = os.path.join(self.dir, "results")
        path = write_program(self.dir, calls, script, program)
        if terminal == "screen":
            env = dict(env or {}, TERM="screen")
        environment = program_environment(lang, self.dir, env)
        wrapper = self._write_wrapper(path, environment, stdin, cores, stdout, jobs,
                                      in_own_directory=program is not None)
        command = ("bash " if jobs else "sh ") + wrapper
        if terminal == "screen":
            command = self._in_screen(command)
        columns, rows = size
        self.bottom_row = rows - 1
        # tmux itself must run in a UTF-8 locale to draw wide characters.
        tmux_env = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        subprocess.run([TMUX, "-L", self.socket, "-f", "/dev/null", "new-session", "-d",
                        "-x", str(columns), "-y", str(rows), "-s", "main", command],
                       check=True, env=tmux_env)
        self._wait_file("stty.before")

    def _in_screen(self, command):
        """GNU screen of its own (sockets in the session's directory) running command."""
        self.screen_dir = os.path.join(self.dir, "screens")
        os.mkdir(self.screen_dir, 0o700)
        rc = os.path.join(self.dir, "screenrc")
        with open(rc, "w") as f:
            # No escape key the tests would type; scrollback to look at; no alternate screen.
            f.write("startup_message off\nescape ^]]\ndefscrollback 2000\naltscreen off\n"
                    "defutf8 on\nterm screen\n")
        return (f"env SCREENDIR={shlex.quote(self.screen_dir)} {SCREEN} -U -c {shlex.quote(rc)}"
                f" -S main {command}")

    def _write_wrapper(self, program, environment, stdin, cores, stdout=None, jobs=False,
                       in_own_directory=False):
        assignments = " ".join(f"{k}={shlex.quote(v)}" for k, v in environment.items())
        redirect = f" < {shlex.quote(stdin)}" if stdin else ""
        redirect += f" > {shlex.quote(stdout)}" if stdout else ""
        d = shlex.quote(self.dir)
        text = ((f"cd {d} && ulimit -c unlimited\n" if cores else "") +
                (f"cd {d}\n" if in_own_directory else "") +
                ("set -m\n" if jobs else "") +
                f"stty -g > {d}/stty.before\n"
                f"env {assignments} {shlex.join(regina_command())} {shlex.quote(program)}"
                f"{redirect}\n"
                "rc=$?\n" +
                (JOB_LOOP.format(d=d) if jobs else "") +
                f"echo $rc > {d}/rc.tmp\n"
                f"stty -g > {d}/stty.after\n"
                f"mv {d}/rc.tmp {d}/rc\n"
                # The pane stays as the program left it (a dead pane gets a notice).
                "exec sleep 86400\n")
        path = os.path.join(self.dir, "run.sh")
        with open(path, "w") as f:
            f.write(text)
        return path

    # -- driving ----------------------------------------------------------------------

    def _tmux(self, *args, capture=False):
        done = subprocess.run([TMUX, "-L", self.socket, *args], check=True,
                              stdout=subprocess.PIPE if capture else None)
        return done.stdout.decode("utf-8", "replace") if capture else None

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        for start in range(0, len(data), 512):
            chunk = data[start:start + 512]
            self._tmux("send-keys", "-t", "main", "-H", *(f"{b:02x}" for b in chunk))

    def send_keys(self, *names):
        self._tmux("send-keys", "-t", "main", *names)

    def signal(self, sig):
        os.kill(self.regina_pid(), sig)

    def regina_pid(self):
        shell = int(self._tmux("display", "-p", "-t", "main", "#{pane_pid}", capture=True))
        with open(f"/proc/{shell}/task/{shell}/children") as f:
            children = f.read().split()
        # env execs regina, so the shell's child is the program.
        return int(children[0])

    # -- looking ----------------------------------------------------------------------

    def screen(self):
        text = self._tmux("capture-pane", "-p", "-t", "main", capture=True)
        return [row.rstrip() for row in text.split("\n")[:-1]]

    def row(self, n):
        return self.screen()[n]

    def history(self):
        if self.terminal != "screen":
            text = self._tmux("capture-pane", "-p", "-S", "-", "-t", "main", capture=True)
            return [row.rstrip() for row in text.split("\n")[:-1]]
        path = os.path.join(self.dir, "hardcopy")
        if os.path.exists(path):
            os.remove(path)
        subprocess.run([SCREEN, "-S", "main", "-X", "hardcopy", "-h", path], check=True,
                       env=dict(os.environ, SCREENDIR=self.screen_dir))
        self.wait_until(lambda s: os.path.exists(path), what="screen's hardcopy")
        time.sleep(0.05)  # written whole
        with open(path, encoding="utf-8", errors="replace") as f:
            return [row.rstrip() for row in f.read().split("\n")]

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "main", "-x", str(columns), "-y", str(rows))

    def marks(self, n):
        text = self._tmux("capture-pane", "-p", "-e", "-t", "main", capture=True)
        return marks_of(text.split("\n")[n], len(self.row(n)))

    def cursor(self):
        x, y = self._tmux("display", "-p", "-t", "main", "#{cursor_x} #{cursor_y}",
                          capture=True).split()
        return int(x), int(y)

    def text(self, data):
        return data.decode(self.codeset)

    def results(self):
        return read_results(self.results_path)[0]

    def failures(self):
        return read_results(self.results_path)[1]

    def stty_before(self):
        return self._read("stty.before")

    def stty_after(self):
        return self._read("stty.after")

    def wait_stopped(self, n):
        """Waits until the program has stopped the n-th time (jobs=True)."""
        self._wait_file(f"stopped.{n}")

    def resume(self, n):
        """Lets the shell continue the program after its n-th stop (jobs=True)."""
        open(os.path.join(self.dir, f"continue.{n}"), "w").close()

    def stty_stopped(self):
        return self._read("stty.stopped")

    def stty_now(self):
        """`stty -a` of the session's terminal at this moment."""
        tty = self._tmux("display", "-p", "-t", "main", "#{pane_tty}", capture=True).strip()
        return subprocess.run(["stty", "-F", tty, "-a"], stdout=subprocess.PIPE, check=True,
                              text=True).stdout

    def core_dumped(self):
        return any(name.startswith("core") for name in os.listdir(self.dir))

    def exited(self):
        return os.path.exists(os.path.join(self.dir, "rc"))

    # -- waiting ----------------------------------------------------------------------

    def wait_until(self, check, timeout=TIMEOUT, what="condition"):
        deadline = time.monotonic() + timeout
        while True:
            if check(self):
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n" +
                                     "\n".join(self.screen()))
            time.sleep(0.02)

    def wait_row(self, n, text, cursor=None, timeout=TIMEOUT):
        def check(s):
            return s.row(n) == text and (cursor is None or s.cursor() == cursor)
        self.wait_until(check, timeout, f"row {n} {text!r} cursor {cursor}")

    def japanese_on(self):
        self.send(CTRL_O)
        self.wait_row(self.bottom_row, "[ あ ]")

    def wait_for(self, text, timeout=TIMEOUT):
        needle = text.rstrip() or text  # the screen's rows have no trailing blanks
        self.wait_until(lambda s: any(needle in row for row in s.screen()), timeout,
                        repr(text))
        return self.screen()

    def wait_results(self, n, timeout=TIMEOUT):
        self.wait_until(lambda s: len(s.results()) >= n, timeout, f"{n} results")
        return self.results()

    def wait_exit(self, timeout=TIMEOUT):
        self.wait_until(lambda s: s.exited(), timeout, "the program to end")
        return int(self._read("rc"))

    def _wait_file(self, name):
        self.wait_until(lambda s: os.path.exists(os.path.join(s.dir, name)), TIMEOUT, name)

    def _read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read().strip()

    # -- ending -----------------------------------------------------------------------

    def close(self):
        subprocess.run([TMUX, "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def run_piped(input_bytes, calls=None, script=None, lang="ja_JP.UTF-8", env=None,
              program=None):
    """Runs the program with standard input and output pipes (no terminal).

    Returns (exit status, standard output bytes, results, failures)."""
    rc, out, _, results, failures = run_piped_streams(input_bytes, calls, script, lang, env,
                                                      program)
    return rc, out, results, failures


def run_piped_streams(input_bytes, calls=None, script=None, lang="ja_JP.UTF-8", env=None,
                      program=None):
    """run_piped, with the standard error bytes as well:
    (exit status, standard output, standard error, results, failures). A whole program
    (program=) runs in its own directory, as in a Session."""
    directory = tempfile.mkdtemp(prefix="quorline-e2e-")
    try:
        path = write_program(directory, calls, script, program)
        environment = dict(os.environ)
        environment.update(program_environment(lang, directory, env))
        environment.pop("TERM", None)
        done = subprocess.run([*regina_command(), path], input=input_bytes,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment,
                              timeout=TIMEOUT, cwd=directory if program is not None else None)
        results, failures = read_results(os.path.join(directory, "results"))
        return done.returncode, done.stdout, done.stderr, results, failures
    finally:
        shutil.rmtree(directory, ignore_errors=True)


class SessionTest(unittest.TestCase):
    """A test case that opens sessions and closes them whatever happens."""

    def session(self, **kwargs):
        s = Session(**kwargs)
        self.addCleanup(s.close)
        return s
