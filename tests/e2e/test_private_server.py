"""A test's own conversion server comes and goes without disturbing the machine's."""

import unittest

import private_server
from quorline_e2e import NIHONGO_SJIS, STATUS_ROW, SessionTest, server_running

CONVERSION_FAILED = "かな漢字変換に失敗しました"


@unittest.skipUnless(server_running() and private_server.available(),
                     "cannaserver is not running (bash scripts/setup.sh)")
class PrivateServer(SessionTest):

    def reading_typed(self, s):
        s.wait_for(">")
        s.japanese_on()
        s.send(b"nihongo")
        s.wait_row(0, "> |にほんご|")

    def test_stopping_it_leaves_a_conversion_on_the_machines_server_going(self):
        server = private_server.PrivateServer()
        self.addCleanup(server.close)
        machine = self.session()
        own = self.session(env=server.env)
        self.reading_typed(machine)
        self.reading_typed(own)
        server.stop()
        own.send(b" ")
        own.wait_until(lambda s: CONVERSION_FAILED in s.row(STATUS_ROW),
                       what="the conversion to fail")
        machine.send(b" ")
        machine.wait_row(0, "> |日本語|")
        machine.send(b"\r\r")
        self.assertEqual(machine.wait_results(1), [NIHONGO_SJIS])
        self.assertTrue(server_running())

    def test_servers_side_by_side_have_numbers_of_their_own(self):
        with private_server.PrivateServer() as first, private_server.PrivateServer() as second:
            self.assertNotEqual(first.number, second.number)
            first.stop()
            self.assertTrue(second.running())
            first.start()
            self.assertTrue(first.running())

    def test_every_number_of_the_range_is_one_the_server_takes(self):
        # The lowest is taken first and so proven all the time; the highest must be too.
        highest = private_server.NUMBERS[-1]
        try:
            server = private_server.PrivateServer(numbers=[highest])
        except RuntimeError as error:
            if "no free" in str(error):
                self.skipTest(f"server number {highest} is in use")
            raise
        with server:
            self.assertTrue(server.running())

    def test_the_unserved_name_finds_no_server(self):
        name = private_server.unserved_name()
        self.assertFalse(private_server._answers(name))
        self.assertLess(int(name.partition(":")[2]), private_server.NUMBERS[0])


if __name__ == "__main__":
    unittest.main()
