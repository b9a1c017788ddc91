// The upload service's listener: what a connection must send, and by when, to be served, and how
// many connections it keeps; its answers to requests it does not take; whose uploads it takes.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "Ledger.h"
#include "RawConnection.h"
#include "ServerClock.h"
#include "UploadService.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using demo::UploadService;
using demo::test::RawConnection;
const demo::ServerLimits kLimits{};

// Whether `condition` holds within 20 s (checked as often as the machine lets).
bool within20s(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

class UploadLimitsTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        fs::create_directories(tempDir() / "data");
        api_ = std::make_unique<demo::DemoServer>(demo::DemoServer::Options{tempDir() / "data"});
        api_->addSession("tok-42", 42);
        api_->addSession("tok-43", 43);
    }
    void TearDown() override {
        if (uploads_) uploads_->stop();
        api_->stop();
        ZarvTest::TearDown();
    }

    void start(std::chrono::milliseconds headDeadline, std::chrono::milliseconds bodyDeadline, size_t maxConnections = 0,
               int64_t bytesPerUser = kLimits.store.bytesPerUser) {
        UploadService::Options options{tempDir() / "store"};
        options.limits.store.bytesPerUser = bytesPerUser;
        options.limits.headDeadline = headDeadline;
        options.limits.bodyDeadline = bodyDeadline;
        options.limits.uploads.connections = maxConnections;
        // What each request carried is read whole from the log.
        options.limits.requestLog = demo::RequestLogLimits::full();
        options.loopClock = clock_;
        uploads_ = std::make_unique<UploadService>(options);
        uploads_->start();
        api_->attach(*uploads_);
        api_->start();
    }

    // The all-in-one check's envelope for a file of that SHA-1 and size, asked with a session token
    // (and naming a uid, when one is given).
    nlohmann::json allInOne(const std::string& sha1, int64_t size, const std::string& token = "tok-42", int64_t uid = 0) {
        httplib::Client client("127.0.0.1", api_->port());
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("token", token);
        auto reply = client.Get("/apiv2/allinone.json?filename=nill&sha1=" + sha1 + "&suffix=mov&upchannel=3&size=" +
                                std::to_string(size) + "&f=0" + (uid > 0 ? "&uid=" + std::to_string(uid) : ""), headers);
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }

    // What the all-in-one check offers user 42 for the file: its SHA-1, the upload's and the media's
    // ids, and both as query parameters.
    struct Offer {
        std::string sha1;
        int64_t upid = 0, mid = 0;
        std::string ids;
    };
    Offer offerFor(const std::string& file) {
        Offer o;
        o.sha1 = fnd::Digest::sha1Hex(file);
        const auto offer = allInOne(o.sha1, static_cast<int64_t>(file.size()))["attachment"];
        o.upid = offer.value("upid", int64_t{0}), o.mid = offer.value("mid", int64_t{0});
        o.ids = "upid=" + std::to_string(o.upid) + "&mid=" + std::to_string(o.mid);
        return o;
    }

    // The head of the app's upload request for the file, from the position the all-in-one check
    // gave, with the headers `extra` besides (user 42's token among them).
    std::string uploadHead(const std::string& file, const std::string& extra = "token:tok-42\r\n") {
        const auto check = allInOne(fnd::Digest::sha1Hex(file), static_cast<int64_t>(file.size()));
        const auto& a = check["attachment"];
        EXPECT_EQ(a.value("status", -1), 0) << check.dump();
        return headFor(a.value("upid", int64_t{0}), a.value("mid", int64_t{0}), a.value("uploadpos", int64_t{0}),
                       static_cast<int64_t>(file.size()), extra);
    }
    std::string headFor(int64_t upid, int64_t mid, int64_t position, int64_t length, const std::string& extra,
                        int64_t uid = 42) {
        return "POST /" + std::string(UploadService::kUploadPath) + "?uid=" + std::to_string(uid) + "&mid=" + std::to_string(mid) +
               "&upid=" + std::to_string(upid) + "&uploadpos=" + std::to_string(position) +
               "&upchannel=3&suffix=mov&folderid=-1 HTTP/1.1\r\nHost:" + uploads_->hostPort() + "\r\nContent-Length:" +
               std::to_string(length) + "\r\n" + extra + "\r\n";
    }
    // The upload host's answer to a small call (its status line's code, and the envelope's).
    std::pair<int, nlohmann::json> smallCall(const std::string& method, const std::string& path, const std::string& params,
                                             const std::string& token) {
        httplib::Client client("127.0.0.1", uploads_->port());
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("token", token);
        auto reply = method == "GET" ? client.Get("/" + path + "?" + params, headers)
                                     : client.Post("/" + path, headers, params, "application/x-www-form-urlencoded");
        if (!reply) return {0, nullptr};
        return {reply->status, nlohmann::json::parse(reply->body, nullptr, false)};
    }

    // What the service answered the connection's request (the connection then closes): its
    // status line's code, or 0 for none.
    static int answerTo(RawConnection& connection) {
        if (!connection.closedWithin(20s)) return -1;
        const std::string& received = connection.received();
        return received.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(received.substr(9, 3)) : 0;
    }

    std::unique_ptr<demo::DemoServer> api_;
    std::unique_ptr<UploadService> uploads_;
    // The clock the upload port's deadlines are read by.
    std::shared_ptr<demo::TestClock> clock_ = std::make_shared<demo::TestClock>();
};

