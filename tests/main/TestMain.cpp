#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/net/HttpClient.h"

namespace {

// Objects handed out under deferred release live until the end of a frame. A test that never runs a frame
// would leave them in the pool for ever, and the leak checker would blame the test; end each test the way
// a frame ends.
class DrainPoolAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::instance().drain(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test reaches past this machine, not even to look a name up: the services they talk to are local
    // servers, and a request meant for the maker's hosts fails at once.
    engine::HttpClient::setLoopbackOnly(true);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return RUN_ALL_TESTS();
}
