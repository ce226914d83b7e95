#!/bin/bash
# Starts the machine's conversion server when none answers (it needs the canna package).
# Safe to run again: a server that answers is left as it is.
set -euo pipefail

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# The server daemonizes itself; its init script is refused in containers. A server killed
# without its cleanup leaves its socket behind, and a new one refuses to start beside it:
# the socket goes only when nothing answers on it.
server_socket=/tmp/.iroha_unix/IROHA
answers() {
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$1" \
        2>/dev/null
}
if ! cannastat >/dev/null 2>&1; then
    if [ -S "$server_socket" ] && ! answers "$server_socket"; then
        as_root rm -f "$server_socket"
    fi
    server_said=$(as_root /usr/sbin/cannaserver -u canna 2>&1) || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do cannastat >/dev/null 2>&1 && break; sleep 0.3; done
    if ! cannastat >/dev/null 2>&1; then
        echo "warning: the conversion server did not start; Canna conversion will be off" >&2
        [ -z "$server_said" ] || printf '%s\n' "$server_said" >&2
    fi
fi