// A request head must be whole within the head deadline of the connection's accept, however
// its bytes come, and 16 KiB long at most (its blank line included), even in one piece; else the
// connection is closed without an answer.
TEST_F(UploadLimitsTest, AHeadMustArriveWholeInTimeAndWithin16KiB) {
    start(300ms, 10min);
    RawConnection silent(uploads_->port());
    RawConnection trickling(uploads_->port());
    ASSERT_TRUE(trickling.send("GET /quoxelupload/v2/getupload.json?upid=1&mid=1 HTTP/1.1\r\nX-Slow: "));
    // A byte every 50 ms, far more often than any per-byte timeout.
    ASSERT_TRUE(trickling.trickle(5, [&] { clock_->advance(50ms); }));
    EXPECT_FALSE(trickling.closedWithin(0ms));
    EXPECT_FALSE(silent.closedWithin(0ms));
    clock_->advance(51ms);
    EXPECT_TRUE(trickling.closedWithin(20s)) << "the slow head's connection stayed open";
    EXPECT_EQ(trickling.received(), "");
    EXPECT_TRUE(silent.closedWithin(20s));
    EXPECT_EQ(silent.received(), "");

    const size_t headCap = kLimits.uploads.headCap;
    for (const size_t size : {headCap, headCap + 1}) {
        SCOPED_TRACE(size);
        const std::string start = "GET /quoxelupload/v2/getupload.json?upid=1&mid=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        RawConnection connection(uploads_->port());
        ASSERT_TRUE(connection.send(start + std::string(size - start.size() - 4, 'p') + "\r\n\r\n"));
        EXPECT_EQ(answerTo(connection), size <= headCap ? 200 : 0) << connection.received().substr(0, 100);
    }
    EXPECT_EQ(uploads_->requestCount(), 1u);
}

