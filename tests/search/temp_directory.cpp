/*
 * Gives a test its own working directory and temporary environment values, and puts both back on
 * destruction. Entries are created by their path under root, and a failure to create one throws.
 */
#include "tests/search/temp_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDirectory::TempDirectory() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char name[] = "/tmp/quorline-search-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
    root = name;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) throw std::runtime_error("getcwd");
    previous = here;
    if (chdir(root.c_str()) != 0) throw std::runtime_error("chdir");
}

TempDirectory::~TempDirectory() {
    // Leave the directory before deleting it; if that fails, the tree stays.
    if (chdir(previous.c_str()) != 0) return;
    std::error_code ignored;
    // A test may have taken the owner's rights from root, and without them its entries could not
    // be removed.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
}

void TempDirectory::file(const std::string& relative, unsigned mode) const {
    const int fd = open((root + "/" + relative).c_str(), O_CREAT | O_WRONLY | O_TRUNC, mode);
    if (fd < 0) throw std::runtime_error("create " + relative);
    close(fd);
    // The umask cuts the mode given to open: 0666 under umask 022 would become 0644.
    chmod((root + "/" + relative).c_str(), mode);
}

void TempDirectory::directory(const std::string& relative) const {
    if (mkdir((root + "/" + relative).c_str(), 0755) != 0)
        throw std::runtime_error("mkdir " + relative);
}

void TempDirectory::symlink(const std::string& target, const std::string& relative) const {
    if (::symlink(target.c_str(), (root + "/" + relative).c_str()) != 0)
        throw std::runtime_error("symlink " + relative);
}

ScopedEnv::ScopedEnv(const char* variable, const char* value) : name(variable) {
    const char* current = std::getenv(variable);
    // Tells an unset variable from one set to an empty string.
    had = current != nullptr;
    if (had) old = current;
    if (value)
        setenv(variable, value, 1);
    else
        unsetenv(variable);
}

ScopedEnv::~ScopedEnv() {
    if (had)
        setenv(name.c_str(), old.c_str(), 1);
    else
        unsetenv(name.c_str());
}
