#pragma once

#include <canna/jrkanji.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

// What the fake conversion library does for one key: commit text, show an echo, report
// a mode or a guide line.
struct FakeResponse {
    std::string commit;
    std::string echo;
    bool modeChanged = false;
    std::string mode;
    bool hasGuide = false;
    std::string guide;
    int result = 0x7FFFFFFF;     // unless set, the length of commit
    bool echoUnchanged = false;  // an echo length of -1
    // The echo's cursor and current segment, in bytes: as while typing, unless set.
    int cursor = -1;  // -1: at the end of the echo
    int segment = 0;
};

FakeResponse commits(std::string text);
FakeResponse echoes(std::string echo);
FakeResponse echoUnchanged();
FakeResponse modeTo(std::string mode, FakeResponse then = {});
FakeResponse withGuide(FakeResponse response, std::string guide);
// An echo whose segment of segmentLength bytes at cursor is being converted.
FakeResponse converting(std::string echo, int cursor, int segmentLength);

// Scripts the fake library for one test. Keys without a scripted response come back
// as committed text, as in the library's direct mode.
class FakeLibrary {
  public:
    FakeLibrary();
    ~FakeLibrary();

    std::deque<FakeResponse> responses;
    FakeResponse kakutei;  // what request 10 commits
    std::vector<std::string> finalizeWarnings;
    std::vector<std::string> initializeWarnings;
    int maxModeWidth = 6;  // what KC_QUERYMAXMODESTR answers
    int connected = 1;     // what the connection query answers

    std::vector<int> codes;  // every code handed to jrKanjiString
    // request, and the text of request 19 or 16 or the width of request 3
    std::vector<std::pair<int, std::string>> requests;

  private:
    static int onString(int context, int code, char* buffer, int size, jrKanjiStatus* status);
    static int onControl(int context, int request, char* argument);
    int respond(const FakeResponse& response, char* buffer, int size, jrKanjiStatus* status);
    int queryMode(int request, char* argument);

    static FakeLibrary* current;
    FakeResponse shown;  // keeps the texts the status record points at
    // The mode last reported and the style the mode query answers in; the mode queries
    // are not among the requests.
    std::string lastMode;
    int modeStyle = 0;
    std::vector<char*> warningList;
};