// Every body has a length the service knows and holds to its cap: a small call's 64 KiB, an
// upload's the largest file the service takes. The answers come from the head, before any body.
TEST_F(UploadLimitsTest, BodiesHaveALengthAndACap) {
    start(10min, 10min);
    const size_t smallCap = kLimits.uploads.defaultBodyCap;
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string over = "POST /quoxelupload/v2/uploadover.json HTTP/1.1\r\nHost: 127.0.0.1\r\n" + form;
    const std::string upload = "POST /quoxelupload/v2/upload.json?uid=42&mid=1&upid=1&uploadpos=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    auto length = [](int64_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; };
    struct Case {
        const char* name;
        std::string request;
        int answer;
    };
    const Case cases[] = {
        {"the end notice without a length", over + "\r\n", 411},
        {"the end notice chunked", over + "Transfer-Encoding: chunked\r\n\r\n5\r\nupid=\r\n0\r\n\r\n", 411},
        {"the end notice chunked, then gzip", over + "Transfer-Encoding: chunked, gzip\r\n\r\n", 400},
        {"a length that does not read", over + "Content-Length: 12a\r\n\r\n", 400},
        {"lengths that differ", over + "Content-Length: 5, 6\r\n\r\n", 400},
        {"the end notice a byte above its cap", over + length(smallCap + 1) + "\r\n", 413},
        {"a body above the cap, the client waiting to send it", over + length(smallCap + 1) +
                                                                   "Expect: 100-continue\r\n\r\n", 413},
        {"the resume query with a body", "GET /quoxelupload/v2/getupload.json?upid=1&mid=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length(5) +
                                             "\r\nx=abc", 200},
        {"an upload without a length", upload + "\r\n", 411},
        {"an upload above the largest file", upload + length(kLimits.store.maxFileBytes + 1) + "\r\n", 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uploads_->clearRequests();
        RawConnection connection(uploads_->port());
        ASSERT_TRUE(connection.send(c.request));
        EXPECT_EQ(answerTo(connection), c.answer) << connection.received();
        EXPECT_EQ(connection.received().find("100 Continue"), std::string::npos);
        ASSERT_EQ(uploads_->requestCount(), 1u);
        EXPECT_EQ(uploads_->requests()[0].answer.substr(0, 3), std::to_string(c.answer));
    }
    // The end notice at its cap is read whole.
    uploads_->clearRequests();
    RawConnection whole(uploads_->port());
    ASSERT_TRUE(whole.send(over + length(smallCap) + "\r\nupid=1&mid=1&x=" + std::string(smallCap - 15, 'x')));
    EXPECT_EQ(answerTo(whole), 200);
    ASSERT_EQ(uploads_->requestCount(), 1u);
    EXPECT_EQ(uploads_->requests()[0].bodyBytes, static_cast<int64_t>(smallCap));
    EXPECT_EQ(uploads_->requests()[0].param("x").size(), smallCap - 15);
}

// The all-in-one check takes a file up to the largest the service takes, and refuses a larger one
// with a message the app shows, giving it no upload.
TEST_F(UploadLimitsTest, TheAllInOneCheckRefusesAFileAboveTheLargest) {
    start(10min, 10min);
    const std::string sha1 = fnd::Digest::sha1Hex("a long video");
    auto largest = allInOne(sha1, kLimits.store.maxFileBytes);
    EXPECT_EQ(largest["status"], 200) << largest.dump();
    EXPECT_EQ(largest["attachment"]["status"], 0);
    EXPECT_GT(largest["attachment"].value("upid", int64_t{0}), 0);

    const std::string other = fnd::Digest::sha1Hex("a longer video");
    auto larger = allInOne(other, kLimits.store.maxFileBytes + 1);
    EXPECT_EQ(larger["status"], 413) << larger.dump();
    EXPECT_EQ(larger["message"], "文件过大,不能超过512MB");
    EXPECT_TRUE(larger["attachment"].is_null());
    EXPECT_EQ(uploads_->upidFor(other), 0);
}

// The largest file is the configured store's: the all-in-one check refuses a larger one, and the
// upload port answers a body announcing more 413 from its head (2 MiB here).
TEST_F(UploadLimitsTest, TheLargestFileIsTheConfiguredStores) {
    UploadService::Options options{tempDir() / "store"};
    options.limits.store.maxFileBytes = 2 << 20;
    options.loopClock = clock_;
    uploads_ = std::make_unique<UploadService>(options);
    uploads_->start();
    api_->attach(*uploads_);
    api_->start();
    const auto larger = allInOne(fnd::Digest::sha1Hex("a video of 2 MiB and a byte"), (2 << 20) + 1);
    EXPECT_EQ(larger["status"], 413) << larger.dump();
    EXPECT_EQ(larger["message"], "文件过大,不能超过2MB");
    EXPECT_EQ(allInOne(fnd::Digest::sha1Hex("a video of 2 MiB"), 2 << 20)["attachment"]["status"], 0);
    RawConnection upload(uploads_->port());
    ASSERT_TRUE(upload.send(headFor(1, 1, 0, (2 << 20) + 1, "token:tok-42\r\n")));
    EXPECT_EQ(answerTo(upload), 413) << upload.received();
}

// An upload's body earns time by what has arrived, not by the file's length: one that stops,
// and one that drips a byte now and then, are cut off by their deadline (what arrived is kept for
// the resume), while an upload at full speed, many times the base deadline's worth of bytes,
// completes; an upload stalled by the service's own fault stays open.
TEST_F(UploadLimitsTest, AStoppedOrDrippingUploadIsCutAtItsDeadline) {
    start(10min, 300ms);
    auto fileOf = [](char c, size_t size) { return std::string(size, c); };
    auto heldOf = [this](const std::string& file) { return uploads_->bytesHeld(uploads_->upidFor(fnd::Digest::sha1Hex(file))); };

    const std::string held = fileOf('h', 20000);
    uploads_->faultOnce(UploadService::Fault::stall(10));
    RawConnection stalled(uploads_->port());
    ASSERT_TRUE(stalled.send(uploadHead(held) + held));

    const std::string stopping = fileOf('s', 8 << 20);
    RawConnection stopped(uploads_->port());
    ASSERT_TRUE(stopped.send(uploadHead(stopping) + stopping.substr(0, 1000)));
    const std::string dripping = fileOf('d', 100000);
    RawConnection dripped(uploads_->port());
    ASSERT_TRUE(dripped.send(uploadHead(dripping) + dripping.substr(0, 1000)));
    ASSERT_TRUE(within20s([&] { return heldOf(stopping) == 1000 && heldOf(dripping) == 1000; }));
    // 1,000 bytes earn 30 ms: a byte every 50 ms to 329 ms keeps neither open past 330 ms.
    for (size_t sent = 1000; sent < 1006; ++sent) {
        ASSERT_TRUE(dripped.send(dripping.substr(sent, 1)));
        // The byte is kept before the clock moves on, as it would be when it arrives in time.
        ASSERT_TRUE(within20s([&] { return heldOf(dripping) == static_cast<int64_t>(sent + 1); }));
        clock_->advance(sent < 1005 ? 50ms : 79ms);
    }
    EXPECT_FALSE(dripped.closedWithin(0ms));
    EXPECT_FALSE(stopped.closedWithin(0ms));
    clock_->advance(2ms);
    EXPECT_TRUE(dripped.closedWithin(20s)) << "the dripping upload stayed open";
    EXPECT_EQ(dripped.received(), "");
    EXPECT_TRUE(stopped.closedWithin(20s));
    EXPECT_EQ(stopped.received(), "");

    const std::string full = fileOf('f', 4 << 20);
    RawConnection fast(uploads_->port());
    ASSERT_TRUE(fast.send(uploadHead(full) + full));
    EXPECT_EQ(answerTo(fast), 200) << fast.received();
    EXPECT_EQ(uploads_->storedFile(fnd::Digest::sha1Hex(full)), full);

    EXPECT_EQ(heldOf(stopping), 1000);
    EXPECT_EQ(heldOf(dripping), 1006);
    clock_->advance(10min);
    EXPECT_FALSE(stalled.closedWithin(0ms)) << "the stalled upload was cut";
}

// At the cap of open connections, each connection accepted closes the one that has waited longest
// for its request head (a part of a head counts as none) before any whose upload is arriving: an
// upload is answered, and the others go on.
TEST_F(UploadLimitsTest, AtTheConnectionCapTheLongestWaitingAreClosed) {
    start(10min, 10min, 10);
    const std::string arrivingFile(50000, 'a');
    RawConnection arriving(uploads_->port());
    ASSERT_TRUE(arriving.send(uploadHead(arrivingFile) + arrivingFile.substr(0, 100)));
    ASSERT_TRUE(within20s([&] { return uploads_->bytesHeld(uploads_->upidFor(fnd::Digest::sha1Hex(arrivingFile))) == 100; }));

    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 12; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(uploads_->port()));
        ASSERT_TRUE(waiting.back()->connected());
        if (i == 1) {
            ASSERT_TRUE(waiting.back()->send("GET /quoxelupload/v2/getupload.json HTTP/1.1\r\nHost: "));
        }
    }
    // 1 + 12 + this one: the four that have waited longest make room.
    const std::string file(20000, 'n');
    RawConnection normal(uploads_->port());
    ASSERT_TRUE(normal.send(uploadHead(file) + file));
    EXPECT_EQ(answerTo(normal), 200) << "no answer at the connection cap";
    for (size_t i = 0; i < waiting.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 4) {
            EXPECT_TRUE(waiting[i]->closedWithin(20s));
            EXPECT_EQ(waiting[i]->received(), "");
        } else {
            EXPECT_FALSE(waiting[i]->closedWithin(0ms));
        }
    }
    ASSERT_TRUE(arriving.send(arrivingFile.substr(100)));
    EXPECT_EQ(answerTo(arriving), 200) << arriving.received();
    EXPECT_EQ(uploads_->storedFile(fnd::Digest::sha1Hex(arrivingFile)), arrivingFile);
}

