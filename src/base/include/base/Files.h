#pragma once
#include <string>

// Reads the whole of a regular file. A directory, FIFO, device or socket is
// refused without being read (so a FIFO never blocks the caller); `failure`
// then says "not a regular file", or the system's reason when the file
// cannot be opened or read.
bool readRegularFile(const std::string& path, std::string& contents, std::string& failure);

// True when something exists at the path but is not a regular file (after
// following symbolic links). A missing path is not such a thing.
bool existsButIsNotRegularFile(const std::string& path);

// Whether a file the show names lies in the working folder (the show
// folder): a relative name that does not climb out of it, whose real path,
// symbolic links followed, is inside it too. Of a file that does not exist,
// the part of its path that does is followed.
bool liesInWorkingFolder(const std::string& path);
