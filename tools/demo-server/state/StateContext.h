#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "FileBody.h"
#include "Reply.h"
#include "Request.h"
#include "SignInLimits.h"
#include "StateDatabase.h"
#include "services/VendorCredential.h"

namespace demo {

// What the areas of the state share: the database, the run's clock and the data folder's answers.
struct StateContext {
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The data folder's answer to a request (its variant file first), with the server's address
    // and the run's times in it; nothing when no file answers.
    using FileAnswer = std::function<std::optional<std::string>(const Request&)>;
    // Hands a private message to the chat server for its receiver; false when it cannot take it now.
    using ChatPush = std::function<bool(int64_t touid, const std::string& body)>;

    StateDatabase& db;
    Clock clock;
    FileAnswer files;
    std::chrono::milliseconds publishDelay{0};
    ChatPush chatPush;
    // The file of an uploaded medium by its id (pictures and videos of posts), when known.
    std::function<std::optional<FileBody>(int64_t mid)> mediaFile;
    // Who was given an uploaded media id (0: a file no user uploaded), when it names a file; null:
    // every file is anyone's (MediaUses).
    std::function<std::optional<int64_t>(int64_t mid)> mediaUploader;
    // Sends a text message to a phone number (the carrier's part: the sign-in codes go this way).
    std::function<void(const std::string& mobile, const std::string& text)> sendText;
    // Told once a session began or ended has been committed.
    std::function<void()> sessionsChanged;
    // The keys the vendors sign their sign-in credentials with.
    svc::VendorKeys vendorKeys;
    // How often a phone is texted a sign-in code and how many wrong codes it is tried with.
    SignInLimits signInLimits;

    int64_t nowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock().time_since_epoch()).count();
    }
};

}  // namespace demo