// With no connection waiting for its head, a connection accepted at the cap closes the upload
// furthest behind the pace its deadline asks, never one keeping it: with none behind, it is closed
// itself.
TEST_F(UploadLimitsTest, AtTheCapTheUploadFurthestBehindMakesRoom) {
    start(10min, 10min, 2);
    // Half of a file, a MiB ahead of the pace the deadline asks.
    auto halfSent = [this](char c) {
        auto file = std::make_shared<std::string>(2 << 20, c);
        auto connection = std::make_unique<RawConnection>(uploads_->port());
        EXPECT_TRUE(connection->send(uploadHead(*file) + file->substr(0, 1 << 20)));
        EXPECT_TRUE(within20s([&] { return uploads_->bytesHeld(uploads_->upidFor(fnd::Digest::sha1Hex(*file))) == 1 << 20; }));
        return std::make_pair(file, std::move(connection));
    };
    auto [pacedFile, paced] = halfSent('p');
    // An upload of which a byte has come after the head: behind from the start. (Its first byte
    // being held tells that the service has opened its part, which it does off the clock.)
    const std::string behindFile(10000, 'b');
    RawConnection behind(uploads_->port());
    ASSERT_TRUE(behind.send(uploadHead(behindFile) + behindFile.substr(0, 1)));
    ASSERT_TRUE(within20s([&] { return uploads_->bytesHeld(uploads_->upidFor(fnd::Digest::sha1Hex(behindFile))) == 1; }));
    // A second later it is a second behind; the paced one, 32 ahead.
    clock_->advance(1s);

    const std::string file(20000, 'n');
    RawConnection normal(uploads_->port());
    ASSERT_TRUE(normal.send(uploadHead(file) + file));
    EXPECT_EQ(answerTo(normal), 200) << "no answer at the connection cap";
    EXPECT_TRUE(behind.closedWithin(20s));
    EXPECT_EQ(behind.received(), "");

    auto [secondFile, second] = halfSent('s');
    const std::string lateFile(20000, 'l');
    RawConnection late(uploads_->port());
    ASSERT_TRUE(late.send(uploadHead(lateFile) + lateFile));
    EXPECT_EQ(answerTo(late), 0);
    for (auto* c : {paced.get(), second.get()}) {
        EXPECT_FALSE(c->closedWithin(0ms));
    }
    ASSERT_TRUE(paced->send(pacedFile->substr(1 << 20)));
    ASSERT_TRUE(second->send(secondFile->substr(1 << 20)));
    EXPECT_EQ(answerTo(*paced), 200) << paced->received();
    EXPECT_EQ(answerTo(*second), 200) << second->received();
}

