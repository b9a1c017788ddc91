#include <gtest/gtest.h>
#include <httplib.h>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/tcp.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "ConnectionLoop.h"
#include "DemoServer.h"
#include "Ledger.h"
#include "ServerClock.h"
#include "RawConnection.h"
#include "ZarvTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using demo::DemoServer;
using demo::Reply;
using demo::test::RawConnection;
constexpr size_t kFormBodyCap = demo::ServerLimits::kFormBodyCap;
constexpr size_t kWrittenBodyCap = demo::ServerLimits::kWrittenBodyCap;

// The backlog of the TCP socket listening on the port, as the kernel tells it (the limit of its
// queue of connections not yet accepted), or -1.
int listenBacklog(int port) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr head;
        inet_diag_req_v2 request;
    } ask{};
    ask.head.nlmsg_len = sizeof ask;
    ask.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.head.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << TCP_LISTEN;
    int backlog = -1;
    if (::send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        alignas(nlmsghdr) char buffer[16384];
        for (bool done = false; !done;) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, static_cast<unsigned>(n)); h = NLMSG_NEXT(h, n)) {
                if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
                if (ntohs(socket->id.idiag_sport) == port) backlog = static_cast<int>(socket->idiag_wqueue);
            }
        }
    }
    ::close(fd);
    return backlog;
}

std::string head(const std::string& method, const std::string& headers, const std::string& path = "topic/info.json") {
    return method + " /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

std::string lengthHeader(size_t length) { return "Content-Length: " + std::to_string(length) + "\r\n"; }

// A chunked body of `size` bytes as it goes on the wire (its size lines and the blank line after
// its last chunk included), chunks of up to 16 KiB.
std::string chunkedBodyOf(size_t size) {
    static constexpr std::string_view kEnd = "0\r\n\r\n";
    std::string body;
    while (size - body.size() > kEnd.size()) {
        const size_t left = size - body.size() - kEnd.size();
        // A chunk takes its data, its size line (digits and a line break) and a line break.
        size_t data = std::min<size_t>(left, 16 * 1024);
        auto line = [](size_t n) {
            char text[32];
            std::snprintf(text, sizeof text, "%zx\r\n", n);
            return std::string(text);
        };
        while (data > 0 && line(data).size() + data + 2 > left) --data;
        if (data == 0) break;
        body += line(data) + std::string(data, 'b') + "\r\n";
    }
    return body + std::string(kEnd);
}

class ConnectionLimitsTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        fs::create_directories(tempDir() / "data/topic");
        std::ofstream(tempDir() / "data/topic/info.json") << R"({"status":200,"message":"","attachment":{"id":20001}})";
        std::ofstream(tempDir() / "data/topic/edit.json") << R"({"status":200,"message":"","attachment":{"tid":20002}})";
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        fs::create_directories((tempDir() / name).parent_path());
        std::ofstream(tempDir() / name, std::ios::binary) << bytes;
    }
    // A server whose deadlines are read by the test's clock.
    std::unique_ptr<DemoServer> start(std::chrono::milliseconds bodyDeadline, std::chrono::milliseconds headDeadline = 10min,
                                      size_t maxConnections = 0) {
        DemoServer::Options options{tempDir() / "data"};
        options.limits.headDeadline = headDeadline;
        options.limits.bodyDeadline = bodyDeadline;
        options.limits.api.connections = maxConnections;
        // What each request carried is read whole from the log.
        options.limits.requestLog = demo::RequestLogLimits::full();
        options.loopClock = clock_;
        auto server = std::make_unique<DemoServer>(options);
        server->start();
        return server;
    }
    // A server of `budget` bytes of the clients' memory, by the test's clock.
    std::unique_ptr<DemoServer> startWithMemory(size_t budget) {
        DemoServer::Options options{tempDir() / "data"};
        options.limits.clientMemory = budget;
        options.loopClock = clock_;
        auto server = std::make_unique<DemoServer>(options);
        server->start();
        return server;
    }
    // Whether the connection's request was answered 200 (the connection then closes).
    static bool answered(RawConnection& connection) {
        return connection.closedWithin(20s) && connection.received().rfind("HTTP/1.1 200", 0) == 0;
    }
    // Whether the server has closed the connection once it has read what was sent to it.
    bool closedOnceRead(RawConnection& connection) {
        clock_->advance(0ms);
        return connection.closedWithin(0ms);
    }
    std::shared_ptr<demo::TestClock> clock_ = std::make_shared<demo::TestClock>();
};

