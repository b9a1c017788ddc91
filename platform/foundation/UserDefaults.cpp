/*
 * Keeps key-value settings in memory and in one JSON file per suite. standard() and suite() go
 * through a registry that hands every caller of a suite the same instance. Getters read the store
 * under mutex_ and convert between kinds where that makes sense; setters change it and rewrite the
 * whole file before returning. When a write fails, the new value stays in memory and dirty_
 * remembers it, so that synchronize() or the next change tries again.
 */
#include "foundation/UserDefaults.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"

namespace fnd {

namespace fs = std::filesystem;

namespace {

struct Instances {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UserDefaults>> bySuite;  // "" is standard()
};

Instances& instances() {
    // Allocated once and not deleted, so the registry can still be used while other static objects
    // are being destroyed.
    static Instances* i = [] {
        auto* created = new Instances;
        ProcessState::addResetHook([created] {
            // Declared before the lock and so destroyed after it is released: the instances go
            // without the registry mutex held. Whoever still holds a shared_ptr keeps the old
            // instance, and the next request builds a new one from the file.
            std::map<std::string, std::shared_ptr<UserDefaults>> dropped;
            std::lock_guard lock(created->mutex);
            dropped.swap(created->bySuite);
        });
        return created;
    }();
    return *i;
}

// Suite names come from code ("group.com.zarv.app"); anything but letters, digits, '.', '-'
// and '_' becomes '_' so that the name can never leave the preferences folder.
std::string fileNameFor(const std::string& suite) {
    if (suite.empty()) return "zarv.standard.json";
    std::string safe;
    for (char c : suite) {
        // The cast matters: isalnum is undefined for negative char values. "a/b" gives
        // "zarv.suite.a_b.json".
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        safe.push_back(ok ? c : '_');
    }
    return "zarv.suite." + safe + ".json";
}

std::shared_ptr<UserDefaults> instanceFor(const std::string& suite) {
    auto& reg = instances();
    // Held while the instance is built and its file read. Two instances for one suite would
    // overwrite each other's changes, as each saves its whole store.
    std::lock_guard lock(reg.mutex);
    auto& slot = reg.bySuite[suite];
    if (!slot) slot = std::make_shared<UserDefaults>(suite, Sandbox::preferences() / fileNameFor(suite));
    return slot;
}

// Booleans read as "1" or "0"; what is no number gives an empty text.
std::string numberText(const Value& v) {
    if (v.isBool()) return v.boolValue() ? "1" : "0";
    if (v.isInt()) return std::to_string(v.intValue());
    if (v.isDouble()) {
        std::string text = Value(v.doubleValue()).toJSON();
        return text;
    }
    return {};
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard() { return instanceFor(""); }

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) { return instanceFor(name); }

UserDefaults::UserDefaults(std::string suiteName, fs::path path)
    : suiteName_(std::move(suiteName)), path_(std::move(path)), store_(Value::dictionary()) {
    // No lock is needed, as no other thread can know the object yet.
    load();
}

void UserDefaults::load() {
    auto content = Files::readFile(path_);
    if (!content) return;  // no file yet: an empty store
    std::string error;
    Value parsed = Value::fromJSON(*content, &error);
    if (parsed.isDictionary()) {
        store_ = parsed;
        return;
    }
    // Keep the unreadable file for inspection and start empty.
    std::string moveError;
    // Moved away so that the next save does not overwrite it. Valid JSON of another kind, such as
    // [1,2], ends here too, with no parse error to log.
    auto aside = Files::moveAside(path_, &moveError);
    Log::error("user defaults: " + path_.string() + " is not a JSON dictionary" +
               (error.empty() ? std::string() : " (" + error + ")") +
               (aside ? "; moved to " + aside->string() : "; cannot move it aside: " + moveError));
}

// Takes no lock itself: the caller must hold mutex_. Mode 0600 lets only the file's owner read and
// write it.
bool UserDefaults::save() {
    std::string error;
    Files::ensureDirectory(path_.parent_path());
    if (!Files::writeFileAtomically(path_, store_.toJSON(true), 0600, &error)) {
        dirty_ = true;
        Log::error("user defaults: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // Copied while the lock is held, so the caller's value shares nothing with the store that
    // another thread may change.
    return store_.get(key).deepCopy();
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value& v = store_.get(key);
    if (v.isString()) return v.stringValue();
    return numberText(v);
}

int64_t UserDefaults::integerForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value& v = store_.get(key);
    // A double out of range reads as the nearest integer (as Value::intValue() gives it).
    if (v.isNumber()) return v.intValue();
    // Reads the leading number and ignores the rest: "12abc" gives 12, "3.7" gives 3, "abc" gives
    // 0.
    if (v.isString()) return std::strtoll(v.stringValue().c_str(), nullptr, 10);
    return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value& v = store_.get(key);
    if (v.isNumber()) return v.doubleValue();
    if (v.isString()) return std::strtod(v.stringValue().c_str(), nullptr);
    return 0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value& v = store_.get(key);
    // Compared as a double, so 0.5 counts as true instead of being cut to 0.
    if (v.isNumber()) return v.doubleValue() != 0;
    if (!v.isString()) return false;
    const std::string& s = v.stringValue();
    if (s.empty()) return false;
    // Only the first letter counts: "YES" and "true" are true. Other texts go by their leading
    // number, so "1" is true, while "no" and "0" are false.
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    if (c == 'y' || c == 't') return true;
    return std::strtod(s.c_str(), nullptr) != 0;
}

Value UserDefaults::arrayForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value& v = store_.get(key);
    // No conversion here: a value of another kind reads as nil, like a missing key.
    return v.isArray() ? v.deepCopy() : Value();
}

Value UserDefaults::dictionaryForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value& v = store_.get(key);
    return v.isDictionary() ? v.deepCopy() : Value();
}

Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return store_.deepCopy();
}

void UserDefaults::setObject(const Value& value, std::string_view key) {
    if (value.isNil()) {
        // Called before the lock is taken, because removeObjectForKey() locks mutex_ itself.
        removeObjectForKey(key);
        return;
    }
    // The copy keeps later changes to the caller's value out of the store, and making it before
    // locking keeps the lock short.
    Value copy = value.deepCopy();
    std::lock_guard lock(mutex_);
    store_.set(std::string(key), copy);
    save();
}

// The cast picks Value's long long constructor also where int64_t is a plain long.
void UserDefaults::setInteger(int64_t value, std::string_view key) { setObject(Value(static_cast<long long>(value)), key); }

void UserDefaults::setBool(bool value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::setDouble(double value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Nothing to remove means no rewrite of the file.
    if (!store_.contains(key)) return;
    store_.erase(key);
    save();
}

// Setters save at once, so this only retries a failed write; with nothing pending it answers true
// without touching the disk.
bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return dirty_ ? save() : true;
}

}  // namespace fnd
