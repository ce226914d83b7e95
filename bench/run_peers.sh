#!/bin/bash
# Side-by-side benchmark of quorline against GNU readline (bash), BSD editline and rlwrap;
# after a full run, the speed targets measured beside the table (bench/peers/other_targets.py).
# Installs what is missing, builds the library and the editline reader, and runs every
# reader on a pseudo-terminal. Options go to the driver: --quick, --runs N, --strace-runs N,
# --readers a,b --scenarios x,y, --no-bracketed-paste. The table also lands in
# build-bench/peers/results-*.txt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
out="$build/peers"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
    local packages=(build-essential cmake pkg-config libedit-dev rlwrap strace regina-rexx
                    libregina3-dev libcanna1g-dev libuim-dev libncurses-dev python3-pexpect
                    canna canna-utils)
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}" >&2
        as_root apt-get update -qq
        DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

build_editline_reader() {
    mkdir -p "$out"
    cc -O2 -Wall -Wextra -o "$out/editline_reader" "$root/bench/peers/editline_reader.c" -ledit
}

# Prints the folder of libquorline.so, or nothing when there is none. Other work in the tree
# may be mid-change: when the build fails, an earlier build is used if there is one.
build_quorline() {
    if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLINE_TESTS=OFF &&
           cmake --build "$build" --target quorline editor_bench history_save_bench -j "$(nproc)"
         } >"$out/cmake.log" 2>&1; then
        echo "building libquorline.so failed (see $out/cmake.log)" >&2
    fi
    local lib
    lib="$(find "$build" -name 'libquorline.so' -print -quit)"
    [ -z "$lib" ] || dirname "$lib"
}

install_missing
# quorline is measured with its default engine as a user has it: Canna, its server answering
# (with none, the default falls back to Anthy in a process of its own, which costs each call).
bash "$root/scripts/start_server.sh"
build_editline_reader
libdir="$(build_quorline)"
readers=()
if [ -z "$libdir" ]; then
    echo "no libquorline.so: measuring the peers only" >&2
    readers=(--readers readline,editline,rlwrap)
fi
result="$out/results-$(date +%Y%m%d-%H%M%S).txt"
if cannastat >/dev/null 2>&1; then server=answering; else server="not answering"; fi
echo "conversion server: $server" | tee "$result"
/usr/bin/python3 "$root/bench/peers/bench_peers.py" --library-dir "${libdir:-$build/entry}" \
    --editline-reader "$out/editline_reader" --work "$out/work" "${readers[@]}" "$@" |
    tee -a "$result"
# The targets the table does not show alone, measured right after it (full runs only).
if [ -n "$libdir" ] && [ $# -eq 0 ]; then
    /usr/bin/python3 "$root/bench/peers/other_targets.py" --build "$build" --peer-table "$result" \
        --listed-directory "$out/work/dir100k" | tee -a "$result"
fi
