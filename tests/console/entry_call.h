#pragma once

// The REXX entry function called in-process as Regina calls it, with the real terminal
// layer reading keys from a pseudo-terminal and writing to a pipe.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <rexxsaa.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>

#include "platform/console.h"

extern "C" RexxFunctionHandler quorline;

// One call of quorline with its keys already typed; the output is collected.
class EntryCall : public ::testing::Test {
  protected:
    void SetUp() override {
        connect();
        std::memset(buffer, '#', sizeof buffer);
        result = {sizeof buffer, buffer};
    }
    void TearDown() override {
        if (closer.joinable()) closer.join();
        platform::keyboard().attach(-1);
        platform::attachOutput(-1);
        closePipes();
        if (result.strptr != buffer) RexxFreeMemory(result.strptr);
    }

    // A terminal for the keys (raw from the start, so keys typed before the call stay as
    // they are) and a pipe for the screen, in place of the terminal.
    void connect() {
        setenv("TERM", "xterm", 1);
        termios raw{};
        cfmakeraw(&raw);
        ASSERT_EQ(openpty(&keys[1], &keys[0], nullptr, &raw, nullptr), 0);
        ASSERT_EQ(pipe(screen), 0);
        platform::keyboard().attach(keys[0]);
        platform::attachOutput(screen[1]);
    }
    void closePipes() {
        for (int fd : {keys[0], keys[1], screen[0], screen[1]}) close(fd);
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The terminal hangs up once the keyboard has read what was typed: a hang-up drops
    // input not yet read.
    void endInput() {
        // The terminal passes typed bytes on in its own time, which on a loaded machine may
        // be well over a second: they are waited for first (poll leaves them unread).
        pollfd typed{keys[0], POLLIN, 0};
        int ready;
        do ready = poll(&typed, 1, 60000);
        while (ready < 0 && errno == EINTR);
        if (ready != 1) ADD_FAILURE() << "the typed bytes never reached the keyboard's side";
        closer = std::thread([this] {
            int waiting = 1;
            while (ioctl(keys[0], FIONREAD, &waiting) == 0 && waiting > 0) usleep(1000);
            close(keys[1]);
            keys[1] = -1;
        });
    }

    APIRET call(std::initializer_list<const char*> arguments) {
        RXSTRING argv[4] = {};
        ULONG argc = 0;
        for (const char* text : arguments) {
            if (text) argv[argc] = {std::strlen(text), const_cast<char*>(text)};
            ++argc;
        }
        return quorline("QUORLINE", argc, argv, "SESSION", &fresh());
    }

    // The interpreter hands every call its 256-byte buffer.
    RXSTRING& fresh() {
        if (result.strptr != buffer) RexxFreeMemory(result.strptr);
        result = {sizeof buffer, buffer};
        return result;
    }

    // Everything written so far; the screen pipe is closed for writing.
    std::string output() {
        close(screen[1]);
        screen[1] = -1;
        return readScreen();
    }

    // What the screen pipe holds, up to its end or, when it does not block, what is there.
    std::string readScreen() {
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = read(screen[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
        return text;
    }

    std::string returned() const { return std::string(result.strptr, result.strlength); }

    std::thread closer;
    int keys[2];
    int screen[2];
    char buffer[256];
    RXSTRING result;
};
