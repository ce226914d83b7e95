#!/usr/bin/python3
"""Random keys in Japanese mode, typed through a pseudo-terminal into regina running the
library built with the sanitizers, with a real conversion server of its own, or with the
engine QUORLINE_ENGINE names (uim:anthy, uim:skk: they run in their own process).

Each run starts regina on a program that reads lines until the terminal goes away, turns
Japanese input on and types a few hundred random keys (letters most often, then Space,
Enter, Backspace, control keys, arrows, function keys, digits, punctuation), some in
bursts that arrive together, then hangs up. A run is reported when a sanitizer wrote a
report, when regina died of a signal or ended with the sanitizers' exit status, or when
it did not end. Every key comes from one series number: the same series types the same keys.
Each run has a home of its own (the engines' dictionaries learn what is typed, and the
user's must not), and SKK is also typed upper-case letters, where its conversions start.

    scripts/fuzz_live.sh [-t minutes] [-s series] [-j runs at once]   builds, then runs this
    QUORLINE_ENGINE=uim:skk scripts/fuzz_live.sh -t 30                 the same with SKK
    fuzz/live_keys.py --library-dir build-sanitize/entry --minutes 30 --series 1
    fuzz/live_keys.py --library-dir build-sanitize/entry --replay 1:17   one run again
    fuzz/live_keys.py --library-dir build/entry --memcheck --keys fuzz/guarded_keys.hex
                                           each line of a file of keys as a run of its own

With --memcheck (scripts/fuzz_live.sh -m) regina runs under valgrind's memcheck instead,
with a build without the sanitizers. That is slower, but it sees what the sanitizers
cannot: the conversion library is not built with them, so its own stores into freed or
foreign memory pass unseen by them unless they crash.

Reports (the keys as hex, the sanitizer's or memcheck's log, the terminal's output) go
to --work. A sanitizer report of uim's own, from the engine's process, whose fault the
editor outlives by design, is kept in --work/engine-faults and told, but is no finding.
"""

import argparse
import concurrent.futures
import glob
import os
import random
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import private_server  # noqa: E402
import quorline_e2e  # noqa: E402
from pty_driver import PtyProgram  # noqa: E402

SANITIZER_EXIT = 86  # what the sanitizers exit with, so that a report is told from a failure
RUN_TIMEOUT = 60.0  # seconds a run may take after its last key before it counts as hung

PROGRAM = """signal on syntax name ended
do forever
    line = quorline('> ')
    call record line
end
ended:
exit 0
"""

