#pragma once

#include <string>

// A fresh directory that is the current one while the object lives, removed afterwards.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return root; }
    void file(const std::string& relative, unsigned mode = 0644) const;
    void directory(const std::string& relative) const;
    void symlink(const std::string& target, const std::string& relative) const;

  private:
    std::string root;
    std::string previous;
};

// Sets (or with null, unsets) an environment variable for the object's lifetime.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name;
    bool had;
    std::string old;
};
