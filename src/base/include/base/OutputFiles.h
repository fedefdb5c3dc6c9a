#pragma once
#include <sys/types.h>

#include <string>

#include "base/PartialFile.h"

// Small file-system steps shared by the modes that write files. Each failure
// is reported as "vorn: <path>: <reason>".

// The folder a path lies in ("." for a bare name).
std::string folderOf(const std::string& path);
bool isFolder(const std::string& path);
bool pathExists(const std::string& path);
// Whether new entries can be made in the folder; reports why not.
bool canCreateIn(const std::string& folder);
// Reports "vorn: <path>: <the system's reason for errno>" and returns false.
bool reportSystemFailure(const std::string& path);
// Renames `from` to `to` unless something is at `to` already (then false,
// errno EEXIST), also on a file system that cannot refuse by itself.
bool renameWithoutReplacing(const std::string& from, const std::string& to);
// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, to be
// reported and undone as a full disk is, rather than end the process by
// SIGXFSZ with its partial outputs left behind. Programs started
// afterwards inherit it.
void failWritesPastFileSizeLimit();
// What the umask leaves of a mode, as open and mkdir would make it.
mode_t modeAsUmaskLeaves(mode_t mode);
// Bytes in a file, 0 if it cannot be read.
unsigned long long fileBytes(const std::string& path);

// Whether a file can be written at the path before anything is made: the
// path is no folder, names no file that is to be kept, and lies in a folder
// where files can be made. Reports why not.
bool canWriteFile(const std::string& path, bool overwrite);
// Reports why a file written beside `path` did not reach it (a file that
// appeared there meanwhile is kept, as canWriteFile would) and returns false.
bool reportUncommitted(const std::string& path, const PartialFile& file);
