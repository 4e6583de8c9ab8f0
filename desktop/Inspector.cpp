/*
 * Turns the live state of the game into JSON text: the node tree, the game's global data and the
 * stored user defaults. Each dump makes its own buffer and writer, fills them and returns the text
 * as a string. Nodes and nested values are written by functions that call themselves, so their
 * recursion goes as deep as the data does. The writer expects each key to be followed by exactly
 * one value and each start by its end, and the helpers keep to that.
 */
#include "Inspector.h"

#include "common/GameData.h"
#include "engine/base/Value.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Node.h"

#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The floats are widened to double before printing, so 0.1f appears as 0.10000000149011612.
void writePair(Writer& w, const char* key, float x, float y)
{
    w.Key(key);
    w.StartArray();
    w.Double(x);
    w.Double(y);
    w.EndArray();
}

// Writes one complete object, so it may be called wherever the writer expects a value: at the root
// or inside a children array. The node must not be null.
void writeNode(Writer& w, engine::Node* node)
{
    w.StartObject();
    w.Key("class");
    w.String(Inspector::className(node).c_str());
    w.Key("tag");
    w.Int(node->getTag());
    w.Key("z");
    w.Int(node->getLocalZOrder());
    w.Key("visible");
    w.Bool(node->isVisible());
    w.Key("x");
    w.Double(node->getPositionX());
    w.Key("y");
    w.Double(node->getPositionY());
    // A position is given in the parent's space, so the parent converts it. If the parent's origin
    // lies at (100, 50) in the world, without scale or rotation, a child at (10, 20) gets wx 110
    // and wy 70. A root has no parent, and its own position is used as it stands.
    engine::Vec2 world = node->getParent() != nullptr ? node->getParent()->convertToWorldSpace(node->getPosition())
                                                      : node->getPosition();
    w.Key("wx");
    w.Double(world.x);
    w.Key("wy");
    w.Double(world.y);
    writePair(w, "anchor", node->getAnchorPoint().x, node->getAnchorPoint().y);
    writePair(w, "size", node->getContentSize().width, node->getContentSize().height);
    writePair(w, "scale", node->getScaleX(), node->getScaleY());
    w.Key("rotation");
    w.Double(node->getRotation());
    w.Key("rotationY");
    w.Double(node->getRotationY());
    w.Key("opacity");
    w.Int(node->getOpacity());
    w.Key("color");
    w.StartArray();
    w.Int(node->getColor().r);
    w.Int(node->getColor().g);
    w.Int(node->getColor().b);
    w.EndArray();
    // These tests are separate, not an else chain, so a node adds the keys of each type it
    // matches. Subclasses match too, since dynamic_cast accepts them.
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        w.Key("text");
        w.String(label->getString().c_str());
        w.Key("fontSize");
        w.Double(label->getFontSize());
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        w.Key("frame");
        w.String(sprite->getFrameName().c_str());
    }
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) {
        w.Key("enabled");
        w.Bool(menu->isEnabled());
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        w.Key("enabled");
        w.Bool(item->isEnabled());
    }
    // Written for leaves as well, as an empty array, so a reader can rely on the key being there.
    w.Key("children");
    w.StartArray();
    for (engine::Node* child : node->getChildren()) {
        writeNode(w, child);
    }
    w.EndArray();
    w.EndObject();
}

// The caller vouches that at least count values can be read; a count of 0 gives an empty array.
void writeIntArray(Writer& w, const char* key, const int* values, int count)
{
    w.Key(key);
    w.StartArray();
    for (int i = 0; i < count; ++i) {
        w.Int(values[i]);
    }
    w.EndArray();
}

