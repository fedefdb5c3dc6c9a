#pragma once
#include <unistd.h>

// An open file descriptor, closed by its owner; negative when the opening failed.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }
    // Closes it now; false when closing fails (a write that did not reach the file).
    bool closeNow()
    {
        const int closing = close(fd);
        fd = -1;
        return closing == 0;
    }

private:
    int fd;
};
