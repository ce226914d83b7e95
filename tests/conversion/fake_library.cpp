/*
 * Answers the conversion library's two entry points from a script that a test sets up.
 * Constructing a FakeLibrary installs two static handlers, which find the object through a static
 * pointer. A string call takes the next queued response, or commits the key itself when the queue
 * is empty; a control call is logged or answered from the object's fields. Responses from both
 * paths go through respond, which keeps a copy because the status it fills points into that copy.
 */
#include "fake_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fake_canna.h"

// The handlers are plain functions without an object argument, so they reach the object through
// this. One FakeLibrary may live at a time: constructing another redirects the calls, and
// destroying either clears the pointer.
FakeLibrary* FakeLibrary::current = nullptr;

FakeResponse commits(std::string text) {
    FakeResponse response;
    response.commit = std::move(text);
    return response;
}

FakeResponse echoes(std::string echo) {
    FakeResponse response;
    response.echo = std::move(echo);
    return response;
}

// Becomes a length of -1 in the status, which differs from an empty echo with length 0.
FakeResponse echoUnchanged() {
    FakeResponse response;
    response.echoUnchanged = true;
    return response;
}

// Adds a mode change to a response made by another helper, so one call can both commit text and
// change the mode.
FakeResponse modeTo(std::string mode, FakeResponse then) {
    then.modeChanged = true;
    then.mode = std::move(mode);
    return then;
}

FakeResponse withGuide(FakeResponse response, std::string guide) {
    response.hasGuide = true;
    response.guide = std::move(guide);
    return response;
}

FakeResponse converting(std::string echo, int cursor, int segmentLength) {
    FakeResponse response = echoes(std::move(echo));
    response.cursor = cursor;
    response.segment = segmentLength;
    return response;
}

FakeLibrary::FakeLibrary() {
    current = this;
    fakeCannaSetHandlers(onString, onControl);
}

FakeLibrary::~FakeLibrary() {
    // The handlers go first, so that no call can arrive with the pointer already null.
    fakeCannaSetHandlers(nullptr, nullptr);
    current = nullptr;
}

int FakeLibrary::respond(const FakeResponse& response, char* buffer, int size,
                         jrKanjiStatus* status) {
    // The status gets pointers into these strings, and the caller's response may be a local that
    // ends with the call. They hold until the next response replaces the copy.
    shown = response;
    // Remembered beyond this response, for a later mode query.
    if (shown.modeChanged) lastMode = shown.mode;
    *status = jrKanjiStatus{};
    status->echoStr = reinterpret_cast<unsigned char*>(shown.echo.data());
    status->length = shown.echoUnchanged ? -1 : static_cast<int>(shown.echo.size());
    // A negative cursor stands for the end of the echo: with 4 bytes of echo, revPos is 4.
    status->revPos = shown.cursor < 0 ? static_cast<int>(shown.echo.size()) : shown.cursor;
    status->revLen = shown.segment;
    if (shown.modeChanged) {
        status->info |= KanjiModeInfo;
        status->mode = reinterpret_cast<unsigned char*>(shown.mode.data());
    }
    if (shown.hasGuide) {
        status->info |= KanjiGLineInfo;
        status->gline.line = reinterpret_cast<unsigned char*>(shown.guide.data());
        status->gline.length = static_cast<int>(shown.guide.size());
    }
    const int length = std::min(static_cast<int>(shown.commit.size()), size);
    std::memcpy(buffer, shown.commit.data(), length);
    // 0x7FFFFFFF in result selects the number of bytes copied, after the cut to size; another
    // value is returned as it stands.
    return shown.result == 0x7FFFFFFF ? length : shown.result;
}

int FakeLibrary::onString(int, int code, char* buffer, int size, jrKanjiStatus* status) {
    FakeLibrary& self = *current;
    self.codes.push_back(code);
    if (self.responses.empty()) {
        return self.respond(commits(std::string(1, static_cast<char>(code))), buffer, size, status);
    }
    // Copied before pop_front, which destroys the queued element.
    FakeResponse response = self.responses.front();
    self.responses.pop_front();
    return self.respond(response, buffer, size, status);
}

int FakeLibrary::onControl(int, int request, char* argument) {
    FakeLibrary& self = *current;
    // Mode queries return before the log, so tests that compare the requests don't see them.
    if (request == KC_SETMODEINFOSTYLE || request == KC_QUERYMODE)
        return self.queryMode(request, argument);
    // The argument's type depends on the request: a string, a pointer to a string, or a number
    // carried in the pointer itself, so a width of 80 is logged as "80".
    self.requests.emplace_back(request,
                               request == KC_SETINITFILENAME ? argument
                               : request == KC_PARSE         ? *reinterpret_cast<char**>(argument)
                               : request == KC_SETWIDTH
                                   ? std::to_string(reinterpret_cast<std::intptr_t>(argument))
                                   : "");
    if (request == KC_QUERYMAXMODESTR) return self.maxModeWidth;
    if (request == KC_INITIALIZE || request == KC_FINALIZE) {
        // The caller gets a null-terminated array of pointers into these texts. Array and texts
        // are members, so they outlive the call; with no warnings the caller gets null instead of
        // an empty array.
        auto& texts = request == KC_INITIALIZE ? self.initializeWarnings : self.finalizeWarnings;
        self.warningList.clear();
        for (std::string& text : texts) self.warningList.push_back(text.data());
        self.warningList.push_back(nullptr);
        *reinterpret_cast<char***>(argument) = texts.empty() ? nullptr : self.warningList.data();
    } else if (request == KC_QUERYCONNECTION) {
        return self.connected;
    } else if (request == KC_KAKUTEI) {
        // The response goes into the caller's own buffer and status, and its length into val; the
        // call itself returns 0.
        auto* request10 = reinterpret_cast<jrKanjiStatusWithValue*>(argument);
        request10->val = self.respond(self.kakutei, reinterpret_cast<char*>(request10->buffer),
                                      request10->bytes_buffer, request10->ks);
    }
    return 0;
}

// The mode numbers as the library reports them (style 2: the major and the minor mode,
// each '@' plus its number): the class mode (字種) 4, converting (漢字) 5, the list (一覧) 6,
// every other one is taken as 1.
int FakeLibrary::queryMode(int request, char* argument) {
    if (request == KC_SETMODEINFOSTYLE) {
        modeStyle = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
        return 0;
    }
    if (modeStyle == 2) {
        const auto named = [this](const char* name) {
            return lastMode.find(name) != std::string::npos;
        };
        const int number = named("\xBB\xFA\xBC\xEF")   ? 4
                           : named("\xB4\xC1\xBB\xFA") ? 5
                           : named("\xB0\xEC\xCD\xF7") ? 6
                                                       : 1;
        // While converting, for example, the number is 5 and the answer is "AE".
        argument[0] = '@' + 1;
        argument[1] = static_cast<char>('@' + number);
        argument[2] = 0;
    } else {
        // The caller's buffer must have room for the whole mode text and its terminator.
        std::strcpy(argument, lastMode.c_str());
    }
    return 0;
}