LETTERS = b"aiueokstnhmyrwgzdbpfjcv"
# The conversion library's editing keys in its default key map: to the start and end of
# the reading, back and forth, Ctrl-G to cancel, Tab, Ctrl-K, the class keys, ...
CONTROL = [bytes([c]) for c in (1, 2, 5, 6, 7, 9, 11, 14, 16, 21, 23, 25)]
MOVES = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[H", b"\x1b[F"]
OTHERS = ([b"\x1b[3~", b"\x1b[2~", b"\x1b[5~", b"\x1b[6~", b"\x1bOP", b"\x1bOQ", b"\x1b[17~",
           b"\x1b[1;5A", b"\x1b[1;5D", b"\t", b"\x1b"] +
          [bytes([c]) for c in b"0123456789-,.!?/[]"])
UPPER = [bytes([c]) for c in LETTERS.upper()]
KINDS = [  # (weight, keys): a mix seen to reach the library's faults
    (60, [bytes([c]) for c in LETTERS]),
    (9, [b" "]),
    (2, [b"\r"]),
    (3, [b"\x7f"]),
    (14, CONTROL),
    (3, [b"\x0f"]),  # Ctrl-O: Japanese input on and off
    (7, MOVES),
    (2, OTHERS),
]


def sanitizer_environment(log_prefix):
    runtimes = []
    for name in ("libasan.so", "libubsan.so"):
        path = subprocess.run(["gcc", f"-print-file-name={name}"], capture_output=True,
                              text=True).stdout.strip()
        if os.path.isabs(path):
            runtimes.append(os.path.realpath(path))
    # regina's own blocks are not ours to judge: leaks stay out, errors of every kind in.
    common = f"log_path={log_prefix}:exitcode={SANITIZER_EXIT}"
    return {
        "LD_PRELOAD": " ".join(runtimes),
        "ASAN_OPTIONS": f"{common}:detect_leaks=0:abort_on_error=0",
        "UBSAN_OPTIONS": f"{common}:print_stacktrace=1:halt_on_error=1",
    }


def engine():
    """The engine the runs type into: Canna with the run's server unless set."""
    return os.environ.get("QUORLINE_ENGINE") or "canna"


def kinds_for(name):
    # SKK starts a conversion at an upper-case letter.
    return KINDS + [(12, UPPER)] if name == "uim:skk" else KINDS


def engine_own_fault(report, regina_pid):
    """Whether a sanitizer report is uim's own: written by the engine's process (not
    regina), its first frame past the sanitizer's interceptors in uim or one of its
    plugins. A report whose fault is in our code is never one."""
    if report.endswith(f".{regina_pid}"):
        return False
    with open(report, errors="replace") as f:
        for line in f:
            frame = line.strip()
            if not frame.startswith("#"):
                continue
            if "libsanitizer" in frame or "libasan" in frame or "libubsan" in frame:
                continue
            return "/uim/plugin/" in frame or "/libuim" in frame
    return False


def random_keys(rng, name):
    """Ctrl-O, then 300 to 3,000 or so keys; each with the pause before the next (0 for a
    burst)."""
    kinds = kinds_for(name)
    weights = [w for w, _ in kinds]
    keys = [(b"\x0f", 0.05)]
    length = rng.randint(300, 3000)
    while len(keys) < length:
        _, choices = rng.choices(kinds, weights)[0]
        key = rng.choice(choices)
        # Now and then one key many times over: long readings, sokuon, runs of Space.
        count = rng.randint(2, 40) if rng.random() < 0.1 else 1
        for _ in range(count):
            pause = 0.0 if rng.random() < 0.3 else rng.uniform(0.005, 0.04)
            keys.append((key, pause))
    return keys


def keys_from_hex(line):
    """Keys written as in a report's keys.hex: each key's bytes in hex, a + after a key
    that came in a burst with the next."""
    keys = []
    for word in line.split():
        burst = word.endswith("+")
        keys.append((bytes.fromhex(word.rstrip("+")), 0.0 if burst else 0.1))
    return keys


def keys_file_runs(path):
    """The runs of a keys file: (name, keys) for each line that is not blank or a #
    comment, named after the file and the line."""
    runs = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                runs.append((f"{os.path.basename(path)}:{number}", keys_from_hex(line)))
    return runs


def run_once(run_name, server_env, work, keys=None):
    """Types one run's keys (by default its series' random keys); returns None, or why
    the run is reported."""
    if keys is None:
        keys = random_keys(random.Random(run_name), engine())
    logs = os.path.join(work, "logs", run_name.replace(":", "-"))
    os.makedirs(logs, exist_ok=True)
    env = dict(server_env)
    if not quorline_e2e.VALGRIND:
        env.update(sanitizer_environment(os.path.join(logs, "sanitizer")))
        # The engines' files go to the run's home, as the harness arranges it.
        if quorline_e2e.PASSWD_HOME:
            env["LD_PRELOAD"] += " " + quorline_e2e.PASSWD_HOME
    # Named, not the default: a Canna server that does not answer in time would hand the
    # keys to Anthy instead.
    env["QUORLINE_ENGINE"] = engine()
    finding = None
    # Not its controlling terminal: the hang-up ends its reads, it sends no SIGHUP.
    with PtyProgram(script=PROGRAM, env=env, controlling=False) as program:
        try:
            program.expect(b"> ", timeout=RUN_TIMEOUT)
            for key, pause in keys:
                program.send(key)
                if pause:
                    time.sleep(pause)
                program._read_some(0)
            # Whatever is left of the reading is committed and the line accepted.
            for _ in range(3):
                program.send(b"\r")
                time.sleep(0.05)
            program.hang_up()
            status = program.wait_exit(timeout=RUN_TIMEOUT)
            if status < 0:
                finding = f"killed by signal {-status}"
            elif status == SANITIZER_EXIT:
                finding = "sanitizer exit status"
            elif status == quorline_e2e.VALGRIND_EXIT and quorline_e2e.VALGRIND:
                finding = "memcheck report"
            elif status != 0:
                finding = f"exit status {status}"
        except AssertionError:
            finding = "no answer or no end"
        output = program.output
        pid = program.process.pid
    if quorline_e2e.VALGRIND:
        # memcheck writes one log for each process into the directory main names.
        log = os.path.join(os.environ["QUORLINE_E2E_VALGRIND_LOGS"], f"memcheck.{pid}.log")
        if finding and os.path.exists(log):
            shutil.move(log, os.path.join(logs, "memcheck.log"))
        elif os.path.exists(log):
            os.remove(log)
    reports = glob.glob(os.path.join(logs, "sanitizer*"))
    contained = [report for report in reports if engine_own_fault(report, pid)]
    if contained and finding is None:
        # uim's own fault, in the engine's process, which the editor left behind: kept
        # and told, not a finding (the run's other checks still hold).
        kept = os.path.join(work, "engine-faults", run_name.replace(":", "-"))
        os.makedirs(kept, exist_ok=True)
        for report in contained:
            shutil.move(report, kept)
        print(f"run {run_name}: the engine's own fault, contained (in {kept})", flush=True)
        reports = [report for report in reports if report not in contained]
    if reports and finding is None:
        finding = "sanitizer report"
    if finding is None:
        shutil.rmtree(logs, ignore_errors=True)
        return None
    with open(os.path.join(logs, "keys.hex"), "w") as f:
        f.write(" ".join(key.hex() + ("" if pause else "+") for key, pause in keys) + "\n")
    with open(os.path.join(logs, "terminal.out"), "wb") as f:
        f.write(output)
    return finding


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--library-dir", required=True, help="where libquorline.so is")
    parser.add_argument("--series", type=int, default=1, help="which random keys")
    parser.add_argument("--minutes", type=float, default=5.0, help="time limit")
    parser.add_argument("--jobs", type=int, default=2, help="runs at once")
    parser.add_argument("--work", default="build-fuzzers/live", help="where reports go")
    parser.add_argument("--replay", help="SERIES:RUN: that one run again")
    parser.add_argument("--keys", help="a file of keys, one run a line (as keys.hex)")
    parser.add_argument("--memcheck", action="store_true",
                        help="regina under valgrind's memcheck, with a build without sanitizers")
    args = parser.parse_args()
    library_dir = os.path.abspath(args.library_dir)
    if not os.path.exists(os.path.join(library_dir, "libquorline.so")):
        sys.exit(f"no libquorline.so in {library_dir}")
    # The harness loads the library from here, and the preload that gives the engines
    # the run's home from the same build.
    os.environ["QUORLINE_LIBRARY_DIR"] = library_dir
    shim = os.path.join(library_dir, os.pardir, "tests", "support",
                        "libquorline_passwd_home.so")
    if os.path.exists(shim):
        quorline_e2e.PASSWD_HOME = os.path.abspath(shim)
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    if args.memcheck:
        quorline_e2e.VALGRIND = True
        os.environ["QUORLINE_E2E_VALGRIND_LOGS"] = os.path.join(work, "memcheck")

    started = time.monotonic()
    deadline = started + args.minutes * 60
    runs, findings = 0, []
    with private_server.PrivateServer() as server:
        if args.replay:
            finding = run_once(args.replay, server.env, work)
            print(f"run {args.replay}: {finding or 'no report'}")
            sys.exit(1 if finding else 0)
        if args.keys:
            runs = keys_file_runs(args.keys)
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                futures = {pool.submit(run_once, name, server.env, work, keys): name
                           for name, keys in runs}
                for future in concurrent.futures.as_completed(futures):
                    finding = future.result()
                    if finding:
                        findings.append((futures[future], finding))
                    print(f"run {futures[future]}: {finding or 'no report'}", flush=True)
            print(f"{len(runs)} runs, {len(findings)} reported" +
                  (f" (in {work}/logs)" if findings else ""))
            sys.exit(1 if findings else 0)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            next_run = 0
            active = {}
            while active or time.monotonic() < deadline:
                while len(active) < args.jobs and time.monotonic() < deadline:
                    run_name = f"{args.series}:{next_run}"
                    next_run += 1
                    active[pool.submit(run_once, run_name, server.env, work)] = run_name
                done, _ = concurrent.futures.wait(
                    active, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    run_name = active.pop(future)
                    runs += 1
                    finding = future.result()
                    if finding:
                        findings.append((run_name, finding))
                        print(f"run {run_name}: {finding}", flush=True)
    minutes = (time.monotonic() - started) / 60
    print(f"{engine()}, series {args.series}: {runs} runs in {minutes:.1f} minutes, {len(findings)} reported"
          + (f" (in {work}/logs)" if findings else ""))
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main()
