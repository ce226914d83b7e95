"""The README's examples of the functions beside quorline, run as printed."""

import os
import subprocess
import unittest

from quorline_e2e import SessionTest, built_library_dir, run_piped
from readme_examples import readme_example


class Examples(SessionTest):

    def test_todo_list_tells_esc_from_an_empty_line(self):
        s = self.session(program=readme_example("How the line ended"))
        s.wait_for("todo> ")
        s.send(b"milk\r")
        s.wait_for("added: milk")
        s.send(b"bread\x1b")
        s.wait_for("(dropped)")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.screen()[:6], ["todo> milk", "added: milk", "todo> bread",
                                          "(dropped)", "todo>", "done"])

    def test_recall_saves_loads_and_up_brings_back_the_newest(self):
        s = self.session(program=readme_example("The history from the program"))
        s.wait_for("again> ")
        self.assertEqual(s.row(0), "2 entries, the oldest: ls -l")
        s.send_keys("Up")
        s.wait_for("again> cd /tmp")
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)
        s.wait_for("you took: cd /tmp")
        with open(os.path.join(s.dir, "commands.hist"), "rb") as f:
            self.assertEqual(f.read(), b"ls -l\ncd /tmp\n")


def exported_functions():
    """Every function the built library exports."""
    library = os.path.join(built_library_dir().split(":")[0], "libquorline.so")
    listed = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                            stdout=subprocess.PIPE, text=True).stdout
    return sorted(line.split()[-1] for line in listed.splitlines()
                  if line.split()[-1].startswith("quorline"))


FUNCTIONS = exported_functions()

REGISTERED = "call record " + " || ".join(f"rxfuncquery('{name}')" for name in FUNCTIONS) + "\n"


class Loading(unittest.TestCase):

    def test_readme_example(self):
        rc, out, _, _ = run_piped(b"", program=readme_example("Loading them"))
        self.assertEqual((rc, out), (0, b"loaded: 1\ndropped: 1\n"))

    def test_load_funcs_registers_every_function_and_drop_funcs_drops_them(self):
        script = ("call RxFuncDrop 'quorline'\n" + REGISTERED +
                  "call RxFuncAdd 'quorlineLoadFuncs', 'quorline', 'quorlineLoadFuncs'\n"
                  "call record quorlineLoadFuncs()\n" + REGISTERED +
                  "call record quorlineEnd()\n"
                  "call quorlineDropFuncs\n" + REGISTERED +
                  # Each alone, as quorline itself is added.
                  "call RxFuncAdd 'quorlineHistory', 'quorline', 'quorlineHistory'\n"
                  "call record quorlineHistory('COUNT')\n")
        rc, out, results, _ = run_piped(b"", script=script)
        self.assertEqual(rc, 0, out)
        n = len(FUNCTIONS)
        self.assertGreater(n, 1)
        self.assertEqual(results, [b"1" * n, b"", b"0" * n, b"", b"1" * n, b"0"])


if __name__ == "__main__":
    unittest.main()
