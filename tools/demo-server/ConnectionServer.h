#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace demo {

// The HTTP library's server, with connections served its own way:
// - A connection holds no answering thread while it waits for a request. New connections, and
//   connections kept open between requests, are watched by one poll loop, which reads what they
//   send until a whole request (its head and the body the head announces) has arrived; only then
//   does one of the answering threads take the connection and answer that request.
// - A request head must be whole within the head deadline, counted from the connection's accept
//   or from the end of its previous answer: a connection that stays silent, or sends its head too
//   slowly (a byte now and then), is closed once the deadline passes, as is one whose head grows
//   past kMaxHeadBytes (the blank line that ends it included). An "Expect: 100-continue" is
//   answered once the head is read and its body is one the server takes.
// - Every body has a length the poll loop knows: its Content-Length, or chunked ("chunked" the one
//   transfer coding). A POST, PUT or PATCH with neither is answered 411, any other transfer coding
//   501, a Content-Length or chunk framing that does not read 400, a body sent with a content
//   coding (compressed) 415, as the library would inflate it past its cap; any other method
//   without a length has no body. A body may hold at most its route's cap (Limits::bodyCap, by the path of
//   the request's target): one announced above it is answered 413 from the head, a chunked one
//   once what has arrived (its framing included) passes it. These answers come from the poll
//   loop, before any thread takes the connection, which then closes (what the client still sends
//   is read and dropped for kLinger at most, so that the answer is not lost to a reset).
// - A body must be whole within the body deadline from the head's end, a second longer for each
//   kMinBodyBytesPerSecond that has arrived (what a head announces earns nothing); else the
//   connection is closed without an answer. So connections that never send a whole request cost
//   a socket, never a thread, and a body costs no more memory than its route allows.
// - At most Limits::maxConnections connections are open at once (by default connectionCap of the
//   process's file limit, read when the server starts listening). A connection accepted at the cap
//   closes one that is done with (a refused one still read) or else the one that has waited
//   longest for a request head (new, or kept open between requests), itself when no other waits;
//   connections whose body is arriving or that are being answered are not closed for it. No
//   further connection is accepted until one is closed.
// - An answer's headers go out in one write with the first piece of its body.
// - The connection closes after an answer whose handler asked for it (closeAfterThisAnswer),
//   after keep_alive_max_count requests, or when the server stops (the connections still waiting
//   are closed then; DemoServer::stop shuts down those being answered).
// - The library is not shown a request's Range header, which it would answer with 416 when it
//   cannot read it (a unit other than "bytes", or that unit in capitals), where a server is to
//   ignore a unit it does not know: the handler reads it with rangeAsSent(). Nor is it shown a
//   Content-Type other than a multipart form's (it would refuse a form of more than 8 KiB,
//   whatever the route's cap, and read its fields, which the handler does itself):
//   contentTypeAsSent().
//
// The server serves its connections on threads of its own: new_task_queue is its own, and must
// not be replaced.
class ConnectionServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds headDeadline{10000};
        std::chrono::milliseconds bodyDeadline{10000};
        size_t answeringThreads = 16;
        // The most bytes a request's body may hold, by the path of its target (no leading '/', no
        // query: "topic/edit.json"); none given: kDefaultBodyCap for every path.
        std::function<size_t(std::string_view path)> bodyCap{};
        // The most connections open at once; 0: connectionCap(the process's file limit).
        size_t maxConnections = 0;
    };
    static constexpr size_t kMaxHeadBytes = 64 * 1024;
    static constexpr size_t kMinBodyBytesPerSecond = 32 * 1024;
    // The longest size line of a chunk (with its extensions) read for a chunked body.
    static constexpr size_t kMaxChunkLine = 4096;
    static constexpr size_t kDefaultBodyCap = 64 * 1024;
    // How long a connection answered by the poll loop is read after its answer, and how much of
    // what it sends then is dropped at most, before it is closed.
    static constexpr std::chrono::milliseconds kLinger{1000};
    static constexpr size_t kMaxLingerBytes = 1024 * 1024;

    // The connections kept open at most under a limit of `files` open files: an eighth of them (64
    // at least) stay for the process's other files (its databases, data files, the app's
    // connections in tests). A process with more than one listener shares these among them.
    static size_t connectionCap(size_t files);
    // The process's limit of open files (its soft limit); SIZE_MAX when there is none.
    static size_t fileLimit();

    // Makes the listening socket's backlog the system's (net.core.somaxconn), after binding.
    bool useSystemBacklog();

    explicit ConnectionServer(Limits limits);
    ~ConnectionServer() override;

    // Called from a handler: its connection closes once the answer is out.
    static void closeAfterThisAnswer();
    // Called from a handler: the Range header of the request it answers, as it arrived ("" when
    // there was none; several are joined with ", ").
    static const std::string& rangeAsSent();
    // Called from a handler: the Content-Type header of the request it answers, when the library
    // was not shown it (see above; "" otherwise).
    static const std::string& contentTypeAsSent();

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
