#!/bin/bash
# Sets up what is missing, builds, and runs the whole test suite: once plainly and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz target briefly,
# and the main end-to-end tests with regina under valgrind's memcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# Tests on, also in a build directory the demo configured without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLINE_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUORLINE_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE no-sanitize

# Each fuzz target for a few seconds from its starting corpus alone (clang, a build of its
# own); a finding fails the run. scripts/fuzz.sh -t SECONDS runs them longer.
rm -rf build-fuzzers/ci
bash scripts/fuzz.sh -t 12 -j 6 -w build-fuzzers/ci

# The end-to-end tests of line entry, completion and conversion again, with regina under
# valgrind's memcheck (about a minute and a half); an error or a leak fails the run.
bash scripts/valgrind_e2e.sh -m build
