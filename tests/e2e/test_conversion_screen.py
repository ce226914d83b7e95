"""The screen around Japanese input, with the real engines: the bottom row after the
process ends from a signal, the bottom row over a line taller than the screen, the
candidate list through a resize, and SKK's list.
"""

import signal
import unittest

from quorline_e2e import STATUS_ROW, SessionTest
from test_conversion import ENGINES, over_engines


@unittest.skipUnless(ENGINES, "no conversion engine on this machine")
class ProcessEnded(SessionTest):

    @over_engines
    def test_signal_that_ends_the_process_erases_the_mode_too(self, e):
        for end in ("quit key", signal.SIGSEGV):
            with self.subTest(end=getattr(end, "name", end)):
                s = self.session(env=e.env, jobs=True)
                s.wait_for(">")
                s.japanese_on()
                s.send(b"abc")
                s.wait_until(lambda s: "|" in s.row(0), what="the reading")
                if end == "quit key":
                    s.send(b"\x1c")
                else:
                    s.signal(end)
                s.wait_exit()
                self.assertEqual(s.row(STATUS_ROW), "", "the mode erased")
                self.assertEqual(s.stty_after(), s.stty_before())


if __name__ == "__main__":
    unittest.main()