// A body goes on to be answered once it has arrived whole, whichever way it comes: by its length
// in pieces, chunked in pieces (to the blank line after its last chunk), or after the interim answer a client that asks
// "Expect: 100-continue" waits for.
TEST_F(ConnectionLimitsTest, BodiesAreAnsweredOnceWholeHoweverTheyCome) {
    auto server = start(10s);
    RawConnection pieces(server->port());
    ASSERT_TRUE(pieces.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n") + "mobile="));
    EXPECT_FALSE(closedOnceRead(pieces));
    ASSERT_TRUE(pieces.send("1380"));
    EXPECT_TRUE(answered(pieces)) << pieces.received();

    RawConnection chunked(server->port());
    ASSERT_TRUE(chunked.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n") +
                             "6;x=y\r\nmobile\r\n"));
    EXPECT_FALSE(closedOnceRead(chunked));
    ASSERT_TRUE(chunked.send("5\r\n=1390\r\n0\r\n"));
    EXPECT_FALSE(closedOnceRead(chunked));
    ASSERT_TRUE(chunked.send("\r\n"));
    EXPECT_TRUE(answered(chunked)) << chunked.received();

    RawConnection expecting(server->port());
    ASSERT_TRUE(expecting.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n"
                                            "Expect: 100-continue\r\n")));
    EXPECT_TRUE(expecting.receivedWithin("\r\n\r\n"));
    EXPECT_EQ(expecting.received(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(expecting.send("mobile=1370"));
    ASSERT_TRUE(expecting.closedWithin(20s));
    EXPECT_EQ(expecting.received().find("HTTP/1.1 200", 0), std::string("HTTP/1.1 100 Continue\r\n\r\n").size())
        << expecting.received();

    const auto posted = server->requestsFor("topic/info.json");
    ASSERT_EQ(posted.size(), 3u);
    std::vector<std::string> mobiles;
    for (const auto& request : posted) mobiles.push_back(request.param("mobile"));
    EXPECT_EQ(mobiles, (std::vector<std::string>{"1380", "1390", "1370"}));
}

// A body that does not arrive whole within its deadline from the head's end closes its connection
// without an answer, however steadily its bytes trickle in; each 32 KiB that has arrived earns it a
// second more.
TEST_F(ConnectionLimitsTest, ABodyNotWholeWithinItsDeadlineClosesItsConnection) {
    auto server = start(10s);
    RawConnection trickling(server->port());
    ASSERT_TRUE(trickling.send(head("POST", "Content-Length: 200000\r\n", "topic/edit.json")));
    for (int second = 0; second < 9; ++second) {
        ASSERT_TRUE(trickling.send("a"));
        clock_->advance(1s);
        ASSERT_FALSE(trickling.closedWithin(0ms)) << second;
    }
    clock_->advance(1001ms);
    EXPECT_TRUE(trickling.closedWithin(20s)) << "the slow body's connection stayed open";
    EXPECT_EQ(trickling.received(), "");

    RawConnection paced(server->port());
    ASSERT_TRUE(paced.send(head("POST", "Content-Length: 200000\r\n", "topic/edit.json") + std::string(64 * 1024, 'p')));
    clock_->advance(11s);
    EXPECT_FALSE(paced.closedWithin(0ms)) << "64 KiB earned no time";
    clock_->advance(1001ms);
    EXPECT_TRUE(paced.closedWithin(20s));
    EXPECT_EQ(server->requestCount(), 0u);
}

// Fifty connections whose bodies stop halfway hold none of the server's 16 answering threads: a
// request is answered while every one of them is still open and unanswered, and each is answered
// once its body is whole.
TEST_F(ConnectionLimitsTest, SlowBodiesHoldNoAnsweringThread) {
    auto server = start(10min);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 8\r\n") +
                                      "n=0"));
    }
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(60, 0);
    auto res = client.Get("/topic/info.json");
    ASSERT_TRUE(res) << "no answer while slow bodies were arriving";
    EXPECT_EQ(res->status, 200);
    for (auto& connection : slow) {
        EXPECT_FALSE(connection->closedWithin(0ms));
        EXPECT_EQ(connection->received(), "");
    }
    EXPECT_EQ(server->requestCount(), 1u);
    ASSERT_TRUE(slow.front()->send("00001"));
    EXPECT_TRUE(answered(*slow.front())) << slow.front()->received();
    EXPECT_EQ(server->lastRequest("topic/info.json")->param("n"), "000001");
}

// A request head (the blank line that ends it and the blank lines before its request line
// included) is taken up to 64 KiB exactly, also when it arrives in one piece; a byte more closes the
// connection without an answer, as do blank lines that go on without end.
TEST_F(ConnectionLimitsTest, AHeadIsTakenUpTo64KiBExactly) {
    auto server = start(10s);
    // A head of `size` bytes: header lines of 1,000 bytes, the last one filling it up.
    const auto headOf = [](size_t size) {
        std::string text = "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int line = 0;; ++line) {
            const size_t left = size - 2 - text.size();
            const size_t length = left > 1100 ? 1000 : left;
            const std::string name = "X-Fill-" + std::to_string(line) + ": ";
            text += name + std::string(length - name.size() - 2, 'f') + "\r\n";
            if (length == left) break;
        }
        return text + "\r\n";
    };
    std::string blankLines;
    for (int line = 0; line < 500; ++line) blankLines += "\r\n";
    for (const size_t blank : {size_t{0}, blankLines.size()}) {
        for (const size_t size : {size_t{64 * 1024}, size_t{64 * 1024 + 1}}) {
            SCOPED_TRACE(std::to_string(blank) + " bytes of blank lines, " + std::to_string(size) + " in all");
            const std::string text = blankLines.substr(0, blank) + headOf(size - blank);
            ASSERT_EQ(text.size(), size);
            RawConnection connection(server->port());
            ASSERT_TRUE(connection.send(text));
            ASSERT_TRUE(connection.closedWithin(20s));
            if (size <= 64 * 1024) {
                EXPECT_EQ(connection.received().rfind("HTTP/1.1 200", 0), 0u) << connection.received().substr(0, 100);
            } else {
                EXPECT_EQ(connection.received(), "");
            }
        }
    }

    RawConnection endless(server->port());
    std::string piece;
    for (int line = 0; line < 32 * 1024; ++line) piece += "\r\n";
    for (size_t sent = 0; sent < (size_t{16} << 20) && endless.send(piece);) sent += piece.size();
    EXPECT_TRUE(endless.closedWithin(20s)) << "blank lines were read on";
    EXPECT_EQ(endless.received(), "");
    EXPECT_EQ(server->requestCount(), 2u);
}

