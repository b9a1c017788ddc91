#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

// What one port of the demo server takes of a request, and how many connections it keeps.
struct PortLimits {
    // The most bytes a request head may hold, its blank line and the blank lines before its
    // request line included; past it the connection is closed without an answer (answered 414 when
    // its request line has not ended there).
    size_t headCap = 64 * 1024;
    // The most bytes a request's body may hold, by the path of its target (no leading '/', no
    // query): bodyCaps, else defaultBodyCap. A chunked body's framing counts.
    size_t defaultBodyCap = 8 * 1024;
    std::vector<std::pair<std::string, size_t>> bodyCaps{};
    // Whether a body may come chunked (else a POST, PUT or PATCH so sent is answered 411).
    bool takesChunked = true;
    // The most connections open at once; 0: its share of the process's file limit (resolved()).
    size_t connections = 0;

    size_t bodyCap(std::string_view path) const;
};

// What the upload service keeps of its users' files.
struct StoreLimits {
    // The largest file it takes, 120 s at 35 Mbit/s: well above the app's largest media, a video of
    // 120 s at most exported square at its own height with H.264 at CRF 23 (720 x 720 from the
    // camera, up to 2160 x 2160 from a 4K video of the library).
    int64_t maxFileBytes = int64_t{512} << 20;
    // The bytes one user's files may hold, its whole files and its uploads in progress together,
    // twice the largest file: two of the largest videos sent side by side (a post's and a chat's),
    // or one and the pictures of posts waiting in the send queue. A whole file counts against the
    // user whose upload made it.
    int64_t bytesPerUser = int64_t{1} << 30;
    // The bytes one account may hold until it is established (AccountStanding: a month old): a
    // video of two minutes from the camera and a post's nine pictures beside it, so that an account
    // made by the minute holds little. The new accounts together count a 1/newUsersShareDivisor
    // part of the store; past it the accounts of a block within their fair share of the part are
    // served still (the part divided among the blocks counting some), up to twice the part, and
    // the rest of the store is the established accounts' reserve, whatever number of blocks the
    // new ones come from.
    int64_t newUserBytes = int64_t{128} << 20;
    int64_t newUsersShareDivisor = 4;
    // What the accounts made from one block of addresses (a /24 or a /64, AccountStanding) hold
    // together, new and established: a user's share, so that a block's accounts hold no more than
    // one person's files however many they are.
    int64_t blockBytes = int64_t{1} << 30;
    int64_t blockFiles = 10000;
    // The uploads one user may have in progress: a send queue of many posts of nine pictures each.
    size_t partsPerUser = 256;
    // The files one user counts (whole files their uploads made, and uploads in progress): years of
    // posts of nine pictures; while the account is new, a tenth of it. The store holds 200,000 files
    // at most (their records are kept in memory), of which the new accounts count a
    // 1/newUsersShareDivisor part as they count their bytes.
    int64_t filesPerUser = 10000;
    int64_t newUserFiles = 1000;
    int64_t storeFiles = 200000;
    // A part that has taken no bytes this long is dropped (the app starts such an upload over).
    std::chrono::hours partIdleTime{24};
    // A whole file no post, avatar, message, campaign entry or after-sales request names is removed
    // this long after its upload finished (or a check last found it whole), on the store's clock.
    std::chrono::hours unusedFileTime{24};
    // A part's SHA-1 state is kept every this many bytes: a resume hashes less than this again.
    int64_t hashCheckpointBytes = int64_t{4} << 20;
    // Bytes of uploads waiting to be written, all together and of one upload.
    size_t writeQueueBytes = 16 << 20;
    size_t uploadQueueBytes = 1 << 20;
    // Every whole file and upload in progress together hold storeBytes at most, and the disk the
    // store is on keeps freeDiskFloor free; an upload that would pass either is refused (as one
    // past its user's share is).
    int64_t storeBytes = int64_t{8} << 30;
    int64_t freeDiskFloor = int64_t{1} << 30;
};

// What the request log (RequestLog) keeps: the latest `entries` requests, `bytes` of them together
// at most (every field and entry counted), each field (a key, a value, a header, the path, the
// body, ...) cut at `fieldBytes` and each request's first `fields` parameters, headers and parts.
// full() keeps every request whole: a test's log, or the one the program writes (--request-log).
struct RequestLogLimits {
    size_t entries = 4096;
    size_t bytes = size_t{4} << 20;
    size_t fieldBytes = 1024;
    size_t fields = 64;

    static RequestLogLimits full() {
        constexpr size_t kAll = std::numeric_limits<size_t>::max();
        return {kAll, kAll, kAll, kAll};
    }
    bool keepsAll() const {
        const RequestLogLimits all = full();
        return entries == all.entries && bytes == all.bytes && fieldBytes == all.fieldBytes && fields == all.fields;
    }
};

