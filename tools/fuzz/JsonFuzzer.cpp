// JSON text from a server into fnd::Value, read back through the app's nil-safe getters and
// written out again.
#include <nlohmann/json.hpp>

#include <cstring>

#include "Category/SafeAccess.h"
#include "FuzzSupport.h"
#include "foundation/Value.h"

using zarv::fuzz::require;

namespace {

// Every getter the app reads server data with, on each entry of a dictionary, one level down.
void readLikeTheApp(const fnd::Value& value, int depth) {
    if (depth > 2) return;
    if (value.isArray()) {
        for (size_t i = 0; i < value.size() && i < 64; ++i) readLikeTheApp(zarv::safeObjectAtIndex(value, i), depth + 1);
        return;
    }
    for (const auto& key : value.keys()) {
        (void)zarv::intValueForKey(value, key);
        (void)zarv::longlongForKey(value, key);
        (void)zarv::doubleValueForKey(value, key);
        (void)zarv::stringValueForKey(value, key);
        (void)zarv::unescapeStringForKey(value, key);
        readLikeTheApp(zarv::safeObjectForKey(value, key), depth + 1);
    }
}

// Whether a parsed value holds exactly what nlohmann's tree holds: the same kinds (its unsigned
// numbers past the signed range as doubles), the same numbers to the last bit, texts and keys.
bool sameAs(const fnd::Value& value, const nlohmann::json& j) {
    using Kind = nlohmann::json::value_t;
    const auto sameDouble = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    switch (j.type()) {
    case Kind::null: return value.isNull();
    case Kind::boolean: return value.isBool() && value.boolValue() == j.get<bool>();
    case Kind::number_integer: return value.isInt() && value.intValue() == j.get<int64_t>();
    case Kind::number_unsigned: {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return value.isDouble() && sameDouble(value.doubleValue(), static_cast<double>(u));
        return value.isInt() && value.intValue() == static_cast<int64_t>(u);
    }
    case Kind::number_float: return value.isDouble() && sameDouble(value.doubleValue(), j.get<double>());
    case Kind::string: return value.isString() && value.stringValue() == j.get_ref<const std::string&>();
    case Kind::array: {
        if (!value.isArray() || value.size() != j.size()) return false;
        for (size_t i = 0; i < j.size(); ++i)
            if (!sameAs(value.at(i), j[i])) return false;
        return true;
    }
    case Kind::object: {
        if (!value.isDictionary() || value.size() != j.size()) return false;
        for (const auto& [key, item] : j.items())
            if (!value.contains(key) || !sameAs(value.get(key), item)) return false;
        return true;
    }
    default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const fnd::Value value = fnd::Value::fromJSON(zarv::fuzz::text(data, size), &error);
    // The same texts are refused as by nlohmann's parser (besides those nested too deeply), and
    // the same values read from the others.
    const auto reference = nlohmann::json::parse(zarv::fuzz::text(data, size), nullptr, false);
    if (value.isNil()) {
        require(!error.empty(), "malformed JSON is refused with a reason");
        require(reference.is_discarded() || error.find("nested too deeply") != std::string::npos,
                "what nlohmann reads is read");
        return 0;
    }
    require(sameAs(value, reference), "a text reads as nlohmann reads it");
    readLikeTheApp(value, 0);

    // What we write reads back, and writing that again gives the same text.
    const std::string once = value.toJSON();
    const fnd::Value again = fnd::Value::fromJSON(once);
    require(!again.isNil(), "our own JSON reads back");
    require(again.toJSON() == once, "JSON written twice is the same text");
    require(!fnd::Value::fromJSON(value.toJSON(true)).isNil(), "our own pretty JSON reads back");

    const fnd::Value copy = value.deepCopy();
    require(copy == value, "a deep copy equals its original");
    require(value.mutableCopy() == value, "a shallow copy equals its original");
    return 0;
}
