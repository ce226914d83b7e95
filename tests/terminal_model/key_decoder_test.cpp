#include "terminal_model/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_model/key_sequences.h"

namespace {

using platform::KeyDecoder;

// Collects what the decoder gives as the keyboard would hand it out: text bytes as
// they are, a key without a character as 0 and its scan code.
struct Recorder : platform::KeySink {
    std::vector<int> bytes;
    int reportRow = 0, reportColumn = 0;
    void text(unsigned char byte) override { bytes.push_back(byte); }
    void extended(int scan) override {
        bytes.push_back(0);
        bytes.push_back(scan);
    }
    void cursorReport(int row, int column) override {
        reportRow = row;
        reportColumn = column;
    }
};

std::vector<int> decode(const std::string& input, bool expectReport = false) {
    Recorder recorder;
    KeyDecoder decoder(recorder);
    decoder.expectCursorReport(expectReport);
    for (char c : input) decoder.feed(static_cast<unsigned char>(c));
    decoder.expire();
    return recorder.bytes;
}

std::vector<int> key(int scan) {
    return {0, scan};
}

struct SequenceCase {
    const char* sequence;
    std::vector<int> expected;
};

class SequenceTable : public testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTable, DecodesToScanCode) {
    EXPECT_EQ(decode(GetParam().sequence), GetParam().expected) << GetParam().sequence;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SequenceTable,
    testing::Values(
        // cursor keys: normal and application mode
        SequenceCase{"\33[A", key(0x48)}, SequenceCase{"\33[B", key(0x50)},
        SequenceCase{"\33[C", key(0x4D)}, SequenceCase{"\33[D", key(0x4B)},
        SequenceCase{"\33OA", key(0x48)}, SequenceCase{"\33OD", key(0x4B)},
        SequenceCase{"\33[H", key(0x47)}, SequenceCase{"\33[F", key(0x4F)},
        SequenceCase{"\33OH", key(0x47)}, SequenceCase{"\33OF", key(0x4F)},
        // VT220 and Linux console editing keys
        SequenceCase{"\33[1~", key(0x47)}, SequenceCase{"\33[4~", key(0x4F)},
        SequenceCase{"\33[7~", key(0x47)}, SequenceCase{"\33[8~", key(0x4F)},
        SequenceCase{"\33[2~", key(0x52)}, SequenceCase{"\33[3~", key(0x53)},
        SequenceCase{"\33[5~", key(0x49)}, SequenceCase{"\33[6~", key(0x51)},
        // function keys in their several forms
        SequenceCase{"\33OP", key(0x3B)}, SequenceCase{"\33[11~", key(0x3B)},
        SequenceCase{"\33[[A", key(0x3B)}, SequenceCase{"\33[[E", key(0x3F)},
        SequenceCase{"\33OS", key(0x3E)}, SequenceCase{"\33[15~", key(0x3F)},
        SequenceCase{"\33[21~", key(0x44)}, SequenceCase{"\33[23~", key(0x85)},
        SequenceCase{"\33[24~", key(0x86)}, SequenceCase{"\33[25~", key(0x56)},
        SequenceCase{"\33[34~", key(0x5D)},
        // modifier forms
        SequenceCase{"\33[1;5A", key(0x8D)}, SequenceCase{"\33[1;5B", key(0x91)},
        SequenceCase{"\33[1;5C", key(0x74)}, SequenceCase{"\33[1;5D", key(0x73)},
        SequenceCase{"\33[1;3A", key(0x98)}, SequenceCase{"\33[1;2A", key(0x48)},
        SequenceCase{"\33[1;5H", key(0x77)}, SequenceCase{"\33[1;5F", key(0x75)},
        SequenceCase{"\33[5;5~", key(0x84)}, SequenceCase{"\33[6;5~", key(0x76)},
        SequenceCase{"\33[3;5~", key(0x93)}, SequenceCase{"\33[2;5~", key(0x92)},
        SequenceCase{"\33[1;2P", key(0x54)}, SequenceCase{"\33[1;5P", key(0x5E)},
        SequenceCase{"\33[1;3P", key(0x68)}, SequenceCase{"\33[15;2~", key(0x58)},
        SequenceCase{"\33[24;5~", key(0x8A)}, SequenceCase{"\33[5A", key(0x8D)},
        SequenceCase{"\33O5A", key(0x8D)}, SequenceCase{"\33[2^", key(0x92)},
        SequenceCase{"\33Od", key(0x73)}, SequenceCase{"\33[2$", key(0x52)},
        SequenceCase{"\33[c", key(0x4D)}, SequenceCase{"\33\33[A", key(0x98)},
        SequenceCase{"\33[Z", key(0x0F)},
        // Alt with a letter or digit
        SequenceCase{"\33x", key(0x2D)}, SequenceCase{"\33M", key(0x32)},
        SequenceCase{"\33"
                     "1",
                     key(0x78)},
        SequenceCase{"\33"
                     "0",
                     key(0x81)},
        SequenceCase{"\33\x7f", key(0x0E)},
        // application keypad gives its characters
        SequenceCase{"\33OM", {13}}, SequenceCase{"\33Oq", {'1'}}));

