/*
 * Tells whether files changed by comparing stat results: a signature is existence, device, inode,
 * size and modification time to the nanosecond, and a FileWatch holds the signatures of a list of
 * files to compare later ones with.
 */
#include "rehearsal/FileWatch.h"

#include <sys/stat.h>

bool FileSignature::operator==(const FileSignature& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

FileSignature signatureOf(const std::string& path)
{
    FileSignature signature;
    struct stat status;
    // A file stat cannot reach keeps every default, so two missing files compare equal.
    if (stat(path.c_str(), &status) != 0)
        return signature;
    signature.exists = true;
    signature.device = status.st_dev;
    signature.inode = status.st_ino;
    signature.size = status.st_size;
    signature.modifiedSeconds = status.st_mtim.tv_sec;
    signature.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return signature;
}

FileWatch::Signatures FileWatch::current() const
{
    Signatures now;
    for (const std::string& file : watched)
        now[file] = signatureOf(file);
    return now;
}

void FileWatch::watch(const std::vector<std::string>& files, const Signatures& before)
{
    watched = files;
    signatures.clear();
    for (const std::string& file : files) {
        const auto known = before.find(file);
        // Signatures from before are kept as given, so a change made since then still shows; other
        // files are signed now.
        signatures[file] = known != before.end() ? known->second : signatureOf(file);
    }
}

std::vector<std::string> FileWatch::changedFiles() const
{
    std::vector<std::string> changed;
    // watch() fills watched and signatures together, so at() finds every watched file.
    for (const std::string& file : watched)
        if (signatureOf(file) != signatures.at(file))
            changed.push_back(file);
    return changed;
}
