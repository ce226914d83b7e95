"""Japanese input in regina on a real terminal, with each real conversion engine.

Every test runs over the table of engines that this machine has: Canna with its server,
Anthy inside the process through uim, and SKK through uim where its dictionary is
installed. What the user meets is the same with each: Ctrl-O, a reading between bars,
Space converts, the list on the bottom row, Enter commits Shift_JIS.
"""

import glob
import re
import time
import unittest
from dataclasses import dataclass

import private_server
from quorline_e2e import (CTRL_O, DEFAULT_LOOP, NIHONGO_SJIS, STATUS_ROW, VALGRIND, SessionTest,
                          server_running)

CTRL_G = b"\x07"


@dataclass
class Engine:
    name: str
    env: dict
    nihongo: bytes  # typed for the reading にほんご, whose first candidate is 日本語
    reading: str  # the preedit of that reading, between the bars
    converted: str  # the preedit once Space converted it
    lists: bool = True  # a second Space shows the candidate list
    marks: bool = False  # the preedit starts with a marker of ambiguous width


def uim_has(engine):
    return bool(glob.glob("/usr/lib/*/libuim.so.8") and
                glob.glob(f"/usr/lib/*/uim/plugin/libuim-{engine}*.so"))


def engines():
    table = []
    if server_running():
        table.append(Engine("canna", {"QUORLINE_ENGINE": "canna"}, b"nihongo",
                            "にほんご", "日本語"))
    # No Canna server can be reached: the engine runs in the process all the same.
    no_server = {"CANNAHOST": private_server.unserved_name()}
    if uim_has("anthy"):
        table.append(Engine("uim:anthy", {"QUORLINE_ENGINE": "uim:anthy", **no_server},
                            b"nihongo", "にほんご", "日本語"))
    # SKK converts from an upper-case letter on; its markers lead the preedit (the
    # terminal draws them one column wide, the editor gives them two). SKK's dictionary
    # has one candidate for にほんご, so there is no list to show.
    if uim_has("skk") and glob.glob("/usr/share/skk/SKK-JISYO*"):
        table.append(Engine("uim:skk", {"QUORLINE_ENGINE": "uim:skk", **no_server},
                            b"Nihongo", "▽ にほんご", "▼ 日本語", lists=False, marks=True))
    return table


ENGINES = engines()


def cursor_after(engine, preedit):
    """Where the cursor stands in "> |preedit|" where the library puts it: behind the
    text before the segment being converted (the whole reading, or none of a conversion
    of one segment). None (not checked) where the terminal and the editor disagree on
    the width of the engine's markers."""
    if engine.marks:
        return None
    return (3 + len(preedit.encode("shift_jis")), 0)


def list_position(row):
    """The candidate chosen and the count, from the "i/N" that ends the guide line."""
    found = re.search(r"(\d+)/(\d+)$", row.rstrip())
    return (int(found.group(1)), int(found.group(2))) if found else None


def open_candidate_list(s, e):
    """Ctrl-O, the reading and two Spaces: the list is on the bottom row; its row."""
    s.wait_for(">")
    s.japanese_on()
    s.send(e.nihongo + b" ")
    s.wait_row(STATUS_ROW, "[漢字]")
    s.send(b" ")
    s.wait_until(lambda s: list_position(s.row(STATUS_ROW)), what="the candidate list")
    return s.row(STATUS_ROW)


def still_shown(test, s, key, rows):
    """After a key that does nothing, the rows (number: text) are as they were."""
    time.sleep(0.3)  # past the wait that tells a lone Esc from Alt-a
    for n, text in rows.items():
        test.assertEqual(s.row(n), text, f"row {n} after {key}")


def next_candidate(s, guide):
    """Space moves the list on by one; the guide line that shows it."""
    chosen, count = list_position(guide)
    wanted = (chosen % count + 1, count)
    s.send(b" ")
    s.wait_until(lambda s: list_position(s.row(STATUS_ROW)) == wanted,
                 what=f"candidate {wanted[0]}/{count}")
    return s.row(STATUS_ROW)


def over_engines(check):
    """The test as one run for each engine of the table."""
    def test(self):
        for engine in ENGINES:
            with self.subTest(engine=engine.name):
                check(self, engine)
    return test