// Between the paste marks every byte is text, a broken end mark too.
INSTANTIATE_TEST_SUITE_P(
    Pastes, SequenceTable,
    testing::Values(SequenceCase{"\33[200~a\tb\33[201~c", {'a', '\t', 'b', 'c'}},
                    SequenceCase{"\33[200~\33[A\33x\33[201~", {27, '[', 'A', 27, 'x'}},
                    SequenceCase{"\33[200~x\33[20y\33[201~", {'x', 27, '[', '2', '0', 'y'}},
                    SequenceCase{"\33[200~\33\33[201~z", {27, 'z'}}));

// A title, a terminal's answer or any other control string leaves nothing in the line,
// and the key after it is read as it is.
INSTANTIATE_TEST_SUITE_P(ControlStrings, SequenceTable,
                         testing::Values(SequenceCase{"\33]0;title\7x", {'x'}},
                                         SequenceCase{"\33]11;rgb:0000/0000/0000\33\\y", {'y'}},
                                         SequenceCase{"\33P1$r0m\33\\z", {'z'}},
                                         SequenceCase{"\33_apc\7a", {'a'}},
                                         SequenceCase{"\33^pm\7b", {'b'}},
                                         SequenceCase{"\33Xsos\33\\c", {'c'}},
                                         // UTF-8 in the body, 0x9C among it; control bytes
                                         SequenceCase{"\33]2;\xe6\x97\xa5\xe6\x9c\xac\ae", {'e'}},
                                         SequenceCase{"\33]0;\r\n\t\x7f\x01[A\af", {'f'}},
                                         // an Esc that is no ST ends the string and starts a key
                                         SequenceCase{"\33]0;t\33[Ad", {0, 0x48, 'd'}},
                                         SequenceCase{"\33Pq\33xg", {0, 0x2D, 'g'}},
                                         SequenceCase{"\33]0;t\33\33[Bh", {0, 0x50, 'h'}}));

// A clipboard answer may be long: all of it is swallowed, and none of it is kept.
TEST(KeyDecoder, LongControlStringIsSwallowedToItsTerminator) {
    const std::string text(100000, 'a');
    EXPECT_EQ(decode("\33]52;c;" + text + "\7b"), std::vector<int>{'b'});
}

// A string's rest may come in a later read: the keyboard must wait for it as for the rest
// of a sequence, never take its ESC for the Esc key after the Esc delay.
TEST(KeyDecoder, ControlStringSplitAcrossReadsWaitsAsASequence) {
    Recorder recorder;
    KeyDecoder decoder(recorder);
    for (const char* piece : {"\33]0;ti", "tle", "\33"}) {
        for (const char* p = piece; *p; ++p) decoder.feed(static_cast<unsigned char>(*p));
        EXPECT_TRUE(decoder.insideSequence()) << piece;
        EXPECT_FALSE(decoder.awaitsEscapeDecision()) << piece;
    }
    decoder.feed('\\');
    decoder.feed('a');
    EXPECT_TRUE(decoder.idle());
    EXPECT_EQ(recorder.bytes, std::vector<int>{'a'});
}

