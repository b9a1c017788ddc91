#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

// What one port of the demo server takes of a request, and how many connections it keeps.
struct PortLimits {
    // The most bytes a request head may hold, its blank line included; past it the connection is
    // closed without an answer.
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

// What the upload service's store keeps on disk: every whole file and upload in progress together
// hold storeBytes at most, and the disk the store is on keeps freeDiskFloor free; an upload that
// would pass either is refused (as one past its user's share is).
struct UploadStoreLimits {
    int64_t storeBytes = int64_t{8} << 30;
    int64_t freeDiskFloor = int64_t{1} << 30;
};

// Every limit the demo server's connection loop keeps, in one value (`--help` and the README print
// it: describe()). The loop reads them by its clock (ServerClock).
// - A request head must be whole within headDeadline of the connection's accept or of the end of
//   its previous answer; a body within bodyDeadline of its head's end, a second longer for each
//   minBodyBytesPerSecond that has arrived (what a head announces earns nothing). Past them the
//   connection is closed without an answer.
// - A body above its route's cap is answered 413 (from its head when its length says so).
// - Bodies held in memory (the API's: the upload port writes its files to disk) take at most
//   bodyMemory bytes together, counted from what each head announces (a chunked body as it
//   arrives); a body that does not fit is answered 503.
// - At a port's connection budget, a new connection makes room: a connection already answered
//   from its head goes first; then the connections of a client (an address) holding more than its
//   share (the budget / clientShareDivisor, clientShareFloor at least), and its bodies are not
//   exempt; then the one that has waited longest for a head, then the body furthest behind its
//   pace; else the new connection is closed.
// - A connection answered from its head is read for linger (lingerBytes at most), so that the
//   answer is not lost to a reset while its client still sends.
struct ServerLimits {
    std::chrono::milliseconds headDeadline{10000};
    std::chrono::milliseconds bodyDeadline{10000};
    size_t minBodyBytesPerSecond = 32 * 1024;
    // The longest size line (with its extensions) of a chunk.
    size_t chunkLineCap = 4096;
    size_t bodyMemory = size_t{32} << 20;
    size_t clientShareDivisor = 8;
    size_t clientShareFloor = 4;
    std::chrono::milliseconds linger{1000};
    size_t lingerBytes = 1024 * 1024;
    // Threads that run the API's handlers (a handler may wait: a scripted delay, a hold).
    size_t answeringThreads = 16;
    // After this many requests on one connection, it closes.
    size_t requestsPerConnection = 100;
    PortLimits api = apiDefaults();
    PortLimits uploads = uploadDefaults();
    UploadStoreLimits uploadStore{};

    static PortLimits apiDefaults();
    static PortLimits uploadDefaults();

    // A client's share of a budget of connections.
    size_t clientShare(size_t budget) const;
    // The limits with each port's connection budget set, for a process that may keep `files` open
    // files: an eighth of them (64 at least) stay for its other files (databases, data files);
    // of the rest, an upload connection costs two (its socket and its part file), and the upload
    // port takes a quarter.
    ServerLimits resolved(size_t files) const;
    // The process's limit of open files (its soft limit); SIZE_MAX when there is none.
    static size_t fileLimit();
    // The limits as lines of text, one a limit ("head deadline: 10 s").
    std::string describe() const;
};

}  // namespace demo
