// The currency store file as found on the device (tampered, damaged, not a database at all): it opens to a
// valid balance, keeps working, and what it shows is what it takes from; a change with a record happens
// once. An input that starts like a property list is instead the file of gives kept for later, beside an
// empty store: what it adds is added once.
#include "FuzzSupport.h"

#include "engine/io/CurrencyInventory.h"

#include <climits>
#include <cstdio>

namespace {

void keptFile(const uint8_t* data, size_t size)
{
    auto* store = engine::CurrencyInventory::getInstance();
    fuzz::writeFile(engine::CurrencyInventory::keptFileName(), data, size);
    const int first = store->balance("currency_cocoa");
    FUZZ_CHECK(first >= 0);
    // A new process finds nothing more to add: every kept give was added once, or dropped.
    store->resetForTests();
    FUZZ_CHECK(store->balance("currency_cocoa") == first);
}

void storeFile(const uint8_t* data, size_t size)
{
    using Outcome = engine::CurrencyInventory::Outcome;
    auto* store = engine::CurrencyInventory::getInstance();
    fuzz::writeFile(engine::CurrencyInventory::fileName(), data, size);
    for (const char* item : {"currency_cocoa", "coins"}) {
        const int shown = store->balance(item);
        FUZZ_CHECK(shown >= 0);
        if (shown < INT_MAX) {
            FUZZ_CHECK(store->give(item, 1));
            FUZZ_CHECK(store->balance(item) == shown + 1);
        }
        const int now = store->balance(item);
        if (now > 0) {
            if (now < INT_MAX) FUZZ_CHECK(!store->take(item, now + 1));
            FUZZ_CHECK(store->take(item, now));
            FUZZ_CHECK(store->balance(item) == 0);
        }
    }
    // The file may already hold the record: then nothing is given again.
    const Outcome once = store->giveOnce("coins", 2, "fuzz-reward");
    FUZZ_CHECK(once == Outcome::Done || once == Outcome::AlreadyDone);
    FUZZ_CHECK(store->balance("coins") == (once == Outcome::Done ? 2 : 0));
    FUZZ_CHECK(store->hasRecord("fuzz-reward"));
    FUZZ_CHECK(store->giveOnce("coins", 2, "fuzz-reward") == Outcome::AlreadyDone);
    store->resetForTests();
    FUZZ_CHECK(store->balance("coins") == (once == Outcome::Done ? 2 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    auto* store = engine::CurrencyInventory::getInstance();
    store->resetForTests();
    const std::string folder = fuzz::writableFolder();
    for (const std::string name : {std::string(engine::CurrencyInventory::fileName()),
                                   std::string(engine::CurrencyInventory::fileName()) + "-journal",
                                   std::string(engine::CurrencyInventory::keptFileName()),
                                   std::string(engine::CurrencyInventory::keptFileName()) + ".damaged"}) {
        std::remove((folder + name).c_str());
    }
    if (size > 0 && data[0] == '<') {
        keptFile(data, size);
    } else {
        storeFile(data, size);
    }
    store->resetForTests();
    return 0;
}
