/*
 * Holds plain data of one type at a time, converts it leniently and copies its containers in
 * depth. ValueDict keeps entries in a vector for order and a map from key to position for lookup;
 * both must change together. The const container accessors fall back on a shared empty container,
 * while the non-const ones change the value itself. ValueObject wraps a Value in a reference
 * count.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

// ---- ValueDict ----

ValueDict::ValueDict() = default;
ValueDict::ValueDict(const ValueDict& other) : entries_(other.entries_), index_(other.index_) {}
ValueDict::ValueDict(ValueDict&&) noexcept = default;
ValueDict& ValueDict::operator=(const ValueDict& other)
{
    if (this != &other) {
        entries_ = other.entries_;
        index_ = other.index_;
    }
    return *this;
}
ValueDict& ValueDict::operator=(ValueDict&&) noexcept = default;
ValueDict::~ValueDict() = default;

void ValueDict::set(const std::string& key, Value value)
{
    auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the new entry's position. The append may move the vector's
    // storage, so pointers from find() may not outlast it.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
}

const Value* ValueDict::find(const std::string& key) const
{
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

Value* ValueDict::find(const std::string& key)
{
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

bool ValueDict::erase(const std::string& key)
{
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Entries behind the erased one moved down by one, so their stored positions are stale:
    // erasing the first of three turns 1 and 2 into 0 and 1.
    reindex();
    return true;
}

void ValueDict::clear()
{
    entries_.clear();
    index_.clear();
}

size_t ValueDict::size() const { return entries_.size(); }
std::vector<ValueDict::Entry>::const_iterator ValueDict::begin() const { return entries_.begin(); }
std::vector<ValueDict::Entry>::const_iterator ValueDict::end() const { return entries_.end(); }

// Order counts: the same pairs inserted in another order compare unequal.
bool ValueDict::operator==(const ValueDict& other) const { return entries_ == other.entries_; }

void ValueDict::reindex()
{
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

// ---- Value ----

Value::Value(ValueArray v) : type_(Type::Array), array_(std::make_unique<ValueArray>(std::move(v))) {}
Value::Value(ValueDict v) : type_(Type::Dict), dict_(std::make_unique<ValueDict>(std::move(v))) {}

Value::Value(const Value& other)
    : type_(other.type_), int_(other.int_), double_(other.double_), string_(other.string_)
{
    if (other.array_) array_ = std::make_unique<ValueArray>(*other.array_);
    if (other.dict_) dict_ = std::make_unique<ValueDict>(*other.dict_);
}

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // Copying first lets a value be assigned from inside itself, such as an element of its own
        // array: the copy is complete before the old array is freed.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value::~Value() = default;

bool Value::asBool() const
{
    switch (type_) {
    case Type::Bool:
    case Type::Int: return int_ != 0;
    case Type::Double: return double_ != 0.0;
    case Type::String:
        // Text other than the three words counts by its leading number, so "0.5" is true while
        // "TRUE" and "no" are false.
        return string_ == "true" || string_ == "YES" || string_ == "yes" || std::atof(string_.c_str()) != 0.0;
    default: return false;
    }
}

int64_t Value::asInt64() const
{
    switch (type_) {
    case Type::Bool:
    case Type::Int: return int_;
    case Type::Double:
        // Saturating: a double past the range (or NaN) has no integer, and converting it is undefined.
        if (!(double_ == double_)) return 0;
        // This literal rounds to 2^63 as a double, one above the largest int64_t, so >= catches
        // every value too big to convert.
        if (double_ >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
        if (double_ <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(double_);
    // Reads a leading whole number only: "12.7" gives 12 and "1e3" gives 1, though asDouble()
    // reads 1000.
    case Type::String: return std::strtoll(string_.c_str(), nullptr, 10);
    default: return 0;
    }
}

int Value::asInt() const
{
    const int64_t v = asInt64();
    // Clamped, not cut to the low bits: with a 32-bit int, 3000000000 gives 2147483647.
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double Value::asDouble() const
{
    switch (type_) {
    case Type::Bool:
    case Type::Int: return static_cast<double>(int_);
    case Type::Double: return double_;
    case Type::String: return std::strtod(string_.c_str(), nullptr);
    default: return 0.0;
    }
}

std::string Value::asString() const
{
    char buf[64];
    switch (type_) {
    case Type::String: return string_;
    case Type::Bool: return int_ ? "true" : "false";
    case Type::Int: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(int_)); return buf;
    // Seventeen significant digits bring an IEEE double back unchanged, at the cost of long text:
    // 0.1 prints as 0.10000000000000001.
    case Type::Double: std::snprintf(buf, sizeof buf, "%.17g", double_); return buf;
    default: return {};
    }
}

namespace {

// A container the value holds, or one empty container shared by every value that holds none.
template <typename T>
const T& heldOrEmpty(const std::unique_ptr<T>& held)
{
    static const T empty;
    return held ? *held : empty;
}

// A container the value holds; a value that holds none becomes an empty one first.
template <typename T>
T& heldOrMade(Value& value, const std::unique_ptr<T>& held)
{
    if (!held) {
        // Overwrites what the value held: an Int 5 becomes an empty container and the 5 is lost.
        // held refers to the value's own pointer, so it is set after this.
        value = Value(T{});
    }
    return *held;
}

} // namespace

const ValueArray& Value::asArray() const
{
    return heldOrEmpty(array_);
}

ValueArray& Value::asArray()
{
    return heldOrMade(*this, array_);
}

const ValueDict& Value::asDict() const
{
    return heldOrEmpty(dict_);
}

ValueDict& Value::asDict()
{
    return heldOrMade(*this, dict_);
}

bool Value::operator==(const Value& other) const
{
    // No conversion here: Int 1 differs from Double 1.0 and from Bool true, though asInt() gives 1
    // for all three.
    if (type_ != other.type_) return false;
    switch (type_) {
    case Type::Null: return true;
    case Type::Bool:
    case Type::Int: return int_ == other.int_;
    case Type::Double: return double_ == other.double_;
    case Type::String: return string_ == other.string_;
    case Type::Array: return *array_ == *other.array_;
    case Type::Dict: return *dict_ == *other.dict_;
    }
    return false;
}

// ---- ValueObject ----

ValueObject* ValueObject::create(Value value)
{
    // The creator's reference goes to the pool, so a caller that keeps the result past the next
    // drain must retain it.
    return createAutoreleased<ValueObject>(std::move(value));
}

bool ValueObject::init(Value value)
{
    value_ = std::move(value);
    return true;
}

} // namespace engine
