#pragma once
#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <vector>

// What tells one version of a file from another without reading it: where
// it is stored, its size and when it was last written (to the nanosecond).
// A missing file has a signature too, so that its arrival is a change.
struct FileSignature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileSignature& other) const;
    bool operator!=(const FileSignature& other) const { return !(*this == other); }
};

// The signature of the file at path now, following symbolic links.
FileSignature signatureOf(const std::string& path);

// Files watched for changes by polling their signatures: cheap enough to
// ask every frame for a show's few dozen files, and it sees a file replaced
// by a rename as well as one written in place.
class FileWatch {
public:
    using Signatures = std::unordered_map<std::string, FileSignature>;

    // The watched files' signatures now.
    Signatures current() const;
    // Watches these files from now on. A file in `before` keeps the
    // signature it had then: take `before` just before reading the files,
    // and a change made while they were read is still seen.
    void watch(const std::vector<std::string>& files, const Signatures& before);

    // The watched files that changed since they were watched, in watch order.
    std::vector<std::string> changedFiles() const;
    const std::vector<std::string>& files() const { return watched; }

private:
    std::vector<std::string> watched;
    Signatures signatures;
};
