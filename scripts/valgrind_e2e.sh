#!/bin/bash
# Runs end-to-end tests with regina under valgrind's memcheck and checks every process's
# report: no error and no definite or possible leak, once what belongs to Canna's client
# library and the C library is suppressed (tests/e2e/valgrind.supp says why).
#
#   scripts/valgrind_e2e.sh [-m] [build-dir] [test module ...]
#
# Defaults: build-dir "build"; the line entry, completion and conversion tests.
# Exit status: 0 clean; 1 memcheck found an error or a leak (the log is shown); 2 no
# memcheck finding, but a test failed under valgrind's slowness.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# -m: only memcheck's findings decide the exit status (for CI: the tests themselves pass
# or fail in the plain run, and some wait for the terminal on a tight schedule).
memcheck_only=0
if [ "${1:-}" = "-m" ]; then
    memcheck_only=1
    shift
fi
build=${1:-build}
shift || true
modules=("$@")
[ ${#modules[@]} -gt 0 ] || modules=(test_line_entry test_completion test_conversion)

bash scripts/setup.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target quorline quorline_passwd_home
library_dir=$(dirname "$(find "$root/$build" -name libquorline.so -print -quit)")
# The engines that run in the process keep their files in the test's HOME.
passwd_home=$(find "$root/$build" -name libquorline_passwd_home.so -print -quit)

logs=$(mktemp -d /tmp/quorline-memcheck-XXXXXX)
tests_status=0
cd tests/e2e
QUORLINE_E2E_VALGRIND=1 QUORLINE_E2E_VALGRIND_LOGS="$logs" LD_LIBRARY_PATH="$library_dir" \
    QUORLINE_PASSWD_HOME="$passwd_home" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m unittest "${modules[@]}" || tests_status=1

# A command a program runs (address system, e.g. `'stty intr undef'`) is started by a
# fork of regina that execs the shell. Valgrind does not follow the exec, so that fork's
# log holds its header and nothing else, and there is no report to check: the program
# run is not regina with our library. Only such a log is let through: nothing past the
# header, and its parent is itself a regina under memcheck whose log is here (and is
# checked as every other). Any other log without a report is still a failure.
exec_fork() {
    local log=$1 parent
    ! grep -v -e '^==[0-9]*== \(Memcheck, \|Copyright \|Using Valgrind\|Command: \|Parent PID: \)' \
        -e '^==[0-9]*== $' "$log" | grep -q . || return 1
    parent=$(sed -n 's/^==[0-9]*== Parent PID: \([0-9]*\)$/\1/p' "$log")
    [ -n "$parent" ] && [ -e "$logs/memcheck.$parent.log" ]
}

# A program ended by its terminal going away writes its report after the test moved on.
complete() {
    local log
    for log in $(grep -L "ERROR SUMMARY" "$logs"/memcheck.*.log 2>/dev/null); do
        exec_fork "$log" || return 1
    done
}
for _ in $(seq 1 120); do complete && break; sleep 0.5; done

reports=0
bad=0
execs=0
for log in "$logs"/memcheck.*.log; do
    [ -e "$log" ] || continue
    if exec_fork "$log"; then
        execs=$((execs + 1))
        continue
    fi
    reports=$((reports + 1))
    if ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
        bad=$((bad + 1))
        echo "memcheck found errors (or no report): $log"
        grep -A30 "^==[0-9]*== \(Invalid\|Conditional\|Syscall\|Use of\|Mismatched\|.* lost in\)" \
            "$log" | head -60 || true  # a log with no report has nothing to show
    fi
done
suppressed=$(grep -ho "suppressed: [0-9]* from" "$logs"/memcheck.*.log 2>/dev/null |
    awk '{ n += $2 } END { print n + 0 }')
echo "memcheck: $reports processes, $bad with errors or leaks;" \
    "$suppressed errors suppressed (Canna client library, dynamic loader);" \
    "$execs forks that ran a command; logs in $logs"
# Under valgrind the program is many times slower, and a test that types ahead of the
# next call can see the terminal echo its keys: such failures are told apart here.
[ "$tests_status" -eq 0 ] || echo "some tests failed under valgrind (see above)"
if [ "$reports" -eq 0 ] || [ "$bad" -ne 0 ]; then exit 1; fi
rm -rf "$logs"
[ "$tests_status" -eq 0 ] || [ "$memcheck_only" -eq 1 ] || exit 2
