#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Value;
using ValueArray = std::vector<Value>;

// Dictionary that keeps keys in insertion order (property lists and JSON dumps read back alike).
class ValueDict {
public:
    using Entry = std::pair<std::string, Value>;

    ValueDict();
    ValueDict(const ValueDict& other);
    ValueDict(ValueDict&&) noexcept;
    ValueDict& operator=(const ValueDict& other);
    ValueDict& operator=(ValueDict&&) noexcept;
    ~ValueDict();

    // Inserts or replaces; a replaced key keeps its position.
    void set(const std::string& key, Value value);
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    bool erase(const std::string& key);
    void clear();
    size_t size() const;
    bool empty() const { return size() == 0; }

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    bool operator==(const ValueDict& other) const;
    bool operator!=(const ValueDict& other) const { return !(*this == other); }

private:
    void reindex();
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

// A plain data value: null, bool, integer, double, string, array or ordered dictionary.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Dict };

    Value() = default;
    Value(bool v) : type_(Type::Bool), int_(v ? 1 : 0) {}
    Value(int v) : type_(Type::Int), int_(v) {}
    Value(int64_t v) : type_(Type::Int), int_(v) {}
    Value(double v) : type_(Type::Double), double_(v) {}
    Value(float v) : type_(Type::Double), double_(v) {}
    Value(const char* v) : type_(Type::String), string_(v ? v : "") {}
    Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
    Value(ValueArray v);
    Value(ValueDict v);
    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInt() const { return type_ == Type::Int; }
    bool isDouble() const { return type_ == Type::Double; }
    bool isNumber() const { return type_ == Type::Int || type_ == Type::Double; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDict() const { return type_ == Type::Dict; }

    // Lenient conversions: numbers, booleans and numeric text convert to each other;
    // anything else gives the zero value.
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;

    // Container access; on a value of another type these give an empty container.
    const ValueArray& asArray() const;
    ValueArray& asArray();
    const ValueDict& asDict() const;
    ValueDict& asDict();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    Type type_ = Type::Null;
    int64_t int_ = 0;
    double double_ = 0.0;
    std::string string_;
    std::unique_ptr<ValueArray> array_;
    std::unique_ptr<ValueDict> dict_;
};

// A Value boxed as a reference-counted object, for notifications and callbacks that carry a Ref*.
class ValueObject : public Ref {
public:
    static ValueObject* create(Value value);
    bool init(Value value);
    const Value& value() const { return value_; }
    Value& value() { return value_; }

private:
    Value value_;
};

} // namespace engine