// A head that leaves the body's length unknown, names a transfer coding the server does not read or
// announces a body above its route's cap is answered by the server at once, without a thread
// waiting for a body, and the connection is closed; no handler sees the request. A method that
// carries no body has none without a length.
TEST_F(ConnectionLimitsTest, HeadsWithoutABodyTheServerTakesAreAnsweredAtOnce) {
    auto server = start(10min);
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        const char* name;
        std::string head;
        const char* answer;
    };
    const Case cases[] = {
        {"a POST without a length", head("POST", form), "HTTP/1.1 411 "},
        {"a PUT without a length", head("PUT", form), "HTTP/1.1 411 "},
        {"chunked, then gzip", head("POST", form + "Transfer-Encoding: chunked, gzip\r\n"), "HTTP/1.1 400 "},
        {"gzip, then chunked", head("POST", form + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"), "HTTP/1.1 501 "},
        {"a length that does not read", head("POST", form + "Content-Length: 12a\r\n"), "HTTP/1.1 400 "},
        {"lengths that differ", head("POST", form + "Content-Length: 5, 6\r\n"), "HTTP/1.1 400 "},
        {"a form above its cap", head("POST", form + lengthHeader(kFormBodyCap + 1)), "HTTP/1.1 413 "},
        {"a GET's body above its cap", head("GET", lengthHeader(kFormBodyCap + 1)), "HTTP/1.1 413 "},
        {"a post's text above its cap", head("POST", form + lengthHeader(kWrittenBodyCap + 1), "topic/edit.json"),
         "HTTP/1.1 413 "},
        {"1 GiB announced", head("POST", form + lengthHeader(size_t{1} << 30)), "HTTP/1.1 413 "},
        {"a body sent compressed", head("POST", form + "Content-Encoding: gzip\r\n" + lengthHeader(10)), "HTTP/1.1 415 "},
        {"1 GiB announced, the client waiting to send it",
         head("POST", form + lengthHeader(size_t{1} << 30) + "Expect: 100-continue\r\n"), "HTTP/1.1 413 "},
        {"an HTTP/1.1 request without Host", "GET /topic/info.json HTTP/1.1\r\n\r\n", "HTTP/1.1 400 "},
        {"a NUL in a field's value", head("GET", std::string("X-Note: a") + '\0' + "b\r\n"), "HTTP/1.1 400 "},
        {"a DELETE without a length", head("DELETE", ""), "HTTP/1.1 200 "},
        // Methods are case-sensitive: "get" is one the server does not know.
        {"a method in lower case", "get /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\n"},
        {"another major version", "GET /topic/info.json HTTP/2.0\r\nHost: 127.0.0.1\r\n\r\n",
         "HTTP/1.1 505 HTTP Version Not Supported\r\n"},
        // A length folded onto a second line is read one way here and maybe another by a proxy.
        {"a Range GET with a folded length", head("GET", "Range: bytes=0-9\r\nContent-Length:\r\n 0\r\n"), "HTTP/1.1 400 Bad Request\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(c.head));
        ASSERT_TRUE(connection.closedWithin(20s));
        EXPECT_EQ(connection.received().rfind(c.answer, 0), 0u) << connection.received();
        EXPECT_EQ(server->requestCount(), std::string_view(c.answer) == "HTTP/1.1 200 " ? 1u : 0u);
    }
}

// Every status the server sends goes with its own reason phrase; one no registry names, with its
// class's.
TEST(ConnectionLoopReasons, EveryStatusHasItsOwnPhrase) {
    const std::pair<int, const char*> rows[] = {
        {200, "OK"},          {206, "Partial Content"},       {400, "Bad Request"},
        {404, "Not Found"},   {410, "Gone"},                  {411, "Length Required"},
        {413, "Payload Too Large"}, {414, "URI Too Long"},    {416, "Range Not Satisfiable"},
        {431, "Request Header Fields Too Large"},             {501, "Not Implemented"},
        {503, "Service Unavailable"}, {505, "HTTP Version Not Supported"}, {507, "Insufficient Storage"},
        {299, "Success"},     {599, "Server Error"},
    };
    for (const auto& [status, phrase] : rows) EXPECT_STREQ(demo::ConnectionLoop::reason(status), phrase) << status;
}

// A body may hold its route's cap exactly, by its length or chunked (its size lines included); a
// byte more is answered 413, a chunked body's as soon as it has arrived, with no end in sight. A
// chunked body that never ends is cut off there.
TEST_F(ConnectionLimitsTest, ABodyIsHeldToItsRoutesCap) {
    auto server = start(10min);
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    for (const char* path : {"topic/info.json", "topic/edit.json"}) {
        const size_t cap = demo::ServerLimits{}.api.bodyCap(path);
        for (const bool chunked : {false, true}) {
            for (const size_t size : {cap, cap + 1}) {
                SCOPED_TRACE(std::string(path) + (chunked ? " chunked " : " by its length ") + std::to_string(size));
                server->clearRequests();
                RawConnection connection(server->port());
                if (chunked) {
                    // Too large: its first `size` bytes, its last chunk not among them.
                    const std::string body = chunkedBodyOf(size > cap ? size + 5 : size);
                    ASSERT_EQ(body.size(), size > cap ? size + 5 : size);
                    ASSERT_TRUE(connection.send(head("POST", form + "Transfer-Encoding: chunked\r\n", path) + body.substr(0, size)));
                } else {
                    ASSERT_TRUE(connection.send(head("POST", form + lengthHeader(size), path) + "n=" + std::string(size - 2, 'b')));
                }
                ASSERT_TRUE(connection.closedWithin(20s));
                const char* answer = size > cap ? "HTTP/1.1 413 " : "HTTP/1.1 200 ";
                EXPECT_EQ(connection.received().rfind(answer, 0), 0u) << connection.received().substr(0, 100);
                EXPECT_EQ(server->requestCount(), size > cap ? 0u : 1u);
                if (!chunked && size <= cap) {
                    EXPECT_EQ(server->lastRequest(path)->param("n").size(), size - 2);
                }
            }
        }
    }

    RawConnection endless(server->port());
    ASSERT_TRUE(endless.send(head("POST", form + "Transfer-Encoding: chunked\r\n")));
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'e') + "\r\n";
    size_t sent = 0;
    constexpr size_t kMuch = 256 * 1024 * 1024;
    while (sent < kMuch && endless.send(chunk)) sent += chunk.size();
    EXPECT_LT(sent, kMuch) << "the endless body was read on";
    ASSERT_TRUE(endless.closedWithin(20s));
    EXPECT_EQ(endless.received().rfind("HTTP/1.1 413 ", 0), 0u) << endless.received();
    EXPECT_EQ(server->requestCount(), 0u);
}

// A GET's body is read as any body is, and passed over: the next request on its connection (kept
// open after a part) is read after it.
TEST_F(ConnectionLimitsTest, AGetsBodyIsPassedOver) {
    auto server = start(10min);
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.send(head("GET", "Range: bytes=0-1\r\n" + lengthHeader(5)) + "n=abc" + head("GET", "")));
    ASSERT_TRUE(connection.closedWithin(20s));
    const std::string& received = connection.received();
    EXPECT_EQ(received.rfind("HTTP/1.1 206 ", 0), 0u) << received;
    EXPECT_NE(received.find("HTTP/1.1 200 "), std::string::npos) << received;
    EXPECT_EQ(server->requestCount(), 2u);
}

