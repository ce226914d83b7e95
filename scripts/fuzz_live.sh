#!/bin/bash
# Builds the library with AddressSanitizer and UndefinedBehaviorSanitizer and types random
# keys in Japanese mode into regina with it, through a pseudo-terminal, against a
# conversion server of its own, or into the engine QUORLINE_ENGINE names (uim:anthy,
# uim:skk), for a time limit (fuzz/live_keys.py). A sanitizer report,
# a crash or a hang fails the run; its keys and logs are kept under the work directory.
#
#   scripts/fuzz_live.sh [-t minutes] [-s series] [-j runs at once] [-w workdir] [-b builddir]
#   scripts/fuzz_live.sh -r SERIES:RUN      that one run again
#   scripts/fuzz_live.sh -k FILE            each line of a file of keys (as a report's
#                                         keys.hex) as a run of its own
#   scripts/fuzz_live.sh -m ...           under valgrind's memcheck, with a plain build:
#                                         it also sees the conversion library's own faults
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=5
series=1
jobs=2
work=build-fuzzers/live
build=
replay=()
memcheck=()
while getopts "t:s:j:w:b:r:k:m" option; do
    case $option in
        t) minutes=$OPTARG ;;
        s) series=$OPTARG ;;
        j) jobs=$OPTARG ;;
        w) work=$OPTARG ;;
        b) build=$OPTARG ;;
        r) replay=(--replay "$OPTARG") ;;
        k) replay=(--keys "$(realpath "$OPTARG")") ;;
        m) memcheck=(--memcheck) ;;
        *) exit 2 ;;
    esac
done

if [[ ${#memcheck[@]} -gt 0 ]]; then
    build=${build:-build}
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
    build=${build:-build-sanitize}
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORLINE_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target quorline quorline_passwd_home >/dev/null
exec /usr/bin/python3 fuzz/live_keys.py --library-dir "$build/entry" --minutes "$minutes" \
    --series "$series" --jobs "$jobs" --work "$work" "${replay[@]}" "${memcheck[@]}"
