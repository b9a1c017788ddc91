/*
 * Runs the asynchronous socket against small TCP servers on the local host and checks the
 * callbacks its delegate gets. Each test queues connects, reads and writes, then pumps the run
 * loop until the expected events have come. A recorder shared by the tests keeps the events in
 * order, so a test can compare the whole sequence, tags and errors included. Server handlers work
 * apart from the loop, so what they receive is read only after they have signalled or finished.
 */
#include "net/Socket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "TestServers.h"
#include "ZarvTest.h"
#include "foundation/RunLoop.h"

namespace zarv::test {
namespace {

using net::Socket;
using net::SocketError;
using Kind = net::SocketError::Kind;

// One delegate callback, flattened: only the fields its kind uses are set, the others keep their
// defaults.
struct Event {
    std::string kind;
    int64_t tag = 0;
    std::string data;
    size_t length = 0;
    SocketError error;
    bool onMainThread = false;
};

class Recorder : public net::SocketDelegate {
public:
    std::vector<Event> events;
    // Called after the event is stored, still inside the socket's callback, so a test can act on
    // the socket from there. The reference points into events, so it must not be used once another
    // event has been recorded.
    std::function<void(const Event&)> onEvent;

    void didConnect(Socket&, const std::string& host, uint16_t port) override {
        record("connect", 0, host + ":" + std::to_string(port));
    }
    void didWriteData(Socket&, int64_t tag) override { record("wrote", tag); }
    void didWritePartialData(Socket&, size_t length, int64_t tag) override { record("partial", tag, {}, length); }
    void didReadData(Socket&, const std::string& data, int64_t tag) override { record("read", tag, data); }
    void willDisconnectWithError(Socket&, const SocketError& error) override { record("will", 0, {}, 0, error); }
    void didDisconnect(Socket&, const SocketError& error) override { record("disconnect", 0, {}, 0, error); }

