#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>

namespace platform {

// True when every byte is below 0x80: the same text in every encoding served here.
bool isAsciiText(const char* text, std::size_t length);

// One direction of name conversion between two encodings; owns its iconv descriptor.
class NameConverter {
  public:
    NameConverter(const char* from, const char* to);
    ~NameConverter();
    NameConverter(const NameConverter&) = delete;
    NameConverter& operator=(const NameConverter&) = delete;

    bool usable() const { return descriptor != invalid(); }

    // The whole name converted into out; false when some character has no form there.
    bool convert(const char* name, std::size_t length, std::string& out);

  private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t descriptor;
};

}  // namespace platform
