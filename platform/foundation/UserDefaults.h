#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace fnd {

// Key-value preferences kept as a JSON file under the sandbox's Library/Preferences:
// "zarv.standard.json" for standard(), "zarv.suite.<name>.json" for a named suite (the widget's
// app group). Every change is written to disk at once, atomically, so nothing set is lost when
// the app stops. Values go in and come out as deep copies: a caller that changes its dictionary
// later changes neither the store nor another reader's copy. A file that cannot be read as a
// JSON dictionary is renamed to "<file>.corrupt-<n>" (kept, never deleted) and the store starts
// empty. Thread-safe.
class UserDefaults {
public:
    static std::shared_ptr<UserDefaults> standard();
    static std::shared_ptr<UserDefaults> suite(const std::string& name);

    const std::string& suiteName() const { return suiteName_; }  // empty for standard()
    const std::filesystem::path& filePath() const { return path_; }

    // Nil when the key is absent.
    Value objectForKey(std::string_view key) const;
    // A string as it is, a number in decimal; "" otherwise.
    std::string stringForKey(std::string_view key) const;
    // Numbers (bools as 0/1; doubles cut to integers, out of range to the nearest end) and
    // strings that start with a number (saturated likewise); 0 otherwise.
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // Non-zero numbers, and strings "YES"/"true"/"y"/"t" (any case) or a non-zero number.
    bool boolForKey(std::string_view key) const;
    // The array or dictionary stored under key; nil for other kinds.
    Value arrayForKey(std::string_view key) const;
    Value dictionaryForKey(std::string_view key) const;
    // A deep copy of everything stored.
    Value dictionaryRepresentation() const;

    // Nil removes the key.
    void setObject(const Value& value, std::string_view key);
    void setInteger(int64_t value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void removeObjectForKey(std::string_view key);
    // Writes the store if an earlier write failed; true when the file is up to date.
    bool synchronize();

    UserDefaults(std::string suiteName, std::filesystem::path path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    void load();
    bool save();  // with mutex_ held

    std::string suiteName_;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    Value store_;
    bool dirty_ = false;
};

}  // namespace fnd
