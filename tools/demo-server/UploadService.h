#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Reply.h"
#include "FileBody.h"
#include "Request.h"
#include "ServerClock.h"
#include "ServerLimits.h"
#include "UploadStore.h"

namespace demo {

class ConnectionLoop;
class Ledger;

// The media upload service. The API server's "apiv2/allinone.json" (registered by attach()) tells
// the app, by a file's SHA-1, whether the file is stored already (status 1 and its mid) or where to
// send it: an upload id, the "host:port" of this service's own listener and the position to send
// from; a file above the largest it takes (ServerLimits::store) is refused there (413). On that
// listener the app writes one raw HTTP POST to "/quoxelupload/v2/upload.json" whose body is the
// file from the stated position (Content-Length states the whole file's length); "getupload.json"
// answers how many bytes are held, "uploadover.json" takes the end notice.
//
// Every call answers a signed-in user's live session alone: the request's `token` header must name
// one (as the API server's sessions do, Peers; the visitor's session, which every device shares
// without signing in, uploads nothing: no page lets a visitor publish), and a `uid` it names, if
// any, must be that session's user; else it is refused, the all-in-one check with the envelope 401
// "验证失败,请重新登录", the upload port with HTTP 401 from the request's head. An upload id is its
// user's: another user's requests for it are answered as for an unknown id.
//
// Received bytes are kept on disk by an UploadStore under the store folder (parts/<upid> while
// they arrive, files/<sha1> once whole); a file counts as whole only when its SHA-1 is the one it
// was announced with. Media ids are drawn at random. What a user counts, the whole files their
// uploads made and each of their uploads in progress in full, is capped
// (ServerLimits::store.bytesPerUser; newUserBytes while the account is new, Peers::standing, and a
// part of the store for all new accounts, divided fairly among their blocks), and so are what the
// accounts made from one block hold together (store.blockBytes) and the store as a whole, with a
// floor of free disk kept (store.storeBytes, store.freeDiskFloor). A file's SHA-1 proves nothing:
// the check answers a whole file only to whoever was given an id of it, anyone else uploads its
// bytes. The all-in-one check refuses a file that would pass a cap with the envelope 413 and why:
// "你的上传空间已用完" (the user's), "新注册的账号上传空间不能超过128MB" (a new account),
// "当前网络的上传空间已用完" (the accounts of the user's block), "服务器存储空间不足,请稍后再试"
// (the store's or the disk's), "上传中的文件过多,请稍后再试" (store.partsPerUser uploads in progress); an
// upload whose bytes would take the disk below its floor (something else filled it) is answered
// HTTP 413 and keeps what it sent, and its "getupload.json" gives that envelope until there is room
// again (the app fails the upload and shows the message; its next try goes on from the bytes held).
// A part that has taken no bytes for the store's idle time on Options::clock is dropped, and a
// whole file nothing names (Peers::mediaInUse) a day after its upload.
// File work (resuming a part, writing and hashing its bytes, finishing it: its SHA-1 checked, the
// file moved) is done on a thread of its own, never the loop's: an upload's bytes wait for it in a
// queue of ServerLimits::store.writeQueueBytes at most (uploadQueueBytes of one upload), past which
// the loop holds the connection unread (that time does not count against it) until the file thread
// has caught up; what waits is charged to the uploader's address in the loop's ledger. Tests add faults for the coming upload connections. Thread-safe.
//
// The listener is served by a ConnectionLoop, the API server's (Options::loop) or one of the
// service's own, as the API's port is (one reader, the loop's limits: Options::limits for a loop of
// its own, its `uploads` port and write queue; the same clock): a request head
// must be whole in time and within its cap; every body has a length the loop knows (a chunked one
// is answered 411), within its route's cap (the small calls' 64 KiB, an upload's largest file); a
// body must keep its pace, else the connection is closed without an answer (an upload keeps what
// arrived, and the app resumes from there). At the port's connection budget, the client holding
// most past its share gives way first, its uploads included; an upload stalled by a test's
// Fault::stall is never closed for another. Every answer closes its connection.
class UploadService {
public:
    struct Options {
        std::filesystem::path storeDir;  // required
        std::string host = "127.0.0.1";
        int port = 0;  // 0: a free port
        // What a connection must send, and by when (the `uploads` port's limits, when the service
        // runs a loop of its own: else the loop's), what the store keeps (`store`: a user's share,
        // the store's cap and its floor of free disk), and the clock the loop reads its deadlines by
        // (null: the steady clock).
        ServerLimits limits{};
        std::shared_ptr<ServerClock> loopClock{};
        // A loop to serve the port on, shared with the API server's, which its owner starts after
        // start() and stops before stop(); null: a loop of the service's own.
        ConnectionLoop* loop = nullptr;
        // The clock parts go idle by (the wall clock unless given).
        std::function<std::chrono::system_clock::time_point()> clock{};
        // The bytes free on the store's disk (null: asked of the system).
        std::function<int64_t()> freeDisk{};
    };

