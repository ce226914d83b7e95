"""The conversion server stopped and started again while regina reads lines.

Each test brings the line to one state (nothing being converted, a reading shown, the
candidate list shown), stops the server, checks that the line can still be edited and
accepted, starts the server again and checks that the next line converts.

The client library notices a lost server at its next request to it: that request fails
(its guide line says so) and the library connects anew at the following one, in the same
process. So a server restarted unnoticed costs one failed Space; one whose absence was
already met converts at the first Space once it is back.
"""

import subprocess
import time
import unittest

from quorline_e2e import SessionTest
from test_conversion import server_running, start_server

CTRL_O = b"\x0f"
STATUS_ROW = 24
NIHONGO_SJIS = b"\x93\xfa\x96\x7b\x8c\xea"  # 日本語
KANA_SJIS = b"\x82\xa9\x82\xc8"  # かな
CONVERSION_FAILED = "かな漢字変換に失敗しました"
NO_SERVER = "かな漢字変換サーバと通信できません"


def stop_server():
    subprocess.run(["cannakill"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while server_running() and time.monotonic() < deadline:
        time.sleep(0.1)


@unittest.skipUnless(server_running(), "cannaserver is not running")
class ServerRestart(SessionTest):

    def setUp(self):
        # Whatever happens, the server is running for the tests that follow.
        self.addCleanup(start_server)

    def restart_server(self):
        start_server()
        self.assertTrue(server_running(), "the server did not come back")

    def stop(self):
        stop_server()
        self.assertFalse(server_running(), "the server did not stop")

    def line_row(self, s, row, text, cursor=None):
        def check(s):
            return s.row(row) == text and (cursor is None or s.cursor() == cursor)
        s.wait_until(check, what=f"row {row} {text!r} cursor {cursor}")

    def prompt(self, s, row):
        # Keys typed before the next call has the terminal would be echoed by it.
        self.line_row(s, row, ">", cursor=(2, row))

    def status(self, s, text):
        s.wait_until(lambda s: text in s.row(STATUS_ROW), what=f"status {text!r}")

    def japanese_on(self, s):
        s.send(CTRL_O)
        self.line_row(s, STATUS_ROW, "[ あ ]")

    def converts_again(self, s, row, first_space_fails=False):
        """On this row, nihongo and Space give 日本語 (at the second Space when the first
        is the request that finds the old connection gone)."""
        self.prompt(s, row)
        s.send(b"nihongo")
        self.line_row(s, row, "> |にほんご|")
        if first_space_fails:
            s.send(b" ")
            self.status(s, CONVERSION_FAILED)
            self.line_row(s, row, "> |にほんご|", cursor=(12, row))
        s.send(b" ")
        self.line_row(s, row, "> |日本語|", cursor=(10, row))
        self.line_row(s, STATUS_ROW, "[漢字]")
        s.send(b"\r")
        self.line_row(s, row, "> 日本語", cursor=(8, row))

    def test_server_restarted_between_two_lines(self):
        s = self.session()
        s.wait_for(">")
        self.japanese_on(s)
        s.send(b"nihongo \r\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])
        self.stop()
        self.restart_server()
        self.converts_again(s, 1, first_space_fails=True)
        s.send(b"\r")
        self.assertEqual(s.wait_results(2)[1], NIHONGO_SJIS)
        self.converts_again(s, 2)
        s.send(b"\r\r")
        self.assertEqual(s.wait_exit(), 0)

    def test_server_gone_while_nothing_is_converted(self):
        s = self.session()
        s.wait_for(">")
        self.japanese_on(s)
        s.send(b"nihongo \r")
        self.line_row(s, 0, "> 日本語")
        self.stop()
        # Plain typing and editing go on, and the line is accepted.
        s.send(CTRL_O + b"xy")
        s.send_keys("Home")
        s.send(b"w")
        self.line_row(s, 0, "> w日本語xy", cursor=(3, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"w" + NIHONGO_SJIS + b"xy"])
        # Kana input needs no server; a conversion fails and keeps its reading.
        self.prompt(s, 1)
        self.japanese_on(s)
        s.send(b"kana")
        self.line_row(s, 1, "> |かな|")
        s.send(b" ")
        self.status(s, CONVERSION_FAILED)
        s.send(b" ")
        self.status(s, NO_SERVER)
        self.line_row(s, 1, "> |かな|", cursor=(8, 1))
        s.send(b"\r")
        self.line_row(s, 1, "> かな", cursor=(6, 1))
        s.send(b"\r")
        self.assertEqual(s.wait_results(2)[1], KANA_SJIS)
        self.restart_server()
        self.converts_again(s, 2)
        s.send(b"\r")
        self.assertEqual(s.wait_results(3)[2], NIHONGO_SJIS)
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)

    def test_server_gone_while_a_reading_is_shown(self):
        s = self.session()
        s.wait_for(">")
        s.send(b"ab")
        self.japanese_on(s)
        s.send(b"ka")
        self.line_row(s, 0, "> ab|か|")
        self.stop()
        s.send(b"na")
        self.line_row(s, 0, "> ab|かな|", cursor=(10, 0))
        s.send(b" ")
        self.status(s, CONVERSION_FAILED)
        self.line_row(s, 0, "> ab|かな|", cursor=(10, 0))
        # The reading is still edited by the library: Backspace takes its last kana.
        s.send_keys("BSpace")
        self.line_row(s, 0, "> ab|か|", cursor=(8, 0))
        s.send(b"na\r")
        self.line_row(s, 0, "> abかな", cursor=(8, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab" + KANA_SJIS])
        self.restart_server()
        self.converts_again(s, 1)
        s.send(b"\r")
        self.assertEqual(s.wait_results(2)[1], NIHONGO_SJIS)
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)

    def test_server_gone_while_the_candidate_list_is_shown(self):
        s = self.session()
        s.wait_for(">")
        self.japanese_on(s)
        s.send(b"nihongo  ")
        self.status(s, "[一覧]")
        self.assertIn("日本語", s.row(STATUS_ROW))
        self.stop()
        # The library holds the candidates: moving through them and picking one work.
        s.send(b" ")
        self.status(s, "3/3")
        self.line_row(s, 0, "> |にほんご|")
        s.send(b"\r")
        self.line_row(s, STATUS_ROW, "[漢字]")
        s.send(b"\r")
        self.line_row(s, 0, "> にほんご", cursor=(10, 0))
        self.line_row(s, STATUS_ROW, "[ あ ]")
        # The line goes on in the middle of the server's absence and is accepted.
        s.send(CTRL_O + b"!")
        self.line_row(s, 0, "> にほんご!")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"\x82\xc9\x82\xd9\x82\xf1\x82\xb2!"])
        self.restart_server()
        self.prompt(s, 1)
        self.japanese_on(s)
        self.converts_again(s, 1)
        s.send(b"\r")
        self.assertEqual(s.wait_results(2)[1], NIHONGO_SJIS)
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
