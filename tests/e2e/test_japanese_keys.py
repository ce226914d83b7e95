"""Keys typed with Japanese input on that reach the reading as a Japanese user expects,
with a conversion server of the test's own (its dictionaries fresh, so every run converts
alike) and with Anthy through uim where it is installed.

The guard on readings Canna's client library cannot be trusted with commits such a
reading before a key that would reach its fault: the key is then handled as if typed
next, so nothing typed is lost. The function keys change the reading's characters as
every Japanese input method does; none types a stray letter.
"""

import glob
import os
import shutil
import tempfile
import time
import unittest

import private_server
from quorline_e2e import CTRL_O, SessionTest

CTRL_A, CTRL_G, CTRL_R = b"\x01", b"\x07", b"\x12"
ESC = b"\x1b"
UP, LEFT, HOME = b"\x1b[A", b"\x1b[D", b"\x1b[H"
F1, F2, F5 = b"\x1bOP", b"\x1bOQ", b"\x1b[15~"
F6, F7, F8, F9, F10 = b"\x1b[17~", b"\x1b[18~", b"\x1b[19~", b"\x1b[20~", b"\x1b[21~"


def uim_has(engine):
    return bool(glob.glob("/usr/lib/*/libuim.so.8") and
                glob.glob(f"/usr/lib/*/uim/plugin/libuim-{engine}*.so"))


class Engines(SessionTest):
    """Canna with a server of the test's own, and Anthy through uim where installed."""

    def setUp(self):
        self.server = private_server.PrivateServer()
        self.addCleanup(self.server.close)
        self.engines = {"canna": dict(self.server.env, QUORLINE_ENGINE="canna")}
        if uim_has("anthy"):
            self.engines["uim:anthy"] = {"QUORLINE_ENGINE": "uim:anthy",
                                         "CANNAHOST": private_server.unserved_name()}

    def start(self, env, calls=("quorline('> ')",)):
        s = self.session(calls=list(calls), env=env)
        s.wait_for(">")
        s.japanese_on()
        return s

    def reading_after(self, s, keys, preedit):
        """Types the keys one at a time; waits until the line shows |preedit|."""
        for key in keys:
            s.send(key)
            time.sleep(0.05)
        s.wait_row(0, f"> |{preedit}|")

    def commit_and_accept(self, s, line):
        """Enter commits the reading (the line shows it), Enter accepts: the result."""
        s.send(b"\r")
        s.wait_row(0, f"> {line}")
        s.send(b"\r")
        [result] = s.wait_results(1)
        return result.decode("shift_jis")


@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class GuardedReadings(SessionTest):

    def setUp(self):
        self.server = private_server.PrivateServer()
        self.addCleanup(self.server.close)

    def typed(self, keys, until=None):
        """Ctrl-O, the keys one at a time, then Enter until the line is accepted; the
        line. until: a screen check to wait for before the Enters."""
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        for key in keys:
            s.send(key)
            time.sleep(0.08)
        if until:
            s.wait_until(until, what="the keys' effect")
        for _ in range(3):
            if s.results():
                break
            s.send(b"\r")
            time.sleep(0.3)
        [line] = s.wait_results(1)
        return line.decode("shift_jis")

    def test_key_that_commits_stray_romaji_is_handled_next(self):
        # q stays a letter in the reading |qか|; the key that commits it is not lost.
        cases = [
            ("long vowel mark", b"-a", "qかーあ"),
            ("digit", b"1", "qか１"),
            ("space", b" ", "qか "),
        ]
        for what, keys, line in cases:
            with self.subTest(what):
                self.assertEqual(self.typed([bytes([c]) for c in b"qka" + keys]), line)

    def test_move_that_commits_a_class_changed_reading_is_handled_next(self):
        # kana, Up: the reading in the class mode (|kana|, [字種]); the move commits it
        # and then moves the cursor in the line, where the next letter goes.
        cases = [
            ("Left", LEFT, "kanZa"),
            ("Home", HOME, "Zkana"),
            ("Ctrl-A", CTRL_A, "Zkana"),
        ]
        for what, key, line in cases:
            with self.subTest(what):
                self.assertEqual(self.typed([b"k", b"a", b"n", b"a", UP, key, b"Z"]), line)

    def test_key_that_cuts_a_converted_segment_is_handled_next(self):
        # Ctrl-K and Ctrl-D on a converted segment, then a letter: the library read freed
        # memory. The conversion is committed first; the key then acts in the line.
        for what, key in (("Ctrl-K", b"\x0b"), ("Ctrl-D", b"\x04")):
            with self.subTest(what):
                line = self.typed([b"nihongo", b" ", key, HOME, b"t"],
                                  until=lambda s: "|t|" in s.row(0))
                self.assertEqual(line, "t日本語")

    def test_esc_in_the_class_mode_keeps_the_reading(self):
        # As in a reading: Esc does nothing, and the line is not cancelled.
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"kana" + UP)
        s.wait_row(0, "> |kana|")
        s.send(ESC)
        time.sleep(0.3)  # past the wait that tells a lone Esc from Alt-a
        s.send(b"Z")
        s.wait_row(0, "> |kanaZ|")
        s.send(b"\r")
        s.wait_row(0, "> kanaZ")
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), [b"kanaZ"])

    def test_ctrl_g_in_the_class_mode_steps_back_to_the_reading(self):
        s = self.session(calls=["quorline('> ')"], env=self.server.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"ka")
        s.wait_row(0, "> |か|")
        s.send(UP)
        s.wait_row(s.bottom_row, "[字種]")
        s.wait_row(0, "> |ka|")
        s.send(CTRL_G)
        s.wait_row(s.bottom_row, "[ あ ]")
        s.wait_row(0, "> |か|")
        s.send(b"\r")
        s.wait_row(0, "> か")
        s.send(CTRL_O + b"\r")
        self.assertEqual(s.wait_results(1), ["か".encode("shift_jis")])