// At the port's budget the client holding most past its share of the connections gives way first,
// its uploads too, however well they keep their pace (what each sent is kept for its resume):
// another client's upload is answered.
TEST_F(UploadLimitsTest, OneClientsUploadsCannotHoldThePort) {
    start(10min, 10min, 8);
    auto heldOf = [this](const std::string& file) { return uploads_->bytesHeld(uploads_->upidFor(fnd::Digest::sha1Hex(file))); };
    std::vector<std::string> files;
    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (int i = 0; i < 8; ++i) {
        files.emplace_back(size_t{2} << 20, static_cast<char>('a' + i));
        crowd.push_back(std::make_unique<RawConnection>(uploads_->port(), "127.0.0.2"));
        ASSERT_TRUE(crowd.back()->send(uploadHead(files.back()) + files.back().substr(0, 1 << 20)));
        ASSERT_TRUE(within20s([&] { return heldOf(files.back()) == 1 << 20; }));
    }
    const std::string mine(20000, 'n');
    RawConnection honest(uploads_->port());
    ASSERT_TRUE(honest.send(uploadHead(mine) + mine));
    EXPECT_EQ(answerTo(honest), 200) << "no answer beside another client's uploads";
    EXPECT_TRUE(crowd.front()->closedWithin(20s));
    EXPECT_EQ(heldOf(files.front()), 1 << 20);
    for (size_t i = 1; i < crowd.size(); ++i) EXPECT_FALSE(crowd[i]->closedWithin(0ms)) << i;
}

