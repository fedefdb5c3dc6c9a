/*
 * Makes a uniquely named scratch directory under the system temp folder and removes it recursively
 * on destruction. ScopedCwd records the working directory before changing it and restores it on
 * destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "vorn-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so root gets the created name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir()
{
    // The error_code overloads keep a failure from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void TempDir::write(const std::string& relativePath, const std::string& contents) const
{
    const fs::path file = fs::path(root) / relativePath;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << contents;
}

ScopedCwd::ScopedCwd(const std::string& dir) : previous(fs::current_path().string())
{
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // On error the iterator starts at its end, so an unreadable folder gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
