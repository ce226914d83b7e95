#include "conversion/uim/uim_session.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string_view>

#include "conversion/buffer_sizes.h"
#include "conversion/euc_text.h"
#include "conversion/library_codes.h"
#include "conversion/uim/uim_keys.h"

namespace {

constexpr const char* clientEncoding = "EUC-JP";

// Mode texts in the conversion library's form, EUC-JP.
constexpr const char* directModeText = "      ";
constexpr const char* convertingModeText = "[\xB4\xC1\xBB\xFA]";  // 漢字
constexpr const char* listModeText = "[\xB0\xEC\xCD\xF7]";        // 一覧

UimSession* of(void* cookie) {
    return static_cast<UimSession*>(cookie);
}

// uim_init sets the process's locale from the environment; the host's stays.
int initKeepingLocale(const UimApi& api) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string saved = current ? current : "C";
    const int result = api.init();
    std::setlocale(LC_ALL, saved.c_str());
    return result;
}

// The candidate a digit chooses on the page shown: 1 is the first, 0 the tenth.
int pageIndexOfDigit(int code) {
    if (code < '0' || code > '9') return -1;
    return code == '0' ? guidePageLimit - 1 : code - '1';
}

// Bytes of the longest start of text, in whole EUC-JP characters, that fits in room.
int wholeEucPrefix(const std::string& text, int room) {
    int length = 0;
    while (length < static_cast<int>(text.size())) {
        const int unit = eucUnitLength(static_cast<unsigned char>(text[length]));
        if (length + unit > room || length + unit > static_cast<int>(text.size())) break;
        length += unit;
    }
    return length;
}

// The field of a tab-separated line, or an empty view.
std::string_view field(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

}  // namespace

std::unique_ptr<UimSession> UimSession::open(const UimApi& api,
                                             const std::vector<std::string>& engines) {
    std::unique_ptr<UimSession> session(new UimSession(api));
    if (!session->start(engines)) return nullptr;
    return session;
}

UimSession::UimSession(const UimApi& api) : api(api), guideWidth(libraryGuideWidth) {}

bool UimSession::start(const std::vector<std::string>& engines) {
    if (initKeepingLocale(api) != 0) return false;
    initialised = true;
    for (const std::string& engine : engines) {
        context = api.createContext(this, clientEncoding, nullptr, engine.c_str(), *api.converter,
                                    onCommit);
        // Asked for an engine it does not have, uim gives its default one.
        const char* started = context ? api.currentImName(context) : nullptr;
        if (started != nullptr && engine == started) break;
        if (context != nullptr) api.releaseContext(context);
        context = nullptr;
    }
    if (context == nullptr) return false;
    api.setPreeditCallbacks(context, onPreeditClear, onPreeditPush, onPreeditUpdate);
    api.setCandidateCallbacks(context, onListActivate, onListSelect, onListShiftPage,
                              onListDeactivate);
    api.setPropertyListCallback(context, onProperties);
    offMode = api.currentMode(context);
    onMode = offMode == 0 && api.modeCount(context) > 1 ? 1 : 0;
    api.updatePropertyList(context);
    reportedMode = directModeText;
    return true;
}

UimSession::~UimSession() {
    if (context != nullptr) api.releaseContext(context);
    if (initialised) api.quit();
}

void UimSession::setGuideWidth(int columns) {
    if (columns > 0) guideWidth = columns;
}

int UimSession::pressKey(int code, char* buffer, int size, jrKanjiStatus* status) {
    if (code == libraryCode::guideRefresh) {
        // The status as it stands: the guide line is built again at the width told.
    } else if (code == libraryCode::japaneseMode && !composing()) {
        toggleJapanese();
    } else if (!japaneseOn()) {
        // Direct input: every key comes back as itself, as from the library.
        passedKey = code;
    } else if (!(listShown && chooseFromList(code))) {
        sendToEngine(code);
    }
    return finish(buffer, size, status);
}

bool UimSession::actsInDirectInput(int code) {
    return code == libraryCode::guideRefresh || code == libraryCode::japaneseMode;
}

bool UimSession::passesKeys() const {
    return !japaneseOn() && committed.empty() && echoText().empty() &&
           reportedMode == directModeText && reportedGuide.empty();
}

