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

const char* nameOf(Verdict v) {
    switch (v) {
    case Verdict::Waiting: return "waiting";
    case Verdict::HeadWhole: return "head whole";
    case Verdict::Whole: return "whole";
    case Verdict::Refuse: return "refuse";
    case Verdict::Drop: return "drop";
    }
    return "?";
}

// One piece of what a connection sends, `after` the one before.
struct Piece {
    std::string bytes;
    std::chrono::milliseconds after{0};
};

struct ReadOutcome {
    Verdict verdict;
    int status = 0;
};

// Feeds the pieces as the loop does (going on after a whole head) and answers the last verdict.
ReadOutcome readAll(const demo::ServerLimits& limits, const demo::PortLimits& port, const std::vector<Piece>& pieces,
                std::string* body = nullptr) {
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    RequestReader reader(limits, port, start);
    auto now = start;
    Verdict verdict = Verdict::Waiting;
    for (const auto& piece : pieces) {
        now += piece.after;
        verdict = reader.read(piece.bytes, now);
        if (verdict == Verdict::HeadWhole) verdict = reader.read({}, now);
        if (verdict != Verdict::Waiting) break;
    }
    if (verdict == Verdict::Waiting) verdict = reader.at(now);
    if (body) *body = reader.body();
    return {verdict, reader.status()};
}

demo::ServerLimits limits() {
    demo::ServerLimits l;
    l.headDeadline = 10s;
    l.bodyDeadline = 10s;
    l.minBodyBytesPerSecond = 1000;
    return l;
}

const std::string kPost = "POST /topic/info.json HTTP/1.1\r\nHost: x\r\n";

