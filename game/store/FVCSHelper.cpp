/*
 * Asks the item-data service for the shop's prices and turns the JSON answer into ShopItem
 * objects. A request ends in one notification carrying an error code, so listeners hear of
 * failures as well as successes. The list of a 200 answer is both kept in the helper and handed to
 * the listeners as the same object; other outcomes leave the kept list as it was. The helper is a
 * single reference-counted instance, created on first use.
 */
#include "store/FVCSHelper.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/base/RefArray.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceSettings.h"
#include "store/FVCSResponse.h"
#include "store/ShopItem.h"

#include <rapidjson/document.h>

#include <climits>
#include <string>

namespace {

constexpr const char* kGetShopItems = "FVCSHelper_getshopitems";
constexpr const char* kBody = "gamecode=zantrix";

// The value of the leading digits of a price text; 0 when it starts otherwise. Too many digits stop at the
// largest int rather than wrapping into a negative price.
int leadingDigits(const char* text)
{
    // The value is at most INT_MAX before each step, so times ten plus nine still fits the long
    // long and the test sees the true number. "250 cocoa" gives 250, "-5" gives 0 and "2147483648"
    // gives INT_MAX.
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

// Accepts the price as text or as a whole number and never returns a negative one. The text "12.5"
// gives 12, but the number 12.5 is not an int and gives 0, as do a missing price, a negative
// number and one too large for an int.
int priceOf(const rapidjson::Value& entry)
{
    auto it = entry.FindMember("price");
    if (it == entry.MemberEnd()) {
        return 0;
    }
    if (it->value.IsString()) {
        return leadingDigits(it->value.GetString());
    }
    if (it->value.IsInt() && it->value.GetInt() >= 0) {
        return it->value.GetInt();
    }
    return 0;
}

} // namespace

FVCSHelper* FVCSHelper::m_pInstance = nullptr;

FVCSHelper* FVCSHelper::sharedHelper()
{
    // The reference from new belongs to m_pInstance and is given up only in
    // destroyInstanceForTests. init is not called here, so getItems stays null until a list is
    // set.
    if (!m_pInstance) {
        m_pInstance = new FVCSHelper();
    }
    return m_pInstance;
}

void FVCSHelper::destroyInstanceForTests()
{
    if (m_pInstance) {
        m_pInstance->release();
        m_pInstance = nullptr;
    }
}

FVCSHelper::~FVCSHelper() = default;

bool FVCSHelper::init()
{
    auto* items = new engine::RefArray();
    setItems(items);
    // setItems has taken its own reference, so the one from new is dropped and the member is left
    // as the list's owner.
    items->release();
    return true;
}

engine::RefArray* FVCSHelper::getItems() const
{
    return m_items.get();
}

void FVCSHelper::setItems(engine::RefArray* items)
{
    m_items = items;
}

void FVCSHelper::getShopItems()
{
    std::string url = Tessaly::serviceSettings().itemDataService + "/fvcs/getItemData.php";
    engine::log("url = %s", url.c_str());
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::POST);
    // The length leaves out the terminating zero, so 16 bytes are sent.
    request->setRequestData(kBody, std::char_traits<char>::length(kBody));
    request->setResponseCallback(this, &FVCSHelper::onHttpRequestGetShopItemsCompleted);
    engine::HttpClient::getInstance()->send(request);
    // Gives up only this function's reference from new; it must come after send, which still needs
    // the request.
    request->release();
}

void FVCSHelper::onHttpRequestGetShopItemsCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    // A missing response is treated like a lost connection. The branches for codes of 0 and above
    // can therefore use response without another null check.
    long code = response ? response->getResponseCode() : -1;
    engine::log("onHttpRequestGetShopItemsCompleted reponse code = %d", static_cast<int>(code));

    int errorCode = FVCSResponse::ErrorNone;
    engine::RefArray* list = nullptr;
    if (code < 0) {
        engine::log("network error");
        errorCode = FVCSResponse::ErrorNoResponse;
    } else if (code == 200) {
        const std::vector<char>& bytes = response->getResponseData();
        std::string body(bytes.begin(), bytes.end());
        engine::log("data %s", body.c_str());
        // Created before the parsing, so a 200 answer that does not parse or has no "items" array
        // counts as success with an empty list, and that list replaces the earlier items.
        list = engine::RefArray::create();
        rapidjson::Document doc;
        if (Tessaly::service::parseJson(body.data(), body.size(), doc, "the shop items") && doc.IsObject()) {
            auto items = doc.FindMember("items");
            if (items != doc.MemberEnd() && items->value.IsArray()) {
                for (const rapidjson::Value& entry : items->value.GetArray()) {
                    if (!entry.IsObject()) {
                        continue;
                    }
                    // An entry without a text id is still added, with an empty id; only entries
                    // that are not objects are skipped.
                    std::string itemId;
                    auto id = entry.FindMember("itemid");
                    if (id != entry.MemberEnd() && id->value.IsString()) {
                        itemId.assign(id->value.GetString(), id->value.GetStringLength());
                    }
                    int price = priceOf(entry);
                    engine::log("price = %d , itemid = %s", price, itemId.c_str());
                    // The array holds its own reference, and autorelease gives back the one from
                    // new.
                    list->addObject((new ShopItem(price, itemId))->autorelease());
                }
            }
        }
        setItems(list);
    } else {
        const std::vector<char>& bytes = response->getResponseData();
        std::string body(bytes.begin(), bytes.end());
        engine::log("Fail on onHttpRequestShopItems ,error = %s", body.c_str());
        errorCode = FVCSResponse::ErrorRequestFailed;
    }

    // list is null unless the code was 200. The response retains it, so listeners may use it while
    // they hold the response.
    auto* result = new FVCSResponse(errorCode, list, nullptr);
    result->autorelease();
    engine::NotificationCenter::getInstance()->postNotification(kGetShopItems, result);
}

// Forgotten with the process.
const engine::ProcessState::Part kShopItemHelper("shop item helper", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { FVCSHelper::destroyInstanceForTests(); });