int UimSession::commitComposition(char* buffer, int size, jrKanjiStatus* status) {
    if (composing()) {
        const std::string composed = echoText();
        const std::size_t before = committed.size();
        sendToEngine(libraryCode::enter);
        // Enter only stands for the commit here: one the engine leaves alone is no key.
        passedKey = -1;
        // An engine that keeps its reading on Enter gives up what is shown.
        if (committed.size() == before && composing()) {
            committed += composed;
            api.resetContext(context);
            preedit.clear();
        }
    }
    listShown = false;
    return finish(buffer, size, status);
}

bool UimSession::japaneseOn() const {
    return api.currentMode(context) != offMode;
}

void UimSession::toggleJapanese() {
    if (japaneseOn()) {
        onMode = api.currentMode(context);
        api.setMode(context, offMode);
    } else {
        api.setMode(context, onMode);
    }
    api.updatePropertyList(context);
}

// The keys that act on the list shown: a digit chooses from the page and Enter takes
// the candidate chosen, both closing the list; Ctrl-G closes it and keeps the
// conversion. Every other key goes to the engine.
bool UimSession::chooseFromList(int code) {
    if (code == libraryCode::enter || code == libraryCode::cancel) {
        listShown = false;
        return true;
    }
    const int onPage = pageIndexOfDigit(code);
    if (onPage < 0) return false;
    if (onPage < guide.pageCount) {
        listSelected = guide.pageStart + onPage;
        api.setCandidateIndex(context, listSelected);
        listShown = false;
    }
    return true;
}

void UimSession::sendToEngine(int code) {
    const bool wasComposing = composing();
    const std::size_t before = committed.size();
    const UimKeyEvent event = uimKeyFor(code);
    const bool handled = api.pressKey(context, event.key, event.modifiers) == 0;
    api.releaseKey(context, event.key, event.modifiers);
    // A key the engine leaves alone goes back to the editor as itself; but Enter that
    // committed a reading only commits it, as it does with Canna, and does not also
    // accept the line (SKK hands it on).
    const bool committedNow = committed.size() > before;
    if (handled || (code == libraryCode::enter && wasComposing && committedNow)) return;
    passedKey = code;
}

bool UimSession::composing() const {
    for (const Segment& segment : preedit) {
        if (!segment.text.empty()) return true;
    }
    return false;
}

int UimSession::finish(char* buffer, int size, jrKanjiStatus* status) {
    const int room = std::max(size - (passedKey >= 0 ? 1 : 0), 0);
    const int count = wholeEucPrefix(committed, room);
    std::memcpy(buffer, committed.data(), count);
    // What does not fit waits for the next key, ahead of what that key commits: the
    // engine has given it up, so it must not be lost.
    committed.erase(0, count);
    int length = count;
    // The key comes back behind the text, byte for byte: it may be a library code.
    if (passedKey >= 0 && size > 0) buffer[length++] = static_cast<char>(passedKey);
    passedKey = -1;
    fillStatus(status);
    return length;
}

std::string UimSession::echoText() const {
    std::string text;
    for (const Segment& segment : preedit) text += shownText(segment);
    return text;
}

// What a segment shows. An engine that leaves the segment being converted empty while its
// list is open (SKK: "▼" and nothing) shows the candidate chosen there, without the note a
// dictionary gives it behind a semicolon.
std::string UimSession::shownText(const Segment& segment) const {
    const bool chosenInList = (segment.attributes & UPreeditAttr_Reverse) && segment.text.empty() &&
                              listActive && listSelected >= 0 &&
                              listSelected < static_cast<int>(candidates.size());
    if (!chosenInList) return segment.text;
    const std::string& candidate = candidates[listSelected];
    return candidate.substr(0, candidate.find(';'));
}

std::string UimSession::modeText() const {
    if (!japaneseOn()) return directModeText;
    if (listShown) return listModeText;
    for (const Segment& segment : preedit) {
        if (segment.attributes & UPreeditAttr_Reverse) return convertingModeText;
    }
    return "[ " + modeLabel() + " ]";
}