// A body earns time by what has arrived, not by what its head announces: a head announcing a
// post's largest body and sending none of it is closed by the body deadline alone, well before a
// silent connection's head deadline closes that one.
TEST_F(ConnectionLimitsTest, ABodysDeadlineFollowsWhatHasArrived) {
    auto server = start(300ms, 3s);
    RawConnection silent(server->port());
    RawConnection announcing(server->port());
    ASSERT_TRUE(announcing.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\n" +
                                                 lengthHeader(kWrittenBodyCap), "topic/edit.json")));
    clock_->advance(299ms);
    EXPECT_FALSE(announcing.closedWithin(0ms));
    clock_->advance(2ms);
    ASSERT_TRUE(announcing.closedWithin(20s));
    EXPECT_EQ(announcing.received(), "");
    EXPECT_FALSE(silent.closedWithin(0ms)) << "the silent connection's head deadline passed first";
    clock_->advance(3s);
    EXPECT_TRUE(silent.closedWithin(20s));
    EXPECT_EQ(server->requestCount(), 0u);
}

// At the cap of open connections, each connection accepted closes the one that has waited longest
// for its request head (a part of a head counts as none), never one whose body is arriving: a
// request is answered, and the others go on.
TEST_F(ConnectionLimitsTest, AtTheConnectionCapTheLongestWaitingAreClosed) {
    auto server = start(10min, 10min, 10);
    RawConnection arriving(server->port());
    ASSERT_TRUE(arriving.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\n" + lengthHeader(8)) + "n=0"));
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 12; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(waiting.back()->connected());
        if (i == 1) {
            ASSERT_TRUE(waiting.back()->send("GET /topic/info.json HTTP/1.1\r\nHost: "));
        }
    }
    // 1 + 12 + this one: the four that have waited longest make room. (Its request goes once they
    // have: a request answered at once would leave room of its own.)
    RawConnection asking(server->port());
    for (size_t i = 0; i < waiting.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 4) {
            EXPECT_TRUE(waiting[i]->closedWithin(20s));
            EXPECT_EQ(waiting[i]->received(), "");
        } else {
            EXPECT_FALSE(waiting[i]->closedWithin(0ms));
        }
    }
    ASSERT_TRUE(asking.send(head("GET", "")));
    EXPECT_TRUE(answered(asking)) << "no answer at the connection cap: " << asking.received();
    ASSERT_TRUE(arriving.send("00001"));
    EXPECT_TRUE(answered(arriving)) << arriving.received();
    EXPECT_EQ(server->lastRequest("topic/info.json")->param("n"), "000001");
}

// At the cap, with every connection held by an answer (clients within their shares), the answer
// whose client has taken nothing of it for longest makes room, as does one the server paces (a
// drip): a new client's request is answered, and only one of them gives way.
TEST_F(ConnectionLimitsTest, AtTheCapAnAnswerNotTakenMakesRoom) {
    writeFile("data/topic/big.json", R"({"status":200,"message":"","attachment":")" + std::string(1 << 20, 'b') + R"("})");
    writeFile("data/video/k.mov", std::string(5000, 'k'));
    for (const char* path : {"topic/big.json", "video/k.mov?drip=1"}) {
        SCOPED_TRACE(path);
        auto server = start(10min, 10min, 12);
        std::vector<std::unique_ptr<RawConnection>> holding;
        for (int i = 0; i < 12; ++i) {
            holding.push_back(std::make_unique<RawConnection>(server->port(), ("127.0.0." + std::to_string(2 + i % 3)).c_str(), 4096));
            ASSERT_TRUE(holding.back()->send(head("GET", "", path)));
            ASSERT_TRUE(holding.back()->receivedWithin("HTTP/1.1 200"));
        }
        clock_->advance(0ms);
        RawConnection asking(server->port());
        ASSERT_TRUE(asking.send(head("GET", "")));
        EXPECT_TRUE(answered(asking)) << asking.received();
        // A drip sends nothing while the test's clock stands still; an answer of 1 MiB is read to
        // its end, short of it when cut.
        const bool dripped = std::string_view(path).find("drip") != std::string_view::npos;
        int gone = 0;
        for (auto& connection : holding) {
            if (dripped) {
                gone += connection->closedWithin(0ms) ? 1 : 0;
            } else {
                ASSERT_TRUE(connection->closedWithin(20s));
                gone += connection->received().size() < (size_t{1} << 20) ? 1 : 0;
            }
        }
        EXPECT_EQ(gone, 1);
    }
}

