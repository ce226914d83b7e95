/*
 * Turns readline-style init text into an InitSettings value: options, plus key bindings in file
 * order. Each line is a directive, a variable or a binding, and included files pass through the
 * same reader one level deeper, so conditions, keymap and prefix carry across them. Key text
 * becomes bytes first, then key codes through keyCodesOfSequence. Order matters: a binding takes
 * the keymap in force at its line, and a mode test sees the mode set so far. Lines that cannot be
 * understood are dropped without a message.
 */
#include "console/init_file.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "terminal_model/key_sequence_codes.h"

namespace {

constexpr char escape = '\33';
constexpr int includeDepthLimit = 8;  // a file that includes itself stops here
constexpr int longestDelay = 10000;

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed here and in the other <cctype> calls: they are undefined
    // for negative values, which a plain char above 0x7F may hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool sameWord(std::string_view a, std::string_view b) {
    return lowered(a) == lowered(b);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The next blank-separated word of the text, taken off it.
std::string_view takeWord(std::string_view& text) {
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

char controlOf(char c) {
    // Masking would turn '?' (0x3F) into 0x1F, so Del needs its own case. Letters lose their case
    // first: 'u' becomes 'U' (0x55), and the mask leaves 0x15.
    if (c == '?') return 0x7F;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)) & 0x1F);
}

int digitValue(char c, int base) {
    // A character that is no digit at all gets the value `base`, which the test below turns into
    // -1 together with digits too large for the base, such as '8' in octal.
    const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : base;
    return value < base ? value : -1;
}

// The character a backslash escape stands for, the escape's text taken off.
char escaped(std::string_view& text) {
    // The caller must make sure that a character follows the backslash; front() on an empty view
    // is undefined.
    const char c = text.front();
    text.remove_prefix(1);
    switch (c) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'd':
            return 0x7F;
        case 'e':
            return escape;
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            break;
    }
    const int base = c == 'x' ? 16 : digitValue(c, 8) >= 0 ? 8 : 0;
    if (base == 0) return c;  // \\ \" \' and any other character as it is
    int value = base == 8 ? c - '0' : 0;
    // An octal escape has its first digit in `value` already and may take two more; a hex escape
    // starts at 0 and may take two. For \101 the value goes 1, 8, 65, which is 'A'.
    for (int digits = base == 8 ? 1 : 0; digits < (base == 8 ? 3 : 2) && !text.empty(); ++digits) {
        const int digit = digitValue(text.front(), base);
        if (digit < 0) break;
        value = value * base + digit;
        text.remove_prefix(1);
    }
    // Three octal digits can exceed a byte: \777 is 511 and is cut to 255.
    return static_cast<char>(value & 0xFF);
}

// The bytes of a quoted key sequence or macro body (the quotes already gone): escapes,
// and \C- (control) and \M- (Esc before) on the character after them.
std::string unescaped(std::string_view text) {
    std::string out;
    bool control = false, meta = false;
    while (!text.empty()) {
        // The flags add up until a character arrives, so \C- and \M- may come in either order:
        // \M-\C-h gives Esc, then 0x08.
        if (text.size() >= 3 && text[0] == '\\' && text[2] == '-' &&
            (text[1] == 'C' || text[1] == 'M')) {
            (text[1] == 'C' ? control : meta) = true;
            text.remove_prefix(3);
            continue;
        }
        char c = text.front();
        text.remove_prefix(1);
        // The escape is decoded before control is applied to its result. A backslash that ends the
        // text stands for itself.
        if (c == '\\' && !text.empty()) c = escaped(text);
        if (control) c = controlOf(c);
        if (meta) out += escape;
        out += c;
        control = meta = false;
    }
    return out;
}

// A quoted text at the start: its body (up to the closing quote, backslashes escaping
// it), taken off with the quotes; nullopt when it is not closed.
std::optional<std::string_view> takeQuoted(std::string_view& text) {
    const char quote = text.front();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Skips the character after a backslash so that an escaped quote does not close the
            // text. Both stay in the body for unescaped to decode.
            ++i;
        } else if (text[i] == quote) {
            const std::string_view body = text.substr(1, i - 1);
            text.remove_prefix(i + 1);
            return body;
        }
    }
    return std::nullopt;
}

struct KeyName {
    const char* name;
    char byte;
};

constexpr KeyName keyNames[] = {
    {"del", 0x7F},     {"esc", escape}, {"escape", escape}, {"lfd", '\n'},
    {"newline", '\n'}, {"ret", '\r'},   {"return", '\r'},   {"rubout", 0x7F},
    {"space", ' '},    {"spc", ' '},    {"tab", '\t'},
};

