#include <gtest/gtest.h>
#include <httplib.h>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/tcp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DemoServer.h"
#include "RawConnection.h"
#include "ZarvTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using demo::DemoServer;
using demo::test::RawConnection;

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

std::string head(const std::string& method, const std::string& headers) {
    return method + " /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

class ConnectionLimitsTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        fs::create_directories(tempDir() / "data/topic");
        std::ofstream(tempDir() / "data/topic/info.json") << R"({"status":200,"message":"","attachment":{"id":20001}})";
    }
    std::unique_ptr<DemoServer> start(std::chrono::milliseconds bodyDeadline) {
        DemoServer::Options options{tempDir() / "data"};
        options.requestHeadDeadline = 10min;
        options.requestBodyDeadline = bodyDeadline;
        auto server = std::make_unique<DemoServer>(options);
        server->start();
        return server;
    }
    // Whether the connection's request was answered 200 (the connection then closes).
    static bool answered(RawConnection& connection) {
        return connection.closedWithin(20s) && connection.received().rfind("HTTP/1.1 200", 0) == 0;
    }
};

// A body goes on to be answered once it has arrived whole, whichever way it comes: by its length
// in pieces, chunked in pieces (to the blank line after its last chunk), or after the interim answer a client that asks
// "Expect: 100-continue" waits for.
TEST_F(ConnectionLimitsTest, BodiesAreAnsweredOnceWholeHoweverTheyCome) {
    auto server = start(10s);
    RawConnection pieces(server->port());
    ASSERT_TRUE(pieces.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n") + "mobile="));
    EXPECT_FALSE(pieces.closedWithin(50ms));
    ASSERT_TRUE(pieces.send("1380"));
    EXPECT_TRUE(answered(pieces)) << pieces.received();

    RawConnection chunked(server->port());
    ASSERT_TRUE(chunked.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n") +
                             "6;x=y\r\nmobile\r\n"));
    EXPECT_FALSE(chunked.closedWithin(50ms));
    ASSERT_TRUE(chunked.send("5\r\n=1390\r\n0\r\n"));
    EXPECT_FALSE(chunked.closedWithin(50ms));
    ASSERT_TRUE(chunked.send("\r\n"));
    EXPECT_TRUE(answered(chunked)) << chunked.received();

    RawConnection expecting(server->port());
    ASSERT_TRUE(expecting.send(head("POST", "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n"
                                            "Expect: 100-continue\r\n")));
    while (expecting.received().find("\r\n\r\n") == std::string::npos && !expecting.closedWithin(50ms)) {}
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

// A body that does not arrive whole within its deadline from the head's end (a second longer for
// each 32 KiB it announces) closes its connection without an answer, however steadily its bytes
// trickle in.
TEST_F(ConnectionLimitsTest, ABodyNotWholeWithinItsDeadlineClosesItsConnection) {
    auto server = start(300ms);
    RawConnection trickling(server->port());
    ASSERT_TRUE(trickling.send(head("POST", "Content-Length: 1000\r\n")));
    int sent = 0;
    // A byte every 50 ms (a wait the server's close ends); 400 of them take 20 s, far past the
    // deadline.
    while (!trickling.closedWithin(50ms) && sent < 400) {
        trickling.send("a");
        ++sent;
    }
    EXPECT_LT(sent, 400) << "the slow body's connection stayed open";
    EXPECT_EQ(trickling.received(), "");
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

// A request head (the blank line that ends it included) is taken up to 64 KiB exactly, also when it
// arrives in one piece; a byte more closes the connection without an answer.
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
    for (const size_t size : {size_t{64 * 1024}, size_t{64 * 1024 + 1}}) {
        SCOPED_TRACE(size);
        const std::string text = headOf(size);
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

// The listening socket takes as many connections ahead of their accept as the system allows.
TEST_F(ConnectionLimitsTest, TheListeningBacklogIsTheSystems) {
    auto server = start(10s);
    int system = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> system;
    ASSERT_GT(system, 0);
    EXPECT_EQ(listenBacklog(server->port()), system);
}

}  // namespace
