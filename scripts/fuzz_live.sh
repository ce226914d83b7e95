#!/bin/bash
# Builds the library with AddressSanitizer and UndefinedBehaviorSanitizer and types random
# keys in Japanese mode into regina with it, through a pseudo-terminal, against a
# conversion server of its own, for a time limit (fuzz/live_keys.py). A sanitizer report,
# a crash or a hang fails the run; its keys and logs are kept under the work directory.
#
#   scripts/fuzz_live.sh [-t minutes] [-s seed] [-j runs at once] [-w workdir] [-b builddir]
#   scripts/fuzz_live.sh -r SEED:RUN      that one run again
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=5
seed=1
jobs=2
work=build-fuzzers/live
build=build-sanitize
replay=()
while getopts "t:s:j:w:b:r:" option; do
    case $option in
        t) minutes=$OPTARG ;;
        s) seed=$OPTARG ;;
        j) jobs=$OPTARG ;;
        w) work=$OPTARG ;;
        b) build=$OPTARG ;;
        r) replay=(--replay "$OPTARG") ;;
        *) exit 2 ;;
    esac
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORLINE_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorline >/dev/null
exec /usr/bin/python3 fuzz/live_keys.py --library-dir "$build/entry" --minutes "$minutes" \
    --seed "$seed" --jobs "$jobs" --work "$work" "${replay[@]}"
