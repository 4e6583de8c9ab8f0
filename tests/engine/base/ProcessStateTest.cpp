/*
 * Checks the order in which registered parts are reset. Each part registers itself when its global
 * object is built, and its callback adds a name to one shared list, which the test clears before
 * each reset and compares afterwards.
 */
#include "engine/base/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::ProcessState;
using Stage = ProcessState::Stage;
using Scope = ProcessState::Scope;

// Built on first use, so the list exists whenever a callback runs, whatever the order in which
// globals are initialised.
std::vector<std::string>& calls()
{
    static std::vector<std::string> all;
    return all;
}

// Registered out of their order on purpose: the stage decides, not the registration.
const ProcessState::Part kGame("test game", Stage::Game, Scope::Process, [] { calls().push_back("game"); });
const ProcessState::Part kDevice("test device", Stage::Services, Scope::Device, [] { calls().push_back("device"); });
const ProcessState::Part kScenes("test scenes", Stage::Scenes, Scope::Process, [] { calls().push_back("scenes"); });
const ProcessState::Part kWorker("test worker", Stage::Workers, Scope::Process, [] { calls().push_back("worker"); });

TEST(ProcessState, AProcessEndsWorkersAroundTheScenesThenTheRestAndKeepsTheDevice)
{
    calls().clear();
    ProcessState::resetProcess();
    // The worker is called twice, before and after the scenes; the device part is missing because
    // its scope is Device, which only the full reset below includes.
    EXPECT_EQ(calls(), (std::vector<std::string>{"worker", "scenes", "worker", "game"}));

    calls().clear();
    ProcessState::resetAll();
    EXPECT_EQ(calls(), (std::vector<std::string>{"worker", "scenes", "worker", "device", "game"}));

    // The engine's own parts are listed beside these, each in its stage's place.
    const std::vector<std::string> names = ProcessState::names();
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // A name that is not listed gets the index names.size(), so this shows the worker is really
    // there before positions are compared.
    ASSERT_LT(at("test worker"), long(names.size()));
    EXPECT_LT(at("test worker"), at("main-thread queue"));
    EXPECT_LT(at("main-thread queue"), at("autorelease pool"));
    EXPECT_LT(at("autorelease pool"), at("test scenes"));
    EXPECT_LT(at("test scenes"), at("test device"));
    EXPECT_LT(at("test device"), at("test game"));
}

} // namespace
