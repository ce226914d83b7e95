#include "platform/encoding/watched_variable.h"

#include <unistd.h>

#include <cstring>

namespace platform {

WatchedVariable::WatchedVariable(const char* name) : prefix(std::string(name) + "=") {}

const char* WatchedVariable::value() {
    if (!unchanged()) lookUp();
    return entry == nullptr ? nullptr : entry + prefix.size();
}

// Adding a variable may grow the array where it stands, taking out one moves the entries
// after it down, setting one puts a new entry in its place: each shows in what is compared.
bool WatchedVariable::unchanged() const {
    if (environ == nullptr || environ != array || array[count] != nullptr) return false;
    if (count > 0 && array[count - 1] != last) return false;
    return entry == nullptr || (array[slot] == entry && entryText == entry);
}

void WatchedVariable::lookUp() {
    array = environ;
    count = 0;
    entry = nullptr;
    entryText.clear();
    if (array == nullptr) return;
    for (; array[count] != nullptr; ++count)
        if (entry == nullptr && std::strncmp(array[count], prefix.c_str(), prefix.size()) == 0) {
            entry = array[count];
            slot = count;
        }
    last = count > 0 ? array[count - 1] : nullptr;
    if (entry != nullptr) entryText = entry;
}

}  // namespace platform
