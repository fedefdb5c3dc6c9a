#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime, whose allocator serves the whole process.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Bytes the process has allocated and not yet freed, from the allocator in
// use (the sanitizers' own when the tests are built with them).
inline size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
