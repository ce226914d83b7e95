#!/bin/bash
# Tab completion in a directory of 1,000, 10,000 and 100,000 entries with one match:
# quorline in regina against bash's own readline completion of the same word, both on a
# pseudo-terminal in the same run, taking turns Tab by Tab. Also shown: bash's compgen -f
# timed inside bash, and the time the kernel alone takes to list the directory once
# (getdents64 in 1 MiB blocks), the floor under any completion that reads the directory.
# Usage: bench/completion_bench.sh [directory holding libquorline.so] [Tab presses]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
libdir="${1:-}"
runs="${2:-11}"
if [ -z "$libdir" ]; then
    build="$root/build-bench-completion"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLINE_TESTS=OFF >/dev/null
    cmake --build "$build" --target quorline -j "$(nproc)" >/dev/null
    libdir="$build/entry"
fi
libdir="$(cd "$libdir" && pwd)"  # the programs run in other directories
work="$(mktemp -d /tmp/quorline-completion-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/list_directory" "$root/bench/list_directory.c"

LIBDIR="$libdir" WORK="$work" RUNS="$runs" /usr/bin/python3 - <<'PY'
import os, statistics, subprocess, time
import pexpect

libdir, work, runs = os.environ["LIBDIR"], os.environ["WORK"], int(os.environ["RUNS"])
env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", LD_LIBRARY_PATH=libdir, TERM="xterm",
           INPUTRC="/dev/null")
target = "zunique_target"
ticks = os.sysconf("SC_CLK_TCK")

program = os.path.join(work, "loop.rexx")
with open(program, "w") as f:
    f.write("call RxFuncAdd 'quorline', 'quorline', 'quorline'\n"
            "do forever\n  line = quorline('> ')\n  if line == 'quit' then leave\nend\n")

def fill(directory, count):
    os.mkdir(directory)
    for i in range(count - 1):
        open(os.path.join(directory, f"f{i:07d}"), "w").close()
    open(os.path.join(directory, target), "w").close()

def spawn(command, args, directory, prompt, extra_env=None):
    child = pexpect.spawn(command, args, cwd=directory, env=dict(env, **(extra_env or {})),
                          encoding="utf-8", dimensions=(25, 200), timeout=120)
    child.delaybeforesend = None
    child.expect_exact(prompt)
    return child

def cpu(pid):
    """(all CPU seconds to the nanosecond, user seconds, system seconds) used so far."""
    with open(f"/proc/{pid}/schedstat") as f:
        total = int(f.read().split()[0]) / 1e9
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return total, int(fields[11]) / ticks, int(fields[12]) / ticks

def tab_time(child, typed, clear):
    """Seconds from Tab to the completed word on the terminal."""
    child.send(typed)
    child.expect_exact(typed[-3:])
    start = time.perf_counter()
    child.send("\t")
    child.expect_exact(target[3:])
    elapsed = time.perf_counter() - start
    child.send(clear)
    return elapsed

def tab_times(directory):
    """Tab presses of quorline and of bash, taken in turn so that both see the same load;
    the wall times, and the CPU per Tab of each (all, user, system)."""
    quorline = spawn("regina", [program], directory, "> ")
    bash = spawn("bash", ["--norc", "--noprofile", "-i"], directory, "$ ", {"PS1": "$ "})
    walls = {quorline.pid: [], bash.pid: []}
    used = {quorline.pid: [0.0, 0.0, 0.0], bash.pid: [0.0, 0.0, 0.0]}
    for _ in range(runs):
        for child, typed, clear in ((quorline, "zun", "\r"), (bash, "ls zun", "\x15")):
            time.sleep(0.02)  # the previous clearing key handled before the next look
            before = cpu(child.pid)
            walls[child.pid].append(tab_time(child, typed, clear))
            time.sleep(0.02)
            after = cpu(child.pid)
            used[child.pid] = [u + a - b for u, a, b in zip(used[child.pid], after, before)]
    quorline.send("quit\r")
    bash.sendline("exit")
    for child in (quorline, bash):
        child.expect(pexpect.EOF)
    per_tab = lambda pid: [u / runs for u in used[pid]]
    return walls[quorline.pid], walls[bash.pid], per_tab(quorline.pid), per_tab(bash.pid)

def compgen_times(directory):
    script = ("TIMEFORMAT=%3R; for i in $(seq " + str(runs) +
              "); do time compgen -f zun >/dev/null; done")
    done = subprocess.run(["bash", "--norc", "-c", script], cwd=directory, env=env,
                          stderr=subprocess.PIPE, text=True, check=True)
    return [float(t) for t in done.stderr.split()]

def listing_times(directory):
    return [float(subprocess.run([os.path.join(work, "list_directory"), directory],
                                 capture_output=True, text=True, check=True).stdout)
            for _ in range(runs)]

def ms(value):
    return f"{value * 1000:.1f}"

def median(values):
    return statistics.median(values)

print(f"{runs} Tab presses each; milliseconds. Tab: median from Tab to the completed word on "
      "the terminal.")
print("cpu: mean CPU per Tab of the process (user / system from clock ticks, so coarse). "
      "listing: the kernel's")
print("getdents64 alone, one pass over the directory. compgen: compgen -f timed in bash.")
header = ("entries", "quorline Tab", "bash Tab", "quorline cpu", "user/sys", "bash cpu",
          "user/sys", "listing", "compgen")
print("".join(f"{h:>13}" for h in header))
for count in (1000, 10000, 100000):
    directory = os.path.join(work, f"d{count}")
    fill(directory, count)
    q, b, q_cpu, b_cpu = tab_times(directory)
    row = (count, ms(median(q)), ms(median(b)), ms(q_cpu[0]), f"{ms(q_cpu[1])}/{ms(q_cpu[2])}",
           ms(b_cpu[0]), f"{ms(b_cpu[1])}/{ms(b_cpu[2])}", ms(median(listing_times(directory))),
           ms(median(compgen_times(directory))))
    print("".join(f"{v:>13}" for v in row), flush=True)
PY