// At the cap, the client holding most past its share of the connections (an eighth, four at
// least) gives way first, its bodies too, however well they keep their pace: the others' idle
// connection, slow head and connections kept after a part stay, and their requests are answered.
TEST_F(ConnectionLimitsTest, AClientPastItsShareGivesWayFirst) {
    writeFile("data/video/k.mov", std::string(5000, 'k'));
    auto server = start(10min, 10min, 12);
    RawConnection kept(server->port());
    ASSERT_TRUE(kept.send(head("GET", "Range: bytes=0-9\r\n", "video/k.mov")));
    ASSERT_TRUE(kept.receivedWithin("kkkkkkkkkk")) << kept.received();
    RawConnection idle(server->port());
    RawConnection slowHead(server->port());
    ASSERT_TRUE(slowHead.send("GET /topic/info.json HTTP/1.1\r\nHost: "));
    // Another client's bodies, each well ahead of its pace, then its idle connections.
    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (int i = 0; i < 9; ++i) {
        crowd.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.2"));
        ASSERT_TRUE(crowd.back()->connected());
        if (i < 6) {
            ASSERT_TRUE(crowd.back()->send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\n" + lengthHeader(8)) + "n=0"));
        }
    }
    // The server has read the crowd's heads and bodies before the third client comes (no time
    // passes): a head not yet read would count as one waiting for its head.
    clock_->advance(0ms);
    // 3 + 9 fill the cap: each part asked for by a third client (its connection kept) closes one
    // of the crowd's, its idle ones first, then its bodies.
    std::vector<std::unique_ptr<RawConnection>> players;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        players.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.3"));
        ASSERT_TRUE(players.back()->send(head("GET", "Range: bytes=0-9\r\n", "video/k.mov")));
        ASSERT_TRUE(players.back()->receivedWithin("kkkkkkkkkk")) << players.back()->received();
    }
    for (size_t i = 0; i < crowd.size(); ++i) {
        SCOPED_TRACE(i);
        const bool gone = i >= 6 || i == 0;
        EXPECT_EQ(crowd[i]->closedWithin(gone ? 20s : 0ms), gone);
    }
    EXPECT_FALSE(kept.closedWithin(0ms));
    EXPECT_FALSE(idle.closedWithin(0ms));
    EXPECT_FALSE(slowHead.closedWithin(0ms));
    EXPECT_EQ(slowHead.received(), "");
}

// Bodies held in memory take the bodies' budget together, from what their heads announce: one that
// does not fit is answered 503 from its head, and once the others' answers are out it fits again.
TEST_F(ConnectionLimitsTest, BodiesPastTheMemoryBudgetAreAnswered503) {
    auto running = startWithMemory(600 * 1024);
    DemoServer& server = *running;
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    std::vector<std::unique_ptr<RawConnection>> holding;
    for (int i = 0; i < 2; ++i) {
        holding.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(holding.back()->send(head("POST", form + lengthHeader(kWrittenBodyCap), "topic/edit.json") + "n="));
    }
    RawConnection over(server.port());
    ASSERT_TRUE(over.send(head("POST", form + lengthHeader(kWrittenBodyCap), "topic/edit.json")));
    ASSERT_TRUE(over.closedWithin(20s));
    EXPECT_EQ(over.received().rfind("HTTP/1.1 503 ", 0), 0u) << over.received();
    RawConnection small(server.port());
    ASSERT_TRUE(small.send(head("POST", form + lengthHeader(8), "topic/info.json") + "n=000001"));
    EXPECT_TRUE(answered(small)) << small.received();

    ASSERT_TRUE(holding.front()->send(std::string(kWrittenBodyCap - 2, 'b')));
    EXPECT_TRUE(answered(*holding.front())) << holding.front()->received();
    RawConnection after(server.port());
    ASSERT_TRUE(after.send(head("POST", form + lengthHeader(kWrittenBodyCap), "topic/edit.json") + "n=" +
                           std::string(kWrittenBodyCap - 2, 'a')));
    EXPECT_TRUE(answered(after)) << after.received();
    EXPECT_EQ(server.requestCount(), 3u);
}

// A connection whose request may not be followed by another closes after its answer: one whose
// request said "Connection: close", was HTTP/1.0, or was framed by both its chunks and a length
// (what follows such a body is no request the server trusts). A part asked for plainly keeps its
// connection for the next request.
TEST_F(ConnectionLimitsTest, AConnectionThatMayNotGoOnClosesAfterItsAnswer) {
    writeFile("data/video/k.mov", std::string(5000, 'k'));
    auto server = start(10min);
    const std::string part = "GET /video/k.mov HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-9\r\n";
    struct Case {
        const char* name;
        std::string request;
        bool goesOn;
    };
    const Case cases[] = {
        {"a part asked for plainly", part + "\r\n", true},
        {"a part asked for with Connection: close", part + "Connection: close\r\n\r\n", false},
        {"a part asked for in HTTP/1.0", "GET /video/k.mov HTTP/1.0\r\nRange: bytes=0-9\r\n\r\n", false},
        {"a part framed by its chunks and a length", part + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(c.request + head("GET", "")));
        ASSERT_TRUE(connection.closedWithin(20s));
        const std::string& received = connection.received();
        EXPECT_EQ(received.rfind("HTTP/1.1 206 ", 0), 0u) << received;
        const std::string partHead = received.substr(0, received.find("\r\n\r\n"));
        EXPECT_EQ(partHead.find("Connection: close") == std::string::npos, c.goesOn) << partHead;
        EXPECT_EQ(received.find("HTTP/1.1 200 ") != std::string::npos, c.goesOn) << received;
        EXPECT_EQ(server->requestCount(), c.goesOn ? 2u : 1u);
    }
}

