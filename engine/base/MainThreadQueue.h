#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hand-over point from worker threads to the main thread: workers post finished work,
// the director runs it at the start of the next frame (before input).
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Any thread.
    void post(std::function<void()> task);
    // Main thread: runs every task posted before the call, in posting order.
    // Tasks posted while running wait for the next drain.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace engine