// A key named as readline names keys: Control-u, C-u, Meta-Rubout, M-x, ESC, ...
std::optional<std::string> keyOfName(std::string_view name) {
    bool control = false, meta = false;
    for (;;) {
        // Without a hyphen, find gives npos and adding 1 wraps to 0, so the prefix is empty and
        // the loop ends. Each pass takes off one modifier, which lets Control-Meta-x carry two.
        const std::string low = lowered(name.substr(0, name.find('-') + 1));
        if (low == "control-" || low == "c-") {
            control = true;
        } else if (low == "meta-" || low == "m-") {
            meta = true;
        } else {
            break;
        }
        name.remove_prefix(low.size());
    }
    // A modifier with no key after it, such as "C-", names nothing.
    if (name.empty()) return std::nullopt;
    char byte = name.front();
    // A single character is the key itself and keeps its case; a longer name must be in the table,
    // whatever its case.
    if (name.size() > 1) {
        const std::string low = lowered(name);
        bool known = false;
        for (const KeyName& key : keyNames)
            if (low == key.name) byte = key.byte, known = true;
        if (!known) return std::nullopt;
    }
    if (control) byte = controlOf(byte);
    std::string out;
    if (meta) out += escape;
    out += byte;
    return out;
}

bool boolValue(std::string_view value) {
    return value.empty() || sameWord(value, "on") || value == "1";
}

std::optional<int> numberValue(std::string_view value) {
    const std::string digits(value);
    char* end = nullptr;
    const long number = std::strtol(digits.c_str(), &end, 10);
    // The empty check is needed because strtol would stop at the terminator and pass as 0. Text
    // after the digits is refused, and the range test also catches the limits strtol returns on
    // overflow.
    if (digits.empty() || *end != '\0' || number < -1000000 || number > 1000000)
        return std::nullopt;
    return static_cast<int>(number);
}

// Carries the reading state from line to line. It holds references, so the context and the
// settings must outlive it.
class InitReader {
  public:
    InitReader(const InitFileContext& context, InitSettings& settings)
        : context(context), settings(settings) {}

