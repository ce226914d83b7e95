#!/bin/bash
# 100,000 bytes pasted into the line through a pseudo-terminal, quorline next to GNU readline
# (bash -c 'read -e') in the same run: CPU, wall time, bytes written to the terminal, and the
# read and write system calls on it. The peer benchmark with two readers and one scenario;
# its options pass on (--runs N, --strace-runs N, --no-bracketed-paste).
exec bash "$(dirname "$0")/run_peers.sh" --readers quorline,readline --scenarios paste100k "$@"