TEST(RequestReaderTest, AnswersFromTheBytesAndTheTime) {
    const demo::ServerLimits l = limits();
    demo::PortLimits api = demo::ServerLimits::apiDefaults();
    api.headCap = 100;
    api.defaultBodyCap = 20;
    demo::PortLimits uploads = demo::ServerLimits::uploadDefaults();
    const std::string fill(100 - std::string("GET / HTTP/1.1\r\nX: \r\n\r\n").size(), 'f');
    struct Case {
        const char* name;
        const demo::PortLimits& port;
        std::vector<Piece> pieces;
        Verdict verdict;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"a GET, whole at once", api, {{"GET /a HTTP/1.1\r\nHost: x\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a GET, a byte at a time in time", api, {{"GET /a HTTP/1.1\r\n"}, {"H", 9s}, {"ost: x\r\n"}, {"\r\n"}}, Verdict::Whole, 0, ""},
        {"a head that is not whole by its deadline", api, {{"GET /a HTTP/1.1\r\n"}, {"H", 9s}, {"o", 1s}}, Verdict::Drop, 0, ""},
        {"a silent connection past its deadline", api, {{"", 10s}}, Verdict::Drop, 0, ""},
        {"a head of its cap exactly", api, {{"GET / HTTP/1.1\r\nX: " + fill + "\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a head a byte past its cap", api, {{"GET / HTTP/1.1\r\nX: " + fill + "f\r\n\r\n"}}, Verdict::Drop, 0, ""},
        {"a head past its cap with no end", api, {{std::string(100, 'g')}}, Verdict::Drop, 0, ""},
        {"a request line that does not read", api, {{"GET\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a field without a colon", api, {{"GET / HTTP/1.1\r\nHost\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a POST without a length", api, {{kPost + "\r\n"}}, Verdict::Refuse, 411, ""},
        {"a DELETE without a length", api, {{"DELETE /a HTTP/1.1\r\n\r\n"}}, Verdict::Whole, 0, ""},
        {"a length that does not read", api, {{kPost + "Content-Length: 1x\r\n\r\n"}}, Verdict::Refuse, 400, ""},
        {"a length above the cap", api, {{kPost + "Content-Length: 21\r\n\r\n"}}, Verdict::Refuse, 413, ""},
        {"a compressed body", api, {{kPost + "Content-Length: 2\r\nContent-Encoding: gzip\r\n\r\n"}}, Verdict::Refuse, 415, ""},
        {"another transfer coding", api, {{kPost + "Transfer-Encoding: gzip\r\n\r\n"}}, Verdict::Refuse, 501, ""},
        {"a body by its length, in pieces", api, {{kPost + "Content-Length: 5\r\n\r\nab"}, {"cde"}}, Verdict::Whole, 0, "abcde"},
        {"a body by its length, past its deadline", api, {{kPost + "Content-Length: 5\r\n\r\nab"}, {"c", 11s}}, Verdict::Drop, 0, ""},
        // Two bytes earn 2 ms at 1,000 bytes a second.
        {"a body earns time by what has arrived", api, {{kPost + "Content-Length: 5\r\n\r\nab"}, {"cde", 10001ms}}, Verdict::Whole, 0,
         "abcde"},
        {"a chunked body", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"}, {"2\r\nde\r\n0\r\n"}, {"\r\n"}},
         Verdict::Whole, 0, "abcde"},
        {"a chunked body with a trailer", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\n1;e\r\na\r\n0\r\nX: y\r\n\r\n"}},
         Verdict::Whole, 0, "a"},
        {"a chunked body of its cap, framing included", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\n8\r\n12345678\r\n0\r\n\r\n"}},
         Verdict::Whole, 0, "12345678"},
        {"a chunk announced past the cap", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\n10\r\n"}}, Verdict::Refuse, 413, ""},
        {"a chunked body past its cap with no end", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\n" + std::string(21, '1')}},
         Verdict::Refuse, 413, ""},
        {"a chunk size that does not read", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"}}, Verdict::Refuse, 400, ""},
        {"a chunk not followed by a line break", api, {{kPost + "Transfer-Encoding: chunked\r\n\r\n1\r\nab"}}, Verdict::Refuse, 400, ""},
        {"chunked where the port takes none", uploads,
         {{"POST /quoxelupload/v2/uploadover.json HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"}}, Verdict::Refuse, 411, ""},
        {"an upload within the largest file", uploads,
         {{"POST /quoxelupload/v2/upload.json HTTP/1.1\r\nContent-Length: 536870912\r\n\r\nab"}}, Verdict::Waiting, 0, "ab"},
        {"an upload above the largest file", uploads,
         {{"POST /quoxelupload/v2/upload.json HTTP/1.1\r\nContent-Length: 536870913\r\n\r\n"}}, Verdict::Refuse, 413, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        const ReadOutcome outcome = readAll(l, c.port, c.pieces, &body);
        EXPECT_STREQ(nameOf(outcome.verdict), nameOf(c.verdict));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(body, c.body);
    }
}

// A head that trickles in is searched from where the last search stopped: its end is found across
// pieces, and a connection's next request is read from the bytes past the last one.
TEST(RequestReaderTest, KeepsItsPlaceAcrossPiecesAndRequests) {
    const demo::ServerLimits l = limits();
    const demo::PortLimits api = demo::ServerLimits::apiDefaults();
    const auto now = std::chrono::steady_clock::time_point{} + 1h;
    RequestReader reader(l, api, now);
    const std::string first = "GET /video/a.mov?x=1 HTTP/1.1\r\nRange: bytes=0-1\r\nX-Folded: a\r\n b\r\n\r\n";
    for (size_t i = 0; i + 1 < first.size(); ++i) ASSERT_EQ(reader.read(first.substr(i, 1), now), Verdict::Waiting) << i;
    ASSERT_EQ(reader.read(first.substr(first.size() - 1) + kPost + "Content-Length: 3\r\n\r\nabc", now), Verdict::HeadWhole);
    EXPECT_EQ(reader.read({}, now), Verdict::Whole);
    EXPECT_EQ(reader.head().method, "GET");
    EXPECT_EQ(reader.head().path, "video/a.mov");
    EXPECT_EQ(reader.head().field("range"), "bytes=0-1");
    EXPECT_EQ(reader.head().field("x-folded"), "a b");

    reader.next(now + 1s);
    ASSERT_EQ(reader.read({}, now + 1s), Verdict::HeadWhole);
    EXPECT_EQ(reader.read({}, now + 1s), Verdict::Whole);
    EXPECT_EQ(reader.head().path, "topic/info.json");
    EXPECT_EQ(reader.body(), "abc");
    reader.next(now + 2s);
    EXPECT_EQ(reader.read({}, now + 2s), Verdict::Waiting);
    EXPECT_EQ(reader.at(now + 12s), Verdict::Drop);
}

}  // namespace
