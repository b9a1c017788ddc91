#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Status codes of keychain calls, with the platform's values.
inline constexpr int32_t errSecSuccess = 0;
inline constexpr int32_t errSecItemNotFound = -25300;
inline constexpr int32_t errSecDuplicateItem = -25299;
inline constexpr int32_t errSecNotAvailable = -25291;

// Generic-password items keyed by (service, account) holding bytes. They live in one file
// (mode 0600) in a private folder (mode 0700) outside the app's sandbox, so they outlive a
// removed and reinstalled app: setDirectory(), else the environment variable ZARV_KEYCHAIN_DIR,
// else ~/.local/share/zarv/keychain. Every change is written atomically. An unreadable file is
// moved aside as "<file>.corrupt-<n>" and the keychain starts empty. Thread-safe.
class Keychain {
public:
    // errSecSuccess with the item's bytes in data, or errSecItemNotFound.
    static int32_t find(std::string_view service, std::string_view account, std::string* data);
    // errSecDuplicateItem when the item exists already.
    static int32_t add(std::string_view service, std::string_view account, std::string_view data);
    // errSecItemNotFound when there is no such item.
    static int32_t update(std::string_view service, std::string_view account, std::string_view data);
    static int32_t remove(std::string_view service, std::string_view account);

    static void setDirectory(const std::filesystem::path& path);
    static std::filesystem::path directory();
    static std::filesystem::path filePath();

    // Every call answers status until cleared (nullopt); cleared by ProcessState::reset().
    static void setFailureForTesting(std::optional<int32_t> status);
};

}  // namespace fnd
