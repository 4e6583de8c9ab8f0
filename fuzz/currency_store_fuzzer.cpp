// The currency store file as found on the device (tampered, damaged, not a database at all): it opens to a
// valid balance, keeps working, and what it shows is what it takes from.
#include "FuzzSupport.h"

#include "engine/io/CurrencyInventory.h"

#include <climits>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    auto* store = engine::CurrencyInventory::getInstance();
    store->resetForTests();
    const std::string path = fuzz::writableFolder() + engine::CurrencyInventory::fileName();
    std::remove((path + "-journal").c_str());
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
    store->resetForTests();
    return 0;
}