    // What the service does to an upload connection, once the file held reaches `atByte`
    // (a negative value, or one at or below the request's position: right after the request head).
    struct Fault {
        enum class Kind {
            Cut,     // close the connection without a byte of answer
            Answer,  // answer the HTTP status at once, then read and drop what still comes (for the linger)
            Stall,   // stop reading and never answer, until the client goes or the service stops
        };
        Kind kind = Kind::Cut;
        int64_t atByte = -1;
        int httpStatus = 500;

        static Fault cutAt(int64_t byte);
        static Fault answer(int httpStatus, int64_t atByte = -1);
        static Fault stall(int64_t atByte = -1);
    };

    explicit UploadService(Options options);
    ~UploadService();
    UploadService(const UploadService&) = delete;
    UploadService& operator=(const UploadService&) = delete;

    // Binds and starts the listener; throws std::runtime_error when it cannot.
    void start();
    // Stops: closes the listener and every connection, joins the listener's thread.
    void stop();
    bool isRunning() const;

    int port() const;
    // "host:port" of the listener, as the all-in-one reply names it.
    std::string hostPort() const;
    const std::filesystem::path& storeDir() const;

    // What the service asks of the API server: who a session token is signed in as (nothing: no
    // live session, or the visitor's), whether a media id is in use (a post, an avatar, a message,
    // a campaign entry or an after-sales request names it: its file stays), and a user's standing
    // (established: their share of the store is the full one; the block their account was made
    // from). Without them no one is signed in, every file is in use and every user is established.
    // The server must outlive the service's running (stop() first).
    struct Peers {
        std::function<std::optional<int64_t>(const std::string& token)> signedInUser;
        std::function<bool(int64_t mid)> mediaInUse;
        std::function<UploadStore::Standing(int64_t uid)> standing;
    };
    void attach(Peers peers);

    // The service as the API server reads it: its all-in-one check and who was given a media id
    // (0: a file stored as if uploaded before; nothing: no whole file has the id). They answer
    // nothing (503 for the check) once the service is gone.
    struct Media {
        std::function<Reply(const Request&)> allInOne;
        std::function<std::optional<int64_t>(int64_t mid)> uploader;
    };
    Media media() const;

    // Stores a whole file as if uploaded before; returns its media id.
    int64_t storeFile(std::string_view bytes);
    // The content of a whole file by its media id.
    std::optional<std::string> fileForMid(int64_t mid) const;
    // The whole file of a media id as it is on disk, to be sent from there (DemoServer's
    // Options::mediaSource).
    std::optional<FileBody> mediaFile(int64_t mid) const;
    // The content of a whole file by SHA-1 (40 lower-case hex digits).
    std::optional<std::string> storedFile(std::string_view sha1) const;
    bool hasFile(std::string_view sha1) const;
    // Bytes held for an upload id (its length once the file is whole); -1 for an unknown id.
    int64_t bytesHeld(int64_t upid) const;
    // The upload id last given out for a SHA-1; 0 when none.
    int64_t upidFor(std::string_view sha1) const;
    // The bytes uid holds: the whole files their uploads made and their uploads in progress.
    int64_t bytesHeldBy(int64_t uid) const;
    // The bytes the store holds: every whole file and upload in progress.
    int64_t bytesStored() const;
    // Bytes of parts hashed again by resumes, in all.
    int64_t rehashedBytes() const;
    // Removes the whole files nothing has named for a day after their upload (as the next
    // all-in-one check does, at most once a minute); how many.
    size_t removeUnusedFiles();

    // Faults for the coming upload connections: a queued one is used up by the next connection,
    // a standing one applies to every connection while the queue is empty.
    void faultOnce(Fault fault);
    void faultAlways(Fault fault);
    void clearFaults();
    // The next "getupload.json" answers this byte count instead of the bytes held.
    void claimBytesOnce(int64_t byte);

    // Every request the listener received (those refused from their head too): its head exactly
    // as sent, the body bytes read on its connection (the first MiB kept: RequestLog) and the
    // answer.
    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(std::string_view path) const;  // "quoxelupload/v2/upload.json"
    size_t requestCount() const;
    size_t requestCount(std::string_view path) const;
    void clearRequests();
    // The ledger of what its loop holds for the clients (null before start()).
    std::shared_ptr<Ledger> ledger() const;

    static constexpr const char* kUploadPath = "quoxelupload/v2/upload.json";
    static constexpr const char* kGetUploadPath = "quoxelupload/v2/getupload.json";
    static constexpr const char* kUploadOverPath = "quoxelupload/v2/uploadover.json";
    static constexpr const char* kAllInOnePath = "apiv2/allinone.json";

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace demo
