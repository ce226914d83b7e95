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

bash "$(dirname "$0")/start_server.sh"
