/*
 * Owns an iconv descriptor and converts single characters through it. The value -1, which
 * iconv_open returns on failure, also marks a default-made or moved-from handle, so convert then
 * returns false and close does nothing.
 */
#pragma once

#include <iconv.h>

#include <string>

namespace platform {

// One iconv conversion descriptor, closed with its owner.
class IconvHandle {
  public:
    IconvHandle() = default;
    IconvHandle(const std::string& to, const std::string& from)
        : cd(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle() { close(); }
    IconvHandle(IconvHandle&& other) noexcept : cd(other.cd) { other.cd = invalid(); }
    IconvHandle& operator=(IconvHandle&& other) noexcept {
        // Without this test, assigning a handle to itself would close its descriptor and lose it.
        if (this != &other) {
            close();
            cd = other.cd;
            other.cd = invalid();
        }
        return *this;
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return cd != invalid(); }

    // Converts one whole character; false when it is invalid or has no form in the
    // target codeset (then nothing is appended).
    bool convert(const char* in, std::size_t length, std::string& out) const {
        if (!valid()) return false;
        // Puts the descriptor back in its initial shift state, so a character that failed earlier
        // cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* source = const_cast<char*>(in);
        char* target = buffer;
        std::size_t left = length, room = sizeof buffer;
        if (iconv(cd, &source, &left, &target, &room) == static_cast<std::size_t>(-1) || left)
            return false;
        // For a stateful target this adds the bytes that return to the initial state; they land in
        // buffer right after the character and are appended with it.
        char* flushTarget = target;
        iconv(cd, nullptr, nullptr, &flushTarget, &room);
        out.append(buffer, flushTarget);
        return true;
    }

  private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    void close() {
        if (valid()) iconv_close(cd);
        cd = invalid();
    }
    iconv_t cd = invalid();
};

}  // namespace platform
