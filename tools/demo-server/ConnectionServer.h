#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace demo {

// The HTTP library's server, with connections served its own way:
// - A connection holds no answering thread while it waits for a request. New connections, and
//   connections kept open between requests, are watched by one poll loop, which reads what they
//   send until a whole request head (to its blank line) has arrived; only then does one of the
//   answering threads take the connection and answer that request (reading its body, if any).
// - A request head must be whole within the head deadline, counted from the connection's accept
//   or from the end of its previous answer: a connection that stays silent, or sends its head too
//   slowly (a byte now and then), is closed once the deadline passes, as is one whose head grows
//   past kMaxHeadBytes (the blank line that ends it included). The body the head announces (by its
//   Content-Length, or chunked) is read by the poll loop too, and must be whole within the body
//   deadline from the head's end, a second longer for each kMinBodyBytesPerSecond it announces (or
//   sends, chunked); else the connection is closed. So connections that never send a whole request
//   cost a socket, never a thread. An "Expect: 100-continue" is answered once the head is read.
// - An answer's headers go out in one write with the first piece of its body.
// - The connection closes after an answer whose handler asked for it (closeAfterThisAnswer),
//   after keep_alive_max_count requests, or when the server stops (the connections still waiting
//   are closed then; DemoServer::stop shuts down those being answered).
// - The library is not shown a request's Range header, which it would answer with 416 when it
//   cannot read it (a unit other than "bytes", or that unit in capitals), where a server is to
//   ignore a unit it does not know: the handler reads it with rangeAsSent().
//
// The server serves its connections on threads of its own: new_task_queue is its own, and must
// not be replaced.
class ConnectionServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds headDeadline{10000};
        std::chrono::milliseconds bodyDeadline{10000};
        size_t answeringThreads = 16;
    };
    static constexpr size_t kMaxHeadBytes = 64 * 1024;
    static constexpr size_t kMinBodyBytesPerSecond = 32 * 1024;
    // The longest size line of a chunk (with its extensions) read for a chunked body.
    static constexpr size_t kMaxChunkLine = 4096;

    // Makes the listening socket's backlog the system's (net.core.somaxconn), after binding.
    bool useSystemBacklog();

    explicit ConnectionServer(Limits limits);
    ~ConnectionServer() override;

    // Called from a handler: its connection closes once the answer is out.
    static void closeAfterThisAnswer();
    // Called from a handler: the Range header of the request it answers, as it arrived ("" when
    // there was none; several are joined with ", ").
    static const std::string& rangeAsSent();

private:
    struct Connection;
    class Dispatcher;
    class ListenerQueue;

    bool process_and_close_socket(socket_t sock) override;
    // Answers the request whose head has arrived on the connection; true when the connection
    // stays open for the next one (the bytes read past this request are kept in it).
    bool answer(Connection& connection);

    Limits limits_;
    // The dispatcher of the listening loop that runs now (set and cleared by its task queue, on
    // the listening thread, which is also the only caller of process_and_close_socket).
    Dispatcher* dispatcher_ = nullptr;
};

}  // namespace demo