// Every call answers a live session only: no token, a token of no session, or a `uid` naming
// someone else than the token's user are refused at the all-in-one check, the upload, the resume
// query and the end notice, and nothing is held for them.
TEST_F(UploadLimitsTest, OnlyALiveSessionIsServed) {
    start(10min, 10min);
    const std::string file(5000, 'f');
    const auto [sha1, upid, mid, ids] = offerFor(file);
    struct Case {
        const char* name;
        std::string token;
        int64_t uid;
    };
    for (const Case& c : {Case{"no token", "", 42}, Case{"a token of no session", "tok-gone", 42},
                          Case{"another user's uid", "tok-43", 42}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allInOne(fnd::Digest::sha1Hex("other"), 10, c.token, c.uid)["status"], 401);
        const std::string tokenLine = c.token.empty() ? "" : "token:" + c.token + "\r\n";
        RawConnection upload(uploads_->port());
        ASSERT_TRUE(upload.send(headFor(upid, mid, 0, 5000, tokenLine, c.uid) + file));
        EXPECT_EQ(answerTo(upload), 401) << upload.received();
        const std::string asUid = "uid=" + std::to_string(c.uid) + "&";
        EXPECT_EQ(smallCall("GET", UploadService::kGetUploadPath, asUid + ids, c.token).second["status"], 401);
        EXPECT_EQ(smallCall("POST", UploadService::kUploadOverPath, asUid + ids + "&sha1=" + sha1, c.token).second["status"], 401);
    }
    EXPECT_EQ(uploads_->bytesHeld(upid), 0);
    EXPECT_EQ(uploads_->upidFor(fnd::Digest::sha1Hex("other")), 0);

    RawConnection upload(uploads_->port());
    ASSERT_TRUE(upload.send(headFor(upid, mid, 0, 5000, "token:tok-42\r\n") + file));
    EXPECT_EQ(answerTo(upload), 200) << upload.received();
    EXPECT_EQ(smallCall("POST", UploadService::kUploadOverPath, ids + "&sha1=" + sha1, "tok-42").second["status"], 200);
}

