/*
 * Checks that return a gtest result whose message describes the first mismatch found. One compares
 * a row of the emulated screen and its cursor with the expected prompt and line; the other tests a
 * LineState copy of the edit buffer, sizes first, then the classes byte by byte.
 */
#include "tests/support/screen_check.h"

#include "common/byte_class.h"

::testing::AssertionResult showsLine(const VirtualScreen& screen, const std::string& prompt,
                                     const std::string& line, int pos, int row, int width) {
    std::string expected = standIn(prompt + line);
    if (width < 0) width = static_cast<int>(expected.size());
    // Pads or cuts to width. With prompt "> ", line "abc" and width 10, five blanks must follow,
    // so remains of a longer line fail; with the default width nothing after the line is looked
    // at.
    expected.resize(width, ' ');
    const std::string shown = screen.row(row, width);
    // pos counts bytes, and each byte takes one column: prompt "> " and pos 3 give column 5.
    const int column = static_cast<int>(prompt.size()) + pos;
    if (shown != expected)
        return ::testing::AssertionFailure()
               << "row " << row << " shows\n  [" << shown << "]\nexpected\n  [" << expected << "]";
    if (screen.cursorRow() != row || screen.cursorColumn() != column)
        return ::testing::AssertionFailure()
               << "cursor at row " << screen.cursorRow() << " column " << screen.cursorColumn()
               << ", expected row " << row << " column " << column;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult bufferInvariantsHold(const LineState& s) {
    if (s.len < 0 || s.len > s.capacity)
        return ::testing::AssertionFailure() << "len " << s.len << " capacity " << s.capacity;
    if (s.pos < 0 || s.pos > s.len)
        return ::testing::AssertionFailure() << "pos " << s.pos << " len " << s.len;
    // Must pass before the loop, which indexes classes up to len.
    if (static_cast<int>(s.line.size()) != s.len || static_cast<int>(s.classes.size()) != s.len)
        return ::testing::AssertionFailure() << "buf and attr not in step with len";
    for (int i = 0; i < s.len; ++i) {
        const unsigned char c = s.classes[i];
        const bool afterLead = i > 0 && s.classes[i - 1] == leadByteChar;
        if (c > trailByteChar)
            return ::testing::AssertionFailure() << "class " << int{c} << " at " << i;
        // One comparison covers both faults: a lead followed by anything but a trail, and a trail
        // after anything but a lead. A lead in the last position passes, as no later byte is there
        // to test it.
        if (afterLead != (c == trailByteChar))
            return ::testing::AssertionFailure()
                   << (afterLead ? "lead byte without its trail before " : "trail byte alone at ")
                   << i;
    }
    // At pos == len there is no class to read, hence the bound first.
    if (s.pos < s.len && s.classes[s.pos] == trailByteChar)
        return ::testing::AssertionFailure() << "pos " << s.pos << " on a trail byte";
    return ::testing::AssertionSuccess();
}
