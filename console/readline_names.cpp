/*
 * Turns the command names of an init file into the member function pointers that the key table
 * holds. The names and pointers sit in one fixed table, which commandNamed scans from the top;
 * bindFromInitFile stores the pointer it gets in a key binding. Commands of TtyCannaInput0 pass
 * through bindingOf to become a KeyBinding, those of LineInput go in as they are.
 */
#include "console/readline_names.h"

#include <iterator>

#include "console/extra_keys.h"
#include "console/tty_canna_input.h"

namespace {

// Local: the table names commands of classes whose static objects may not be built yet
// when the editor is.
const NamedCommand* namedCommands(std::size_t& count) {
    // Built on the first call and kept until the program ends, so the pointer returned stays good.
    // Two names may share a command, as backward-kill-line and unix-line-discard do, but of two
    // rows with one name only the first would be found.
    static const NamedCommand commands[] = {
        {"accept-line", &LineInput::acceptLine},
        {"backward-char", &LineInput::backwardChar},
        {"backward-delete-char", &LineInput::backDeleteChar},
        {"backward-kill-line", &LineInput::killTextToStart},
        {"backward-kill-word", &LineInput::killWordBefore},
        {"backward-word", &LineInput::backwardWord},
        {"beginning-of-history", &LineInput::beginningOfHistory},
        {"beginning-of-line", &LineInput::beginningOfLine},
        {"capitalize-word", &LineInput::capitalizeWord},
        {"character-search", &LineInput::characterSearch},
        {"character-search-backward", &LineInput::characterSearchBackward},
        {"clear-screen", bindingOf(&TtyCannaInput0::redrawScreen)},
        {"complete", bindingOf(&TtyCannaInput0::completeOrList)},
        {"delete-char", &LineInput::deleteChar},
        {"digit-argument", &LineInput::digitArgument},
        {"downcase-word", &LineInput::downcaseWord},
        {"end-of-history", &LineInput::endOfHistory},
        {"end-of-line", &LineInput::endOfLine},
        {"exchange-point-and-mark", &LineInput::exchangePointAndMark},
        {"forward-char", &LineInput::forwardChar},
        {"forward-search-history", bindingOf(&TtyCannaInput0::searchForward)},
        {"forward-word", &LineInput::forwardWord},
        {"history-search-backward", &LineInput::previousMatchingEntry},
        {"history-search-forward", &LineInput::nextMatchingEntry},
        {"insert-last-argument", &LineInput::yankLastArg},
        {"kill-line", &LineInput::killTextToEnd},
        {"kill-whole-line", &LineInput::killWholeLine},
        {"kill-word", &LineInput::killWordAfter},
        {"next-history", &LineInput::nextHistory},
        {"previous-history", &LineInput::previousHistory},
        {"quoted-insert", &LineInput::quotedInsert},
        {"reverse-search-history", bindingOf(&TtyCannaInput0::searchBackward)},
        {"revert-line", &LineInput::revertLine},
        {"self-insert", &LineInput::insertChar},
        {"set-mark", &LineInput::setMark},
        {"transpose-chars", &LineInput::transposeChars},
        {"transpose-words", &LineInput::transposeWords},
        {"undo", &LineInput::undoEdit},
        {"unix-filename-rubout", &LineInput::unixFilenameRubout},
        {"unix-line-discard", &LineInput::killTextToStart},
        {"unix-word-rubout", &LineInput::killBlankWordBefore},
        {"upcase-word", &LineInput::upcaseWord},
        {"yank", &LineInput::pasteCommand},
        {"yank-last-arg", &LineInput::yankLastArg},
        {"yank-pop", &LineInput::yankRotate},
        // quorline's own: Esc, the default table's Tab, Tab for directories, a key that does nothing.
        {"cancel-line", &LineInput::cancelLine},
        {"complete-directory", &LineInput::completeDirectory},
        {"complete-file-name", &LineInput::completeFileName},
        {"ignore-key", &LineInput::ignoreKey},
    };
    // Taken from the array itself, so a new row needs no number changed; the returned pointer no
    // longer carries the length.
    count = std::size(commands);
    return commands;
}

}  // namespace

KeyBinding commandNamed(std::string_view name) {
    std::size_t count = 0;
    const NamedCommand* commands = namedCommands(count);
    // The whole name must match, case included: "yank" passes over "yank-last-arg" and "yank-pop",
    // and "Yank" finds nothing.
    for (std::size_t i = 0; i < count; ++i)
        if (name == commands[i].name) return commands[i].command;
    // On null bindFromInitFile drops the binding before it touches the key table, so the key keeps
    // what it did; ignore-key instead yields a real command.
    return nullptr;
}
