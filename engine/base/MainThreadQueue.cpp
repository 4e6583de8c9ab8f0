#include "engine/base/MainThreadQueue.h"
#include "engine/base/ProcessState.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance()
{
    // Never destroyed: a task still queued at exit may hold objects whose release needs other
    // singletons, and those may already be gone during static destruction.
    static MainThreadQueue* queue = new MainThreadQueue;
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drain()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
    return batch.size();
}

size_t MainThreadQueue::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

const ProcessState::Part kMainThreadQueue("main-thread queue", ProcessState::Handovers, ProcessState::Process,
    [] { MainThreadQueue::instance().drain(); });

} // namespace engine
