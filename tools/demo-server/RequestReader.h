#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ServerLimits.h"

namespace demo {

// A request's head as it arrived.
struct RequestHead {
    std::string method;   // "GET"
    std::string target;   // as sent: "/topic/info.json?tid=5" (or "http://host/topic/info.json?tid=5")
    std::string path;     // decoded, without the leading '/' and the query: "topic/info.json"
    std::string version;  // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> fields;  // names in lower case, values trimmed
    std::string text;     // the request line and field lines exactly as sent, through the blank line

    // The values of the fields named `name` (lower case), joined with ", "; "" when there is none.
    std::string field(std::string_view name) const;
    bool has(std::string_view name) const;
};

// Reads one request after another from the bytes a connection sends, keeping its place: each call
// reads on from where the last stopped (a head that trickles in is searched once, not from its
// start after every read). Given bytes and the time, it answers what has become of the request:
// - Waiting: more is to come, by deadline().
// - HeadWhole: the head has arrived and its body is one the port takes (its length known, within
//   its route's cap); the caller may refuse it still (refuse()) or say where its body goes, and
//   calls read() again to go on with the bytes already given.
// - Whole: the request has arrived; body() holds what is left of its body (takeBody() hands the
//   body over as it arrives, for a body that goes to a file). next() starts the next request.
// - Refuse: answer status() and close; the head's fault (see below).
// - Drop: close without an answer: a head past its cap or its deadline, a body past its deadline.
// It holds to HTTP/1.1's message syntax as a server must (RFC 9112):
// - Blank lines before a request line are passed over and let go of, and count against the head
//   cap. A request line is a method, a target and "HTTP/x.y", one space apart; the target is a
//   path ("/a?b"), an absolute URL of http or https, or "*" for OPTIONS; a method is one of
//   HTTP's own as they are spelled (GET, HEAD, POST, PUT, DELETE, OPTIONS, PATCH, TRACE), any other
//   token ("get" too) and CONNECT are answered 501, another major version 505, anything else that
//   does not read 400. A head past its cap while
//   its request line is still arriving is answered 414.
// - A field line is a name (a token) and a colon, nothing between them; its value holds no CR,
//   LF or NUL; a line folded onto the one before joins it with a space, and the first field line
//   may not be one, nor one of a field that frames the body (Content-Length, Transfer-Encoding:
//   read one way here and another by a proxy before it, the request would end elsewhere). An HTTP/1.1 request has one Host field, of a host and a port at most.
//   Anything else is answered 400; a head of more than ServerLimits::headFields fields 431.
// - The body's length: a Transfer-Encoding whose last coding is chunked reads the body by chunks
//   (with a Content-Length too, which it then overrides: the connection closes after the answer);
//   another last coding, or one in an HTTP/1.0 request, 400; another coding before chunked 501
//   (nothing here decodes one); a Content-Length that is not one length (however often repeated)
//   400; a POST, PUT or PATCH with neither 411. A chunk's size line holds hexadecimal digits and
//   well-formed extensions (chunkLineCap in all), its data ends with CRLF, and its trailer holds
//   field lines; else 400. A body above its cap is answered 413, a compressed one
//   (Content-Encoding) 415.
// Whatever way the bytes are split, the verdicts and requests are the same. The rules are the
// port's (PortLimits) and the server's (ServerLimits). No sockets: the loop hands it what it reads.
class RequestReader {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Verdict { Waiting, HeadWhole, Whole, Refuse, Drop };

    RequestReader(const ServerLimits& limits, const PortLimits& port, TimePoint start);

    // Takes more bytes the connection sent (none: goes on with those given) and says how far the
    // request has come at `now`.
    Verdict read(std::string_view bytes, TimePoint now);
    // Drop once now is past the deadline of the part that is arriving, else the last verdict.
    Verdict at(TimePoint now);
    // By when the head (or the body, once the head is whole) must have arrived.
    TimePoint deadline() const;
    // The deadline moves `by` later (the time the server held the connection unread).
    void postpone(std::chrono::steady_clock::duration by);
    // After HeadWhole: the request is refused with `status` instead.
    void refuse(int status);
    // Starts the next request of the connection at `now`, with the bytes read past this one.
    void next(TimePoint now);

    int status() const { return status_; }
    const RequestHead& head() const { return head_; }
    bool headWhole() const { return phase_ != Phase::Head; }
    // The request has arrived whole (its body too).
    bool whole() const { return phase_ == Phase::Whole; }
    // The head asked for "100 Continue" before its body, and a body is to come.
    bool continueAsked() const { return continueAsked_; }
    // The connection is to close after this request's answer ("Connection: close", an HTTP/1.0
    // request, a body framed by both its chunks and a length).
    bool closeAfter() const { return closeAfter_; }
    bool chunked() const { return chunked_; }
    // The body's length as its head announced it (0 for a chunked body or none).
    uint64_t announcedLength() const { return announced_; }
    // Bytes of the body, its framing included, that have arrived.
    uint64_t bodyArrived() const { return arrived_; }
    const std::string& body() const { return body_; }
    std::string takeBody();
    // Bytes held: what was read and not yet taken, the head, and the body.
    size_t held() const;
    // Gives the buffers back (once the answer is out, or the connection closes).
    void release();

private:
    enum class Phase { Head, Body, Whole, Refused, Dropped };
    enum class Chunk { Size, Data, DataEnd, Trailer };
    // A line from a place in the buffer: its bytes with its CRLF once it has ended, else the least
    // it will have.
    struct Line {
        size_t bytes;
        bool whole;
    };

    Verdict readHead(TimePoint now);
    Verdict pastHeadCap();
    Verdict readBody();
    Verdict readChunks();
    Verdict refused(int status);
    Verdict dropped();
    // Lets go of the bytes consumed (before pos_).
    void letGo();
    Line lineAt(size_t from) const;
    // 0, or the status that refuses the request, from its head's text.
    int parseHead(std::string_view text);
    int parseRequestLine(std::string_view line);
    // 0, or the status that refuses the request, from its whole head.
    int bodyRule();

    const ServerLimits& limits_;
    const PortLimits& port_;
    Phase phase_ = Phase::Head;
    TimePoint start_;
    TimePoint headAt_{};
    std::string buffer_;  // read and not yet consumed, from pos_
    size_t pos_ = 0;
    size_t scanned_ = 0;  // the head's end is not before this
    size_t passed_ = 0;   // blank lines passed over before the request line
    RequestHead head_;
    size_t headBytes_ = 0;
    int status_ = 0;
    bool http10_ = false;
    bool continueAsked_ = false;
    bool closeAfter_ = false;
    bool chunked_ = false;
    uint64_t announced_ = 0;
    uint64_t cap_ = 0;
    uint64_t arrived_ = 0;
    Chunk chunk_ = Chunk::Size;
    uint64_t chunkLeft_ = 0;
    std::string body_;
};

}  // namespace demo
