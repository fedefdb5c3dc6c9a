#pragma once
#include <string>
#include <vector>

// A scratch directory, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    // Writes a file below the directory, creating its parent folders.
    void write(const std::string& relativePath, const std::string& contents) const;

private:
    std::string root;
};

// Changes the working directory for the life of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string previous;
};

// The names of a folder's entries, sorted; none when it cannot be read.
std::vector<std::string> filesIn(const std::string& folder);
