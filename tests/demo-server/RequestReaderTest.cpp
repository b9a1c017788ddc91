// The request reader alone: bytes and the time in, what became of the request out.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RequestReader.h"
#include "ServerLimits.h"

namespace {

using namespace std::chrono_literals;
using demo::RequestReader;
using Verdict = RequestReader::Verdict;

// Verdicts are compared through these words, so a failed case prints "drop" against "refuse" and
// not the enum's bare value.
const char* nameOf(Verdict v) {
    switch (v) {
    case Verdict::Waiting: return "waiting";
    case Verdict::HeadWhole: return "head whole";
    case Verdict::Whole: return "whole";
    case Verdict::Refuse: return "refuse";
    case Verdict::Drop: return "drop";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns of unhandled enumerators can point out a verdict added later.
    return "?";
}

// One piece of what a connection sends, `after` the one before.
struct Piece {
    std::string bytes;
    // Counted from the piece before, not from the start of the connection. Left out, it is zero,
    // so {"abc"} is a piece that arrives together with the one before it.
    std::chrono::milliseconds after{0};
};

struct ReadOutcome {
    Verdict verdict;
    // Stays 0 unless the request is refused; the table below expects 0 with every other verdict.
    int status = 0;
};

// Feeds the pieces as the loop does (going on after a whole head) and answers the last verdict.
ReadOutcome readAll(const demo::ServerLimits& limits, const demo::PortLimits& port, const std::vector<Piece>& pieces,
                std::string* body = nullptr) {
    // A made-up instant instead of the real clock, so that a piece can land exactly on a deadline
    // and no case has to wait. It is an hour past the clock's epoch, so no time handed to the
    // reader is the zero time.
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    RequestReader reader(limits, port, start);
    auto now = start;
    Verdict verdict = Verdict::Waiting;
    for (const auto& piece : pieces) {
        // The gaps add up: pieces {"H", 9s} and {"o", 1s} arrive at 9 s and 10 s, and the second
        // meets the ten-second head deadline exactly, which already counts as too late.
        now += piece.after;
        verdict = reader.read(piece.bytes, now);
        // The reader stops once at the end of the head, even when body bytes came in the same
        // piece. The empty read makes it go on with what it already holds, at the same instant;
        // without it the loop would end on HeadWhole and no body would be read.
        if (verdict == Verdict::HeadWhole) verdict = reader.read({}, now);
        // Anything but Waiting settles the request, so the pieces after it are never fed.
        if (verdict != Verdict::Waiting) break;
    }
    // With no bytes left to send, time alone may still end the request, so the reader is asked
    // once more at the last instant. This also gives an answer when there are no pieces.
    if (verdict == Verdict::Waiting) verdict = reader.at(now);
    // Taken whatever the verdict: a request still waiting shows the part that has arrived ("ab" of
    // an upload), while the refused and dropped cases below expect nothing.
    if (body) *body = reader.body();
    return {verdict, reader.status()};
}

// Small round numbers that the cases reckon with. All three tests use them, so a change here moves
// the expected results of each.
demo::ServerLimits limits() {
    demo::ServerLimits l;
    l.headDeadline = 10s;
    l.bodyDeadline = 10s;
    // A millisecond per byte received, added to the body's ten seconds. After "ab" the deadline is
    // 10,002 ms, so a piece at 10,001 ms is in time and one at 11 s is not.
    l.minBodyBytesPerSecond = 1000;
    // Host counts as one of the four, and a folded line belongs to the field above it: Host, a, b
    // and c with its continuation pass, while Host, a, b, c and d get 431.
    l.headFields = 4;
    return l;
}

// Left open on purpose: each case adds its own fields and then the blank line that ends the head.
// Its 41 bytes leave 59 for those under the 100-byte head cap set below, so a longer case could be
// dropped for its size before the rule it is about is reached.
const std::string kPost = "POST /topic/info.json HTTP/1.1\r\nHost: x\r\n";

// Each case runs on a reader of its own and is judged by three things together: the last verdict,
// the status to refuse with, and the body as decoded.
TEST(RequestReaderTest, AnswersFromTheBytesAndTheTime) {
    const demo::ServerLimits l = limits();
    demo::PortLimits api = demo::ServerLimits::apiDefaults();
    // The cap covers the whole head, its closing blank line included: 100 bytes pass and 101 are
    // dropped.
    api.headCap = 100;
    // For a chunked body the framing counts too. Chunk sizes are hexadecimal, so "10" announces 16
    // bytes: within 20 by themselves, but not with their size line and line breaks, hence 413. The
    // body sent as 3 and 2 bytes takes 8 + 7 + 5 = 20 bytes with its framing and just fits.
    api.defaultBodyCap = 20;
    // Kept at its defaults, because its cases test those: a length of 536870912 is waited for, one
    // byte more is refused, and a chunked request gets 411.
    demo::PortLimits uploads = demo::ServerLimits::uploadDefaults();
    // The head without filler is 32 bytes, so the filler is 68 and the head built from it is
    // exactly 100. Measuring the literal keeps this right only while it matches the text on the
    // next line.
    const std::string fill(100 - std::string("GET / HTTP/1.1\r\nHost: x\r\nX: \r\n\r\n").size(), 'f');
    const std::string atCap = "GET / HTTP/1.1\r\nHost: x\r\nX: " + fill + "\r\n\r\n";
    // Fifty line breaks of two bytes make 100, the head cap, with no request line among them; the
    // connection is dropped without a status.
    std::string blankLines;
    for (int i = 0; i < 50; ++i) blankLines += "\r\n";
    // The same 100 bytes in fifty reads. The reader has to remember how many it has passed over,
    // or a connection could send blank lines without end and never reach the cap.
    std::vector<Piece> blankLinesOneByOne(50, Piece{"\r\n"});
    // The head is closed here, so whatever a case appends is body. The case with both a chunked
    // coding and a length cuts off the last two bytes, the blank line, to slip in another field
    // and close the head again.
    const std::string chunkedPost = kPost + "Transfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* name;
        // A reference, so the two port limits above have to outlive the table.
        const demo::PortLimits& port;
        std::vector<Piece> pieces;
        Verdict verdict;
        int status;
        // The content without chunk sizes, extensions or trailers.
        const char* body;
    };
    // Drop ends a connection with no status, Refuse carries one. Time running out is a drop; so is
    // a head past its cap, except when the request line itself is too long: "GET /" and 100
    // letters get 414, while 100 letters with no method are dropped. In each row the outer braces
    // are the list of pieces and the inner ones a single piece. The NUL case is joined from
    // strings because a plain literal would end at the NUL.
    const Case cases[] = {
        {"a GET, whole at once", api, {{"GET /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a GET, a byte at a time in time", api, {{"GET /a HTTP/1.1\r\n"}, {"H", 9s}, {"ost: x\r\n"}, {"\r\n"}}, Verdict::Whole, 0, ""},
        {"a head that is not whole by its deadline", api, {{"GET /a HTTP/1.1\r\n"}, {"H", 9s}, {"o", 1s}}, Verdict::Drop, 0, ""},
        {"a silent connection past its deadline", api, {{"", 10s}}, Verdict::Drop, 0, ""},
        {"a head of its cap exactly", api, {{atCap}}, Verdict::Whole, 0, ""},
        {"a head a byte past its cap", api, {{"GET / HTTP/1.1\r\nHost: x\r\nX: " + fill + "f\r\n\r\n"}}, Verdict::Drop, 0, ""},
        {"a head past its cap with no end", api, {{"GET / HTTP/1.1\r\n" + std::string(100, 'g')}}, Verdict::Drop, 0, ""},
        {"bytes past the cap that are no request line", api, {{std::string(100, 'g')}}, Verdict::Drop, 0, ""},
        {"a request line past the cap", api, {{"GET /" + std::string(100, 'g')}}, Verdict::Refuse, 414, ""},
        // Blank lines before a request line are passed over, and count against the head cap.
        {"blank lines before a request line", api, {{"\r\n\r\nGET /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"blank lines up to the head cap", api, {{blankLines}}, Verdict::Drop, 0, ""},
        {"blank lines a piece at a time up to the head cap", api, blankLinesOneByOne, Verdict::Drop, 0, ""},
        {"blank lines and a head of the cap", api, {{"\r\n" + atCap}}, Verdict::Drop, 0, ""},
        // The request line.
        {"a request line that does not read", api, {{"GET\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"two spaces after the method", api, {{"GET  /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a version in lower case", api, {{"GET /a http/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"another major version", api, {{"GET /a HTTP/2.0\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 505, ""},
        {"a target neither a path nor a URL", api, {{"GET a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a control in the target", api, {{"GET /a\x01 HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a bare CR in the request line", api, {{"GET /a\rb HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"an absolute URL", api, {{"GET http://x:80/a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"an absolute URL of another scheme", api, {{"GET ftp://x/a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"the asterisk for OPTIONS", api, {{"OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"the asterisk for a GET", api, {{"GET * HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a tunnel asked for", api, {{"CONNECT x:443 HTTP/1.1\r\nHost: x:443\r\n\r\n"}}, Verdict::Refuse, 501, ""},
        {"a method in lower case", api, {{"get /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 501, ""},
        {"a method the server does not know", api, {{"BREW /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 501, ""},
        // The fields.
        {"a field without a colon", api, {{"GET / HTTP/1.1\r\nHost\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a space between a field's name and its colon", api, {{"GET / HTTP/1.1\r\nHost : x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a folded line first", api, {{"GET / HTTP/1.1\r\n X: y\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a folded length", api, {{"GET / HTTP/1.1\r\nHost: x\r\nContent-Length:\r\n 0\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a folded transfer coding", api, {{kPost + "Transfer-Encoding: gzip,\r\n chunked\r\n\r\n0\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a bare CR in a field's value", api, {{"GET / HTTP/1.1\r\nHost: x\r\nX: a\rb\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a bare LF in a field's value", api, {{"GET / HTTP/1.1\r\nHost: x\r\nX: a\nb\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a NUL in a field's value", api, {{std::string("GET / HTTP/1.1\r\nHost: x\r\nX: a") + '\0' + "b\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"an HTTP/1.1 request without Host", api, {{"GET / HTTP/1.1\r\nX: y\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"an HTTP/1.0 request without Host", api, {{"GET / HTTP/1.0\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"two Host fields", api, {{"GET / HTTP/1.1\r\nHost: x\r\nHost: x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a Host with a path", api, {{"GET / HTTP/1.1\r\nHost: x/y\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a Host with a port that is no number", api, {{"GET / HTTP/1.1\r\nHost: x:8a\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"an empty Host", api, {{"GET / HTTP/1.1\r\nHost:\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a Host of an address in brackets", api, {{"GET / HTTP/1.1\r\nHost: [::1]:80\r\n\r\n"}}, Verdict::Whole, 0, ""},
        // Fields the server keeps while the request is served, four here.
        {"fields up to their count", api, {{"GET / HTTP/1.1\r\nHost: x\r\na:\r\nb:\r\nc: d\r\n e\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a field past their count", api, {{"GET / HTTP/1.1\r\nHost: x\r\na:\r\nb:\r\nc:\r\nd:\r\n\r\n"}}, Verdict::Refuse, 431, ""},
        // The body's length.
        {"a POST without a length", api, {{kPost + "\r\n"}}, Verdict::Refuse, 411, ""},
        {"a DELETE without a length", api, {{"DELETE /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a length that does not read", api, {{kPost + "Content-Length: 1x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"an empty length", api, {{kPost + "Content-Length:\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a length with a sign", api, {{kPost + "Content-Length: +2\r\n\r\nab"}}, Verdict::Refuse, 400, ""},
        {"lengths that differ", api, {{kPost + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nab"}}, Verdict::Refuse, 400, ""},
        {"one length twice", api, {{kPost + "Content-Length: 2, 2\r\n\r\nab"}}, Verdict::Whole, 0, "ab"},
        {"a length above the cap", api, {{kPost + "Content-Length: 21\r\n\r\n"}}, Verdict::Refuse, 413, ""},
        {"a compressed body", api, {{kPost + "Content-Length: 2\r\nContent-Encoding: gzip\r\n\r\n"}}, Verdict::Refuse, 415, ""},
        {"another transfer coding", api, {{kPost + "Transfer-Encoding: gzip\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"chunked before another coding", api, {{kPost + "Transfer-Encoding: chunked, gzip\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"another coding before chunked", api, {{kPost + "Transfer-Encoding: gzip, chunked\r\n\r\n"}}, Verdict::Refuse, 501, ""},
        {"an empty transfer coding", api, {{kPost + "Transfer-Encoding:\r\nContent-Length: 2\r\n\r\nab"}}, Verdict::Refuse, 400, ""},
        {"a transfer coding in HTTP/1.0", api, {{"POST /a HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"chunked and a length: the chunks tell", api, {{chunkedPost.substr(0, chunkedPost.size() - 2) + "Content-Length: 9\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}},
         Verdict::Whole, 0, "abc"},
        {"a body by its length, in pieces", api, {{kPost + "Content-Length: 5\r\n\r\nab"}, {"cde"}}, Verdict::Whole, 0, "abcde"},
        {"a body by its length, past its deadline", api, {{kPost + "Content-Length: 5\r\n\r\nab"}, {"c", 11s}}, Verdict::Drop, 0, ""},
        // Two bytes earn 2 ms at 1,000 bytes a second.
        {"a body earns time by what has arrived", api, {{kPost + "Content-Length: 5\r\n\r\nab"}, {"cde", 10001ms}}, Verdict::Whole, 0,
         "abcde"},
        // Chunks.
        {"a chunked body", api, {{chunkedPost + "3\r\nabc\r\n"}, {"2\r\nde\r\n0\r\n"}, {"\r\n"}}, Verdict::Whole, 0, "abcde"},
        {"a chunked body with a trailer", api, {{chunkedPost + "1;e\r\na\r\n0\r\nX: y\r\n\r\n"}}, Verdict::Whole, 0, "a"},
        {"a chunk extension quoted", api, {{chunkedPost + "1 ;e=\"\\\"\"\r\na\r\n0\r\n\r\n"}}, Verdict::Whole, 0, "a"},
        {"a chunk extension without a name", api, {{chunkedPost + "1;\r\na\r\n0\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a space before a chunk's size", api, {{chunkedPost + " 1\r\na\r\n0\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a bare LF after a chunk's size", api, {{chunkedPost + "1\na\r\n0\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a trailer line that is no field", api, {{chunkedPost + "1\r\na\r\n0\r\nno field\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a chunked body of its cap, framing included", api, {{chunkedPost + "8\r\n12345678\r\n0\r\n\r\n"}}, Verdict::Whole, 0,
         "12345678"},
        {"a chunk announced past the cap", api, {{chunkedPost + "10\r\n"}}, Verdict::Refuse, 413, ""},
        {"a chunked body past its cap with no end", api, {{chunkedPost + std::string(21, '1')}}, Verdict::Refuse, 413, ""},
        {"a chunk size that does not read", api, {{chunkedPost + "zz\r\n"}}, Verdict::Refuse, 400, ""},
        {"a chunk not followed by a line break", api, {{chunkedPost + "1\r\nab"}}, Verdict::Refuse, 400, ""},
        // The upload port's.
        {"chunked where the port takes none", uploads,
         {{"POST /quoxelupload/v2/uploadover.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"}}, Verdict::Refuse, 411, ""},
        {"an upload within the largest file", uploads,
         {{"POST /quoxelupload/v2/upload.json HTTP/1.1\r\nHost: x\r\nContent-Length: 536870912\r\n\r\nab"}}, Verdict::Waiting, 0, "ab"},
        {"an upload above the largest file", uploads,
         {{"POST /quoxelupload/v2/upload.json HTTP/1.1\r\nHost: x\r\nContent-Length: 536870913\r\n\r\n"}}, Verdict::Refuse, 413, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        const ReadOutcome outcome = readAll(l, c.port, c.pieces, &body);
        // Compares the text, not the pointers. These checks do not stop the test, so one run
        // reports every failing case.
        EXPECT_STREQ(nameOf(outcome.verdict), nameOf(c.verdict));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(body, c.body);
    }
}

// The path a target names, whichever form it has; and whether the connection may carry another
// request after this one's answer.
TEST(RequestReaderTest, ReadsThePathAndWhetherTheConnectionGoesOn) {
    const demo::ServerLimits l = limits();
    // The default caps, not the shrunken ones of the test above.
    const demo::PortLimits api = demo::ServerLimits::apiDefaults();
    // One instant serves for every read, so no deadline plays a part here.
    const auto now = std::chrono::steady_clock::time_point{} + 1h;
    struct Case {
        std::string head;
        // As the reader gives it: no leading slash, no scheme or host, no query, and
        // percent-decoded. A URL with nothing after its host has the empty path.
        const char* path;
        bool closes;
    };
    // Decoding makes %2F a slash like any other, so a%2Fb reads as a/b, and the three escaped
    // bytes before it are one character in UTF-8. The connection closes after an HTTP/1.0 request,
    // after a Connection list that names close in any letter case, and after a request with both a
    // chunked coding and a length, even though that one is read whole.
    const Case cases[] = {
        {"GET /topic/info.json?tid=5 HTTP/1.1\r\nHost: x\r\n\r\n", "topic/info.json", false},
        {"GET /%E8%AF%9D/a%2Fb HTTP/1.1\r\nHost: x\r\n\r\n", "话/a/b", false},
        {"GET http://x:80/topic/info.json?tid=5 HTTP/1.1\r\nHost: y\r\n\r\n", "topic/info.json", false},
        {"GET HTTPS://x HTTP/1.1\r\nHost: x\r\n\r\n", "", false},
        {"GET /a HTTP/1.1\r\nHost: x\r\nConnection: keep-alive, Close\r\n\r\n", "a", true},
        {"GET /a HTTP/1.0\r\n\r\n", "a", true},
        {"GET /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n0\r\n\r\n", "a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        RequestReader reader(l, api, now);
        // Has to hold before the head is looked at, so a failure stops the test here. A GET
        // without a body also stops at this verdict first.
        ASSERT_EQ(reader.read(c.head, now), Verdict::HeadWhole);
        EXPECT_EQ(reader.head().path, c.path);
        // Known from the head alone, before any of the body has been read.
        EXPECT_EQ(reader.closeAfter(), c.closes);
        // In the last row the closing chunk came with the head; this empty read takes it from the
        // bytes the reader kept.
        EXPECT_EQ(reader.read({}, now), Verdict::Whole);
    }
}

// A head that trickles in is searched from where the last search stopped: its end is found across
// pieces, and a connection's next request is read from the bytes past the last one.
TEST(RequestReaderTest, KeepsItsPlaceAcrossPiecesAndRequests) {
    const demo::ServerLimits l = limits();
    const demo::PortLimits api = demo::ServerLimits::apiDefaults();
    const auto now = std::chrono::steady_clock::time_point{} + 1h;
    // One reader for the whole test, since what it keeps between reads and between requests is
    // what is tested.
    RequestReader reader(l, api, now);
    const std::string first = "GET /video/a.mov?x=1 HTTP/1.1\r\nHost: x\r\nRange: bytes=0-1\r\nX-Folded: a\r\n b\r\n\r\n";
    // Everything but the last byte, one at a time. The head ends only with the final line feed, so
    // any earlier verdict means that an end was seen too soon.
    for (size_t i = 0; i + 1 < first.size(); ++i) ASSERT_EQ(reader.read(first.substr(i, 1), now), Verdict::Waiting) << i;
    // The first head's last byte arrives together with the whole second request. The reader must
    // report the first head only and keep the rest.
    ASSERT_EQ(reader.read(first.substr(first.size() - 1) + kPost + "Content-Length: 3\r\n\r\nabc", now), Verdict::HeadWhole);
    // A GET that gives no length has no body, so the bytes behind it are not taken for one.
    EXPECT_EQ(reader.read({}, now), Verdict::Whole);
    EXPECT_EQ(reader.head().method, "GET");
    EXPECT_EQ(reader.head().path, "video/a.mov");
    EXPECT_EQ(reader.head().field("range"), "bytes=0-1");
    // The folded line is joined to its field with a single space in place of the line break and
    // the indent.
    EXPECT_EQ(reader.head().field("x-folded"), "a b");

    // Lets go of the first request, so its head is checked before this call. The time given starts
    // the next request's deadlines.
    reader.next(now + 1s);
    // No new bytes are needed: the second request is already in the reader.
    ASSERT_EQ(reader.read({}, now + 1s), Verdict::HeadWhole);
    EXPECT_EQ(reader.read({}, now + 1s), Verdict::Whole);
    EXPECT_EQ(reader.head().path, "topic/info.json");
    EXPECT_EQ(reader.body(), "abc");
    // Nothing is left over now, so the reader waits for a third request.
    reader.next(now + 2s);
    EXPECT_EQ(reader.read({}, now + 2s), Verdict::Waiting);
    // Ten seconds of head deadline from the last next(), at 2 s, end at 12 s; a connection that
    // stays idle between requests is dropped like one that never sent a head.
    EXPECT_EQ(reader.at(now + 12s), Verdict::Drop);
}

}  // namespace
