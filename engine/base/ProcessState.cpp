#include "engine/base/ProcessState.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

struct Entry {
    std::string name;
    ProcessState::Stage stage;
    ProcessState::Scope scope;
    std::function<void()> reset;
};

// Filled during static initialisation, from any translation unit: made on first use.
std::vector<Entry>& entries()
{
    static std::vector<Entry> all;
    return all;
}

void runStage(ProcessState::Stage stage, bool device)
{
    for (const Entry& e : entries()) {
        if (e.stage == stage && (e.scope == ProcessState::Scope::Process || device)) e.reset();
    }
}

void runAll(bool device)
{
    using Stage = ProcessState::Stage;
    // Leaving scenes may start work, hand some over or release objects: the first three stages run again.
    for (Stage stage : {Stage::Workers, Stage::Handovers, Stage::Releases, Stage::Scenes, Stage::Workers,
                        Stage::Handovers, Stage::Releases, Stage::Services, Stage::Caches, Stage::Game}) {
        runStage(stage, device);
    }
}

} // namespace

ProcessState::Part::Part(const char* name, Stage stage, Scope scope, std::function<void()> reset)
{
    auto& all = entries();
    // By stage, and in the order of registration within one.
    auto at = std::upper_bound(all.begin(), all.end(), stage,
                               [](Stage s, const Entry& e) { return static_cast<int>(s) < static_cast<int>(e.stage); });
    all.insert(at, Entry{name, stage, scope, std::move(reset)});
}

void ProcessState::resetProcess()
{
    runAll(false);
}

void ProcessState::resetAll()
{
    runAll(true);
}

std::vector<std::string> ProcessState::names()
{
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.push_back(e.name);
    return out;
}

} // namespace engine
