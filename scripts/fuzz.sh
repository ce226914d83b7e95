#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each on its starting corpus for a given time, several at once. A finding fails the
# run and its input is kept under the work directory.
#
#   scripts/fuzz.sh [-t seconds] [-j parallel] [-w workdir] [-b builddir] [-k] [target...]
#
# -k keeps each target going after a finding (libFuzzer's fork mode), to collect every
# finding of a long run; the run still fails when there was one.
#
# Targets are named without their fuzz_ prefix (editor, search, ...); all by default.
# New inputs found go to the work directory's corpus, not to the starting corpus in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=15
parallel=3
work=build-fuzzers/runs
build=build-fuzzers
keep=()
while getopts "t:j:w:b:k" option; do
    case $option in
        t) seconds=$OPTARG ;;
        j) parallel=$OPTARG ;;
        w) work=$OPTARG ;;
        b) build=$OPTARG ;;
        k) keep=(-fork=1 -ignore_crashes=1) ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
work=$(realpath -m "$work")  # a target may change directory while it runs
starting=$PWD/fuzz/corpus

all=(euc_to_sjis key_decoder screen_writer editor conversion search)
targets=("${@:-${all[@]}}")

CC=clang CXX=clang++ cmake -S . -B "$build" -DQUORLINE_FUZZ=ON -DQUORLINE_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets >/dev/null

mkdir -p "$work"
run_one() {
    local name=fuzz_$1
    local corpus=$work/$name/corpus
    mkdir -p "$corpus"
    rm -f "$work/$name/rc" "$work/$name"/{crash,leak,timeout,oom}-*
    # -rss_limit_mb: the terminal emulators of the screen checks are large; leaks and
    # crashes still end the run, and UBSan reports do too (no recovery in this build).
    local rc=0
    "$build/fuzz/$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$work/$name/" "${keep[@]}" \
        "$corpus" "$starting/$name" >"$work/$name/log" 2>&1 || rc=$?
    echo $rc >"$work/$name/rc"
}

for target in "${targets[@]}"; do
    if [[ ! -d fuzz/corpus/fuzz_$target ]]; then
        echo "no fuzz target $target" >&2
        exit 2
    fi
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    run_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
    log=$work/fuzz_$target/log
    findings=$(find "$work/fuzz_$target" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    if [[ $(cat "$work/fuzz_$target/rc" 2>/dev/null) == 0 && $findings == 0 ]]; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        # fork mode reports its total on its progress lines
        [[ -n $runs ]] || runs=$(sed -n 's/^#\([0-9]*\): cov.*/\1/p' "$log" | tail -1)
        corpus=$(find "$work/fuzz_$target/corpus" -type f | wc -l)
        echo "fuzz_$target: ${runs:-?} runs in ${seconds}s, no finding (work corpus $corpus)"
    else
        failed=1
        echo "fuzz_$target: FINDING ($findings inputs kept), see $log" >&2
        # What each kept input breaks, told once per distinct message.
        for input in "$work/fuzz_$target"/{crash,leak,timeout,oom}-*; do
            [[ -e $input ]] || continue
            "$build/fuzz/fuzz_$target" "$input" 2>&1 |
                grep -m1 -E -A1 "check failed|ERROR: (Address|Leak)Sanitizer|runtime error" |
                sed 's/^/    /' | paste -sd ' ' || true
        done | sort | uniq -c | sort -rn >&2
    fi
done
exit $failed
