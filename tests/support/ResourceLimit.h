#pragma once
#include <sys/resource.h>

// One of this process's limits (setrlimit) lowered for the life of the
// object; a player started meanwhile inherits it. 0 leaves it as it is.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t value) : which(resource)
    {
        getrlimit(which, &former);
        if (value == 0)
            return;
        rlimit lower = former;
        lower.rlim_cur = value;
        setrlimit(which, &lower);
    }
    ~ResourceLimit() { setrlimit(which, &former); }
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

private:
    int which;
    rlimit former{};
};
