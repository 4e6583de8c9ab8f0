#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class HttpClient;
class HttpResponse;
class RefArray;
}

// Fetches the shop items and their cocoa prices from the item-data service and posts
// "FVCSHelper_getshopitems" with an FVCSResponse whose data, on success, is an engine::RefArray of ShopItem.
class FVCSHelper : public engine::Ref {
public:
    // Created on first use, kept for the process.
    static FVCSHelper* sharedHelper();
    // Drops the instance so the next sharedHelper() starts afresh (tests only).
    static void destroyInstanceForTests();

    ~FVCSHelper() override;

    // Makes an empty item list.
    virtual bool init();
    // The items of the last successful answer; null before one.
    virtual engine::RefArray* getItems() const;
    virtual void setItems(engine::RefArray* items);

    void getShopItems();
    void onHttpRequestGetShopItemsCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    static FVCSHelper* m_pInstance;

private:
    FVCSHelper() = default;

    engine::RefPtr<engine::RefArray> m_items;
};
