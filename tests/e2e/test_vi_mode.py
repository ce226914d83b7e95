"""vi mode in regina on a real terminal: chosen by the readline init file or by
QUORLINE_KEYS=vi, each line starts in insert mode, Esc goes to command mode, and the mode
shows on the bottom row; Japanese input works in insert mode."""

import os
import tempfile
import unittest

from quorline_e2e import CTRL_O, NIHONGO_SJIS, STATUS_ROW, SessionTest
from test_conversion import ENGINES, over_engines

ESC = b"\x1b"


def init_file(text):
    directory = tempfile.mkdtemp(prefix="quorline-vi-")
    path = os.path.join(directory, "inputrc")
    with open(path, "w") as f:
        f.write(text)
    return path


class ViMode(SessionTest):

    def test_the_init_files_editing_mode_and_its_commands(self):
        path = init_file("$if quorline\nset editing-mode vi\n$endif\n")
        s = self.session(env={"INPUTRC": path})
        s.wait_for(">")
        s.wait_row(STATUS_ROW, "[ins]")
        s.send(b"ab cd")
        s.send(ESC)
        s.wait_row(STATUS_ROW, "[cmd]")
        s.send(b"0dw")
        s.wait_row(0, "> cd")
        s.send(b"A!")
        s.wait_row(STATUS_ROW, "[ins]")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"cd!"])

    def test_esc_in_command_mode_cancels_the_line(self):
        s = self.session(env={"QUORLINE_KEYS": "vi"})
        s.wait_for(">")
        s.send(b"text")
        s.send(ESC)
        s.wait_row(STATUS_ROW, "[cmd]")
        s.send(ESC)
        self.assertEqual(s.wait_results(1), [b""])

    def test_basic_keys_keep_escape_as_designed(self):
        path = init_file("set editing-mode vi\n")
        s = self.session(env={"INPUTRC": path, "QUORLINE_KEYS": "basic"})
        s.wait_for(">")
        s.send(b"text")
        s.send(ESC)
        self.assertEqual(s.wait_results(1), [b""])
        self.assertNotIn("[ins]", s.row(STATUS_ROW))


@unittest.skipUnless(ENGINES, "no conversion engine on this machine")
class ViModeWithJapaneseInput(SessionTest):

    @over_engines
    def test_a_reading_commits_in_insert_mode_and_keys_are_commands_in_command_mode(self, e):
        s = self.session(env=dict(e.env, QUORLINE_KEYS="vi"))
        s.wait_for(">")
        s.send(CTRL_O)
        s.wait_until(lambda s: "[ins]" in s.row(STATUS_ROW) and "あ" in s.row(STATUS_ROW),
                     what="the vi mode beside the conversion mode")
        s.send(e.nihongo + b" ")
        s.wait_for(e.converted)
        s.send(b"\r")
        s.wait_row(0, "> 日本語")
        s.send(ESC)
        s.wait_until(lambda s: "[cmd]" in s.row(STATUS_ROW), what="command mode")
        # In command mode x is a command, not a letter of a reading.
        s.send(b"x")
        s.wait_row(0, "> 日本")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS[:4]])
