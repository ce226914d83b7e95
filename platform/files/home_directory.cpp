/*
 * Copies HOME into the caller's buffer, directly when it is ASCII and through a LineCodec
 * otherwise.
 */
#include "platform/files/home_directory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"
#include "platform/files/process_code_page.h"

namespace platform {

namespace {

HomeState copied(const char* text, std::size_t length, char* out, std::size_t size) {
    // Equal lengths fail too, as the terminator needs a byte: a size of 5 takes 4 characters at
    // most.
    if (length >= size) return HomeState::unusable;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return HomeState::found;
}

}  // namespace

HomeState homeForSearch(char* out, std::size_t size) {
    const char* home = std::getenv("HOME");
    if (!home) return HomeState::unset;
    const std::size_t length = std::strlen(home);
    if (isAsciiText(home, length)) return copied(home, length, out, size);
    try {
        const LineCodec toLine(codesetFromEnvironment(), callerTakesLocaleText());
        std::string converted;
        const LineCodec::Outcome outcome =
            toLine.toLine(home, length, converted, LineCodec::Invalid::fail);
        // One character left out would make the path name another directory, so a partial
        // conversion is given up whole.
        if (!outcome.valid || outcome.refused > 0) return HomeState::unusable;
        return copied(converted.data(), converted.size(), out, size);
    } catch (const std::bad_alloc&) {
        return HomeState::unusable;
    }
}

}  // namespace platform