    void readText(const std::string& text, int depth) {
        std::size_t start = 0;
        // With <=, a text that ends in a newline gives one more, empty line, which readLine
        // ignores. For "a\nb" the starts are 0 and 2, then 4 is past the size of 3 and the loop
        // ends.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            readLine(std::string_view(text).substr(start, end - start), depth);
            start = end + 1;
        }
    }

    void readFile(const std::string& path, int depth) {
        // The views made of each line point into this string, which lives until the file and its
        // includes are read; what the settings keep is copied out.
        std::string text;
        // The first file has depth 0, so files at depths 0 to 7 are read. One that cannot be read
        // is skipped and leaves the settings as they were.
        if (depth >= includeDepthLimit || !context.readFile || !context.readFile(path, text))
            return;
        readText(text, depth);
    }

  private:
    struct Condition {
        bool outerActive;  // the lines around the $if are read
        bool taken;        // this branch is read
    };

    // The innermost condition is enough, because a branch is taken only if the lines around it
    // were active.
    bool active() const { return conditions.empty() || conditions.back().taken; }

    void readLine(std::string_view line, int depth) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') return;
        // Directives are handled before the test for skipped lines, so that an $if inside a
        // skipped branch is still matched with its own $endif.
        if (line.front() == '$') return directive(line.substr(1), depth);
        if (!active()) return;
        std::string_view rest = line;
        const std::string_view first = takeWord(rest);
        if (sameWord(first, "set")) return setVariable(rest);
        // Gets the whole line: takeWord shortened the copy in `rest`, not `line`.
        binding(line);
    }

    void directive(std::string_view line, int depth) {
        const std::string_view name = takeWord(line);
        const std::string_view argument = trimmed(line);
        if (sameWord(name, "if")) {
            // Must be asked before the push, since active() looks at the last condition.
            const bool outer = active();
            conditions.push_back({outer, outer && holds(argument)});
        } else if (sameWord(name, "else")) {
            if (!conditions.empty())
                conditions.back().taken = conditions.back().outerActive && !conditions.back().taken;
        } else if (sameWord(name, "endif")) {
            // An $endif without an open $if is ignored.
            if (!conditions.empty()) conditions.pop_back();
        } else if (sameWord(name, "include") && active()) {
            readFile(expandedPath(argument), depth + 1);
        }
    }

    // $if mode=..., $if term=..., or an application's name: this one is quorline.
    bool holds(std::string_view test) const {
        if (test.substr(0, 5) == "mode=")
            return sameWord(test.substr(5),
                            settings.editingMode == EditingMode::vi ? "vi" : "emacs");
        if (test.substr(0, 5) == "term=") {
            const std::string_view term = test.substr(5);
            const std::string_view full = context.terminalName;
            // The part before the first hyphen matches as well: for xterm-256color both
            // "xterm-256color" and "xterm" hold. Without a hyphen, both comparisons see the full
            // name.
            return sameWord(term, full) || sameWord(term, full.substr(0, full.find('-')));
        }
        return sameWord(test, "quorline");
    }

    std::string expandedPath(std::string_view path) const {
        // Only the tilde is dropped; the slash stays to join the rest to the home directory.
        if (path.substr(0, 2) == "~/") return context.home + std::string(path.substr(1));
        return std::string(path);
    }

    void setVariable(std::string_view line) {
        const std::string name = lowered(takeWord(line));
        const std::string_view word = takeWord(line);
        if (name == "editing-mode") {
            if (sameWord(word, "vi")) setMode(EditingMode::vi);
            if (sameWord(word, "emacs")) setMode(EditingMode::emacs);
        } else if (name == "keymap") {
            setKeymap(lowered(word));
        } else if (name == "bell-style") {
            setBellStyle(lowered(word));
        } else if (name == "keyseq-timeout") {
            const std::optional<int> delay = numberValue(word);
            // Zero, negative and unreadable delays keep the earlier setting, while 20000 is cut to
            // 10000.
            if (delay && *delay > 0) settings.keyseqTimeout = std::min(*delay, longestDelay);
        } else if (name == "completion-query-items") {
            if (const std::optional<int> items = numberValue(word))
                settings.completionQueryItems = std::max(*items, 0);
        } else if (name == "show-all-if-ambiguous") {
            settings.showAllIfAmbiguous = boolValue(word);
        } else if (name == "mark-directories") {
            settings.markDirectories = boolValue(word);
        } else if (name == "completion-ignore-case") {
            settings.completionIgnoreCase = boolValue(word);
        }
    }

    void setMode(EditingMode mode) {
        settings.editingMode = mode;
        // Changing the mode also moves the bindings that follow to that mode's keymap, so a keymap
        // line has effect only when it comes after the mode line.
        keymap = mode == EditingMode::vi ? Keymap::viInsert : Keymap::emacs;
        keymapPrefix.clear();
    }

    void setKeymap(const std::string& name) {
        keymapPrefix.clear();
        if (name == "emacs" || name == "emacs-standard") {
            keymap = Keymap::emacs;
        } else if (name == "emacs-meta" || name == "emacs-ctlx") {
            keymap = Keymap::emacs;
            // Octal 33 is Esc and octal 30 is Ctrl-X (24), so under emacs-ctlx a binding of "u"
            // becomes Ctrl-X followed by u.
            keymapPrefix = name == "emacs-meta" ? "\33" : "\30";
        } else if (name == "vi" || name == "vi-command" || name == "vi-move") {
            keymap = Keymap::viCommand;
        } else if (name == "vi-insert") {
            keymap = Keymap::viInsert;
        }
    }

    void setBellStyle(const std::string& style) {
        if (style == "none" || style == "off") settings.bellStyle = BellStyle::none;
        if (style == "visible") settings.bellStyle = BellStyle::visible;
        if (style == "audible" || style == "on") settings.bellStyle = BellStyle::audible;
    }

    // "keys": function, "keys": "macro", or a key name in their place.
    void binding(std::string_view line) {
        // The settings are touched only by the push at the end, so a line given up at any step
        // before it leaves no half-made binding.
        std::string keys;
        if (line.front() == '"') {
            const std::optional<std::string_view> quoted = takeQuoted(line);
            if (!quoted) return;
            keys = unescaped(*quoted);
            line = trimmed(line);
            if (line.empty() || line.front() != ':') return;
            line.remove_prefix(1);
        } else {
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) return;
            const std::optional<std::string> named = keyOfName(trimmed(line.substr(0, colon)));
            if (!named) return;
            keys = *named;
            line.remove_prefix(colon + 1);
        }
        line = trimmed(line);
        if (line.empty()) return;
        InitBinding bound;
        // Copied now, so a later keymap line does not move bindings already read.
        bound.keymap = keymap;
        if (!keyCodesOfSequence(keymapPrefix + keys, bound.keys)) return;
        if (line.front() == '"' || line.front() == '\'') {
            const std::optional<std::string_view> body = takeQuoted(line);
            if (!body) return;
            bound.macro = unescaped(*body);
            if (bound.macro.empty()) return;
        } else {
            // The name is not checked here; it is kept in lower case for whoever looks it up.
            bound.function = lowered(takeWord(line));
        }
        // Repeated keys are not merged: both entries stay, in file order.
        settings.bindings.push_back(std::move(bound));
    }

    const InitFileContext& context;
    InitSettings& settings;
    std::vector<Condition> conditions;
    Keymap keymap = Keymap::emacs;
    std::string keymapPrefix;  // emacs-meta and emacs-ctlx bind keys after Esc or Ctrl-X
};

}  // namespace

void applyInitText(const std::string& text, const InitFileContext& context,
                   InitSettings& settings) {
    // Conditions and keymap start afresh with each call, while the caller's settings are added to
    // and keep whatever the text does not change.
    InitReader(context, settings).readText(text, 0);
}

InitSettings readInitFile(const std::string& path, const InitFileContext& context) {
    InitSettings settings;
    InitReader(context, settings).readFile(path, 0);
    return settings;
}