// Every limit of the demo server's connections and uploads, in one value (`--help` and the README
// print it: describe()). The connection loop reads them by its clock (ServerClock).
// - A request head must be whole within headDeadline of the connection's accept or of the end of
//   its previous answer; a body within bodyDeadline of its head's end, a second longer for each
//   minBodyBytesPerSecond that has arrived (what a head announces earns nothing). Past them the
//   connection is closed without an answer.
// - A body above its route's cap is answered 413 (from its head when its length says so).
// - What the server holds in memory for its clients takes at most clientMemory bytes together, each
//   byte charged to the client (an address) it is held for in one ledger (Ledger): heads arriving
//   (blank lines before them included) and their fields, bodies held in memory (the API's: the
//   upload port writes its files to disk), counted from what each head announces (a chunked body
//   as it arrives), answers their clients have not taken yet, upload bytes waiting for the file
//   thread, and the request log's entries (requestLog). Past it, the client furthest over its fair
//   share (clientMemory over the clients holding anything, fairShareFloor() at least) gives way
//   first: its connection holding most is closed; when that client is the one asking, its head is
//   closed or its body answered 503 (an answer goes out, another of its connections giving way).
//   A client within its share is not refused for what others hold. A body several answers share (a
//   script's reply) is counted once, in shares among them; a file sent as it stands (a picture, a
//   video, an upload) goes from the disk as its client takes it and holds no memory.
// - At a port's connection budget, a new connection makes room: a connection already answered
//   from its head goes first; then the connections of a client (an address) holding more than its
//   share (the budget / clientShareDivisor, clientShareFloor at least), and its bodies are not
//   exempt; then the one that has waited longest for a head, then the body furthest behind its
//   pace or the answer its client has taken nothing of for longest (a drip the server paces too);
//   else the new connection is closed.
// - A connection answered from its head is read for linger (lingerBytes at most), so that the
//   answer is not lost to a reset while its client still sends.
// - An answer whose client takes none of it for sendDeadline (its socket full) is cut off and its
//   connection closed; the time the server paces an answer (a drip, a pause) does not count.
// - One client (an address) is read for readBytesPerTurn at most in a turn of the loop, all its
//   connections together, and a port accepts acceptsPerTurn connections at most: a client that
//   floods the port with connections and bytes does not keep the loop from another's request.
struct ServerLimits {
    // An API form of ids and short fields holds a few hundred bytes; a form that carries what a
    // person wrote, at no length the app bounds, more (apiDefaults() names their paths).
    static constexpr size_t kFormBodyCap = 8 * 1024;
    static constexpr size_t kWrittenBodyCap = 256 * 1024;
    // The upload port's path whose body is a file (its cap: store.maxFileBytes, resolved()).
    static constexpr const char* kUploadPath = "quoxelupload/v2/upload.json";

    std::chrono::milliseconds headDeadline{10000};
    std::chrono::milliseconds bodyDeadline{10000};
    std::chrono::milliseconds sendDeadline{30000};
    size_t minBodyBytesPerSecond = 32 * 1024;
    // The longest size line (with its extensions) of a chunk.
    size_t chunkLineCap = 4096;
    // The most field lines a request head may have (the app sends about ten).
    size_t headFields = 100;
    size_t clientMemory = size_t{32} << 20;
    size_t clientShareDivisor = 8;
    size_t clientShareFloor = 4;
    std::chrono::milliseconds linger{1000};
    size_t lingerBytes = 1024 * 1024;
    size_t readBytesPerTurn = 256 * 1024;
    size_t acceptsPerTurn = 256;
    // Threads that run the API's handlers (a handler may wait for a hold; a delay waits on the
    // loop's timer), a client holding its fair share of them at most.
    size_t answeringThreads = 16;
    // After this many requests on one connection, it closes.
    size_t requestsPerConnection = 100;
    PortLimits api = apiDefaults();
    PortLimits uploads = uploadDefaults();
    StoreLimits store{};
    RequestLogLimits requestLog{};

    static PortLimits apiDefaults();
    static PortLimits uploadDefaults();

    // The least fair share of the clients' memory a client has, however many hold some: one request
    // of the largest the API takes in memory (its head and a written body).
    size_t fairShareFloor() const;
    // A client's share of a budget of connections.
    size_t clientShare(size_t budget) const;
    // The limits with each port's connection budget set, for a process that may keep `files` open
    // files: an eighth of them (64 at least) stay for its other files (databases, data files);
    // of the rest, an upload connection costs two (its socket and its part file), and the upload
    // port takes a quarter. An upload's body cap is the store's largest file.
    ServerLimits resolved(size_t files) const;
    // The process's limit of open files (its soft limit); SIZE_MAX when there is none.
    static size_t fileLimit();
    // The limits as lines of text, one a limit ("head deadline: 10 s").
    std::string describe() const;
};

}  // namespace demo