// Writes exactly one JSON value whatever the type, which lets it serve as root, array item or the
// value after a key. A dictionary with the key a holding the array 1, true comes out as
// {"a":[1,true]}, with one nested call for the array and one for each item.
void writeValue(Writer& w, const engine::Value& value)
{
    switch (value.type()) {
    case engine::Value::Type::Bool: w.Bool(value.asBool()); break;
    // The 64-bit form keeps integers that would not fit in an int.
    case engine::Value::Type::Int: w.Int64(value.asInt64()); break;
    case engine::Value::Type::Double: w.Double(value.asDouble()); break;
    case engine::Value::Type::String: w.String(value.asString().c_str()); break;
    case engine::Value::Type::Array:
        w.StartArray();
        for (const engine::Value& item : value.asArray()) {
            writeValue(w, item);
        }
        w.EndArray();
        break;
    case engine::Value::Type::Dict:
        w.StartObject();
        for (const auto& entry : value.asDict()) {
            w.Key(entry.first.c_str());
            writeValue(w, entry.second);
        }
        w.EndObject();
        break;
    // Remaining types become null, so a key that is already written still gets its value.
    default: w.Null(); break;
    }
}

} // namespace

// Gives the object's dynamic type, not the pointer's, because typeid is applied to the
// dereferenced polymorphic node. A null pointer would make typeid throw std::bad_typeid.
std::string Inspector::className(const engine::Node* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw name is used instead. The text is copied here, before the
    // buffer is released.
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call.
    std::free(demangled);
    // Drop namespaces (but not inside template arguments).
    size_t cut = std::string::npos;
    // Counts open angle brackets, so only separators outside them move the cut. In "engine::Label"
    // the cut lands at 8 and leaves "Label"; "a::B<c::D>" keeps "B<c::D>".
    int depth = 0;
    // Adding to i, rather than subtracting from the unsigned size, keeps an empty name from
    // wrapping around and name[i + 1] inside the string.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') {
            // Overwritten at each separator, so the last one outside brackets decides and nested
            // namespaces all go.
            cut = i + 2;
        }
    }
    return cut == std::string::npos ? name : name.substr(cut);
}

std::string Inspector::dumpTree(engine::Node* root)
{
    if (root == nullptr) {
        // The text is itself valid JSON, so a caller can parse the result in this case too.
        return "null";
    }
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    writeNode(w, root);
    // The pointer belongs to the local buffer; the conversion to std::string copies the text
    // before the buffer is destroyed.
    return buffer.GetString();
}

std::string Inspector::dumpGameData()
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("langType");
    w.Int(GameData::langType);
    w.Key("bFreeRide");
    w.Bool(GameData::bFreeRide);
    w.Key("bDayPass");
    w.Bool(GameData::bDayPass);
    // These three arrays share one length, kEntries, and each must hold at least that many values.
    writeIntArray(w, "statementLock", GameData::statementLock, GameData::kEntries);
    writeIntArray(w, "charLock", GameData::charLock, GameData::kEntries);
    writeIntArray(w, "charPrice", GameData::charPrice, GameData::kEntries);
    w.Key("cocoa");
    w.Int(GameData::cocoa);
    w.Key("videoDate");
    w.Int(GameData::videoDate);
    w.Key("videoCount");
    w.Int(GameData::videoCount);
    w.Key("specialOffer");
    w.Bool(GameData::specialOffer);
    w.Key("referral");
    w.Int(GameData::referral);
    w.Key("referralid");
    w.String(GameData::referralid);
    w.Key("showReferral");
    w.Bool(GameData::showReferral);
    w.Key("referral_cocoa");
    w.StartArray();
    // Here the length comes from the array itself, so a change of its size needs no change here.
    for (bool granted : GameData::referral_cocoa) {
        w.Bool(granted);
    }
    w.EndArray();
    w.Key("bMultiplayerMode");
    // Holds a number despite its prefix, so it is written as an integer and not as true or false.
    w.Int(GameData::bMultiplayerMode);
    w.Key("bParctice");
    w.Bool(GameData::bParctice);
    w.Key("showAds");
    w.Bool(GameData::showAds);
    w.Key("showMenu");
    w.Int(GameData::showMenu);
    w.Key("restTime");
    w.Double(GameData::restTime);
    w.EndObject();
    return buffer.GetString();
}

std::string Inspector::dumpDefaults()
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    // Wrapping the whole store in one Value lets the recursive writer handle it like any nested
    // value.
    writeValue(w, engine::Value(engine::UserDefaults::getInstance()->allValues()));
    return buffer.GetString();
}
