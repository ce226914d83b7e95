#!/bin/bash
# Installs what building, running, testing and packaging need, when it is missing, and
# starts the conversion server. uim with Anthy and SKK are the engines that need no
# server. Safe to run again.
set -euo pipefail

packages=(build-essential cmake pkg-config clang libclang-rt-14-dev googletest libgtest-dev
          libvterm-dev regina-rexx libregina3-dev libcanna1g libcanna1g-dev canna canna-utils
          tmux screen python3-pexpect python3-pyte locales valgrind dpkg-dev lintian
          libuim-dev uim anthy uim-anthy uim-skk skkdic libncurses-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Locales the end-to-end tests run the terminal in.
have_locale() { locale -a 2>/dev/null | grep -qix "$1"; }
have_locale ja_JP.utf8 || as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
have_locale ja_JP.sjis || as_root localedef --no-warnings=ascii -i ja_JP -f SHIFT_JIS ja_JP.SJIS || true
have_locale ja_JP.eucjp || as_root localedef -i ja_JP -f EUC-JP ja_JP.eucJP

# The conversion server daemonizes itself; its init script is refused in containers.
# A server killed without its cleanup leaves its socket behind, and a new one refuses to
# start beside it: the socket goes only when nothing answers on it.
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
