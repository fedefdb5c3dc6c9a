#pragma once
#include <string>

// Small file-system steps shared by the capture's outputs. Each failure is
// reported as "vorn: <path>: <reason>".

// The folder a path lies in ("." for a bare name).
std::string folderOf(const std::string& path);
bool isFolder(const std::string& path);
bool pathExists(const std::string& path);
// Whether new entries can be made in the folder; reports why not.
bool canCreateIn(const std::string& folder);
// Reports "vorn: <path>: <the system's reason for errno>" and returns false.
bool reportSystemFailure(const std::string& path);
// Bytes in a file, 0 if it cannot be read.
unsigned long long fileBytes(const std::string& path);
