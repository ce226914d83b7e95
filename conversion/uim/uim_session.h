#pragma once

#include <canna/jrkanji.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/uim/uim_api.h"
#include "conversion/uim/uim_guide_line.h"

// One uim input context seen through the conversion library's interface: a key goes in,
// committed text comes out, and the status record tells the echo (the preedit), its
// highlighted segment, the mode and the guide line (the candidate list), in EUC-JP.
class UimSession {
  public:
    // Starts uim and an input context of the first of the named engines that uim has;
    // null when uim fails to start or has none of them.
    static std::unique_ptr<UimSession> open(const UimApi& api,
                                            const std::vector<std::string>& engines);
    ~UimSession();
    UimSession(const UimSession&) = delete;
    UimSession& operator=(const UimSession&) = delete;

    // One key in the library's code; returns the bytes committed into buffer.
    int pressKey(int code, char* buffer, int size, jrKanjiStatus* status);
    // Commits whatever is being composed; returns the bytes committed into buffer.
    int commitComposition(char* buffer, int size, jrKanjiStatus* status);
    void setGuideWidth(int columns);
    // Whether pressKey now gives every key that does not act in direct input back as
    // itself with an empty status, and leaves the session as it was: direct input, with
    // nothing composed, committed, or shown that a key would hand out or change.
    bool passesKeys() const;
    // The keys that do something in direct input; pressKey gives the others back as they are.
    static bool actsInDirectInput(int code);

    // Columns of the widest mode text: "[ あ ]", "[漢字]" and "[一覧]" alike.
    static constexpr int modeColumns = 6;

  private:
    struct Segment {
        int attributes;
        std::string text;
    };

    explicit UimSession(const UimApi& api);
    bool start(const std::vector<std::string>& engines);

    bool japaneseOn() const;
    bool composing() const;  // some text is in the preedit
    void toggleJapanese();
    bool chooseFromList(int code);
    void sendToEngine(int code);
    int finish(char* buffer, int size, jrKanjiStatus* status);
    std::string echoText() const;
    std::string shownText(const Segment& segment) const;
    std::string modeText() const;
    std::string modeLabel() const;
    void fillStatus(jrKanjiStatus* status);

    // What uim reports, through its callbacks.
    static void onCommit(void* cookie, const char* text);
    static void onPreeditClear(void* cookie);
    static void onPreeditPush(void* cookie, int attributes, const char* text);
    static void onPreeditUpdate(void* cookie);
    static void onListActivate(void* cookie, int count, int pageSize);
    static void onListSelect(void* cookie, int index);
    static void onListShiftPage(void* cookie, int forward);
    static void onListDeactivate(void* cookie);
    static void onProperties(void* cookie, const char* list);

    const UimApi api;
    bool initialised = false;
    uim_context context = nullptr;
    int offMode = 0;  // the engine's direct input, in which it starts
    int onMode = 1;   // the input mode Ctrl-O goes back to

    std::vector<Segment> preedit;
    std::string committed;  // by the engine, not yet handed out
    int passedKey = -1;     // the key the engine left alone, handed back behind it
    std::string properties;

    bool listActive = false;  // the engine has a candidate list open
    bool listShown = false;   // and it is on the guide line
    int listPageSize = 0;
    int listSelected = 0;
    std::vector<std::string> candidates;
    int guideWidth;
    GuideLine guide;

    // What the last status record points at; it stays valid until the next call.
    std::string shownEcho;
    std::string shownMode;
    std::string reportedMode;
    std::string reportedGuide;  // empty: none, or its end
};
