// Cost of making the player's state durable: a user-defaults flush (whole store rewritten, synced and
// renamed) for stores of the game's size and larger, one committed currency change, and reading a store at
// start-up. The writable folder is a fresh temporary folder on the machine's own disk.
#include <benchmark/benchmark.h>

#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempWritable {
    TempWritable()
    {
        std::string pattern = (fs::temp_directory_path() / "engine-io-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path = mkdtemp(buffer.data()) ? buffer.data() : "";
        FileUtils::getInstance()->setWritablePath(path);
        UserDefaults::getInstance()->resetForTests();
        CurrencyInventory::getInstance()->resetForTests();
    }
    ~TempWritable()
    {
        UserDefaults::getInstance()->resetForTests();
        CurrencyInventory::getInstance()->resetForTests();
        FileUtils::getInstance()->resetForTests();
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

void fill(UserDefaults* defaults, int keys)
{
    for (int k = 0; k < keys; ++k) {
        std::string key = "key_" + std::to_string(k);
        if (k % 3 == 0) defaults->setIntegerForKey(key, k);
        else if (k % 3 == 1) defaults->setBoolForKey(key, true);
        else defaults->setStringForKey(key, "value " + std::to_string(k));
    }
}

void BM_UserDefaultsFlush(benchmark::State& state)
{
    TempWritable folder;
    UserDefaults* defaults = UserDefaults::getInstance();
    fill(defaults, static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        defaults->setIntegerForKey("key_0", ++n); // one change, then the whole store goes to disk
        if (!defaults->flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_UserDefaultsFlush)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_UserDefaultsLoad(benchmark::State& state)
{
    TempWritable folder;
    UserDefaults* defaults = UserDefaults::getInstance();
    fill(defaults, static_cast<int>(state.range(0)));
    defaults->flush();
    for (auto _ : state) {
        defaults->resetForTests();
        benchmark::DoNotOptimize(defaults->getIntegerForKey("key_0"));
    }
}
BENCHMARK(BM_UserDefaultsLoad)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_CurrencyGive(benchmark::State& state)
{
    TempWritable folder;
    CurrencyInventory* inventory = CurrencyInventory::getInstance();
    for (auto _ : state) {
        if (!inventory->give("coins", 1)) state.SkipWithError("give failed");
    }
}
BENCHMARK(BM_CurrencyGive)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
