/*
 * Arguments are copied out of the interpreter's counted strings into C strings, and results go
 * back with a terminator that strlength leaves out.
 */
#include "entry/rexx_values.h"

#include <cstring>

#include "platform/memory/dos_alloc_mem.h"

namespace {

// The interpreter's result buffer holds this many bytes, terminator included.
constexpr ULONG interpreterBufferSize = 256;

}  // namespace

// The pointer returned is into storage, so it lasts only while storage is unchanged; a zero-length
// argument gives "", not null.
const char* argumentText(ULONG argc, PRXSTRING argv, ULONG index, std::string& storage) {
    if (argc <= index || argv[index].strptr == nullptr) return nullptr;
    const char* text = argv[index].strptr;
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, argv[index].strlength));
    storage.assign(text, zero ? zero - text : argv[index].strlength);
    return storage.c_str();
}

void setEmpty(PRXSTRING result) {
    if (result->strptr != nullptr) result->strptr[0] = 0;
    result->strlength = 0;
}

APIRET copyResult(const char* text, std::size_t length, PRXSTRING result) {
    const ULONG n = static_cast<ULONG>(length);
    // The terminator counts: 255 bytes still fit, 256 need a block of 257.
    if (result->strptr == nullptr || n + 1 > interpreterBufferSize) {
        void* block = nullptr;
        const APIRET rc = DosAllocMem(&block, static_cast<std::uint32_t>(n + 1),
                                      PAG_COMMIT | PAG_READ | PAG_WRITE);
        // The result is still untouched here.
        if (rc != 0) return rc;
        result->strptr = static_cast<char*>(block);
    }
    std::memcpy(result->strptr, text, n);
    result->strptr[n] = 0;
    result->strlength = n;
    return 0;
}

APIRET copyResult(const std::string& text, PRXSTRING result) {
    // Passing the size keeps zero bytes inside the text.
    return copyResult(text.data(), text.size(), result);
}
