/*
 * Checks who a posted notification reaches, in what order and with which object, also when
 * observers change during the post. Listeners append to one global log as they are called, and
 * since the tests read it right after postNotification() returns, delivery has to be synchronous.
 * The center is a single shared instance, so the fixture resets it before and after each test to
 * keep registrations from leaking into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/NotificationCenter.h"

using namespace engine;

namespace {

// Shared by all listeners, so it shows the order between them. Tests that post in several steps
// clear it in between.
std::vector<std::string> g_calls;

class Listener : public Ref {
public:
    static Listener* create(const std::string& name)
    {
        Listener* l = createAutoreleased<Listener>();
        l->name = name;
        return l;
    }
    bool init() { return true; }
    // Logs whether an object came with the post, then runs the optional hook. The entry is written
    // first, so it comes before anything the hook causes.
    void onEvent(Ref* object)
    {
        g_calls.push_back(name + (object ? ":object" : ":null"));
        if (onCall) onCall();
    }
    void onOther(Ref*) { g_calls.push_back(name + ":other"); }

    std::string name;
    std::function<void()> onCall;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        center()->resetForTests();
        g_calls.clear();
        a = Listener::create("a");
        b = Listener::create("b");
        c = Listener::create("c");
    }
    // The center drops its observers first, then the fixture its references. Draining the pool
    // comes last and gives up the references held since create().
    void TearDown() override
    {
        center()->resetForTests();
        a = b = c = nullptr;
        AutoreleasePool::instance().drain();  // no director frames here
    }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

    RefPtr<Listener> a, b, c;
};

} // namespace

TEST_F(NotificationCenterTest, PostReachesObserversOfTheNameInOrderWithTheObject)
{
    center()->addObserver(a.get(), &Listener::onEvent, "game_start");
    center()->addObserver(b.get(), &Listener::onEvent, "game_start");
    center()->addObserver(b.get(), &Listener::onEvent, "game_start");  // duplicate: ignored
    center()->addObserver(b.get(), &Listener::onOther, "game_start");  // another function of b: kept
    center()->addObserver(c.get(), &Listener::onEvent, "game_end");
    RefPtr<Ref> payload(ValueObject::create(Value(5)));

    center()->postNotification("game_start", payload.get());
    center()->postNotification("nobody_listens");
    // Observers are told apart by function as well as target: the repeated onEvent of `b` gives
    // one entry, while its onOther gives another.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:object", "b:object", "b:other"}));

    g_calls.clear();
    center()->postNotification("game_end");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:null"}));
}

TEST_F(NotificationCenterTest, SenderFilterAndFunctionObservers)
{
    RefPtr<Ref> mine(ValueObject::create(Value(1)));
    RefPtr<Ref> theirs(ValueObject::create(Value(2)));
    // The last argument limits the observer to posts carrying this very object, so `a` hears only
    // the second post. The function observer has no such limit and hears both.
    center()->addObserver(a.get(), &Listener::onEvent, "done", mine.get());
    int seen = 0;
    Ref* got = nullptr;
    center()->addObserver(b.get(), "done", [&](Ref* object) { ++seen; got = object; });
    center()->postNotification("done", theirs.get());
    // Posted last, so `got` ends up holding this object.
    center()->postNotification("done", mine.get());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:object"}));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(got, mine.get());
}

TEST_F(NotificationCenterTest, RemoveOneNameOrEverythingOfATarget)
{
    center()->addObserver(a.get(), &Listener::onEvent, "x");
    center()->addObserver(a.get(), &Listener::onEvent, "y");
    center()->addObserver(a.get(), &Listener::onOther, "y");
    center()->addObserver(b.get(), &Listener::onEvent, "y");
    // Takes out both functions registered for "y" and leaves the registration for "x".
    center()->removeObserver(a.get(), "y");
    EXPECT_TRUE(center()->hasObserver(a.get(), "x"));
    EXPECT_FALSE(center()->hasObserver(a.get(), "y"));
    center()->postNotification("y");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:null"}));

    // The result is the number of registrations removed: only "x" is left for `a`, so 1, and then
    // 0 because a repeated call finds nothing.
    EXPECT_EQ(center()->removeAllObservers(a.get()), 1);
    EXPECT_EQ(center()->removeAllObservers(a.get()), 0);
    EXPECT_EQ(center()->observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ObserversRemovedOrAddedDuringAPost)
{
    center()->addObserver(a.get(), &Listener::onEvent, "n");
    center()->addObserver(b.get(), &Listener::onEvent, "n");
    center()->addObserver(c.get(), &Listener::onEvent, "n");
    // a removes b (not yet called) and itself, and adds a new observer.
    RefPtr<Listener> d(Listener::create("d"));
    a->onCall = [&] {
        center()->removeAllObservers(b.get());
        center()->removeObserver(a.get(), "n");
        center()->addObserver(d.get(), &Listener::onEvent, "n");
    };
    // `a` runs its hook, `b` is gone before its turn and is skipped, and `c` is still reached
    // although the list changed in front of it. `d` joined during the post and waits for the next
    // one.
    center()->postNotification("n");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:null", "c:null"}));

    g_calls.clear();
    center()->postNotification("n");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:null", "d:null"}));
}

TEST_F(NotificationCenterTest, TargetReleasingItselfInItsCallbackStaysAliveUntilItReturns)
{
    struct Mortal : Ref {
        bool init() { return true; }
        ~Mortal() override { *dead = true; }
        void onEvent(Ref*)
        {
            NotificationCenter::getInstance()->removeAllObservers(this);
            // From here on only a reference held for the length of the call keeps the object
            // alive, and the write below depends on it.
            release();  // the owner lets go from inside the callback
            touched = 1;  // still a live object here
        }
        bool* dead = nullptr;
        int touched = 0;
    };
    bool dead = false;
    // Made with plain new, so the pool holds no reference that could keep the object alive past
    // its release() and hide an early or missing destruction.
    auto* mortal = new Mortal();
    mortal->dead = &dead;
    center()->addObserver(mortal, &Mortal::onEvent, "bye");
    center()->postNotification("bye");
    // Must be true as soon as the post returns: the reference held for the call is given up then,
    // and the destructor sets the flag.
    EXPECT_TRUE(dead);
    EXPECT_EQ(center()->observerCount(), 0u);
}
