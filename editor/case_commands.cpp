// The case of words and their order: readline's upcase-word, downcase-word,
// capitalize-word and transpose-words.
#include <cstring>
#include <string>

#include "common/byte_class.h"
#include "common/letter_case.h"
#include "editor/line_input.h"

CommandResult LineInput::upcaseWord(KeyCode) {
    return changeCaseOfWords(CaseChange::upper);
}

CommandResult LineInput::downcaseWord(KeyCode) {
    return changeCaseOfWords(CaseChange::lower);
}

CommandResult LineInput::capitalizeWord(KeyCode) {
    return changeCaseOfWords(CaseChange::capital);
}

// Capitalising begins each word in it: its first word character upper case, the rest
// lower case. Bytes keep their count and classes, so the change is made in place.
CommandResult LineInput::changeCaseOfWords(CaseChange change) {
    const bool backward = commandCount < 0;
    int start = pos, end = pos;
    for (int32_t n = backward ? -commandCount : commandCount; n > 0; --n)
        backward ? start = wordStartBefore(start) : end = wordEndAfter(end);
    if (start == end) return commandGoOn;
    std::string text(buf + start, end - start);
    bool inWord = false;
    for (int at = start; at < end; at = charEndAt(at)) {
        const bool pair = charEndAt(at) - at == 2;
        const int code = pair ? static_cast<unsigned char>(buf[at]) * 256 +
                                    static_cast<unsigned char>(buf[at + 1])
                              : static_cast<unsigned char>(buf[at]);
        const bool upper =
            change == CaseChange::upper || (change == CaseChange::capital && !inWord);
        inWord = wordCharAt(at);
        const int changed = letter_case::inCase(code, upper);
        if (pair) {
            text[at - start] = static_cast<char>(changed >> 8);
            text[at - start + 1] = static_cast<char>(changed & 0xFF);
        } else {
            text[at - start] = static_cast<char>(changed);
        }
    }
    const int cursor = pos;
    noteChange(start, end - start, end - start);
    std::memcpy(buf + start, text.data(), text.size());
    moveCursorTo(start);
    echoForward(end - start);
    if (backward) moveCursorTo(cursor);
    return commandGoOn;
}

// Found as readline finds them: the word after the cursor (the last one at the line's end)
// and the word before that one.
CommandResult LineInput::transposeWords(KeyCode) {
    const int secondEnd = wordEndAfter(pos);
    const int secondStart = wordStartBefore(secondEnd);
    const int firstStart = wordStartBefore(secondStart);
    const int firstEnd = wordEndAfter(firstStart);
    if (firstStart == secondStart || secondStart < firstEnd) return commandGoOn;
    const auto piece = [this](int from, int to) { return std::string(buf + from, to - from); };
    const auto classes = [this](int from, int to) {
        return std::string(reinterpret_cast<const char*>(attr) + from, to - from);
    };
    const std::string text =
        piece(secondStart, secondEnd) + piece(firstEnd, secondStart) + piece(firstStart, firstEnd);
    const std::string kinds = classes(secondStart, secondEnd) + classes(firstEnd, secondStart) +
                              classes(firstStart, firstEnd);
    noteChange(firstStart, secondEnd - firstStart, secondEnd - firstStart);
    std::memcpy(buf + firstStart, text.data(), text.size());
    std::memcpy(attr + firstStart, kinds.data(), kinds.size());
    // A lone lead byte that ended the line may now stand before another piece.
    const int secondLength = secondEnd - secondStart, between = secondStart - firstEnd;
    settleLoneLeads(firstStart, secondLength);
    settleLoneLeads(firstStart + secondLength, between);
    settleLoneLeads(firstStart + secondLength + between, firstEnd - firstStart);
    moveCursorTo(firstStart);
    echoForward(secondEnd - firstStart);
    return commandGoOn;
}
