/*
 * Lets a test pause the program at a named step. When VORN_TEST_HOLD holds the step's name, a
 * colon and a FIFO path, the first matching call opens the FIFO and reads until every writer has
 * closed it.
 */
#include "base/TestHold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

void holdForTest(const char* step)
{
    const char* hold = std::getenv("VORN_TEST_HOLD");
    const size_t length = std::strlen(step);
    // At most one hold happens per process, whatever the step; later calls return at once.
    static bool held = false;
    if (held || !hold || std::strncmp(hold, step, length) != 0 || hold[length] != ':')
        return;
    held = true;
    const std::string fifo = hold + length + 1;
    int reading = -1;
    // Opening a FIFO for reading waits for a writer; that wait, and the reads after it, are the
    // hold.
    while ((reading = open(fifo.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {}
    if (reading < 0)
        return;
    char byte = 0;
    ssize_t got = 0;
    while ((got = read(reading, &byte, 1)) != 0 && (got > 0 || errno == EINTR)) {}
    close(reading);
}