// A pause drops an unterminated string, and its last ESC is no Esc key.
TEST(KeyDecoder, PauseDropsAnUnterminatedControlString) {
    for (const char* cut : {"\33]0;ti", "\33]0;ti\33", "\33X"}) {
        Recorder recorder;
        KeyDecoder decoder(recorder);
        for (const char* p = cut; *p; ++p) decoder.feed(static_cast<unsigned char>(*p));
        decoder.expire();
        decoder.feed('b');
        EXPECT_EQ(recorder.bytes, std::vector<int>{'b'}) << cut + 1;
    }
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    for (const char* unknown :
         {"\33[99~", "\33[1;5X", "\33[?1;2c", "\33[200~", "\33[>0;1u", "\33OZ", "\33[[Z",
          "\33[12;34;56;78;90;12;34;56;78m", "\33!", "\33[!+[", "\33[?[", "\33[ [", "\33[?2004;2$y",
          "\33[4;1$y", "\33[$%v"})
        EXPECT_EQ(decode(std::string(unknown) + "a"), std::vector<int>{'a'}) << unknown + 1;
}

TEST(KeyDecoder, BrokenSequenceDropsItsPrefixAndKeepsTheNextKey) {
    EXPECT_EQ(decode("\33[1;\r"), std::vector<int>{13});
    EXPECT_EQ(decode("\33[1\33[A"), key(0x48));
}

TEST(KeyDecoder, EscWithTimeOutOrBeforeOtherBytes) {
    EXPECT_EQ(decode("\33"), std::vector<int>{27});
    EXPECT_EQ(decode("\33\33"), (std::vector<int>{27, 27}));
    EXPECT_EQ(decode("\33\r"), key(0x1C));
    EXPECT_EQ(decode("\33\x01"), (std::vector<int>{27, 1}));
    EXPECT_EQ(decode("\33\xe3\x81\x82"), (std::vector<int>{27, 0xE3, 0x81, 0x82}));
    EXPECT_EQ(decode("\33["), std::vector<int>{});  // cut short: dropped
}

// A zero byte alone would make the keyboard take the next key's byte as a scan code.
TEST(KeyDecoder, ZeroByteIsCtrlAtKey) {
    EXPECT_EQ(decode(std::string("\0a", 2)), (std::vector<int>{0, 3, 'a'}));
    EXPECT_EQ(decode(std::string("\0\0", 2)), (std::vector<int>{0, 3, 0, 3}));
    EXPECT_EQ(decode(std::string("\33\0", 2)), (std::vector<int>{27, 0, 3}));
}

TEST(KeyDecoder, EraseCharacterBecomesBackspace) {
    Recorder recorder;
    KeyDecoder decoder(recorder);
    decoder.setEraseByte(0x7F);
    decoder.feed(0x7F);
    decoder.feed(8);
    EXPECT_EQ(recorder.bytes, (std::vector<int>{8, 8}));
    decoder.setEraseByte(8);
    decoder.feed(0x7F);
    EXPECT_EQ(recorder.bytes.back(), 0x7F);
}

TEST(KeyDecoder, CursorReportOnlyWhileExpected) {
    Recorder recorder;
    KeyDecoder decoder(recorder);
    decoder.expectCursorReport(true);
    for (char c : std::string("a\33[12;40Rb")) decoder.feed(static_cast<unsigned char>(c));
    EXPECT_EQ(recorder.bytes, (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(recorder.reportColumn, 40);
    // Once answered the same bytes are Ctrl-F3 again.
    EXPECT_EQ(decode("\33[1;5R"), key(0x60));
}

TEST(KeySequences, NamesForKeyDump) {
    EXPECT_EQ(platform::keys::scanCodeName(0x48), "Up");
    EXPECT_EQ(platform::keys::scanCodeName(0x92), "Ctrl-Insert");
    EXPECT_EQ(platform::keys::scanCodeName(0x2D), "Alt-X");
    EXPECT_EQ(platform::keys::scanCodeName(0xFF), "");
}

}  // namespace
