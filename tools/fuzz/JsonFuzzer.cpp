// JSON text from a server into fnd::Value, read back through the app's nil-safe getters and
// written out again.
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const fnd::Value value = fnd::Value::fromJSON(zarv::fuzz::text(data, size), &error);
    if (value.isNil()) {
        require(!error.empty(), "malformed JSON is refused with a reason");
        return 0;
    }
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
