#pragma once

#include "engine/base/Ref.h"

#include <string>

// One item of the shop with its cocoa price: "sb_statement" (a mission) or "sb_char<digit>" (a character).
class ShopItem : public engine::Ref {
public:
    ShopItem(int price, const std::string& itemId) : m_price(price), m_itemId(itemId) {}

    int getPrice() const { return m_price; }
    const std::string& getItemId() const { return m_itemId; }

private:
    int m_price;
    std::string m_itemId;
};
