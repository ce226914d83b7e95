"""Japanese input in regina on a real terminal, with the real conversion server."""

import subprocess
import time
import unittest

from quorline_e2e import SessionTest

CTRL_O = b"\x0f"  # Japanese input on and off in the server's default key map
NIHONGO_SJIS = b"\x93\xfa\x96\x7b\x8c\xea"  # 日本語
STATUS_ROW = 24


def server_running():
    return subprocess.run(["cannastat"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def start_server():
    if server_running():
        return
    subprocess.run(["/usr/sbin/cannaserver", "-u", "canna"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not server_running() and time.monotonic() < deadline:
        time.sleep(0.1)


@unittest.skipUnless(server_running(), "cannaserver is not running")
class Conversion(SessionTest):

    def wait_row(self, s, row, text, cursor=None):
        def check(s):
            return s.row(row) == text and (cursor is None or s.cursor() == cursor)
        s.wait_until(check, what=f"row {row} {text!r} cursor {cursor}")

    def japanese_on(self, s):
        s.send(CTRL_O)
        self.wait_row(s, STATUS_ROW, "[ あ ]")

    def test_reading_converts_and_commits_as_shift_jis(self):
        s = self.session()
        s.wait_for(">")
        self.japanese_on(s)
        s.send(b"nihongo")
        self.wait_row(s, 0, "> |にほんご|", cursor=(12, 0))
        s.send(b" ")
        self.wait_row(s, 0, "> |日本語|", cursor=(10, 0))
        s.send(b"\r")
        self.wait_row(s, 0, "> 日本語", cursor=(8, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)

    def test_same_bytes_whatever_the_terminal_codeset(self):
        for lang in ("ja_JP.eucJP", "ja_JP.SJIS"):
            with self.subTest(lang=lang):
                s = self.session(lang=lang)
                s.wait_for(">")
                s.send(CTRL_O + b"nihongo \r\r")
                self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])

    def test_erased_preedit_gives_back_the_text_under_it(self):
        s = self.session(calls=["quorline('> ', 'abcdef')"])
        self.wait_row(s, 0, "> abcdef", cursor=(8, 0))
        s.send_keys("Left", "Left", "Left")
        self.wait_row(s, 0, "> abcdef", cursor=(5, 0))
        self.japanese_on(s)
        s.send(b"ni")
        self.wait_row(s, 0, "> abc|に|", cursor=(9, 0))
        s.send_keys("BSpace")
        self.wait_row(s, 0, "> abcdef", cursor=(5, 0))
        s.send(CTRL_O + b"X\r")
        self.assertEqual(s.wait_results(1), [b"abcXdef"])

    def test_mode_and_candidate_list_on_the_bottom_row(self):
        s = self.session()
        s.wait_for(">")
        self.japanese_on(s)
        s.send(b"nihongo ")
        self.wait_row(s, 0, "> |日本語|")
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
        self.japanese_on(s)
        s.send(b"nihongo")
        s.send(b" ")
        self.wait_row(s, 0, "> ab|日本語|")
        s.send(b"\r")
        self.wait_row(s, 0, "> ab日本語")
        s.send(CTRL_O + b"cd")
        self.wait_row(s, 0, "> ab日本語cd", cursor=(12, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab" + NIHONGO_SJIS + b"cd"])

    def test_server_stopped_in_the_middle_of_a_line(self):
        s = self.session()
        self.addCleanup(start_server)
        s.wait_for(">")
        s.send(b"ab")
        self.japanese_on(s)
        s.send(b"ka")
        self.wait_row(s, 0, "> ab|か|")
        subprocess.run(["cannakill"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        s.wait_until(lambda s: not server_running(), what="the server to stop")
        # Kana input goes on; the conversion fails; the reading can still be committed.
        s.send(b"na")
        self.wait_row(s, 0, "> ab|かな|")
        s.send(b" \r")
        self.wait_row(s, 0, "> abかな")
        s.send(CTRL_O + b"cd")
        self.wait_row(s, 0, "> abかなcd", cursor=(10, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab\x82\xa9\x82\xc8cd"])
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
