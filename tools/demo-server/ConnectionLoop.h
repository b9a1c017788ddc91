#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FileBody.h"
#include "Ledger.h"
#include "Reply.h"
#include "Request.h"
#include "RequestReader.h"
#include "ServerClock.h"
#include "ServerLimits.h"

namespace demo {

// The demo server's one connection loop: one thread watches every connection of its ports (epoll)
// and reads each request with a RequestReader, under one ServerLimits (each port's connection
// budget resolved once, here, from the process's limit of open files: the ports read theirs from
// limits()) and one ServerClock. A connection is always in one phase, which it changes in one
// place (Impl::enter) and which decides what a readable socket, a timer or an answer does to it:
// - Head: its request head arriving (new, or kept open after an answer), by the head deadline.
// - Body: its body arriving, by the body deadline; a body held in memory is charged to its client
//   in the ledger, and is answered 503 when its client gives way.
// - Answering: whole; a thread of the loop's runs its port's handler (which may wait: a hold) and
//   hands back an Answer (AnsweringPool: a client holds its fair share of the threads at most,
//   and requests waiting for one are taken a client at a time, in turn). The loop reads nothing
//   more from it meanwhile.
// - Writing: the loop writes the answer (status, fields, the part of the body asked for), once its
//   delay has passed on the loop's timer, as the socket takes it, paced as the answer says (a
//   drip by the clock, a pause until the server lets it go on, a cut); a body in a file goes from
//   the file to the socket as it takes it. Then
//   the connection closes, or goes back to Head (keepOpen, unless the request said it closes). A
//   client that takes none of it for the send deadline is cut off.
// - Draining: answered from its head (a refusal), read and dropped for the linger, then closed.
// A port that serves its requests itself (StreamPort: the upload port) also has:
// - Held: not read while the port works for it elsewhere (a part file readied, its bytes written
//   on a file thread); that time does not count against its deadline.
// - Stalled: not read, with no deadline, until its client goes (a test's fault).
// In each turn a connection's handlers run one after another, each saying what comes next (read
// its socket, go on with the bytes read, write its answer, wait, close), until it waits: no
// handler calls back into the loop. What each connection holds (its head arriving, its body, its
// answer not yet taken, what its port holds for it) is charged to its client in the ledger
// (Ledger), under one ceiling, with the request log's entries: past it, the client furthest over
// its fair share gives way first. A body several answers share (a script's reply to every request
// of its path) is marked so where it is made and counted once, in shares among the answers holding
// it. At a port's connection budget a new connection makes room (ServerLimits says how). One client
// is read for ServerLimits::readBytesPerTurn at most a turn, its connections together, before the
// loop turns to the others, and a port accepts ServerLimits::acceptsPerTurn at most. The loop gives
// the buffers of a request back once its answer is out.
class ConnectionLoop {
public:
    using TimePoint = ServerClock::TimePoint;

    // What the loop writes for a request.
    struct Answer {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> fields;  // Content-Length and Connection are the loop's
        // The body: bytes in memory, or a file sent from disk as its client takes it.
        std::shared_ptr<const std::string> body;
        // The bytes of `body` are held for other answers too (a script's reply to every request of
        // its path): counted once, in shares among the answers holding them.
        bool sharedBody = false;
        std::optional<FileBody> file;
        size_t first = 0;  // the part of the body that goes out: [first, first + count)
        size_t count = 0;
        Reply::Pacing pacing;  // by offsets in the whole body
        // While pacing.pauseAfterBytes holds the body: whether it may go on (asked again after wake()).
        std::function<bool()> released;
        bool keepOpen = false;  // the connection stays for the next request
        bool drop = false;      // the connection closes without a byte of answer
        // The answer goes out this long after it is made, by the loop's clock (a scripted delay):
        // it waits on the loop's timer, holding no thread.
        std::chrono::milliseconds delay{0};

        size_t size() const { return file ? static_cast<size_t>(file->size) : body ? body->size() : 0; }
        // The bytes of its body it holds alone (a shared body's or a file's are none).
        size_t ownBytes() const { return body && !sharedBody && !file ? body->size() : 0; }
    };
    // Answers a request read whole (on one of the loop's answering threads).
    using Handler = std::function<Answer(Request&)>;

