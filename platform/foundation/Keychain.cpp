/*
 * Keeps items in one JSON file and loads that file afresh for each find, add, update or remove.
 * Each of these takes the mutex, answers an injected failure if one is set, opens the store, looks
 * up the item and, for a change, saves the whole dictionary back. Nothing is cached between calls,
 * so a change of folder takes effect on the next one. Item bytes are held as base64 because JSON
 * strings cannot carry arbitrary bytes.
 */
#include "foundation/Keychain.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/ProcessState.h"
#include "foundation/Value.h"

namespace fnd {

namespace fs = std::filesystem;

namespace {

// The file is a JSON dictionary: service -> account -> base64 of the item's bytes.
constexpr const char* kFileName = "keychain.json";

// State shared by the whole process. The mutex guards both fields and also spans each load, change
// and save, so two threads cannot overwrite each other's items.
struct KeychainState {
    std::mutex mutex;
    std::optional<fs::path> explicitDir;
    std::optional<int32_t> failure;
};

// The state is created on first use and left undestroyed, so the reset hook's pointer stays valid.
// A process reset clears the injected failure but keeps the chosen folder.
KeychainState& keychainState() {
    static KeychainState* s = [] {
        auto* created = new KeychainState;
        ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->failure.reset();
        });
        return created;
    }();
    return *s;
}

// Call with the mutex held: it is not recursive, so code inside a keychain call uses this instead
// of directory(), which locks. An environment variable set to an empty string counts as unset.
fs::path directoryLocked() {
    if (keychainState().explicitDir) return *keychainState().explicitDir;
    if (const char* env = std::getenv("ZARV_KEYCHAIN_DIR"); env && *env) return fs::path(env);
    const char* home = std::getenv("HOME");
    fs::path base = (home && *home) ? fs::path(home) : fs::temp_directory_path();
    return base / ".local/share/zarv/keychain";
}

std::string encode(std::string_view bytes) {
    // Four characters for each started group of three bytes: 5 bytes give 4 * ((5 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a NUL after them, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(3 * (text.size() / 4), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // Five bytes are stored as 8 characters ending in one '=': the call reports 6, and the first
    // test below brings that to 5. Two '=' take off two.
    size_t len = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (!text.empty() && text.back() == '=') --len;
    if (text.size() > 1 && text[text.size() - 2] == '=') --len;
    out.resize(len);
    return out;
}

// The store, opened with the mutex held: the folder made private, the file read.
struct Store {
    fs::path dir;
    fs::path file;
    Value items;
};

std::optional<Store> open() {
    Store s;
    s.dir = directoryLocked();
    s.file = s.dir / kFileName;
    std::error_code ec;
    fs::create_directories(s.dir, ec);
    if (!fs::is_directory(s.dir, ec) || ::chmod(s.dir.c_str(), 0700) != 0) {
        Log::error("keychain: cannot use the folder " + s.dir.string());
        return std::nullopt;
    }
    auto content = Files::readFile(s.file);
    if (!content) {
        // A file that exists but cannot be read stops the call; going on with an empty dictionary
        // would let the next save replace it. A missing file is simply an empty keychain.
        if (fs::exists(s.file, ec)) {
            Log::error("keychain: cannot read " + s.file.string());
            return std::nullopt;
        }
        s.items = Value::dictionary();
        return s;
    }
    s.items = Value::fromJSON(*content);
    if (s.items.isDictionary()) return s;
    std::string moveError;
    auto aside = Files::moveAside(s.file, &moveError);
    if (!aside) {
        Log::error("keychain: " + s.file.string() + " is unreadable and cannot be moved aside: " + moveError);
        return std::nullopt;
    }
    Log::error("keychain: " + s.file.string() + " is unreadable; moved to " + aside->string());
    s.items = Value::dictionary();
    return s;
}

int32_t save(const Store& s) {
    std::string error;
    if (!Files::writeFileAtomically(s.file, s.items.toJSON(), 0600, &error)) {
        Log::error("keychain: " + error);
        return errSecNotAvailable;
    }
    return errSecSuccess;
}

}  // namespace

int32_t Keychain::find(std::string_view service, std::string_view account, std::string* data) {
    std::lock_guard lock(keychainState().mutex);
    if (keychainState().failure) return *keychainState().failure;
    auto store = open();
    if (!store) return errSecNotAvailable;
    const Value& item = store->items.get(service).get(account);
    // An item that is not a string, or that fails to decode below, is reported like a missing one,
    // and data stays untouched.
    if (!item.isString()) return errSecItemNotFound;
    auto bytes = decode(item.stringValue());
    if (!bytes) return errSecItemNotFound;
    if (data) *data = std::move(*bytes);
    return errSecSuccess;
}

int32_t Keychain::add(std::string_view service, std::string_view account, std::string_view data) {
    std::lock_guard lock(keychainState().mutex);
    if (keychainState().failure) return *keychainState().failure;
    auto store = open();
    if (!store) return errSecNotAvailable;
    Value accounts = store->items.get(service);
    if (accounts.contains(account)) return errSecDuplicateItem;
    if (!accounts.isDictionary()) {
        accounts = Value::dictionary();
        store->items.set(std::string(service), accounts);
    }
    accounts.set(std::string(account), encode(data));
    return save(*store);
}

int32_t Keychain::update(std::string_view service, std::string_view account, std::string_view data) {
    std::lock_guard lock(keychainState().mutex);
    if (keychainState().failure) return *keychainState().failure;
    auto store = open();
    if (!store) return errSecNotAvailable;
    const Value& accounts = store->items.get(service);
    if (!accounts.contains(account)) return errSecItemNotFound;
    accounts.set(std::string(account), encode(data));
    return save(*store);
}

int32_t Keychain::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(keychainState().mutex);
    if (keychainState().failure) return *keychainState().failure;
    auto store = open();
    if (!store) return errSecNotAvailable;
    const Value& accounts = store->items.get(service);
    if (!accounts.contains(account)) return errSecItemNotFound;
    accounts.erase(account);
    // Drops the service together with its last account, so the removal leaves no empty dictionary
    // in the file.
    if (accounts.entries().empty()) store->items.erase(service);
    return save(*store);
}

void Keychain::setDirectory(const fs::path& path) {
    std::lock_guard lock(keychainState().mutex);
    // Made absolute now, so a later change of the working directory does not move the keychain.
    keychainState().explicitDir = fs::absolute(path);
}

fs::path Keychain::directory() {
    std::lock_guard lock(keychainState().mutex);
    return directoryLocked();
}

fs::path Keychain::filePath() { return directory() / kFileName; }

void Keychain::setFailureForTesting(std::optional<int32_t> status) {
    std::lock_guard lock(keychainState().mutex);
    keychainState().failure = status;
}

}  // namespace fnd
