#!/usr/bin/python3
"""Keeps a conversion going against the machine's server while a command runs, and says
whether anything disturbed it: the server's process changing, or a conversion not giving
日本語. Not a test of its own: it watches that the tests leave the machine's server alone.

    tests/e2e/machine_server_watch.py -- ctest --test-dir build -j 6

Exit status: the command's, or 1 when the watched conversion was disturbed.
"""

import os
import re
import subprocess
import sys
import time

from quorline_e2e import NIHONGO_SJIS, Session, server_running

MACHINE_SOCKET = "/tmp/.iroha_unix/IROHA"


def machine_server_pid():
    """The process listening on the machine server's socket, or None."""
    listing = subprocess.run(["ss", "-lxpH", "src", MACHINE_SOCKET], capture_output=True,
                             text=True).stdout
    found = re.search(r"pid=(\d+)", listing)
    return int(found.group(1)) if found else None


def main():
    command = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else sys.argv[1:]
    if not command or not server_running():
        sys.exit("usage (with the machine's cannaserver running): "
                 "machine_server_watch.py -- command ...")
    pid = machine_server_pid()
    disturbances = []
    converted = 0
    with Session() as s:
        s.wait_for(">")
        s.japanese_on()
        child = subprocess.Popen(command, cwd=os.environ.get("WATCH_CWD"))
        while child.poll() is None:
            s.send(b"nihongo \r\r")
            result = s.wait_results(converted + 1)[converted]
            converted += 1
            now = machine_server_pid()
            if result != NIHONGO_SJIS:
                disturbances.append(f"{time.strftime('%H:%M:%S')} conversion gave {result!r}")
            if now != pid:
                disturbances.append(f"{time.strftime('%H:%M:%S')} server process {pid} -> {now}")
                pid = now
            time.sleep(0.2)
    print(f"machine_server_watch: {converted} conversions, {len(disturbances)} disturbed")
    for line in disturbances:
        print("  " + line)
    sys.exit(1 if disturbances else child.returncode)


if __name__ == "__main__":
    main()
