#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileBody.h"
#include "Reply.h"
#include "Request.h"
#include "ServerClock.h"
#include "ServerLimits.h"
#include "state/ServerState.h"
#include "services/VendorCredential.h"
#include "state/SignInLimits.h"

namespace demo {

class ConnectionLoop;
class Ledger;
class ServerState;
class UploadService;

// The server the app talks to in `make run` and in tests. It owns the JSON API listener:
// GET and POST (and other methods) on any path are recorded and answered by the test's script
// for that path, else by the state (ServerState: what the app changed, when the data folder holds
// a seed), else by the data folder's file for it (data/topic/info.json for "topic/info.json");
// a path with no file answers HTTP 404. The data files' times are moved to the run's. A data file
// asked for with the query parameter drip=N goes out at about N bytes a second (a slow network,
// for tests and the tour). A GET with a Range header for one range of bytes of a 200 answer gets
// that part (206; 416 past the end), and its connection stays open for the next request; every
// other answer closes its connection. Such an answer, whole or a part, names its body's version (an
// ETag of its bytes) unless the reply names an ETag or Last-Modified of its own. Connections are
// served by one ConnectionLoop under Options::limits, by Options::loopClock: a connection waits
// for its request without holding an answering thread, and a request's body is held to its
// path's cap (ServerLimits::api).
//
// The state acts for a user only on that user's session token (see README, "Who asks").
//
// Tests start it in-process on a free port of 127.0.0.1, script answers, and read what the app
// sent. Everything here is thread-safe: the listener answers on its own threads.
class DemoServer {
public:
    // A text message sent to a phone (the sign-in codes).
    struct TextMessage {
        std::string mobile;
        std::string text;
    };
    struct Options {
        std::filesystem::path dataDir;  // may be empty: then only scripted paths answer
        // The media drawn at build time that complete the data folder (its videos and their
        // covers); empty with the demo data folder: defaultMediaDir().
        std::filesystem::path mediaDir{};
        std::string host = "127.0.0.1";
        int port = 0;  // 0: a free port
        // Where the state outlives the run (the folder of its database); empty: each server
        // starts from the seed.
        std::filesystem::path stateDir{};
        // The run's clock (the wall clock unless given): the state's times and the data's.
        std::function<std::chrono::system_clock::time_point()> clock{};
        // Answers to the publishing calls go out this much later (the post is kept at once).
        std::chrono::milliseconds publishDelay{0};
        // The user the demo data's own account (its cart, orders, posts, ...) belongs to; 0: the
        // data's (200852, who signs in with a phone in the tour).
        int64_t account = 0;
        // The file of a medium uploaded in the run (the upload service's), by media id: `media/MID`
        // sends it from disk as its client takes it.
        std::function<std::optional<FileBody>(int64_t mid)> mediaSource{};
        // Hands a private message to the chat server for its receiver.
        // false when it cannot take it now (the message then waits to be fetched).
        std::function<bool(int64_t touid, const std::string& body)> chatPush{};
        // What a connection must send, and by when, to be served, and how many are kept (each
        // port's connection budget, when 0, from the process's file limit).
        ServerLimits limits{};
        // The clock the connections' deadlines and the answers' pacing are read by; null: the
        // steady clock (a test sets a TestClock and moves it).
        std::shared_ptr<ServerClock> loopClock{};
        // A loop to serve the API's port on, shared with the upload service's, which its owner
        // starts after start() and stops after stop() (limits and clock are then the loop's);
        // null: a loop of the server's own.
        ConnectionLoop* loop = nullptr;
        // The keys the vendors (WeChat, QQ, Weibo) sign their sign-in credentials with, which the
        // vendors' stand-ins sign with too; empty: keys made for this server (vendorKeys()). A
        // sign-in signed with any other key is refused.
        svc::VendorKeys vendorKeys{};
        // Where the chat server learns the sessions (ServerState::Options::sessionsFile).
        std::filesystem::path sessionsFile{};
        // How often a phone is texted a sign-in code and how many wrong codes it is tried with (a
        // test that signs in more often than a person does sets its own).
        SignInLimits signInLimits{};
        // The most work a request's statements do in the state (ServerState::Options).
        int64_t statementSteps = ServerState::kStatementSteps;
        // The most the state holds (0: StateDatabase's own, for a file or memory).
        int64_t stateBytes = 0;
        // Told of every text message the server sends (after it is kept in textMessages()).
        std::function<void(const TextMessage&)> onTextMessage{};
    };
    using Handler = std::function<Reply(const Request&)>;