// An upload id is its user's: another user can neither send to it, ask how much it holds nor end
// it (answered as an unknown id), and the same file asked by another user is an upload of theirs.
TEST_F(UploadLimitsTest, AnUploadIdIsItsUsersAlone) {
    start(10min, 10min);
    const std::string file(5000, 'o');
    const auto [sha1, upid, mid, ids] = offerFor(file);
    {
        RawConnection part(uploads_->port());
        ASSERT_TRUE(part.send(headFor(upid, mid, 0, 5000, "token:tok-42\r\n") + file.substr(0, 2000)));
        // (A structured binding is captured by copy: clang's lambdas take no reference to one.)
        ASSERT_TRUE(within20s([this, upid = upid] { return uploads_->bytesHeld(upid) == 2000; }));
    }

    RawConnection theirs(uploads_->port());
    ASSERT_TRUE(theirs.send(headFor(upid, mid, 2000, 5000, "token:tok-43\r\n", 43) + file.substr(2000)));
    EXPECT_EQ(answerTo(theirs), 404) << theirs.received();
    EXPECT_EQ(smallCall("GET", UploadService::kGetUploadPath, ids, "tok-43").second["status"], 404);
    EXPECT_EQ(smallCall("POST", UploadService::kUploadOverPath, ids + "&sha1=" + sha1, "tok-43").second["status"], 404);
    const auto theirOffer = allInOne(sha1, 5000, "tok-43")["attachment"];
    // Ids drawn at random, as media ids are: they tell no one how many uploads came before.
    EXPECT_GE(upid, int64_t{1} << 40);
    EXPECT_GT(std::abs(theirOffer.value("upid", int64_t{0}) - upid), 1);
    EXPECT_EQ(theirOffer.value("uploadpos", int64_t{-1}), 0);

    const auto held = smallCall("GET", UploadService::kGetUploadPath, ids, "tok-42").second;
    EXPECT_EQ(held["attachment"].value("byte", int64_t{-1}), 2000) << held.dump();
    EXPECT_EQ(uploads_->bytesHeldBy(42), 2000);
    EXPECT_EQ(uploads_->bytesHeldBy(43), 0);
}

// An upload's bytes are charged to its client from the socket until the file thread has written
// them, whatever its connection does meanwhile: once an upload cut off mid-way and one sent whole
// have gone, the ledger is at zero (the request log here is charged to no one).
TEST_F(UploadLimitsTest, AnUploadsBytesAreChargedUntilTheyAreWritten) {
    start(10min, 10min);
    const auto ledger = uploads_->ledger();
    ASSERT_TRUE(ledger);
    const std::string cut(size_t{3} << 20, 'c'), whole(size_t{3} << 20, 'w');
    {
        RawConnection part(uploads_->port(), "127.0.0.2");
        ASSERT_TRUE(part.send(uploadHead(cut) + cut.substr(0, size_t{2} << 20)));
        part.reset();
    }
    RawConnection upload(uploads_->port(), "127.0.0.2");
    ASSERT_TRUE(upload.send(uploadHead(whole) + whole));
    EXPECT_EQ(answerTo(upload), 200) << upload.received();
    EXPECT_TRUE(within20s([&] { return ledger->total() == 0; })) << ledger->total();
}

