"""Japanese input in regina on a real terminal, with the real conversion server."""

import time
import unittest

import private_server
from quorline_e2e import CTRL_O, NIHONGO_SJIS, STATUS_ROW, SessionTest, server_running


@unittest.skipUnless(server_running(), "cannaserver is not running")
class Conversion(SessionTest):

    def test_reading_converts_and_commits_as_shift_jis(self):
        s = self.session()
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo")
        s.wait_row(0, "> |にほんご|", cursor=(12, 0))
        s.send(b" ")
        s.wait_row(0, "> |日本語|", cursor=(10, 0))
        s.send(b"\r")
        s.wait_row(0, "> 日本語", cursor=(8, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)

    def test_reading_kept_through_esc_and_ctrl_c_stays_shown(self):
        s = self.session()
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo")
        s.wait_row(0, "> |にほんご|", cursor=(12, 0))
        shown = "> |にほんご|"
        for key in ("Escape", "C-c"):
            s.send_keys(key)
            time.sleep(0.3)  # past the wait that tells a lone Esc from Alt-a
            self.assertEqual(s.row(0).rstrip(), shown)
            s.send(b"a")
            shown = shown[:-1] + "あ|"
            s.wait_row(0, shown)
        s.send(b"\r")
        s.wait_row(0, "> にほんごああ", cursor=(14, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), ["にほんごああ".encode("cp932")])

    def test_same_bytes_whatever_the_terminal_codeset(self):
        for lang in ("ja_JP.eucJP", "ja_JP.SJIS"):
            with self.subTest(lang=lang):
                s = self.session(lang=lang)
                s.wait_for(">")
                s.send(CTRL_O + b"nihongo \r\r")
                self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])

    def test_erased_preedit_gives_back_the_text_under_it(self):
        s = self.session(calls=["quorline('> ', 'abcdef')"])
        s.wait_row(0, "> abcdef", cursor=(8, 0))
        s.send_keys("Left", "Left", "Left")
        s.wait_row(0, "> abcdef", cursor=(5, 0))
        s.japanese_on()
        s.send(b"ni")
        s.wait_row(0, "> abc|に|", cursor=(9, 0))
        s.send_keys("BSpace")
        s.wait_row(0, "> abcdef", cursor=(5, 0))
        s.send(CTRL_O + b"X\r")
        self.assertEqual(s.wait_results(1), [b"abcXdef"])

    def test_mode_and_candidate_list_on_the_bottom_row(self):
        s = self.session()
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo ")
        s.wait_row(0, "> |日本語|")
        s.send(b" ")
        s.wait_until(lambda s: "にほんご" in s.row(STATUS_ROW), what="the candidate list")
        guide = s.row(STATUS_ROW)
        self.assertIn("日本語", guide)
        self.assertTrue(guide.startswith("["), guide)
        # The line and its preedit stay on their own row.
        self.assertTrue(s.row(0).startswith("> |"), s.row(0))
        self.assertEqual(s.cursor()[1], 0)

    def test_typed_text_around_a_conversion_stays_in_the_line(self):
        s = self.session()
        s.wait_for(">")
        s.send(b"ab")
        s.japanese_on()
        s.send(b"nihongo")
        s.send(b" ")
        s.wait_row(0, "> ab|日本語|")
        s.send(b"\r")
        s.wait_row(0, "> ab日本語")
        s.send(CTRL_O + b"cd")
        s.wait_row(0, "> ab日本語cd", cursor=(12, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab" + NIHONGO_SJIS + b"cd"])

    def test_server_stopped_in_the_middle_of_a_line(self):
        server = private_server.PrivateServer()
        self.addCleanup(server.close)
        s = self.session(env=server.env)
        s.wait_for(">")
        s.send(b"ab")
        s.japanese_on()
        s.send(b"ka")
        s.wait_row(0, "> ab|か|")
        server.stop()
        self.assertFalse(server.running(), "the server did not stop")
        # Kana input goes on; the conversion fails; the reading can still be committed.
        s.send(b"na")
        s.wait_row(0, "> ab|かな|")
        s.send(b" \r")
        s.wait_row(0, "> abかな")
        s.send(CTRL_O + b"cd")
        s.wait_row(0, "> abかなcd", cursor=(10, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab\x82\xa9\x82\xc8cd"])
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
