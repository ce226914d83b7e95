#pragma once

#include <errno.h>
#include <iconv.h>

#include <cstddef>
#include <string>

namespace platform {

// True when every byte is below 0x80: the same text in every codeset served here.
inline bool isAsciiText(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

// One iconv conversion descriptor, closed with its owner.
class IconvHandle {
  public:
    IconvHandle() = default;
    IconvHandle(const std::string& to, const std::string& from)
        : cd(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle() { close(); }
    IconvHandle(IconvHandle&& other) noexcept : cd(other.cd) { other.cd = invalid(); }
    IconvHandle& operator=(IconvHandle&& other) noexcept {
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
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* source = const_cast<char*>(in);
        char* target = buffer;
        std::size_t left = length, room = sizeof buffer;
        if (iconv(cd, &source, &left, &target, &room) == static_cast<std::size_t>(-1) || left)
            return false;
        char* flushTarget = target;
        iconv(cd, nullptr, nullptr, &flushTarget, &room);
        out.append(buffer, flushTarget);
        return true;
    }

    // Converts a whole text into out; false when some character has no form there.
    bool convertText(const char* text, std::size_t length, std::string& out) const {
        out.clear();
        return appendText(text, length, out);
    }

    // The same, appended to out; out is as it was when it returns false.
    bool appendText(const char* text, std::size_t length, std::string& out) const {
        // Every codeset served keeps ASCII as it is, and most texts (file names) are ASCII.
        if (isAsciiText(text, length)) {
            out.append(text, length);
            return true;
        }
        if (!valid()) return false;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t start = out.size();
        out.resize(start + length * 4 + 8);
        char* in = const_cast<char*>(text);
        std::size_t inLeft = length;
        char* dst = &out[start];
        std::size_t outLeft = out.size() - start;
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
            out.resize(start);
            return false;
        }
        out.resize(out.size() - outLeft);
        return true;
    }

    // Converts a run of text; a byte that begins no character of the source, or one with
    // no form in the target, is passed on as it is and the conversion goes on after it.
    void convertKeeping(const char* in, std::size_t length, std::string& out) const {
        if (valid()) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        char* source = const_cast<char*>(in);
        std::size_t left = length;
        while (left > 0) {
            char* target = buffer;
            std::size_t room = sizeof buffer;
            const bool stuck =
                valid() &&
                iconv(cd, &source, &left, &target, &room) == static_cast<std::size_t>(-1) &&
                errno != E2BIG;
            out.append(buffer, target);
            if (valid() && !stuck) continue;
            out += *source++;
            --left;
            if (valid()) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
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
