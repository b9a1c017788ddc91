/*
 * Finds files in the app's resources folder and turns property lists into Values and back through
 * libplist. A lookup goes from the chosen folder through pathForResource, which yields an empty
 * string for a bad name or a missing file, to readPlist, parsePlist and the recursive fromPlist.
 * Writing runs the other way, from toPlist to XML text to an atomic file write. The only shared
 * state is the path override, guarded by a mutex; a Bundle keeps the folder it was made with, so a
 * later override does not move it.
 */
#include "foundation/Bundle.h"

#include <openssl/evp.h>
#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/Files.h"
#include "foundation/ProcessState.h"

#ifndef ZARV_RESOURCE_DIR
// Used only when the build defines no folder. It is a relative path, so it is resolved against the
// process's working directory.
#define ZARV_RESOURCE_DIR "resources"
#endif

namespace fnd {

namespace fs = std::filesystem;

namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr double kPlistEpochOffset = 978307200.0;

struct BundleState {
    std::mutex mutex;
    std::optional<fs::path> explicitPath;
};

// Made on first use and never freed, so the pointer captured by the reset hook stays valid until
// the process ends. The static initialiser runs once, which also registers the hook just once.
BundleState& bundleState() {
    static BundleState* s = [] {
        auto* created = new BundleState;
        ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->explicitPath.reset();
        });
        return created;
    }();
    return *s;
}

struct PlistDeleter {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::string base64(const char* data, uint64_t length) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((length + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(data),
                            static_cast<int>(length));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

Value fromPlist(plist_t node, int depth) {
    // The root has depth 0, so nodes down to depth 256 are converted and anything nested deeper
    // becomes nil. This bounds the recursion on hostile or damaged nesting.
    if (!node || depth > 256) return {};
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // The signed cast brings back a negative integer from its 64-bit pattern:
            // 0xFFFFFFFFFFFFFFFF becomes -1.
            return Value(static_cast<long long>(static_cast<int64_t>(v)));
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            return Value(static_cast<long long>(static_cast<int64_t>(v)));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t len = 0;
            const char* s = plist_get_string_ptr(node, &len);
            return s ? Value(std::string(s, len)) : Value(std::string());
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // One day and a half second after the property-list epoch (sec 86400, usec 500000)
            // gives 978393600.5.
            return Value(kPlistEpochOffset + sec + usec / 1e6);
        }
        case PLIST_DATA: {
            uint64_t len = 0;
            const char* d = plist_get_data_ptr(node, &len);
            return Value(base64(d, d ? len : 0));
        }
        case PLIST_ARRAY: {
            Value out = Value::array();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) out.append(fromPlist(plist_array_get_item(node, i), depth + 1));
            return out;
        }
        case PLIST_DICT: {
            Value out = Value::dictionary();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                // The library allocates the key for each entry and the iterator for the whole
                // walk, and both are the caller's to free. A null item marks the end of the
                // dictionary.
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                if (key) out.set(key, fromPlist(item, depth + 1));
                std::free(key);
            }
            std::free(it);
            return out;
        }
        default:
            return {};
    }
}

// Builds a tree that the caller must free. Appending or setting a child hands it to its container,
// so freeing the root frees everything. A value with no property-list form gives null and is
// skipped by its container, so an array closes up: [1, nil, 2] is written as [1, 2].
plist_t toPlist(const Value& v) {
    switch (v.type()) {
        case Value::Type::Bool: return plist_new_bool(v.boolValue() ? 1 : 0);
        case Value::Type::Int: return plist_new_uint(static_cast<uint64_t>(v.intValue()));
        case Value::Type::Double: return plist_new_real(v.doubleValue());
        case Value::Type::String: return plist_new_string(v.stringValue().c_str());
        case Value::Type::Array: {
            plist_t out = plist_new_array();
            for (const auto& item : v.items())
                if (plist_t child = toPlist(item)) plist_array_append_item(out, child);
            return out;
        }
        case Value::Type::Dictionary: {
            plist_t out = plist_new_dict();
            for (const auto& [key, item] : v.entries())
                if (plist_t child = toPlist(item)) plist_dict_set_item(out, key.c_str(), child);
            return out;
        }
        default: return nullptr;
    }
}

}  // namespace

Bundle Bundle::main() {
    {
        // The block ends the lock before the environment is read; the override is copied into the
        // new Bundle while the lock is held.
        std::lock_guard lock(bundleState().mutex);
        if (bundleState().explicitPath) return Bundle(*bundleState().explicitPath);
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ZARV_RESOURCES"); env && *env) return Bundle(fs::path(env));
    return Bundle(fs::path(ZARV_RESOURCE_DIR));
}

void Bundle::setResourcePath(const fs::path& path) {
    std::lock_guard lock(bundleState().mutex);
    if (path.empty()) bundleState().explicitPath.reset();
    else bundleState().explicitPath = path;
}

std::string Bundle::pathForResource(std::string_view name, std::string_view ext) const {
    // Accepts the extension with or without its dot: "Info" with ".plist" or "plist" both look for
    // Info.plist.
    if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    std::string relative(name);
    if (!ext.empty()) relative += "." + std::string(ext);
    auto path = Files::safeJoin(resourcePath_, relative);
    if (!path) return {};
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing. A folder of
    // that name is no match either.
    if (!fs::is_regular_file(*path, ec)) return {};
    return path->string();
}

Value Bundle::plist(std::string_view name) const {
    std::string path = pathForResource(name, "plist");
    if (path.empty()) return {};
    return readPlist(path);
}

// Nothing is cached: Info.plist is read and parsed again on every call, and so for each of the
// accessors below.
Value Bundle::infoValue(std::string_view key) const { return plist("Info").get(key); }

std::string Bundle::bundleName() const { return infoValue("CFBundleName").stringValue(); }
std::string Bundle::bundleIdentifier() const { return infoValue("CFBundleIdentifier").stringValue(); }
std::string Bundle::bundleVersion() const { return infoValue("CFBundleVersion").stringValue(); }
std::string Bundle::shortVersionString() const { return infoValue("CFBundleShortVersionString").stringValue(); }

Value Bundle::readPlist(const fs::path& path, std::string* error) {
    auto bytes = Files::readFile(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path.string();
        return {};
    }
    return parsePlist(*bytes, error);
}

Value Bundle::parsePlist(std::string_view bytes, std::string* error) {
    // libplist takes a 32-bit length, so a larger size would be cut short by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        if (error) *error = "not a property list";
        return {};
    }
    // The bundle's property lists are XML. The binary reader of the library aborts the process on
    // some damaged files (a key holding a NUL byte), so binary ones are refused before it sees them.
    if (bytes.starts_with("bplist")) {
        if (error) *error = "a binary property list (only XML ones are read)";
        return {};
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    PlistPtr root(raw);
    if (!root) {
        if (error) *error = "not a property list";
        return {};
    }
    return fromPlist(root.get(), 0);
}

bool Bundle::writePlist(const fs::path& path, const Value& value, std::string* error) {
    // Null when value itself is nil or null, since there is then no root to write.
    PlistPtr root(toPlist(value));
    if (!root) {
        if (error) *error = "nothing to write";
        return false;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    if (!xml) {
        if (error) *error = "cannot encode the property list";
        return false;
    }
    // The text is copied so that the library's buffer can be released before the file is written,
    // whatever the write returns.
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return Files::writeFileAtomically(path, text, 0644, error);
}

}  // namespace fnd