    // The connection a stream port's call is about.
    struct Peer {
        uint64_t id = 0;
        std::string address;  // the client's
        int port = 0;
    };

    // What a port that serves its requests itself (StreamPort) has the loop do with a connection:
    // its answer to each of the loop's calls, and to its own posts (post()).
    struct Action {
        enum class Kind {
            // Read on: after a head, its body goes to the port as it arrives (bodyBytes); a held
            // connection is read again; else nothing changes.
            ReadOn,
            // After a head: its body is read whole into memory, within the clients' memory, for
            // bodyWhole.
            Whole,
            // Not read meanwhile (the port works for it elsewhere); that time does not count
            // against its deadline.
            Hold,
            // Not read, with no deadline, until its client goes.
            Stall,
            // The answer goes out and the connection closes (after the linger, when its body had
            // not all come).
            Answer,
            Close,
        };
        Kind kind = Kind::ReadOn;
        ConnectionLoop::Answer answer;

        static Action readOn() { return {}; }
        static Action whole() { return {Kind::Whole, {}}; }
        static Action hold() { return {Kind::Hold, {}}; }
        static Action stall() { return {Kind::Stall, {}}; }
        static Action close() { return {Kind::Close, {}}; }
        static Action answerWith(int status, std::string body, std::string contentType = "application/json; charset=utf-8");
    };

    // A port whose requests are read by the loop and served by the port itself, on the loop's
    // thread (its calls must not wait: file work goes elsewhere, and comes back with post()).
    class StreamPort {
    public:
        virtual ~StreamPort() = default;
        // A request's head has come, its body one the port takes: where the body goes (ReadOn,
        // Whole), or an answer, a hold, a close.
        virtual Action headWhole(const Peer& peer, const RequestHead& head) = 0;
        // Bytes of a streamed body; `last` once all have come (the connection is then read no
        // more: ReadOn and Hold wait alike for the port's answer).
        virtual Action bodyBytes(uint64_t id, std::string_view bytes, bool last) = 0;
        virtual Action bodyWhole(uint64_t id, std::string body) = 0;
        // A request refused from its head by the loop (the port may record it).
        virtual void refused(const Peer& peer, const RequestHead& head, int status) = 0;
        // The connection has closed.
        virtual void closed(uint64_t id) = 0;
        // The bytes the port holds in memory for the connection (a body's bytes waiting to be
        // written), charged to its client: asked after each of the port's answers.
        virtual size_t holds(uint64_t /*id*/) const { return 0; }
    };

    struct PortSpec {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: a free port
        PortLimits limits;       // the loop's (limits().api or limits().uploads)
        Handler handler;         // or:
        StreamPort* streams = nullptr;
        // Of each accepted socket, when given (the system doubles it for its own bookkeeping).
        int sendBufferBytes = 0;
    };

    // limits: as configured (a port's connection budget, when 0, is resolved here from the
    // process's file limit); clock: null for the steady clock.
    ConnectionLoop(ServerLimits limits, std::shared_ptr<ServerClock> clock);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // The limits it serves by, resolved.
    const ServerLimits& limits() const;
    // Where what is held for the clients is charged (the request logs of its ports charge theirs).
    std::shared_ptr<Ledger> ledger() const;

    // Binds a port before start(); answers its index. Throws std::runtime_error when it cannot.
    size_t listen(PortSpec spec);
    int boundPort(size_t index) const;
    void start();
    // Closes the ports and every connection; waits for the answering threads (a handler that
    // waits must see the server stopping by itself).
    void stop();
    bool running() const;
    // The loop looks again at the answers paused for the server (Answer::released).
    void wake();
    // Runs `work` on the loop's thread and does what it answers with the connection; `open` is
    // false when the connection has closed or the loop has stopped (the answer is then nothing).
    void post(uint64_t id, std::function<Action(bool open)> work);

    // The answer the loop writes for a refusal from the head.
    static std::string refusal(int status);
    static const char* reason(int status);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace demo