@unittest.skipUnless(ENGINES, "no conversion engine on this machine")
class Conversion(SessionTest):

    @over_engines
    def test_reading_converts_and_commits_as_shift_jis(self, e):
        s = self.session(env=e.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(e.nihongo)
        s.wait_row(0, f"> |{e.reading}|", cursor=cursor_after(e, e.reading))
        s.send(b" ")
        s.wait_row(0, f"> |{e.converted}|", cursor=cursor_after(e, ""))
        s.send(b"\r")
        s.wait_row(0, "> 日本語", cursor=(8, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])
        s.send(b"\r")
        self.assertEqual(s.wait_exit(), 0)

    @over_engines
    def test_same_bytes_whatever_the_terminal_codeset(self, e):
        for lang in ("ja_JP.eucJP", "ja_JP.SJIS"):
            with self.subTest(lang=lang):
                s = self.session(lang=lang, env=e.env)
                s.wait_for(">")
                s.send(CTRL_O + e.nihongo + b" \r\r")
                self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])

    @over_engines
    def test_erased_preedit_gives_back_the_text_under_it(self, e):
        s = self.session(calls=["quorline('> ', 'abcdef')"], env=e.env)
        s.wait_row(0, "> abcdef", cursor=(8, 0))
        s.send_keys("Left", "Left", "Left")
        s.wait_row(0, "> abcdef", cursor=(5, 0))
        s.japanese_on()
        s.send(b"n")
        s.wait_row(0, "> abc|n|def", cursor=(7, 0))
        s.send_keys("BSpace")
        s.wait_row(0, "> abcdef", cursor=(5, 0))
        s.send(CTRL_O + b"X\r")
        self.assertEqual(s.wait_results(1), [b"abcXdef"])

    @over_engines
    def test_mode_and_candidate_list_on_the_bottom_row(self, e):
        if not e.lists:
            self.skipTest(f"{e.name} shows no list for this reading")
        s = self.session(env=e.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(e.nihongo + b" ")
        s.wait_row(0, f"> |{e.converted}|")
        s.wait_row(STATUS_ROW, "[漢字]")
        s.send(b" ")
        s.wait_until(lambda s: "にほんご" in s.row(STATUS_ROW), what="the candidate list")
        guide = s.row(STATUS_ROW)
        self.assertTrue(guide.startswith("[一覧]"), guide)
        self.assertIn("１日本語", guide)
        # The line and its preedit stay on their own row.
        self.assertTrue(s.row(0).startswith("> |"), s.row(0))
        self.assertEqual(s.cursor()[1], 0)
        # A digit chooses from the list and closes it; Enter commits the choice.
        s.send(b"1")
        s.wait_row(0, "> |日本語|")
        s.wait_row(STATUS_ROW, "[漢字]")
        s.send(b"\r\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])

    @over_engines
    def test_keys_the_list_ignores_leave_it_on_the_bottom_row(self, e):
        if not e.lists:
            self.skipTest(f"{e.name} shows no list for this reading")
        s = self.session(env=e.env)
        guide = open_candidate_list(s, e)
        self.assertTrue(guide.startswith("[一覧]"), guide)
        # Each key leaves the list open in the engine, so the next Space moves it on.
        for key in ("IC", "F1", "C-Up", "C-t"):
            line = s.row(0)
            s.send_keys(key)
            still_shown(self, s, key, {0: line, STATUS_ROW: guide})
            guide = next_candidate(s, guide)
        s.send(b"1")
        s.wait_row(STATUS_ROW, "[漢字]")
        s.send(b"\r\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])

    @over_engines
    def test_reading_cancelled_leaves_the_line_as_it_was(self, e):
        s = self.session(calls=["quorline('> ', 'ab')"], env=e.env)
        s.wait_row(0, "> ab", cursor=(4, 0))
        s.japanese_on()
        s.send(e.nihongo)
        s.wait_row(0, f"> ab|{e.reading}|")
        # Ctrl-G backs out one step: here the whole reading.
        s.send(CTRL_G)
        s.wait_row(0, "> ab", cursor=(4, 0))
        s.send(CTRL_O + b"c\r")
        self.assertEqual(s.wait_results(1), [b"abc"])

    @over_engines
    def test_conversion_goes_on_in_the_next_call(self, e):
        s = self.session(calls=["quorline('> ')", "quorline('> ')"], env=e.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(e.nihongo + b" \r\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])
        # Japanese input is still on in the second call: the mode shows again.
        s.wait_row(1, ">")
        s.wait_row(STATUS_ROW, "[ あ ]")
        s.send(e.nihongo)
        s.wait_row(1, f"> |{e.reading}|")
        s.send(b" \r\r")
        self.assertEqual(s.wait_results(2), [NIHONGO_SJIS, NIHONGO_SJIS])

    @over_engines
    def test_next_reading_typed_right_after_a_conversion(self, e):
        s = self.session(env=e.env)
        s.wait_for(">")
        s.japanese_on()
        s.send(e.nihongo + b" ")
        s.wait_row(0, f"> |{e.converted}|")
        # Canna adds the letter to the conversion; Anthy and SKK commit the conversion
        # and begin a new reading. Either way the letter shows at once.
        s.send(b"k")
        s.wait_until(lambda s: s.row(0).endswith("k|"), what="the k on the screen")
        s.send(b"a")
        s.wait_until(lambda s: "か" in s.row(0), what="the kana")
        if "|" in s.row(0):  # SKK has committed it already
            s.send(b"\r")
            s.wait_until(lambda s: "|" not in s.row(0), what="the commit")
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS + "か".encode("cp932")])

    @over_engines
    def test_typed_text_around_a_conversion_stays_in_the_line(self, e):
        s = self.session(env=e.env)
        s.wait_for(">")
        s.send(b"ab")
        s.japanese_on()
        s.send(e.nihongo)
        s.send(b" ")
        s.wait_row(0, f"> ab|{e.converted}|")
        s.send(b"\r")
        s.wait_row(0, "> ab日本語")
        s.send(CTRL_O + b"cd")
        s.wait_row(0, "> ab日本語cd", cursor=(12, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), [b"ab" + NIHONGO_SJIS + b"cd"])


@unittest.skipUnless(server_running(), "cannaserver is not running")
class CannaServer(SessionTest):
    """What Canna alone does: it keeps a reading through Esc, and it has a server to lose."""

    def test_reading_kept_through_esc_and_ctrl_c_stays_shown(self):
        # Ctrl-C as a key: the terminal's intr character is undefined first.
        s = self.session(env={"QUORLINE_ENGINE": "canna"},
                         script="'stty intr undef'\n" + DEFAULT_LOOP)
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo")
        s.wait_row(0, "> |にほんご|", cursor=(11, 0))
        shown = "> |にほんご|"
        for key in ("Escape", "C-c"):
            s.send_keys(key)
            time.sleep(1.5 if VALGRIND else 0.3)  # past the wait that tells Esc from Alt-a
            self.assertEqual(s.row(0).rstrip(), shown)
            s.send(b"a")
            shown = shown[:-1] + "あ|"
            s.wait_row(0, shown)
        s.send(b"\r")
        s.wait_row(0, "> にほんごああ", cursor=(14, 0))
        s.send(b"\r")
        self.assertEqual(s.wait_results(1), ["にほんごああ".encode("cp932")])

    def test_candidate_list_kept_through_esc_stays_shown(self):
        e = next(e for e in ENGINES if e.name == "canna")
        # Ctrl-C as a key: the terminal's intr character is undefined first.
        s = self.session(env=e.env, script="'stty intr undef'\n" + DEFAULT_LOOP)
        guide = open_candidate_list(s, e)
        line = s.row(0)
        s.send_keys("Escape")
        still_shown(self, s, "Escape", {0: line, STATUS_ROW: guide})
        guide = next_candidate(s, guide)
        # Ctrl-C closes the list and the conversion: the mode takes the row again.
        s.send_keys("C-c")
        s.wait_row(STATUS_ROW, "[ あ ]")
        s.wait_row(0, "> |にほんご|", cursor=(11, 0))
        s.send(b"\r\r")
        self.assertEqual(s.wait_results(1), ["にほんご".encode("cp932")])

    def test_server_stopped_in_the_middle_of_a_line(self):
        server = private_server.PrivateServer()
        self.addCleanup(server.close)
        s = self.session(env={"QUORLINE_ENGINE": "canna", **server.env})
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


@unittest.skipUnless(uim_has("anthy"), "Anthy through uim is not installed")
class DefaultEngine(SessionTest):

    def test_anthy_in_the_process_when_no_canna_server_answers(self):
        s = self.session(env={"CANNAHOST": private_server.unserved_name()})
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo ")
        s.wait_row(0, "> |日本語|")
        s.send(b"\r\r")
        self.assertEqual(s.wait_results(1), [NIHONGO_SJIS])

    def test_none_leaves_the_keys_alone(self):
        s = self.session(env={"QUORLINE_ENGINE": "none"})
        s.wait_for(">")
        s.send(b"ab" + CTRL_O + b"ni\r")
        self.assertEqual(s.wait_results(1), [b"abni"])
        self.assertEqual(s.row(STATUS_ROW), "")



@unittest.skipUnless(uim_has("skk") and glob.glob("/usr/share/skk/SKK-JISYO*"),
                     "SKK through uim is not installed")
class SkkEngine(SessionTest):
    """SKK's steps as the README gives them."""

    def skk_session(self):
        s = self.session(env={"QUORLINE_ENGINE": "uim:skk",
                              "CANNAHOST": private_server.unserved_name()})
        s.wait_for(">")
        s.japanese_on()
        return s

    def test_one_candidate_has_no_list_and_a_second_space_registers_a_word(self):
        s = self.skk_session()
        s.send(b"Nihongo")
        s.wait_row(0, "> |▽ にほんご|")
        s.send(b" ")
        s.wait_row(0, "> |▼ 日本語|")
        s.send(b" ")
        s.wait_row(0, "> |▼ にほんご【】|")
        s.send(b"\x07")
        s.wait_row(0, "> |▽ にほんご|")

    def test_the_list_comes_after_the_first_candidates(self):
        s = self.skk_session()
        s.send(b"Kami")
        for candidate in ["神", "紙", "髪", "加味"]:
            s.send(b" ")
            s.wait_row(0, f"> |▼ {candidate}|")
        self.assertFalse(s.row(s.bottom_row).startswith("[一覧]"))
        s.send(b" ")
        s.wait_until(lambda s: s.row(s.bottom_row).startswith("[一覧]"), what="the list")


if __name__ == "__main__":
    unittest.main()
