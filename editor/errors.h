#pragma once

#include <exception>

// Thrown when a history entry or its text cannot be obtained.
struct MallocError : std::exception {
    const char* what() const noexcept override { return "out of memory"; }
};

// Declared for programs that derive from the editor; the library never throws it.
struct FileNotFound : std::exception {
    const char* what() const noexcept override { return "file not found"; }
};
