#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// A directory for completion runs, removed with the object: report1, report2 and sub/,
// so that a Tab on "re" completes the common part and one on "s" a directory.
class CompletionFiles {
  public:
    CompletionFiles() {
        char name[] = "/tmp/quorline-completion-XXXXXX";
        if (mkdtemp(name) != nullptr) root = name;
        for (const char* file : {"report1", "report2"})
            close(open((root + "/" + file).c_str(), O_CREAT | O_WRONLY, 0644));
        std::filesystem::create_directory(root + "/sub");
    }
    ~CompletionFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    CompletionFiles(const CompletionFiles&) = delete;
    CompletionFiles& operator=(const CompletionFiles&) = delete;

    std::string root;
};