    size_t count(const std::string& kind) const {
        size_t n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }
    // The events as short strings, such as "connect" or "wrote 100"; a tag of 0 is left off.
    // Partial writes are skipped, as their number depends on the size of the data and would
    // clutter the sequence.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind != "partial") out.push_back(e.kind + (e.tag ? " " + std::to_string(e.tag) : ""));
        return out;
    }

private:
    void record(std::string kind, int64_t tag = 0, std::string data = {}, size_t length = 0, SocketError error = {}) {
        Event e;
        e.kind = std::move(kind);
        e.tag = tag;
        e.data = std::move(data);
        e.length = length;
        e.error = std::move(error);
        e.onMainThread = fnd::RunLoop::isMainThread();
        events.push_back(e);
        if (onEvent) onEvent(events.back());
    }
};

class SocketTest : public ZarvTest {};

TEST_F(SocketTest, ConnectsWritesAndReadsByLengthAndDelimiterWithTags) {
    // An upload host in miniature: reads a header and a 5-byte body, answers, waits for the close.
    auto received = std::make_shared<std::string>();
    std::atomic<bool> got{false};
    TestTcpServer server([received, &got](int fd) {
        std::string header, body;
        TestTcpServer::readUntil(fd, header, "\r\n\r\n");
        TestTcpServer::readExactly(fd, body, 5);
        *received = header + body;
        // Set only after *received is filled, so a test that sees true may read the string.
        got = true;
        TestTcpServer::writeAll(fd, "HTTP/1.1 200 OK\r\nX: y\r\n\r\n0123456789");
        TestTcpServer::readToEnd(fd);
    });

    auto rec = std::make_shared<Recorder>();
    Socket socket(rec);
    ASSERT_TRUE(socket.connect("127.0.0.1", server.port(), 5));
    // Queued before the connection is up; they run in order once it is.
    socket.write("POST /up HTTP/1.1\r\nContent-Length:5\r\n\r\n", -1, 100);
    socket.write("hello", -1, 101);
    // The server answers with the header and ten digits in one write, so bytes that arrive beyond
    // one read's end must be kept for the next: the first read takes everything up to and
    // including the blank line, the second "0123", the third "456789".
    socket.readToData("\r\n\r\n", 5, 7);
    socket.readToLength(4, 5, 8);
    socket.readToLength(6, 5, 9);
    // Nothing calls the delegate from inside connect, write or read; events come only when the
    // loop runs.
    EXPECT_TRUE(rec->events.empty());
    runUntil([&] { return rec->count("read") == 3; });

    EXPECT_EQ(rec->kinds(), (std::vector<std::string>{"connect", "wrote 100", "wrote 101", "read 7", "read 8", "read 9"}));
    EXPECT_EQ(rec->events[0].data, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(rec->events[3].data, "HTTP/1.1 200 OK\r\nX: y\r\n\r\n");
    EXPECT_EQ(rec->events[4].data, "0123");
    EXPECT_EQ(rec->events[5].data, "456789");
    for (const auto& e : rec->events) EXPECT_TRUE(e.onMainThread) << e.kind;
    ASSERT_TRUE(got);
    EXPECT_EQ(*received, "POST /up HTTP/1.1\r\nContent-Length:5\r\n\r\nhello");
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(loop().pendingTimerCount(), 0u) << "finished reads leave no timeout behind";

    socket.disconnect();
    // A disconnect asked for here is also reported on a later turn. It carries no error and has no
    // "will" event before it, unlike a connection that fails.
    EXPECT_EQ(rec->count("disconnect"), 0u);
    runUntilIdle();
    EXPECT_EQ(rec->kinds().back(), "disconnect");
    EXPECT_FALSE(rec->events.back().error);
    EXPECT_EQ(rec->count("will"), 0u);
    EXPECT_TRUE(socket.isDisconnected());
    // The handler reads until the connection ends, so its finishing shows that the socket was
    // really closed.
    runUntil([&] { return server.finished(); });
}

TEST_F(SocketTest, ReadTimeoutRunsOnTheLoopClockAndDisconnects) {
    // This server never sends, so the read can end only by its timeout.
    TestTcpServer server([](int fd) { TestTcpServer::readToEnd(fd); });
    auto rec = std::make_shared<Recorder>();
    Socket socket(rec);
    socket.connect("127.0.0.1", server.port(), 5);
    runUntil([&] { return socket.isConnected(); });
    socket.readToLength(10, 5, 3);

    // The read was given 5 seconds: at 4900 ms it must still be waiting, and the further 100 ms
    // bring it to exactly 5000.
    advance(std::chrono::milliseconds(4900));
    EXPECT_TRUE(socket.isConnected());
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(rec->kinds(), (std::vector<std::string>{"connect", "will", "disconnect"}));
    EXPECT_EQ(rec->events[1].error.kind, Kind::ReadTimeout);
    EXPECT_EQ(rec->events[2].error.kind, Kind::ReadTimeout);
    EXPECT_TRUE(socket.isDisconnected());
    runUntil([&] { return server.finished(); });
}

TEST_F(SocketTest, RefusedConnectionReachesTheDelegate) {
    RefusingPort refusing;
    auto rec = std::make_shared<Recorder>();
    Socket socket(rec);
    SocketError error;
    // An empty host is refused in the call itself, through the return value and the error, with no
    // delegate event. The same socket can still connect afterwards.
    EXPECT_FALSE(socket.connect("", 1, 5, &error));
    EXPECT_TRUE(error);
    ASSERT_TRUE(socket.connect("127.0.0.1", refusing.port(), 5));
    EXPECT_FALSE(socket.connect("127.0.0.1", refusing.port(), 5)) << "already connecting";
    // Queued while the connection is being made; when that fails the read is dropped without an
    // event of its own.
    socket.readToLength(30, -1, 101);
    runUntil([&] { return rec->count("disconnect") == 1; });

    EXPECT_EQ(rec->kinds(), (std::vector<std::string>{"will", "disconnect"}));
    EXPECT_EQ(rec->events[0].error.kind, Kind::ConnectionRefused);
    EXPECT_FALSE(rec->events[0].error.description.empty());
    EXPECT_TRUE(rec->events[0].onMainThread);
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(SocketTest, LargeWriteReportsPartialProgressThenCompletion) {
    constexpr size_t kTotal = 8 << 20, kOffset = 1 << 20;
    auto data = std::make_shared<std::string>(kTotal, '\0');
    // The pattern repeats every 251 bytes, a prime, so data shifted by a power of two does not
    // match. Were the offset ignored, the first byte received would be 0 instead of the 192 found
    // at 1 MB.
    for (size_t i = 0; i < kTotal; ++i) (*data)[i] = static_cast<char>(i * 131 % 251);
    auto received = std::make_shared<std::string>();
    TestTcpServer server([received](int fd) {
        TestTcpServer::readExactly(fd, *received, kTotal - kOffset);
        TestTcpServer::readToEnd(fd);
    });

    auto rec = std::make_shared<Recorder>();
    Socket socket(rec);
    socket.connect("127.0.0.1", server.port(), 5);
    // Sends from the offset to the end, 7 MB of the 8 MB.
    socket.write(std::shared_ptr<const std::string>(data), kOffset, 30, 101);
    runUntil([&] { return rec->count("wrote") == 1; });

    size_t partialSum = 0;
    for (const auto& e : rec->events) {
        if (e.kind != "partial") continue;
        EXPECT_EQ(e.tag, 101);
        EXPECT_GT(e.length, 0u);
        EXPECT_EQ(e.length, Socket::kWriteChunk);
        partialSum += e.length;
    }
    EXPECT_GT(rec->count("partial"), 10u);
    EXPECT_EQ(rec->events.back().kind, "wrote");
    // The last piece is reported by the completion, not as partial progress.
    EXPECT_LT(partialSum, kTotal - kOffset);
    // With the check above, this leaves a last piece of at least one byte and at most one chunk.
    EXPECT_LE(kTotal - kOffset - partialSum, Socket::kWriteChunk);

    socket.disconnect();
    runUntil([&] { return server.finished(); });
    // Compared only once the server has finished, since its handler fills the string. EXPECT_TRUE
    // keeps a mismatch from printing megabytes of data.
    EXPECT_TRUE(*received == data->substr(kOffset)) << "body differs, " << received->size() << " bytes";
}

TEST_F(SocketTest, PeerClosingBeforeTheReadIsCompleteIsAnError) {
    // Sends 10 of the 30 bytes asked for and returns, which ends the connection. The incomplete
    // data is not handed over as a read.
    TestTcpServer server([](int fd) { TestTcpServer::writeAll(fd, "HTTP/1.1 5"); });
    auto rec = std::make_shared<Recorder>();
    Socket socket(rec);
    socket.connect("127.0.0.1", server.port(), 5);
    socket.readToLength(30, -1, 101);
    runUntil([&] { return rec->count("disconnect") == 1; });
    EXPECT_EQ(rec->kinds(), (std::vector<std::string>{"connect", "will", "disconnect"}));
    EXPECT_EQ(rec->events[1].error.kind, Kind::ClosedByPeer);
}

TEST_F(SocketTest, DestroyingTheSocketInItsCallbackEndsAllCallbacks) {
    TestTcpServer server([](int fd) {
        TestTcpServer::writeAll(fd, "abcdef");
        TestTcpServer::readToEnd(fd);
    });
    auto rec = std::make_shared<Recorder>();
    auto socket = std::make_unique<Socket>(rec);
    rec->onEvent = [&](const Event& e) {
        // Destroys the socket while its own callback is still running. The bytes for the second
        // read may have arrived already, yet neither "read 2" nor "disconnect" may follow, and no
        // timer may be left.
        if (e.kind == "read") socket.reset();
    };
    socket->connect("127.0.0.1", server.port(), 5);
    socket->readToLength(3, 5, 1);
    socket->readToLength(3, 5, 2);
    runUntil([&] { return server.finished(); });
    runUntilIdle();
    EXPECT_EQ(rec->kinds(), (std::vector<std::string>{"connect", "read 1"}));
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(SocketTest, DelegateGoneMeansNoCallbacks) {
    TestTcpServer server([](int fd) { TestTcpServer::writeAll(fd, "abc"); });
    auto rec = std::make_shared<Recorder>();
    Socket socket(rec);
    socket.connect("127.0.0.1", server.port(), 5);
    socket.readToLength(3, 5, 1);
    std::weak_ptr<Recorder> weak = rec;
    // Dropped before the loop has turned, so every callback would find its delegate gone.
    rec.reset();
    runUntil([&] { return server.finished(); });
    runUntilIdle();
    // The socket still exists here, so this also shows that it does not keep its delegate alive.
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zarv::test
