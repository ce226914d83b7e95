#!/bin/bash
# Sets up what is missing, builds and installs the library (into /usr/local), builds the
# key-dump tool (build/tools/keydump), and runs the demo program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLINE_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quorline keydump
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
as_root cmake --install build --component quorline >/dev/null
as_root ldconfig
exec regina "$PWD/examples/demo.rexx"
