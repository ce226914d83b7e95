"""The line readers being compared: how to start each one and bring it to the point of the test."""

import os
import shutil
from dataclasses import dataclass, field

from fixtures import history_lines

HERE = os.path.dirname(os.path.abspath(__file__))


@dataclass
class Job:
    """What a scenario needs from a reader before its measured part starts."""

    initial: bytes = b""   # text the line starts with
    typed: bytes = b""     # text typed after the line is ready
    history: bool = False  # the 10,000 history entries loaded
    history_file: str = ""  # a history file the reader loads when it starts (its own copy)
    inputrc: str = ""      # readline settings, for the readers that take them
    cwd: str = "/"
    scratch: str = "/tmp"  # a fresh folder for this run only
    extra_env: dict = field(default_factory=dict)


def base_env(job):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LC_ALL": "C",
           "HOME": job.scratch}
    env.update(job.extra_env)
    return env


class Reader:
    name = ""
    prompt = b""
    takes_initial = False

    def command(self, job, fixtures):
        raise NotImplementedError

    def prepare(self, session, job):
        session.wait_prompt(self.prompt, 0)
        session.settle()
        if job.initial and not self.takes_initial:
            type_text(session, job.initial)
        if job.typed:
            type_text(session, job.typed)


def type_text(session, text):
    mark = len(session.output)
    session.send(text)
    session.wait_until(lambda: len(session.output) - mark >= len(text), 60, "echo")
    session.settle()


class Quorline(Reader):
    name = "quorline"
    prompt = b"Q> "
    takes_initial = True

    def __init__(self, library_dir):
        self.library_dir = library_dir

    def command(self, job, fixtures):
        env = base_env(job)
        env.update(LD_LIBRARY_PATH=self.library_dir, QB_INIT=job.initial.decode("ascii"),
                   QB_FEED=str(len(history_lines()) if job.history else 0))
        if job.history_file:
            # Read at the first call; its own copy, since accepted lines are appended to it.
            copy = os.path.join(job.scratch, "quorline_history")
            shutil.copyfile(job.history_file, copy)
            env.update(QUORLINE_HISTORY=copy, QUORLINE_HISTORY_SIZE="1000000")
        return ["regina", os.path.join(HERE, "quorline_reader.rexx")], env

    def prepare(self, session, job):
        # Nothing is kept on disk, so the history is built by entering each line.
        mark = 0
        if job.history:
            for line in history_lines():
                session.wait_prompt(self.prompt, mark)
                mark = len(session.output)
                session.send(line.encode("ascii") + b"\r")
        session.wait_prompt(self.prompt, mark)
        session.settle()
        if job.typed:
            type_text(session, job.typed)


class Readline(Reader):
    name = "readline"
    prompt = b"B> "
    takes_initial = True
    script = ('set -o history; HISTSIZE=1000000; '
              'if [ -n "$QB_HIST" ]; then history -r "$QB_HIST"; fi; '
              'if [ -n "$QB_INIT" ]; then IFS= read -r -e -p "B> " -i "$QB_INIT" x; '
              'else IFS= read -r -e -p "B> " x; fi; '
              'printf "@@DONE %d@@\\n" "${#x}"; read -r _')

    def command(self, job, fixtures):
        env = base_env(job)
        env.update(QB_INIT=job.initial.decode("ascii"),
                   QB_HIST=job.history_file or (fixtures.history if job.history else ""))
        if job.inputrc:
            path = os.path.join(job.scratch, "inputrc")
            with open(path, "w") as f:
                f.write(job.inputrc)
            env.update(INPUTRC=path)
        return ["bash", "--norc", "--noprofile", "-c", self.script], env


class Editline(Reader):
    name = "editline"
    prompt = b"E> "

    def __init__(self, binary):
        self.binary = binary

    def command(self, job, fixtures):
        argv = [self.binary, self.prompt.decode()]
        if job.history:
            argv.append(fixtures.editline_history)
        return argv, base_env(job)


class Rlwrap(Reader):
    name = "rlwrap"
    prompt = b"R> "

    def command(self, job, fixtures):
        # rlwrap rewrites its history file on exit, so each run gets its own copy.
        history = os.path.join(job.scratch, "rlwrap_history")
        if job.history:
            shutil.copyfile(fixtures.history, history)
        else:
            open(history, "w").close()
        argv = ["rlwrap", "-c", "-s", "1000000", "-H", history,
                "regina", os.path.join(HERE, "linein_reader.rexx")]
        return argv, base_env(job)
