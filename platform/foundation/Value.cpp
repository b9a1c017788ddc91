#include "foundation/Value.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace fnd {

namespace {

const std::string kEmptyString;
const ValueArray kEmptyArray;
const ValueDictionary kEmptyDictionary;

// Builds Values straight from the parser's events, without an intermediate JSON tree.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value result;
    std::string error;

    bool null() override { return add(Value::null()); }
    bool boolean(bool v) override { return add(Value(v)); }
    bool number_integer(number_integer_t v) override { return add(Value(static_cast<int64_t>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT64_MAX)) return add(Value(static_cast<double>(v)));
        return add(Value(static_cast<int64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(Value(v)); }
    // Texts and keys are copied, not moved: the parser reuses its buffer for the next token, and a
    // buffer taken from it would have to grow again from nothing for every text.
    bool string(string_t& v) override { return add(Value(std::string(v))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Value::dictionary()); }
    bool key(string_t& k) override {
        key_.assign(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        (void)position;
        return false;
    }

private:
    struct Frame {
        Value container;
        std::string key;  // the key this container is stored under in its parent
    };
    static constexpr std::size_t kMaxDepth = 512;
    std::vector<Frame> stack_;
    std::string key_;

    bool add(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
        } else if (stack_.back().container.isArray()) {
            stack_.back().container.mutableItems().push_back(std::move(v));
        } else {
            // Keys mostly come in order (servers write them sorted): placed at the end without a search.
            auto& entries = stack_.back().container.mutableEntries();
            entries.insert_or_assign(entries.end(), std::move(key_), std::move(v));
        }
        return true;
    }
    bool open(Value container) {
        // Values are released recursively: outside text may not nest deep enough to exhaust the stack.
        if (stack_.size() >= kMaxDepth) {
            error = "JSON nested too deeply";
            return false;
        }
        stack_.push_back({std::move(container), std::move(key_)});
        return true;
    }
    bool close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        key_ = std::move(frame.key);
        return add(std::move(frame.container));
    }
};

nlohmann::json toNlohmann(const Value& v) {
    switch (v.type()) {
    case Value::Type::Nil:
    case Value::Type::Null:
        return nullptr;
    case Value::Type::Bool:
        return v.boolValue();
    case Value::Type::Int:
        return v.intValue();
    case Value::Type::Double: {
        double d = v.doubleValue();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
        if (!std::isfinite(d)) return nullptr;
        return d;
    }
    case Value::Type::String:
        return v.stringValue();
    case Value::Type::Array: {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& item : v.items()) a.push_back(toNlohmann(item));
        return a;
    }
    case Value::Type::Dictionary: {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [k, item] : v.entries()) o[k] = toNlohmann(item);
        return o;
    }
    }
    return nullptr;
}

}  // namespace

const Value& nilValue() {
    static const Value nil;
    return nil;
}

Value Value::null() {
    Value v;
    v.data_ = NullMarker{};
    return v;
}

Value Value::array() {
    Value v;
    v.data_ = std::make_shared<ValueArray>();
    return v;
}

Value Value::dictionary() {
    Value v;
    v.data_ = std::make_shared<ValueDictionary>();
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return array(ValueArray(items)); }

Value Value::array(ValueArray items) {
    Value v;
    v.data_ = std::make_shared<ValueArray>(std::move(items));
    return v;
}

Value Value::dict(std::initializer_list<std::pair<const std::string, Value>> items) {
    Value v;
    v.data_ = std::make_shared<ValueDictionary>(items.begin(), items.end());
    return v;
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Int: return std::get<int64_t>(data_) != 0;
    case Type::Double: return std::get<double>(data_) != 0.0;
    default: return false;
    }
}

int64_t Value::intValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Int: return std::get<int64_t>(data_);
    case Type::Double: {
        double d = std::get<double>(data_);
        if (std::isnan(d)) return 0;
        if (d >= 9.2233720368547758e18) return INT64_MAX;
        if (d <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<int64_t>(d);
    }
    default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Int: return static_cast<double>(std::get<int64_t>(data_));
    case Type::Double: return std::get<double>(data_);
    default: return 0.0;
    }
}

const std::string& Value::stringValue() const {
    if (auto s = std::get_if<std::string>(&data_)) return *s;
    return kEmptyString;
}

