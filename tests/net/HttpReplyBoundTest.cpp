#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "HttpTestSupport.h"
#include "TestServers.h"
#include "ZarvTest.h"
#include "net/HttpClient.h"

namespace zarv::test {
namespace {

using fnd::Value;
using net::HttpClient;
namespace UrlError = net::UrlError;

constexpr uint64_t kMB = uint64_t{1} << 20;

// About 1 MB of gzip that inflates to 1 GB of zeros: one gzip member of 1024 deflate segments,
// each 1 MB of zeros compressed after a full flush (so all alike), with the true CRC and length
// in its trailer.
struct GzipBomb {
    static constexpr size_t kSegments = 1024;
    std::string first;    // gzip header and the first segment
    std::string segment;  // each further segment
    std::string tail;     // the final block and the trailer
    size_t size() const { return first.size() + (kSegments - 1) * segment.size() + tail.size(); }
};

GzipBomb makeGzipBomb() {
    const std::string zeros(kMB, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    auto deflateAll = [&z](const std::string& in, int flush) {
        std::string out;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        char buf[65536];
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    GzipBomb bomb;
    bomb.first = deflateAll(zeros, Z_FULL_FLUSH);
    bomb.segment = deflateAll(zeros, Z_FULL_FLUSH);
    const std::string again = deflateAll(zeros, Z_FULL_FLUSH);
    EXPECT_EQ(again, bomb.segment) << "segments after a full flush must be alike";
    bomb.tail = deflateAll({}, Z_FINISH);
    deflateEnd(&z);

    // The trailer zlib wrote counts three segments; the member holds 1024.
    const uLong segmentCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = segmentCrc;
    for (size_t i = 1; i < GzipBomb::kSegments; ++i) crc = crc32_combine(crc, segmentCrc, static_cast<z_off_t>(kMB));
    const uint64_t length = GzipBomb::kSegments * kMB;
    std::string trailer;
    for (uint64_t word : {static_cast<uint64_t>(crc), length})
        for (int i = 0; i < 4; ++i) trailer.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
    bomb.tail.replace(bomb.tail.size() - 8, 8, trailer);
    return bomb;
}

// A raw HTTP server for one connection that reads the request, sends head, then body chunks
// from next() until it gives an empty chunk or the client has gone. sent counts the body bytes
// the kernel took.
struct StreamingServer {
    std::atomic<uint64_t> sent{0};
    std::atomic<bool> sentAll{false};
    std::unique_ptr<TestTcpServer> tcp;

    StreamingServer(std::string head, std::function<std::string()> next) {
        tcp = std::make_unique<TestTcpServer>([this, head = std::move(head), next = std::move(next)](int fd) {
            std::string request;
            if (!TestTcpServer::readUntil(fd, request, "\r\n\r\n") || !TestTcpServer::writeAll(fd, head)) return;
            for (std::string chunk = next(); !chunk.empty(); chunk = next()) {
                if (!TestTcpServer::writeAll(fd, chunk)) return;
                sent += chunk.size();
            }
            sentAll = true;
            TestTcpServer::readToEnd(fd);  // until the client closes
        });
    }
    std::string url(const std::string& path = "/reply") const { return "http://127.0.0.1:" + std::to_string(tcp->port()) + path; }
};

// A body of 256 MB in 64 KB chunks, sent without a length (it ends when the connection does).
std::unique_ptr<StreamingServer> hugeBodyServer() {
    auto remaining = std::make_shared<uint64_t>(256 * kMB);
    return std::make_unique<StreamingServer>("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n",
                                             [remaining]() -> std::string {
                                                 if (*remaining == 0) return {};
                                                 *remaining -= 64 * 1024;
                                                 return std::string(64 * 1024, 'x');
                                             });
}

using ReplyBoundTest = ZarvTest;

TEST_F(ReplyBoundTest, OversizedReplyIsCutOffAsItStreamsIn) {
    // Each way of fetching has its bound; the server would send 256 MB.
    struct Case {
        const char* name;
        bool download;
        bool sync;
    } cases[] = {{"get", false, false}, {"fetchSync", false, true}, {"download", true, false}};
    for (const auto& c : cases) {
        auto server = hugeBodyServer();
        HttpClient client(server->url("/"));
        client.setMaxReplyBytes(c.download ? 256 * kMB : kMB);
        client.setMaxDownloadBytes(c.download ? kMB : 256 * kMB);
        const auto dest = tempDir() / "big.bin";
        net::HttpResult result;
        if (c.sync) {
            result = client.fetchSync(net::HttpRequest{"GET", "reply", Value(), {}, 10});
        } else {
            Outcome outcome;
            if (c.download)
                client.download("reply", dest, capture(outcome));
            else
                client.get("reply", Value(), 10, capture(outcome));
            runUntil([&] { return outcome.done; });
            result = outcome.result;
        }
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error->code, UrlError::DataLengthExceedsMaximum) << c.name;
        EXPECT_EQ(result.error->description, "资源超出了最大大小。") << c.name;
        EXPECT_TRUE(result.response.body.empty()) << c.name;
        // The client hung up: the server stopped far short of its 256 MB (1 MB taken, the rest
        // what the sockets' buffers hold).
        runUntil([&] { return server->tcp->finished(); });
        EXPECT_FALSE(server->sentAll) << c.name;
        EXPECT_LT(server->sent, 64 * kMB) << c.name;
        // A download leaves nothing behind, neither the file nor its temporary.
        for (const auto& e : std::filesystem::directory_iterator(tempDir()))
            EXPECT_EQ(e.path().filename().string().find("big.bin"), std::string::npos) << c.name << ": " << e.path();
    }
}

// The rest of a download in parts is read only to the end its answer names: a rest that runs on
// past it without a length, to the end of its connection, is stopped there rather than at the
// download's bound, and fails as every bad rest does, keeping no file.
TEST_F(ReplyBoundTest, AnEndlessRestIsStoppedAtTheEndItNamed) {
    constexpr uint64_t kWhole = 300000, kFirst = 64 * 1024;
    std::atomic<uint64_t> sent{0};
    TestTcpServer peer([&](int fd) {
        std::string request;
        if (!TestTcpServer::readUntil(fd, request, "\r\n\r\n") ||
            !TestTcpServer::writeAll(fd, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-65535/300000\r\nContent-Length: 65536\r\n"
                                         "ETag: \"v1\"\r\n\r\n" +
                                             std::string(kFirst, 'a')) ||
            !TestTcpServer::readUntil(fd, request, "\r\n\r\n") ||
            !TestTcpServer::writeAll(fd, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 65536-299999/300000\r\nETag: \"v1\"\r\n"
                                         "Connection: close\r\n\r\n"))
            return;
        const std::string chunk(64 * 1024, 'b');
        while (TestTcpServer::writeAll(fd, chunk)) sent += chunk.size();
    });
    HttpClient client("http://127.0.0.1:" + std::to_string(peer.port()) + "/");
    client.setMaxDownloadBytes(128 * kMB);
    const auto folder = tempDir() / "videos";
    std::filesystem::create_directories(folder);
    const auto dest = folder / "video.mov";
    std::atomic<uint64_t> handed{0};
    Outcome outcome;
    client.downloadWithData(
        "video.mov", dest, [&](std::string_view piece, std::optional<uint64_t>) { handed += piece.size(); }, capture(outcome), 0,
        HttpClient::DataThread::Transfer, nullptr, kFirst);
    runUntil([&] { return outcome.done; });
    ASSERT_FALSE(outcome.result.ok());
    EXPECT_EQ(outcome.result.error->code, UrlError::BadServerResponse);
    EXPECT_LE(handed.load(), kWhole);
    // The client hung up at the end named: the peer stopped far short of the 128 MB bound (what
    // it sent past the end is what the sockets' buffers hold).
    runUntil([&] { return peer.finished(); });
    EXPECT_LT(sent.load(), 32 * kMB);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no file, nor any part of one";
}

TEST_F(ReplyBoundTest, AnnouncedLengthBeyondTheBoundIsRefusedBeforeTheBody) {
    struct Case {
        const char* contentLength;
        size_t bodyBytes;  // what the server sends; a refused reply gets none
        bool ok;
    } cases[] = {
        {"1000", 1000, true},  // exactly the bound
        {"1001", 0, false},
        {"50000000000", 0, false},
        {"99999999999999999999999999", 0, false},  // beyond any integer
    };
    for (const auto& c : cases) {
        auto body = std::make_shared<std::string>(c.bodyBytes, 'b');
        StreamingServer server(std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + c.contentLength + "\r\n\r\n",
                               [body] { return std::exchange(*body, std::string()); });
        HttpClient client(server.url());
        client.setMaxReplyBytes(1000);
        Outcome outcome;
        // Were the length not looked at, the client would wait for a body that never comes.
        client.get("", Value(), 10, capture(outcome));
        runUntil([&] { return outcome.done; });
        EXPECT_EQ(outcome.result.ok(), c.ok) << c.contentLength;
        if (c.ok) {
            EXPECT_EQ(outcome.result.response.body, std::string(1000, 'b'));
        } else {
            EXPECT_EQ(outcome.result.error->code, UrlError::DataLengthExceedsMaximum) << c.contentLength;
        }
    }
}

TEST_F(ReplyBoundTest, CompressedBombFailsAtTheDefaultBound) {
    const GzipBomb bomb = makeGzipBomb();
    ASSERT_LT(bomb.size(), 2 * kMB);

    // The server sends half of the bomb (512 MB inflated), then holds the rest until the test
    // lets it go: a client that stops at its bound fails while the rest is still held back.
    Gate gate;
    size_t next = 0;
    StreamingServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nContent-Length: " +
                               std::to_string(bomb.size()) + "\r\n\r\n",
                           [&]() -> std::string {
                               if (next == GzipBomb::kSegments / 2) gate.wait();
                               const size_t i = next++;
                               if (i == 0) return bomb.first;
                               if (i < GzipBomb::kSegments) return bomb.segment;
                               if (i == GzipBomb::kSegments) return bomb.tail;
                               return {};
                           });
    struct OpenOnExit {
        Gate& gate;
        ~OpenOnExit() { gate.release(); }
    } openOnExit{gate};

    HttpClient client(server.url());
    EXPECT_EQ(client.maxReplyBytes(), 32 * kMB);
    Outcome outcome;
    client.get("", Value(), 30, capture(outcome));
    runUntil([&] { return outcome.done; }, std::chrono::seconds(30));
    EXPECT_FALSE(server.sentAll);
    ASSERT_FALSE(outcome.result.ok());
    EXPECT_EQ(outcome.result.error->code, UrlError::DataLengthExceedsMaximum);
    EXPECT_TRUE(outcome.result.response.body.empty());
}

}  // namespace
}  // namespace zarv::test