@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class FunctionKeys(Engines):

    def test_nihongo_f7_gives_katakana(self):
        for name, env in self.engines.items():
            with self.subTest(engine=name):
                s = self.start(env)
                self.reading_after(s, [b"nihongo", F7], "ニホンゴ")
                self.assertEqual(self.commit_and_accept(s, "ニホンゴ"), "ニホンゴ")

    def test_f6_to_f10_change_the_reading(self):
        # Each from the katakana F7 made, so that F6 has something to change back.
        cases = [(F6, "にほんご"), (F8, "ﾆﾎﾝｺﾞ"), (F9, "ｎｉｈｏｎｇｏ"), (F10, "nihongo")]
        for name, env in self.engines.items():
            for key, reading in cases:
                with self.subTest(engine=name, reading=reading):
                    s = self.start(env)
                    self.reading_after(s, [b"nihongo", F7], "ニホンゴ")
                    self.reading_after(s, [key], reading)
                    self.assertEqual(self.commit_and_accept(s, reading), reading)

    def test_f7_changes_the_segment_being_converted(self):
        # Converted (日本語), and with the candidate list open: the segment becomes
        # katakana, nothing is typed behind it.
        for name, env in self.engines.items():
            for spaces in (b" ", b"  "):
                with self.subTest(engine=name, spaces=len(spaces)):
                    s = self.start(env)
                    s.send(b"nihongo")
                    s.wait_row(0, "> |にほんご|")
                    for space in spaces:
                        s.send(bytes([space]))
                        time.sleep(0.2)
                    s.wait_until(lambda s: s.row(s.bottom_row) != "[ あ ]",
                                 what="the conversion")
                    self.reading_after(s, [F7], "ニホンゴ")
                    self.assertEqual(self.commit_and_accept(s, "ニホンゴ"), "ニホンゴ")

    def test_keys_the_reading_has_no_use_for_type_nothing(self):
        for name, env in self.engines.items():
            with self.subTest(engine=name):
                s = self.start(env)
                self.reading_after(s, [b"nihongo", F1, F2, F5], "にほんご")
                time.sleep(0.3)
                self.assertEqual(s.row(0), "> |にほんご|")
                self.assertEqual(self.commit_and_accept(s, "にほんご"), "にほんご")

    def test_basic_keys_keep_the_design_codes_without_a_stray_letter(self):
        for name, env in self.engines.items():
            with self.subTest(engine=name):
                s = self.start(dict(env, QUORLINE_KEYS="basic"))
                self.reading_after(s, [b"nihongo", F1, F2, F5, F7, F10], "にほんご")
                time.sleep(0.3)
                self.assertEqual(s.row(0), "> |にほんご|")
                self.assertEqual(self.commit_and_accept(s, "にほんご"), "にほんご")


@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class LongTyping(Engines):

    def test_600_keys_with_japanese_input_off_print_nothing_at_exit(self):
        s = self.session(calls=["quorline('> ')"], env=self.engines["canna"])
        s.wait_for(">")
        s.send(b"a" * 600)
        s.wait_until(lambda s: s.row(7).startswith("a" * 40), what="600 letters")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"a" * 600])
        self.assertEqual(s.wait_exit(), 0)
        screen = "\n".join(s.screen())
        self.assertNotIn("アンマウント", screen)



@unittest.skipUnless(private_server.available(), "cannaserver is not installed")
class HistorySearch(Engines):
    """Ctrl-R with Japanese input on: the search text is composed through the engine."""

    def searching(self, env):
        """A history of two lines, Japanese input on, Ctrl-R: the session."""
        directory = tempfile.mkdtemp(prefix="quorline-search-")
        self.addCleanup(shutil.rmtree, directory, True)
        history = os.path.join(directory, "history")
        with open(history, "w", encoding="utf-8") as f:
            f.write("abc 日本語 def\nxyz\n")
        s = self.start(dict(env, QUORLINE_HISTORY=history))
        s.send(CTRL_R)
        s.wait_row(s.bottom_row, "(search)")
        return s

    def compose_nihongo(self, s):
        """nihongo, Space, Enter: 日本語 committed into the search text."""
        s.send(b"nihongo")
        s.wait_until(lambda s: "にほんご" in s.row(0), what="the reading in the line")
        s.send(b" ")
        s.wait_until(lambda s: "日本語" in s.row(0), what="the conversion")
        s.send(b"\r")
        s.wait_row(s.bottom_row, "(search) 日本語")
        s.wait_row(0, "> abc 日本語 def")

    def test_reading_committed_into_the_search_text(self):
        for name, env in self.engines.items():
            with self.subTest(engine=name):
                s = self.searching(env)
                self.compose_nihongo(s)
                # No reading open: Enter accepts the line the search shows.
                s.send(b"\r")
                self.assertEqual(s.wait_results(1), ["abc 日本語 def".encode("shift_jis")])

    def test_esc_and_ctrl_g_with_no_reading_put_the_line_back(self):
        for name, env in self.engines.items():
            for key in (ESC, CTRL_G):
                with self.subTest(engine=name, key=key):
                    s = self.searching(env)
                    self.compose_nihongo(s)
                    s.send(key)
                    s.wait_row(0, ">")
                    s.wait_row(s.bottom_row, "[ あ ]")
                    s.send(b"\r")
                    self.assertEqual(s.wait_results(1), [b""])


if __name__ == "__main__":
    unittest.main()