// What one user holds, their whole files and the parts of their uploads, stays within their share:
// an upload counts for its whole size from the all-in-one check that admits it, so that a file that
// would pass the share beside what the user holds and uploads is refused there with a message the
// app shows, while the uploads admitted complete side by side; another user keeps a share of their
// own.
TEST_F(UploadLimitsTest, EachUserHoldsTheirShareAtMost) {
    start(10min, 10min, 0, 100000);
    const std::string first(60000, '1'), second(40000, '2'), third(60000, '3');
    const std::string firstHead = uploadHead(first);
    const Offer secondOffer = offerFor(second);
    ASSERT_GT(secondOffer.upid, 0);
    const auto refused = allInOne(fnd::Digest::sha1Hex(third), 60000);
    EXPECT_EQ(refused["status"], 413) << refused.dump();
    EXPECT_EQ(refused["message"], "你的上传空间已用完");
    EXPECT_EQ(allInOne(fnd::Digest::sha1Hex("one byte more"), 1)["message"], "你的上传空间已用完");
    EXPECT_EQ(allInOne(fnd::Digest::sha1Hex(third), 60000, "tok-43")["attachment"]["status"], 0);

    RawConnection growing(uploads_->port()), beside(uploads_->port());
    ASSERT_TRUE(growing.send(firstHead + first.substr(0, 30000)));
    ASSERT_TRUE(beside.send(headFor(secondOffer.upid, secondOffer.mid, 0, 40000, "token:tok-42\r\n") + second));
    ASSERT_TRUE(growing.send(first.substr(30000)));
    EXPECT_EQ(answerTo(beside), 200) << beside.received();
    EXPECT_EQ(answerTo(growing), 200) << growing.received();
    EXPECT_EQ(uploads_->bytesHeldBy(42), 100000);
    EXPECT_EQ(allInOne(fnd::Digest::sha1Hex(third), 1)["message"], "你的上传空间已用完");
}

// An upload whose bytes would take the store's disk below its floor (something else filled the disk
// meanwhile) is answered 413 and keeps what it sent: its resume query says why, and once there is
// room again the app's next all-in-one check offers it from the bytes kept, and it is whole.
TEST_F(UploadLimitsTest, ARefusedUploadKeepsItsBytesAndGoesOnOnceThereIsRoom) {
    // The disk's free bytes: what else leaves free, less what the store holds.
    std::atomic<int64_t> free{int64_t{1} << 30};
    UploadService::Options options{tempDir() / "store"};
    options.limits.store.freeDiskFloor = 100000;
    options.freeDisk = [&] { return free.load() - uploads_->bytesStored(); };
    options.loopClock = clock_;
    uploads_ = std::make_unique<UploadService>(options);
    uploads_->start();
    api_->attach(*uploads_);
    api_->start();
    const std::string file(300000, 'k');
    const Offer offer = offerFor(file);
    RawConnection upload(uploads_->port());
    ASSERT_TRUE(upload.send(headFor(offer.upid, offer.mid, 0, 300000, "token:tok-42\r\n") + file.substr(0, 100000)));
    ASSERT_TRUE(within20s([&] { return uploads_->bytesHeld(offer.upid) == 100000; }));
    free = 100000 + 100000 + 1000;
    ASSERT_TRUE(upload.send(file.substr(100000)));
    EXPECT_EQ(answerTo(upload), 413) << upload.received();
    const int64_t kept = uploads_->bytesHeld(offer.upid);
    EXPECT_GE(kept, 100000);
    EXPECT_LT(kept, 300000);
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(tempDir() / "store" / "parts" / std::to_string(offer.upid))), kept);
    const auto why = smallCall("GET", UploadService::kGetUploadPath, offer.ids, "tok-42").second;
    EXPECT_EQ(why["status"], 413) << why.dump();
    EXPECT_EQ(why["message"], "服务器存储空间不足,请稍后再试");

    free = int64_t{1} << 30;
    const auto again = allInOne(offer.sha1, 300000)["attachment"];
    EXPECT_EQ(again.value("upid", int64_t{0}), offer.upid);
    EXPECT_EQ(again.value("uploadpos", int64_t{0}), kept);
    RawConnection rest(uploads_->port());
    ASSERT_TRUE(rest.send(headFor(offer.upid, offer.mid, kept, 300000, "token:tok-42\r\n") + file.substr(static_cast<size_t>(kept))));
    EXPECT_EQ(answerTo(rest), 200) << rest.received();
    EXPECT_EQ(uploads_->storedFile(offer.sha1), file);
}

}  // namespace