// What the server holds for its clients (heads arriving, bodies, answers their clients do not
// take) is counted together: past the budget, the client furthest over its share gives way first,
// one of its connections closed without (the rest of) its answer, and another client's request,
// within its share, is answered. Within the budget, no one gives way.
TEST_F(ConnectionLimitsTest, PastTheClientsMemoryTheClientHoldingMostGivesWay) {
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    // A head still arriving, of `size` bytes.
    const auto longHead = [](size_t size) {
        const std::string start = "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: ";
        return start + std::string(size - start.size(), 'x');
    };
    const std::string longBody = head("POST", form + lengthHeader(kWrittenBodyCap), "topic/edit.json") + "n=";
    struct Case {
        const char* name;
        size_t budget;
        int crowd;              // connections of another client, each sending
        std::string crowdSends;
        int receiveBuffer;      // of each crowd connection (0: the system's)
        std::string askerSends;  // then the rest of its request
        std::string askerEnds;
    };
    const Case cases[] = {
        // 12 heads of 40 KiB: within 500 KiB, but not with the asker's 25,000 bytes (whole, they are
        // twice as many: its text and its fields).
        {"heads arriving", 500 * 1024, 12, longHead(40 * 1024), 0, longHead(25000), "\r\n\r\n"},
        {"bodies arriving", 700 * 1024, 2, longBody, 0, longBody, std::string(kWrittenBodyCap - 2, 'b')},
        // (An answer of its own: a file goes from the disk and holds no memory.)
        {"an answer not taken", 1 << 20, 1, head("GET", "", "video/big.mov"), 4096, head("GET", ""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto running = startWithMemory(c.budget);
        DemoServer& server = *running;
        server.replyOnce("video/big.mov", Reply::raw(std::string(size_t{2} << 20, 'v'), "video/quicktime"));
        std::vector<std::unique_ptr<RawConnection>> crowd;
        for (int i = 0; i < c.crowd; ++i) {
            crowd.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2", c.receiveBuffer));
            ASSERT_TRUE(crowd.back()->send(c.crowdSends));
            // An answer not taken has begun.
            if (c.receiveBuffer) {
                ASSERT_TRUE(crowd.back()->receivedWithin("HTTP/1.1 200"));
            }
        }
        // (An answer not taken is not read to see.)
        clock_->advance(0ms);
        for (auto& connection : crowd) {
            if (!c.receiveBuffer) {
                ASSERT_FALSE(connection->closedWithin(0ms)) << "one gave way within the budget";
            }
        }

        RawConnection asker(server.port());
        ASSERT_TRUE(asker.send(c.askerSends));
        clock_->advance(0ms);
        ASSERT_TRUE(asker.send(c.askerEnds));
        EXPECT_TRUE(answered(asker)) << asker.received().substr(0, 100);
        int gone = 0;
        for (auto& connection : crowd) gone += connection->closedWithin(c.receiveBuffer ? 20s : 0ms) ? 1 : 0;
        EXPECT_EQ(gone, 1);
        if (c.receiveBuffer) {
            EXPECT_LT(crowd.front()->received().size(), size_t{2} << 20);
        }
    }
}

// An answer whose client takes none of it for the send deadline is cut off: its connection is
// reset at that time exactly. A client that takes some of it starts the deadline again; the time the
// server pauses the answer itself does not count.
TEST_F(ConnectionLimitsTest, AnAnswerItsClientDoesNotTakeIsCutOffAtTheSendDeadline) {
    writeFile("data/video/big.mov", std::string(size_t{4} << 20, 'v'));
    auto server = start(10s);
    const auto deadline = demo::ServerLimits{}.sendDeadline;
    struct Case {
        const char* name;
        std::chrono::seconds takesSomeAfter;  // 0: takes nothing after the answer's first bytes
        bool paused;                          // the server pauses the answer after its first bytes, for twice the deadline
    };
    const Case cases[] = {
        {"taking nothing", 0s, false},
        {"taking some 20 s later", 20s, false},
        {"paused by the server", 0s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.paused) server->replyOnce("video/big.mov", Reply::fromData().pausedAfter(10000));
        RawConnection client(server->port(), nullptr, 4096);
        ASSERT_TRUE(client.send(head("GET", "", "video/big.mov")));
        ASSERT_TRUE(client.receivedWithin("HTTP/1.1 200"));
        // Read on until the server has sent past what the sockets' buffers held at first (the time
        // stands still meanwhile: its last bytes went at the time the deadline counts from).
        const auto takeSome = [&](size_t bytes) {
            ASSERT_TRUE(client.readUntil([&](const std::string& received) { return received.size() >= bytes; }));
            clock_->advance(0ms);
        };
        if (c.paused) {
            takeSome(10000);
            clock_->advance(2 * deadline);
            EXPECT_FALSE(client.resetWithin(0ms)) << "cut off while the server paused";
            server->release("video/big.mov");
            takeSome(20000);
        }
        if (c.takesSomeAfter > 0s) {
            clock_->advance(c.takesSomeAfter);
            takeSome(size_t{1} << 20);
        }
        clock_->advance(deadline - 1ms);
        EXPECT_FALSE(client.resetWithin(0ms)) << "cut off before the deadline";
        clock_->advance(1ms);
        EXPECT_TRUE(client.resetWithin(20s)) << "not cut off at the deadline";
        EXPECT_LT(client.received().size(), size_t{4} << 20);
    }
}

// Requests waiting for an answering thread are taken a client (an address) at a time: another
// client's request goes before the rest of one client's many (and before the next of a client
// whose request has just held the thread).
TEST_F(ConnectionLimitsTest, WaitingRequestsAreTakenAClientAtATime) {
    DemoServer::Options options{tempDir() / "data"};
    options.limits.answeringThreads = 1;
    options.loopClock = clock_;
    DemoServer server(options);
    server.start();
    server.hold("topic/edit.json");
    std::vector<std::unique_ptr<RawConnection>> many;
    const auto ask = [&](const char* from, const char* path) {
        many.push_back(std::make_unique<RawConnection>(server.port(), from));
        ASSERT_TRUE(many.back()->send(head("GET", "", path)));
    };
    // The one thread waits on the first; three more of that client's and one of another's wait for it.
    ask("127.0.0.2", "topic/edit.json");
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (server.heldCount("topic/edit.json") < 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_EQ(server.heldCount("topic/edit.json"), 1u);
    for (int i = 0; i < 3; ++i) ask("127.0.0.2", "topic/edit.json");
    ask("127.0.0.1", "topic/info.json");
    clock_->advance(0ms);
    server.release("topic/edit.json");
    for (auto& connection : many) EXPECT_TRUE(answered(*connection)) << connection->received();
    std::vector<std::string> order;
    for (const auto& request : server.requests()) order.push_back(request.path);
    EXPECT_EQ(order, (std::vector<std::string>{"topic/edit.json", "topic/info.json", "topic/edit.json", "topic/edit.json",
                                               "topic/edit.json"}));
}

// A port that accepts one connection a turn accepts every one that waits, turn by turn: twenty
// requests sent at once are all answered.
TEST_F(ConnectionLimitsTest, ConnectionsAcceptedAFewATurnAreAllAnswered) {
    DemoServer::Options options{tempDir() / "data"};
    options.limits.acceptsPerTurn = 1;
    DemoServer server(options);
    server.start();
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(clients.back()->send(head("GET", "")));
    }
    for (auto& client : clients) EXPECT_TRUE(answered(*client)) << client->received();
}

// A body many are sent at once is held once: a script's reply to every request of its path is
// counted once, in shares among the answers sending it, and a data file goes from the disk, holding
// no memory. None of the answers gives way for it, however many clients wait to take it, within a
// budget that would not hold a copy for each (for the file, not even one).
TEST_F(ConnectionLimitsTest, ABodySentToManyAtOnceIsCountedOnce) {
    constexpr size_t kVideo = size_t{2} << 20;
    writeFile("data/video/big.mov", std::string(kVideo, 'v'));
    const struct {
        const char* name;
        size_t budget;
        char scripted;  // the script's reply's bytes (0: the data file's)
    } cases[] = {
        {"a script's reply to every request of its path", 3 << 20, 's'},
        {"a data file", 1 << 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto running = startWithMemory(c.budget);
        DemoServer& server = *running;
        if (c.scripted) server.reply("video/big.mov", Reply::raw(std::string(kVideo, c.scripted), "video/quicktime"));
        std::vector<std::unique_ptr<RawConnection>> crowd;
        for (int i = 0; i < 4; ++i) {
            crowd.push_back(std::make_unique<RawConnection>(server.port(), ("127.0.0." + std::to_string(2 + i)).c_str(), 4096));
            ASSERT_TRUE(crowd.back()->send(head("GET", "", "video/big.mov")));
            ASSERT_TRUE(crowd.back()->receivedWithin("HTTP/1.1 200"));
        }
        RawConnection asker(server.port());
        ASSERT_TRUE(asker.send(head("GET", "")));
        EXPECT_TRUE(answered(asker)) << asker.received();
        for (auto& connection : crowd) {
            EXPECT_TRUE(connection->closedWithin(20s));
            EXPECT_EQ(connection->received().substr(connection->received().find("\r\n\r\n") + 4),
                      std::string(kVideo, c.scripted ? c.scripted : 'v'));
        }
    }
}

// The listening socket takes as many connections ahead of their accept as the system allows.
TEST_F(ConnectionLimitsTest, TheListeningBacklogIsTheSystems) {
    auto server = start(10s);
    int system = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> system;
    ASSERT_GT(system, 0);
    EXPECT_EQ(listenBacklog(server->port()), system);
}

}  // namespace

namespace {

// Strangers from many addresses, each holding a little (two heads of 40 KiB, well within its fair
// share), fill the clients' memory: another client's form, within its own share, is answered, the
// strangers giving way for it, however many of them there are, though the form alone holds more
// than any one of them.
TEST_F(ConnectionLimitsTest, AClientWithinItsShareIsAnsweredWhateverOthersHold) {
    auto running = startWithMemory(2 << 20);
    DemoServer& server = *running;
    const std::string prefix = "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + std::string(40 * 1024, 'h');
    std::vector<std::unique_ptr<RawConnection>> strangers;
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 2; ++k) {
            strangers.push_back(std::make_unique<RawConnection>(server.port(), ("127.0.1." + std::to_string(1 + i)).c_str()));
            ASSERT_TRUE(strangers.back()->send(prefix));
        }
    clock_->advance(0ms);
    const std::string body = "n=" + std::string(100 * 1024 - 2, 'b');
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RawConnection honest(server.port());
        ASSERT_TRUE(honest.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\n" + lengthHeader(body.size()),
                                     "topic/edit.json") +
                                body));
        EXPECT_TRUE(answered(honest)) << honest.received().substr(0, 100);
    }
    EXPECT_EQ(server.requestCount("topic/edit.json"), 3u);
    int gone = 0;
    for (auto& stranger : strangers) gone += stranger->closedWithin(0ms) ? 1 : 0;
    EXPECT_GT(gone, 0);
    EXPECT_LT(gone, 40);
}

