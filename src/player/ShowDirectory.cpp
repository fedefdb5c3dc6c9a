/*
 * Checks that the folder exists, is a directory and holds data/script.txt, each with its own
 * message, before changing into it. An empty name succeeds without changing the working directory.
 */
#include "player/ShowDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Diagnostics.h"

bool enterShowDirectory(const std::string& directory)
{
    if (directory.empty())
        return true;
    struct stat status;
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        reportFromProgram(directory + ": no such show folder");
        return false;
    }
    if (stat((directory + "/data/script.txt").c_str(), &status) != 0) {
        reportFromProgram(directory + ": not a show folder (it holds no data/script.txt)");
        return false;
    }
    if (chdir(directory.c_str()) != 0) {
        reportFromProgram(directory + ": " + std::strerror(errno));
        return false;
    }
    return true;
}