// The engine's short label of its current input mode: in its property list, the leaf
// whose name is the mode's name carries it.
std::string UimSession::modeLabel() const {
    const char* name = api.modeName(context, api.currentMode(context));
    if (name == nullptr) return "";
    std::string_view list = properties;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view line = list.substr(0, end);
        if (field(line, 0) == "leaf" && field(line, 3) == name) return std::string(field(line, 2));
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return name;
}

void UimSession::fillStatus(jrKanjiStatus* status) {
    *status = {};
    shownEcho = echoText();
    status->echoStr = reinterpret_cast<unsigned char*>(shownEcho.data());
    status->length = static_cast<int>(shownEcho.size());
    // The highlighted segment is the one the engine shows reversed; without one, the
    // cursor's place, as an empty segment.
    int offset = 0;
    bool marked = false;
    for (const Segment& segment : preedit) {
        const int length = static_cast<int>(shownText(segment).size());
        if (!marked && (segment.attributes & UPreeditAttr_Reverse)) {
            status->revPos = offset;
            status->revLen = length;
            marked = true;
        } else if (!marked && (segment.attributes & UPreeditAttr_Cursor)) {
            status->revPos = offset;
        }
        offset += length;
    }

    shownMode = modeText();
    if (shownMode != reportedMode) {
        reportedMode = shownMode;
        status->info |= KanjiModeInfo;
        status->mode = reinterpret_cast<unsigned char*>(shownMode.data());
    }
    // As from the library, the guide line comes only when it changes, and its end as an
    // empty one: the key loop keeps on the bottom row what was reported last.
    const bool listOnRow = listShown && composing();
    if (listOnRow) guide = buildGuideLine(candidates, listSelected, listPageSize, guideWidth);
    const std::string now = listOnRow ? guide.text : std::string();
    if (now == reportedGuide) return;
    reportedGuide = now;
    status->info |= KanjiGLineInfo;
    status->gline.line = reinterpret_cast<unsigned char*>(reportedGuide.data());
    status->gline.length = static_cast<int>(reportedGuide.size());
    if (listOnRow) {
        status->gline.revPos = guide.revPos;
        status->gline.revLen = guide.revLen;
    }
}

void UimSession::onCommit(void* cookie, const char* text) {
    if (cookie != nullptr && text != nullptr) of(cookie)->committed += text;
}

void UimSession::onPreeditClear(void* cookie) {
    of(cookie)->preedit.clear();
}

void UimSession::onPreeditPush(void* cookie, int attributes, const char* text) {
    of(cookie)->preedit.push_back({attributes, text ? text : ""});
}

void UimSession::onPreeditUpdate(void*) {
    // The segments are read when the key has been handled.
}

void UimSession::onListActivate(void* cookie, int count, int pageSize) {
    UimSession& session = *of(cookie);
    session.candidates.clear();
    for (int i = 0; i < count; ++i) {
        const int hint = pageSize > 0 ? i % pageSize : i;
        uim_candidate candidate = session.api.candidate(session.context, i, hint);
        const char* text = candidate ? session.api.candidateText(candidate) : nullptr;
        session.candidates.emplace_back(text ? text : "");
        if (candidate != nullptr) session.api.freeCandidate(candidate);
    }
    session.listActive = true;
    session.listShown = true;
    session.listPageSize = pageSize;
    session.listSelected = 0;
}

void UimSession::onListSelect(void* cookie, int index) {
    UimSession& session = *of(cookie);
    session.listSelected = index;
    // Choosing again shows a list that was closed while the engine kept it open.
    if (session.listActive) session.listShown = true;
}

void UimSession::onListShiftPage(void* cookie, int forward) {
    UimSession& session = *of(cookie);
    const int count = static_cast<int>(session.candidates.size());
    if (count == 0) return;
    const int step = session.guide.pageCount > 0 ? session.guide.pageCount : 1;
    const int index = std::clamp(session.listSelected + (forward ? step : -step), 0, count - 1);
    session.listSelected = index;
    session.api.setCandidateIndex(session.context, index);
}

void UimSession::onListDeactivate(void* cookie) {
    UimSession& session = *of(cookie);
    session.listActive = false;
    session.listShown = false;
    session.candidates.clear();
}

void UimSession::onProperties(void* cookie, const char* list) {
    of(cookie)->properties = list ? list : "";
}