    DemoServer();
    explicit DemoServer(Options options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // The demo data kept with the sources (tools/demo-server/data).
    static std::filesystem::path defaultDataDir();
    // The demo data's videos and covers, drawn by the build (build/demo-media).
    static std::filesystem::path defaultMediaDir();

    // Binds and starts answering on the server's threads; throws std::runtime_error when the
    // address cannot be bound or the state cannot be opened.
    void start();
    // Stops answering: drops open connections, cuts short scripted delays, joins the threads.
    void stop();
    bool isRunning() const;

    const std::string& host() const;
    int port() const;  // the bound port once started
    std::string baseUrl() const;  // "http://127.0.0.1:PORT/"
    std::string urlFor(std::string_view path) const;  // baseUrl() + path
    const std::filesystem::path& dataDir() const;
    // The keys the server checks the vendors' sign-ins with (the options' or its own), for the
    // vendors' stand-ins of a test or the simulator. A secret: never logged.
    const svc::VendorKeys& vendorKeys() const;

    // Scripting, per request path ("topic/info.json"; a leading '/' or trailing '?' is ignored).
    // A one-shot reply answers the next request and is used up; queued ones answer in order.
    void replyOnce(std::string_view path, Reply reply);
    // A sticky reply answers every request until cleared.
    void reply(std::string_view path, Reply reply);
    // A handler decides per request; it runs on a server thread and must not touch app state.
    void onRequest(std::string_view path, Handler handler);
    void clearReplies(std::string_view path);
    void clearReplies();

    // The state, made by the first start() when the data folder holds a seed; else null.
    ServerState* state() const;
    // The state knows token as a session of uid, as a sign-in gives one out (for a test that
    // stores a user in the app without signing in through the app's pages). Kept until the state
    // is made when the server has not started yet; nothing without a state.
    void addSession(const std::string& token, int64_t uid);
    // The user signed in by the live session token names (as the state's `token` header takes it;
    // without a state, a session addSession gave); nothing for a token of no live session, or the
    // visitor's, which every device shares without signing in.
    std::optional<int64_t> signedInUser(const std::string& token) const;

    // Serves the upload service's media with the state: the service answers the all-in-one check
    // ("apiv2/allinone.json") and says who was given a media id (its uploader alone reads
    // "media/<mid>" until a record names it) and a picture's first bytes (its size); the service
    // is told who a session token is, which media the state names and who has published. Each
    // must stay until the other has stopped.
    void attach(UploadService& uploads);

    // The public half of the merchant key whose private half "ali/info.json" hands out (made on
    // first use, once per server).
    std::string alipayPublicKeyPem() const;
    // The Base64 body of that private half, as "ali/info.json" hands it out (for tests that look
    // for it where it must not be).
    std::string alipayPrivateKeyBody() const;

    // Holds the answers to path (only to the requests `which` picks, when given): its requests
    // are recorded and their answers chosen as they arrive, but sent only once release(path) is
    // called, so a test sees the app waiting for as long as it likes. stop() drops held requests
    // without an answer. `which` runs on a server thread.
    void hold(std::string_view path, std::function<bool(const Request&)> which = {});
    // Ends the hold: every request waiting on it is answered (in no set order), later ones at once.
    // It also lets the bodies paused on the path go on (Reply::pausedAfter).
    void release(std::string_view path);
    // Requests for path that arrived during a hold and wait for its release.
    size_t heldCount(std::string_view path) const;

    // The text messages sent, in order (the last 5,000 to 10,000 of them): what a phone would show
    // (the server's log names them).
    std::vector<TextMessage> textMessages() const;

    // The requests received, in order (also those refused or answered 404): the latest, each field
    // cut short, unless Options::limits.requestLog keeps them whole (RequestLogLimits::full(), as a
    // test that reads what they carried asks). requestCount() counts every one.
    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(std::string_view path) const;
    std::optional<Request> lastRequest(std::string_view path) const;
    size_t requestCount() const;
    size_t requestCount(std::string_view path) const;
    void clearRequests();
    // Blocks the calling thread (for callers without a run loop to pump).
    bool waitForRequests(size_t n, std::chrono::milliseconds timeout) const;

    // The ledger of what its loop holds for the clients (null before start()): a test reads it back
    // to zero once the clients are gone.
    std::shared_ptr<Ledger> ledger() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace demo
