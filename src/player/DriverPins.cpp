/*
 * In builds with VORN_SANITIZE, marks each loaded library that looks like a graphics driver as
 * never to be unloaded; otherwise the function does nothing.
 */
#include "player/DriverPins.h"

#ifdef VORN_SANITIZE

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

bool isGraphicsDriver(const char* path)
{
    static const char* const markers[] = {"_dri.so", "libgallium", "libGLX_mesa", "libEGL_mesa"};
    for (const char* marker : markers)
        if (std::strstr(path, marker))
            return true;
    return false;
}

int pinIfDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && isGraphicsDriver(info->dlpi_name))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Returning 0 continues the walk over all loaded objects.
    return 0;
}

}  // namespace

void keepGraphicsDriversLoaded()
{
    dl_iterate_phdr(pinIfDriver, nullptr);
}

#else

void keepGraphicsDriversLoaded() {}

#endif