size_t Value::size() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) return (*a)->size();
    if (auto d = std::get_if<DictPtr>(&data_)) return (*d)->size();
    return 0;
}

const Value& Value::at(size_t index) const {
    if (auto a = std::get_if<ArrayPtr>(&data_); a && index < (*a)->size()) return (**a)[index];
    return nilValue();
}

void Value::append(Value v) const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) (*a)->push_back(std::move(v));
}

void Value::insert(size_t index, Value v) const {
    if (auto a = std::get_if<ArrayPtr>(&data_); a && index <= (*a)->size())
        (*a)->insert((*a)->begin() + static_cast<ptrdiff_t>(index), std::move(v));
}

void Value::removeAt(size_t index) const {
    if (auto a = std::get_if<ArrayPtr>(&data_); a && index < (*a)->size())
        (*a)->erase((*a)->begin() + static_cast<ptrdiff_t>(index));
}

void Value::removeAll() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) (*a)->clear();
    if (auto d = std::get_if<DictPtr>(&data_)) (*d)->clear();
}

const ValueArray& Value::items() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) return **a;
    return kEmptyArray;
}

ValueArray& Value::mutableItems() const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) return **a;
    static thread_local ValueArray scratch;
    scratch.clear();
    return scratch;
}

const Value& Value::get(std::string_view key) const {
    if (auto d = std::get_if<DictPtr>(&data_)) {
        auto it = (*d)->find(key);
        if (it != (*d)->end()) return it->second;
    }
    return nilValue();
}

bool Value::contains(std::string_view key) const {
    if (auto d = std::get_if<DictPtr>(&data_)) return (*d)->find(key) != (*d)->end();
    return false;
}

void Value::set(std::string key, Value v) const {
    if (auto d = std::get_if<DictPtr>(&data_)) (*d)->insert_or_assign(std::move(key), std::move(v));
}

void Value::erase(std::string_view key) const {
    if (auto d = std::get_if<DictPtr>(&data_)) {
        auto it = (*d)->find(key);
        if (it != (*d)->end()) (*d)->erase(it);
    }
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : entries()) out.push_back(k);
    return out;
}

const ValueDictionary& Value::entries() const {
    if (auto d = std::get_if<DictPtr>(&data_)) return **d;
    return kEmptyDictionary;
}

ValueDictionary& Value::mutableEntries() const {
    if (auto d = std::get_if<DictPtr>(&data_)) return **d;
    static thread_local ValueDictionary scratch;
    scratch.clear();
    return scratch;
}

bool Value::sharesStorageWith(const Value& other) const {
    if (auto a = std::get_if<ArrayPtr>(&data_)) {
        auto b = std::get_if<ArrayPtr>(&other.data_);
        return b && *a == *b;
    }
    if (auto a = std::get_if<DictPtr>(&data_)) {
        auto b = std::get_if<DictPtr>(&other.data_);
        return b && *a == *b;
    }
    return false;
}

Value Value::mutableCopy() const {
    if (isArray()) return array(items());
    if (isDictionary()) {
        Value v;
        v.data_ = std::make_shared<ValueDictionary>(entries());
        return v;
    }
    return *this;
}

Value Value::deepCopy() const {
    if (isArray()) {
        ValueArray copy;
        copy.reserve(size());
        for (const auto& item : items()) copy.push_back(item.deepCopy());
        return array(std::move(copy));
    }
    if (isDictionary()) {
        Value v = dictionary();
        for (const auto& [k, item] : entries()) v.mutableEntries().emplace(k, item.deepCopy());
        return v;
    }
    return *this;
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        if (isDouble() || other.isDouble()) return doubleValue() == other.doubleValue();
        return intValue() == other.intValue();
    }
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Nil:
    case Type::Null: return true;
    case Type::String: return stringValue() == other.stringValue();
    case Type::Array:
        return sharesStorageWith(other) || items() == other.items();
    case Type::Dictionary:
        return sharesStorageWith(other) || entries() == other.entries();
    default: return false;
    }
}

Value Value::fromJSON(std::string_view text, std::string* error) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        builder.error = ex.what();
        ok = false;
    }
    if (!ok) {
        if (error) *error = builder.error.empty() ? "malformed JSON" : builder.error;
        return Value();
    }
    return std::move(builder.result);
}

std::string Value::toJSON(bool pretty) const {
    return toNlohmann(*this).dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fnd
