/*
 * Checks reference counting, the autorelease pool, the owning pointer and the queue that brings
 * worker tasks to the main thread. Objects are made by createAutoreleased and die when the pool is
 * drained unless something else holds them. The pool and the Tracked::alive counter are shared, so
 * each test has to leave no live objects behind for the next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace {

// Counts its live instances, so a test can see destruction without touching a dead object. The
// argument of init chooses whether creation succeeds.
struct Tracked : engine::Ref {
    static int alive;
    bool initOk = true;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init(bool ok) { return ok; }
};
int Tracked::alive = 0;

// Owns another object and autoreleases a third from its destructor.
struct Chain : engine::Ref {
    ~Chain() override { engine::createAutoreleased<Tracked>(true); }
    bool init() { return true; }
};

TEST(AutoreleasePool, AutoreleasedObjectDiesAtDrainUnlessRetained)
{
    Tracked* dropped = engine::createAutoreleased<Tracked>(true);
    Tracked* kept = engine::createAutoreleased<Tracked>(true);
    ASSERT_NE(dropped, nullptr);
    // This second reference survives the drain, which gives up only the pool's own.
    kept->retain();
    EXPECT_EQ(Tracked::alive, 2);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(AutoreleasePool, FailedInitGivesNullAndLeaksNothing)
{
    EXPECT_EQ(engine::createAutoreleased<Tracked>(false), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST(AutoreleasePool, ObjectsAutoreleasedDuringDrainAreDrainedToo)
{
    engine::createAutoreleased<Chain>();
    // The Chain dies during this call and its destructor adds a Tracked to the pool, so draining
    // has to go on until nothing is left.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST(RefPtr, OwnsWhileHeldAndReleasesOnReset)
{
    engine::RefPtr<Tracked> handle = engine::createAutoreleased<Tracked>(true);
    engine::AutoreleasePool::instance().drain();
    ASSERT_TRUE(handle);
    EXPECT_EQ(Tracked::alive, 1);
    engine::RefPtr<Tracked> copy = handle;
    EXPECT_EQ(handle->getReferenceCount(), 2u);
    engine::RefPtr<Tracked> moved = std::move(copy);
    EXPECT_FALSE(copy);
    // The holders are handle and moved; moving handed over the reference of copy without adding
    // one.
    EXPECT_EQ(moved->getReferenceCount(), 2u);
    handle.reset();
    moved = moved;  // self-assignment keeps the object
    EXPECT_EQ(Tracked::alive, 1);
    moved = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(MainThreadQueue, RunsWorkerTasksInOrderOnDrain)
{
    auto& queue = engine::MainThreadQueue::instance();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // A task posted while draining waits for the next drain.
    queue.post([&] { queue.post([&] { seen.push_back(-1); }); });
    // The hundred worker tasks plus the outer one posted above. Its inner task is left for the
    // second drain, which returns 1.
    EXPECT_EQ(queue.drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(seen.back(), -1);
}

} // namespace
