"""The conversion server stopped and started again while regina reads lines.

Each test brings the line to one state (nothing being converted, a reading shown, the
candidate list shown), stops the server, checks that the line can still be edited and
accepted, starts the server again and checks that the next line converts. The server is
the test's own (private_server.py); the machine's is never touched.

The client library notices a lost server at its next request to it: that request fails
(its guide line says so) and the library connects anew at the following one, in the same
process. So a server restarted unnoticed costs one failed Space; one whose absence was
already met converts at the first Space once it is back.
"""

import unittest

import private_server
from quorline_e2e import CTRL_O, NIHONGO_SJIS, STATUS_ROW, SessionTest

KANA_SJIS = b"\x82\xa9\x82\xc8"  # かな
CONVERSION_FAILED = "かな漢字変換に失敗しました"
NO_SERVER = "かな漢字変換サーバと通信できません"


@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class ServerRestart(SessionTest):

    def setUp(self):
        self.server = private_server.PrivateServer()
        self.addCleanup(self.server.close)

    def session(self, **kwargs):
        return super().session(env=self.server.env, **kwargs)

    def restart_server(self):
        self.server.start()
        self.assertTrue(self.server.running(), "the server did not come back")

    def stop(self):
        self.server.stop()
        self.assertFalse(self.server.running(), "the server did not stop")

    def prompt(self, s, row):
        # Keys typed before the next call has the terminal would be echoed by it.
        s.wait_row(row, ">", cursor=(2, row))

    def status(self, s, text):
        s.wait_until(lambda s: text in s.row(STATUS_ROW), what=f"status {text!r}")

    def converts_again(self, s, row, first_space_fails=False):
        """On this row, nihongo and Space give 日本語 (at the second Space when the first
        is the request that finds the old connection gone)."""
        self.prompt(s, row)
        s.send(b"nihongo")
        s.wait_row(row, "> |にほんご|")
        if first_space_fails:
            s.send(b" ")
            self.status(s, CONVERSION_FAILED)
            s.wait_row(row, "> |にほんご|", cursor=(11, row))
        s.send(b" ")
        s.wait_row(row, "> |日本語|", cursor=(3, row))
        s.wait_row(STATUS_ROW, "[漢字]")
        s.send(b"\r")
        s.wait_row(row, "> 日本語", cursor=(8, row))

    def converts_after_restart(self, s, row, japanese_off=False):
        """Starts the server again; the line on this row converts and is returned, and the
        empty line after it ends the program."""
        self.restart_server()
        if japanese_off:
            self.prompt(s, row)
            s.japanese_on()
        self.converts_again(s, row)
        s.send(b"\r")
        self.assertEqual(s.wait_results(row + 1)[row], NIHONGO_SJIS)
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)

    def test_server_restarted_between_two_lines(self):
        s = self.session()
        s.wait_for(">")
        s.japanese_on()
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
        s.japanese_on()
        s.send(b"nihongo \r")
        s.wait_row(0, "> 日本語")
        self.stop()
        # Plain typing and editing go on, and the line is accepted.
        s.send(CTRL_O + b"xy")
        s.send_keys("Home")
        s.send(b"w")
        s.wait_row(0, "> w日本語xy", cursor=(3, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"w" + NIHONGO_SJIS + b"xy"])
        # Kana input needs no server; a conversion fails and keeps its reading.
        self.prompt(s, 1)
        s.japanese_on()
        s.send(b"kana")
        s.wait_row(1, "> |かな|")
        s.send(b" ")
        self.status(s, CONVERSION_FAILED)
        s.send(b" ")
        self.status(s, NO_SERVER)
        s.wait_row(1, "> |かな|", cursor=(7, 1))
        s.send(b"\r")
        s.wait_row(1, "> かな", cursor=(6, 1))
        s.send(b"\r")
        self.assertEqual(s.wait_results(2)[1], KANA_SJIS)
        self.converts_after_restart(s, 2)

    def test_server_gone_while_a_reading_is_shown(self):
        s = self.session()
        s.wait_for(">")
        s.send(b"ab")
        s.japanese_on()
        s.send(b"ka")
        s.wait_row(0, "> ab|か|")
        self.stop()
        s.send(b"na")
        s.wait_row(0, "> ab|かな|", cursor=(9, 0))
        s.send(b" ")
        self.status(s, CONVERSION_FAILED)
        s.wait_row(0, "> ab|かな|", cursor=(9, 0))
        # The reading is still edited by the library: Backspace takes its last kana.
        s.send_keys("BSpace")
        s.wait_row(0, "> ab|か|", cursor=(7, 0))
        s.send(b"na\r")
        s.wait_row(0, "> abかな", cursor=(8, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab" + KANA_SJIS])
        self.converts_after_restart(s, 1)

    def test_server_gone_while_the_candidate_list_is_shown(self):
        s = self.session()
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo  ")
        self.status(s, "[一覧]")
        self.assertIn("日本語", s.row(STATUS_ROW))
        self.stop()
        # The library holds the candidates: moving through them and picking one work.
        s.send(b" ")
        self.status(s, "3/3")
        s.wait_row(0, "> |にほんご|")
        s.send(b"\r")
        s.wait_row(STATUS_ROW, "[漢字]")
        s.send(b"\r")
        s.wait_row(0, "> にほんご", cursor=(10, 0))
        s.wait_row(STATUS_ROW, "[ あ ]")
        # The line goes on in the middle of the server's absence and is accepted.
        s.send(CTRL_O + b"!")
        s.wait_row(0, "> にほんご!")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"\x82\xc9\x82\xd9\x82\xf1\x82\xb2!"])
        self.converts_after_restart(s, 1, japanese_off=True)


if __name__ == "__main__":
    unittest.main()
