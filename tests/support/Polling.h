#pragma once
#include <chrono>
#include <functional>
#include <thread>

// Asks `happened` again and again until it holds or `timeoutMs` have passed;
// whether it held. What a test waits for is an event, never a time.
inline bool waitUntil(const std::function<bool()>& happened, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!happened()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
