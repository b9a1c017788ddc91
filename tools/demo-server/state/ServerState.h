#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccountStanding.h"
#include "FileBody.h"
#include "Reply.h"
#include "Request.h"
#include "SignInLimits.h"
#include "services/VendorCredential.h"

namespace demo {

class TimeShift;

// What the demo server remembers of what the app does: users, posts with their replies, likes,
// favourites and hooked items, follows, the cart, addresses, orders, reviews, after-sales
// requests and private messages, in SQLite, seeded from the data folder's seed/ when the database
// is new. Operations that change state answer from it, and the reads that show that state answer
// from it too (most by putting the state into the data file's answer); everything else stays the
// data folder's.
//
// With a state folder the database is the file state.sqlite in it and outlives the run; without
// one, each server starts from the seed. Thread-safe.
class ServerState {
public:
    // The most steps of SQLite's virtual machine a request's statements take together by default:
    // some hundred times what the app's largest page takes, some tens of milliseconds.
    static constexpr int64_t kStatementSteps = 10'000'000;

    struct Options {
        std::filesystem::path dataDir;   // must hold seed/meta.json
        std::filesystem::path stateDir;  // empty: in memory
        std::function<std::chrono::system_clock::time_point()> clock;
        std::chrono::milliseconds publishDelay{0};
        // The user who owns the seed's own account (0: the seed's, 王小曼 200852).
        int64_t account = 0;
        // Where media uploaded in a run are (the upload service's store), for the pictures and
        // videos of posts and profiles: their files, sent from disk.
        std::function<std::optional<FileBody>(int64_t mid)> mediaSource;
        // Who was given an uploaded media id (0: a file no user uploaded), when it names a file;
        // null: every file is anyone's.
        std::function<std::optional<int64_t>(int64_t mid)> mediaUploader;
        // Where private messages go for their receivers (the chat server); without it they wait
        // to be fetched.
        // (false when it cannot take a message now: it waits to be fetched).
        std::function<bool(int64_t touid, const std::string& body)> chatPush;
        // Sends a text message to a phone number (the sign-in codes); without it none is sent.
        std::function<void(const std::string& mobile, const std::string& text)> sendText;
        // The keys the vendors sign their sign-in credentials with (empty: every one is refused).
        svc::VendorKeys vendorKeys;
        // Where the chat server reads who may sign in to it: every session, a line "UID TOKEN"
        // each, written anew (under a temporary name, renamed) whenever a session begins or ends
        // (one gone 30 days without a request ends with a request after that: the server looks
        // for them once a minute); empty: nowhere.
        std::filesystem::path sessionsFile;
        // How often a phone is texted a sign-in code and how many wrong codes it is tried with (a
        // test that signs in more often than a person does sets its own).
        SignInLimits signInLimits;
        // The most work a request's statements do together (StateDatabase::setStatementBudget):
        // past it they stop and the request is answered 503 "服务器繁忙，请稍后再试"; 0: no bound.
        int64_t statementSteps = kStatementSteps;
        // The most the state holds (0: StateDatabase's for a file or memory).
        int64_t stateBytes = 0;
    };
    // The data folder's answer to a request, with the server's address and the run's times in it.
    using FileAnswer = std::function<std::optional<std::string>(const Request&)>;

    static bool hasSeed(const std::filesystem::path& dataDir);

    // Throws std::runtime_error when the database cannot be opened or the seed does not read.
    ServerState(Options options, FileAnswer files, std::function<std::string()> baseUrl);
    ~ServerState();
    ServerState(const ServerState&) = delete;
    ServerState& operator=(const ServerState&) = delete;

    // The state's answer for the request, when its path is one of the state's. A reply of kind
    // FromData leaves the answer to the data folder.
    std::optional<Reply> answer(const Request& request);
    // How the data files' times move to this run.
    const TimeShift& timeShift() const;
    // The server knows token as a session of uid, as a sign-in gives one out (a token it named
    // another user by now names uid). Nothing for an empty token or a uid below 1.
    void addSession(const std::string& token, int64_t uid);
    // The owner of the live session token names (this use keeps it alive, as a request's does);
    // nothing for an empty token, one the server never gave, one whose session ended, or the
    // visitor's session (the seed's visitor, whom every device is before anyone signs in).
    std::optional<int64_t> signedInUser(const std::string& token);
    // Whether a record names the uploaded media id (MediaUses): its file then stays, and anyone
    // reads it.
    bool mediaInUse(int64_t mid);
    // What the user's account is trusted with (AccountStanding), by the state's clock.
    AccountStanding standing(int64_t uid);
    // What the state holds now, and the most it holds (StateDatabase), in bytes.
    std::pair<int64_t, int64_t> size();
    // Every path the state answers or guards (folders end in '/'), for tests that go through all.
    std::vector<std::string> paths() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace demo
