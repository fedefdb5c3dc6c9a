#pragma once
// Waiting for an event in a test: poll a condition until it holds, with a
// deadline generous enough for a loaded machine, instead of sleeping for a
// fixed time and hoping the event came.
#include <chrono>
#include <thread>

// Whether the condition came to hold before the timeout; it is asked every
// `interval`, and once more at the deadline.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30),
               std::chrono::milliseconds interval = std::chrono::milliseconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(interval);
    }
    return true;
}