// Whether `holds` comes true within 20 s, as the server's threads go on.
template <class Check>
bool eventually(Check&& holds) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!holds())
        if (std::chrono::steady_clock::now() > limit) return false;
        else std::this_thread::yield();
    return true;
}

// What the server holds for a client is charged with the bytes wherever they are, and given back
// when they go, never before: a request's body waiting for its answer after its client has gone,
// an answer its client does not take, one waiting out its delay. Each way ends with the ledger at
// zero (the request log here is charged to no one).
TEST_F(ConnectionLimitsTest, ChargesGoWithTheirBytesAndComeBackToZero) {
    auto server = start(10min);
    const auto ledger = server->ledger();
    ASSERT_TRUE(ledger);
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string body = "text=" + std::string(5000, 'w');
    const size_t answerBytes = size_t{1} << 20;
    struct Case {
        const char* name;
        std::function<void()> script;
        std::string request;
        // What the client is charged once it has gone, while the server still holds its bytes.
        size_t heldAfterGone;
        bool readsHead;  // the client reads the answer's head before it goes
    };
    const Case cases[] = {
        {"a held request whose client goes", [&] { server->hold("topic/edit.json"); },
         head("POST", form + lengthHeader(body.size()), "topic/edit.json") + body, body.size(), false},
        {"an answer its client does not take", [&] { server->replyOnce("topic/info.json", Reply::raw(std::string(answerBytes, 'a'))); },
         head("GET", ""), 0, true},
        {"an answer waiting out its delay",
         [&] { server->replyOnce("topic/info.json", Reply::raw(std::string(answerBytes, 'a')).delayed(1h)); }, head("GET", ""), 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        RawConnection client(server->port(), "127.0.0.2", 4096);
        ASSERT_TRUE(client.send(c.request));
        if (c.readsHead) {
            ASSERT_TRUE(client.receivedWithin("HTTP/1.1 200"));
        }
        const size_t atLeast = c.heldAfterGone ? c.heldAfterGone : answerBytes / 2;
        ASSERT_TRUE(eventually([&] { return ledger->heldBy("127.0.0.2") >= atLeast; })) << ledger->heldBy("127.0.0.2");
        client.reset();
        // Its connection's charge goes with it; what the server still holds stays charged.
        EXPECT_TRUE(eventually([&] { return ledger->heldBy("127.0.0.2") == c.heldAfterGone; })) << ledger->heldBy("127.0.0.2");
        server->release("topic/edit.json");
        EXPECT_TRUE(eventually([&] { return ledger->total() == 0; })) << ledger->total();
    }
}

// A client holds its fair share of the answering threads at most: another client's requests are
// answered while its slow ones wait for its own.
TEST_F(ConnectionLimitsTest, AClientHoldsItsShareOfTheAnsweringThreads) {
    DemoServer::Options options{tempDir() / "data"};
    options.limits.answeringThreads = 4;
    options.loopClock = clock_;
    DemoServer server(options);
    server.start();
    server.hold("topic/edit.json");
    std::vector<std::unique_ptr<RawConnection>> held;
    const auto ask = [&](const char* from) {
        held.push_back(std::make_unique<RawConnection>(server.port(), from));
        ASSERT_TRUE(held.back()->send(head("GET", "", "topic/edit.json")));
    };
    ask("127.0.0.3");
    ASSERT_TRUE(eventually([&] { return server.heldCount("topic/edit.json") == 1; }));
    // Two clients: a share of two threads each. Six slow requests of another client take two.
    for (int i = 0; i < 6; ++i) ask("127.0.0.2");
    ASSERT_TRUE(eventually([&] { return server.heldCount("topic/edit.json") >= 3; }));
    RawConnection quick(server.port(), "127.0.0.3");
    ASSERT_TRUE(quick.send(head("GET", "")));
    EXPECT_TRUE(answered(quick)) << quick.received();
    EXPECT_EQ(server.heldCount("topic/edit.json"), 3u);
    server.release("topic/edit.json");
    for (auto& connection : held) EXPECT_TRUE(answered(*connection)) << connection->received();
}

// A delayed answer waits on the loop's timer, holding no thread: more delayed requests than there
// are threads are all taken, another client is answered meanwhile, and the delayed ones go out
// once their time has come (the test's clock).
TEST_F(ConnectionLimitsTest, ADelayedAnswerHoldsNoThread) {
    DemoServer::Options options{tempDir() / "data"};
    options.limits.answeringThreads = 2;
    options.loopClock = clock_;
    DemoServer server(options);
    server.start();
    server.reply("topic/edit.json", Reply::envelope(200, "late").delayed(1h));
    std::vector<std::unique_ptr<RawConnection>> delayed;
    for (int i = 0; i < 5; ++i) {
        delayed.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2"));
        ASSERT_TRUE(delayed.back()->send(head("GET", "", "topic/edit.json")));
    }
    ASSERT_TRUE(server.waitForRequests(5, 20s)) << server.requestCount();
    RawConnection other(server.port(), "127.0.0.3");
    ASSERT_TRUE(other.send(head("GET", "")));
    EXPECT_TRUE(answered(other)) << other.received();
    for (auto& connection : delayed) EXPECT_FALSE(connection->closedWithin(0ms)) << connection->received();
    clock_->advance(1h);
    for (auto& connection : delayed) {
        EXPECT_TRUE(answered(*connection)) << connection->received();
        EXPECT_NE(connection->received().find("late"), std::string::npos);
    }
}

}  // namespace
