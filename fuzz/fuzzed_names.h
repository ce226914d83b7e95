#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/search/fake_find_layer.h"

// Bytes of the input as a C string: without the zero bytes that would end it.
inline std::string bytesWithoutZero(FuzzedDataProvider& in, std::size_t most) {
    std::string text = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, most));
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// Names for Tab to complete: plain, Shift_JIS, with a 0x5C trail byte, long, dot names.
inline std::vector<FakeFindLayer::Entry> fuzzedEntries(FuzzedDataProvider& in) {
    static const ULONG attributes[] = {FILE_ARCHIVED,
                                       FILE_DIRECTORY,
                                       FILE_HIDDEN,
                                       FILE_READONLY,
                                       FILE_SYSTEM,
                                       FILE_NORMAL,
                                       FILE_DIRECTORY | FILE_HIDDEN};
    std::vector<FakeFindLayer::Entry> list;
    const int count = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        std::string name = bytesWithoutZero(in, in.ConsumeBool() ? 12 : 255);
        if (name.empty()) name = "a";
        list.push_back({name, in.PickValueInArray(attributes)});
    }
    return list;
}
