// Sending private messages against the demo server and its upload service: the row in the store
// from sending to confirmed or failed, the media upload over a raw socket and its faults, resends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Message/ChatLinkModel.h"
#include "Message/PrivateChatSendOperation.h"
#include "Message/QAVDatabaseUtil.h"
#include "UploadService.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/SqliteDatabase.h"

namespace zarv::test {
namespace {

using demo::Reply;
using demo::UploadService;
using Fault = UploadService::Fault;

// The sender's id shows up again in the upload request, as uid=7 in the query and in the token
// tok-7.
constexpr int64_t kChatSendSelf = 7;
constexpr int64_t kChatSendPeer = 55;
// One number with three uses: it is the message's create time, its temporary messageId until the
// server assigns one, and the file name under which media is kept while sending. Tests that send
// several messages must therefore step it, or the rows would collide on the unique messageId.
constexpr int64_t kTime = 1718601000123;

// One connection's worth of a scripted upload host: reads the head and the body it announces,
// answers the given bytes and closes. Records what arrived.
class RawUploadHost {
public:
    // Port 0 is left in the zeroed address, so the system picks a free port and getsockname reads
    // it back for hostPort(). The thread starts last, once the socket listens and every member is
    // initialised, because serve() uses them from the other thread.
    explicit RawUploadHost(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The listening socket is shut down before the join. If no client ever came, serve() would
    // still be waiting in accept and the join would not return.
    ~RawUploadHost() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    bool done() const { return done_; }

private:
    // Handles a single connection and then ends, so each expected upload needs its own host. When
    // accept fails, done_ stays false.
    void serve() {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string in;
        char buf[4096];
        // The total number of bytes to wait for, head included. It stays at npos until the head is
        // complete, which keeps the loop reading however the bytes are split between reads.
        size_t need = std::string::npos;
        while (need == std::string::npos || in.size() < need) {
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
            // The search runs over everything received so far, as the blank line may arrive in two
            // pieces. The offset 15 used below is the length of "Content-Length:", and stoul stops
            // at the line's end. A head ending at byte 200 with a length of 3008 gives 200 + 4 +
            // 3008 = 3212 bytes to read.
            if (need == std::string::npos) {
                auto end = in.find("\r\n\r\n");
                auto at = in.find("Content-Length:");
                if (end != std::string::npos && at != std::string::npos)
                    need = end + 4 + std::stoul(in.substr(at + 15));
            }
        }
        ::write(c, answer_.data(), answer_.size());
        ::close(c);
        // Set after the answer is written and the connection closed, and read from the test's
        // thread, hence the atomic. A test waits for it before the host goes out of scope.
        done_ = true;
    }
    std::string answer_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> done_{false};
};

// Fixture joining the demo server, the upload service and a logged-in sender. Tests start an
// operation, wait until it has released itself, and then compare the store's row with the requests
// the two services recorded. The two counters show how often the interface was told to refresh.
class ChatSendTest : public AppTest {
protected:
    // The base fixture comes first, since the server and temporary folder it provides are used
    // right after. By the end, every send is confirmed by default, so a test scripts an answer
    // only where it wants a different one.
    void SetUp() override {
        AppTest::SetUp();
        UploadService::Options options{tempDir() / "store"};
        // The uploads' bodies are read whole from the service's log.
        options.limits.requestLog = demo::RequestLogLimits::full();
        uploads = std::make_unique<UploadService>(options);
        uploads->start();
        server.attach(*uploads);
        storeUser(kChatSendSelf);
        auto& center = fnd::NotificationCenter::defaultCenter();
        // The notification's name is built from the peer, so showDowns counts just the messages of
        // the conversation with user 55.
        observers_.push_back(center.addObserver(PrivateChatSendOperation::showDownNotificationName(kChatSendPeer),
                                                [this](const fnd::Notification&) { ++showDowns; }));
        observers_.push_back(
            center.addObserver(kChatLinkUpDateNotification, [this](const fnd::Notification&) { ++linkUpdates; }));
        confirmWith(990001, 1718601005000, "");
    }
    // The observers capture this fixture and change its counters, so they go first, before the
    // services and the base fixture are taken down.
    void TearDown() override {
        observers_.clear();
        uploads->stop();
        AppTest::TearDown();
    }

    // Sets the standing answer, which holds until it is set again. A replyOnce goes ahead of it
    // for one request, and the next request gets this answer again.
    void confirmWith(int64_t msgid, int64_t ct, const nlohmann::json& exc) {
        server.reply("ptpmsg/sendMsg.json", Reply::envelope(200, "", {{"msgid", msgid}, {"ct", ct}, {"exc", exc}}));
    }
    // Runs until the operation has let go of itself, then a round trip through the store queue.
    void runToEnd(std::shared_ptr<PrivateChatSendOperation> op) {
        // The operation is moved into the queue and watched through a weak pointer. A caller that
        // kept its own shared pointer would hold the operation alive, and the wait would run out
        // without the pointer expiring.
        std::weak_ptr<PrivateChatSendOperation> watch = op;
        fnd::OperationQueue::create("send")->addOperation(std::move(op));
        runUntil([&] { return watch.expired(); }, std::chrono::seconds(20));
        fence();
    }
    // The count itself is ignored. Its completion shows that the store has worked through what was
    // queued before it, so rows can then be read from the file. The run loop is drained before, to
    // let pending callbacks queue their writes, and after, to deliver what those writes announce.
    void fence() {
        runUntilIdle();
        bool done = false;
        AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(kChatSendSelf, [&](int32_t) { done = true; });
        runUntil([&] { return done; });
        runUntilIdle();
    }
    // Reads through a fresh connection to the file, so the result is what was really written and
    // not what the store holds in memory.
    std::vector<fnd::Value> rows() {
        return fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
            ->query("SELECT messageId, createTime, content, excontent, messageType, local, sendFailedStr, soundPlay, "
                    "status FROM PrivateMessageTable ORDER BY createTime");
    }
    // Builds the path of a kept media file, which is the folder of its kind followed by the create
    // time, as in a file named 1718601000123.
    std::string mediaPath(int32_t kind, int64_t time = kTime) {
        return (PrivateChatSendOperation::mediaFolder(kind) / std::to_string(time)).string();
    }

    std::unique_ptr<UploadService> uploads;
    int showDowns = 0;
    int linkUpdates = 0;

private:
    std::vector<fnd::ObserverToken> observers_;
};

// The first eight bytes are the PNG signature, with 3000 filler bytes after it, 3008 in all. The
// check request is expected to name the suffix png for it.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p');

TEST_F(ChatSendTest, TextIsStoredAsSendingThenConfirmedByTheServer) {
    // The reply is held back so that the row can be examined between the insert and the
    // confirmation. Without this the sending state would pass before the test could see it.
    server.hold("ptpmsg/sendMsg.json");
    std::weak_ptr<PrivateChatSendOperation> watch;
    {
        // The inner block drops the test's own pointer as soon as the operation is queued, which
        // lets watch expire once the operation is done.
        auto op = PrivateChatSendOperation::initSendTextContent(AppEnvironment::top(), "这款耳机什么时候补货？", kChatSendPeer, kTime,
                                                                ChatSendContext{.popId = 31, .aId = 0});
        watch = op;
        fnd::OperationQueue::create("send")->addOperation(op);
    }
    runUntil([&] { return server.heldCount("ptpmsg/sendMsg.json") == 1; });
    fence();
    auto held = rows();
    ASSERT_EQ(held.size(), 1u);
    // Until the server answers, the create time serves as the message's id and local is 1 for
    // sending. Status is 1 because one's own message does not count as unread.
    EXPECT_EQ(held[0].get("messageId").intValue(), kTime);
    EXPECT_EQ(held[0].get("local").intValue(), 1);
    EXPECT_EQ(held[0].get("status").intValue(), 1);
    EXPECT_EQ(showDowns, 1);
    auto sent = lastSent("ptpmsg/sendMsg.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("content"), "这款耳机什么时候补货？");
    EXPECT_EQ(sent->param("touid"), std::to_string(kChatSendPeer));
    EXPECT_EQ(sent->param("type"), "1");
    EXPECT_EQ(sent->param("popid"), "31");
    // The context gave aId as 0, and a zero id is left out of the request instead of being sent as
    // 0. The popId of 31 is sent.
    EXPECT_FALSE(sent->hasParam("aid"));

    server.release("ptpmsg/sendMsg.json");
    runUntil([&] { return watch.expired(); });
    fence();
    auto done = rows();
    // Still one row: the confirmation rewrites the stored message in place with the server's id
    // and time and does not insert a second one. The conversation view and the conversation list
    // have each been told twice by now, once for the insert and once for the confirmation.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].get("messageId").intValue(), 990001);
    EXPECT_EQ(done[0].get("createTime").intValue(), 1718601005000);
    EXPECT_EQ(done[0].get("excontent").stringValue(), "");
    EXPECT_EQ(done[0].get("local").intValue(), 0);
    EXPECT_EQ(showDowns, 2);
    EXPECT_EQ(linkUpdates, 2);
}

TEST_F(ChatSendTest, FailedTextKeepsTheReasonAndIsResentFromTheStoredRow) {
    // Answers one request with a failure. The resend below then meets the standing confirmation
    // from SetUp.
    server.replyOnce("ptpmsg/sendMsg.json", Reply::envelope(500, "对方已将你拉黑"));
    runToEnd(PrivateChatSendOperation::initSendTextContent(AppEnvironment::top(), "第一次", kChatSendPeer, kTime));
    auto failed = rows();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].get("local").intValue(), 9);
    EXPECT_EQ(failed[0].get("sendFailedStr").stringValue(), "对方已将你拉黑");

    // Passing no text means resend: the operation finds the failed row by peer and time and takes
    // its content. The same kTime must be given, or there would be no row to resend.
    runToEnd(PrivateChatSendOperation::initSendTextContent(AppEnvironment::top(), std::nullopt, kChatSendPeer, kTime));
    EXPECT_EQ(lastSent("ptpmsg/sendMsg.json")->param("content"), "第一次");
    auto resent = rows();
    // The resend reuses the failed row, so the conversation shows the message once, now under the
    // server's id.
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].get("messageId").intValue(), 990001);
    EXPECT_EQ(resent[0].get("local").intValue(), 0);
    EXPECT_EQ(resent[0].get("content").stringValue(), "第一次");
}

TEST_F(ChatSendTest, ConfirmationsLackingFieldsTable) {
    struct Case {
        const char* name;
        nlohmann::json attachment;
        int64_t messageId, createTime;
        int local;
        const char* failure;
    };
    // A confirmation without msgid counts as a failure even though the envelope says 200, and the
    // row keeps its temporary id. Without ct the message takes the new id 4001 but keeps its own
    // create time. A missing exc does no harm.
    const Case cases[] = {
        {"no msgid", {{"ct", 5}, {"exc", ""}}, kTime, kTime, 9, "发送失败"},
        {"no ct", {{"msgid", 4001}, {"exc", ""}}, 4001, kTime, 0, ""},
        {"no exc", {{"msgid", 4001}, {"ct", 1718601009000}}, 4001, 1718601009000, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share kTime as their temporary id. A row left by the case before, as after "no
        // msgid", would make the next insert break the unique messageId.
        AppEnvironment::current().chatStore()->clearTable(ChatTable::PrivateMessageTable);
        server.replyOnce("ptpmsg/sendMsg.json", Reply::envelope(200, "", c.attachment));
        runToEnd(PrivateChatSendOperation::initSendTextContent(AppEnvironment::top(), "在吗", kChatSendPeer, kTime));
        auto r = rows();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].get("messageId").intValue(), c.messageId);
        EXPECT_EQ(r[0].get("createTime").intValue(), c.createTime);
        EXPECT_EQ(r[0].get("local").intValue(), c.local);
        // The column may be null or hold an empty text, and both count as no failure here.
        EXPECT_EQ(r[0].get("sendFailedStr").isString() ? r[0].get("sendFailedStr").stringValue() : "", c.failure);
    }
}

TEST_F(ChatSendTest, MessageWhoseInsertIsRefusedIsNotSent) {
    // A confirmed message already holds the id the new one would take.
    auto taken = std::make_shared<PrivateChatMessageModel>();
    // The row in the way belongs to the same pair but runs in the other direction, from the peer
    // to the sender. It collides through messageId alone, as that column is unique in the whole
    // table.
    taken->setMessageId(kTime);
    taken->setFromUserId(kChatSendPeer);
    taken->setToUserId(kChatSendSelf);
    taken->setMessageType(1);
    bool stored = false;
    AppEnvironment::current().chatStore()->addPrivateChatMessageForArray({taken}, [&](const auto&) { stored = true; });
    runUntil([&] { return stored; });
    runToEnd(PrivateChatSendOperation::initSendTextContent(AppEnvironment::top(), "你好", kChatSendPeer, kTime));
    // The insert comes before the request, and its failure ends the send. The remaining row is the
    // earlier one, still confirmed and not marked as failed.
    EXPECT_EQ(sentCount("ptpmsg/sendMsg.json"), 0u);
    EXPECT_EQ(rows()[0].get("local").intValue(), 0);
}

TEST_F(ChatSendTest, PictureTheServerHoldsIsSentByItsMediaIdWithoutUpload) {
    // The service is given the file beforehand, so the check by hash finds it and the upload is
    // skipped.
    const int64_t mid = uploads->storeFile(kPicture);
    confirmWith(990002, 1718601006000, R"({"big":"http://pic/b.jpg","small":"http://pic/s.jpg"})");
    runToEnd(PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), kPicture, kChatSendPeer, kTime));
    auto check = lastSent("apiv2/allinone.json");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->param("sha1"), fnd::Digest::sha1Hex(kPicture));
    EXPECT_EQ(check->param("size"), std::to_string(kPicture.size()));
    EXPECT_EQ(check->param("suffix"), "png");
    EXPECT_EQ(uploads->requestCount(UploadService::kUploadPath), 0u);
    auto sent = lastSent("ptpmsg/sendMsg.json");
    // The message carries the media id as decimal text, not the picture's path or links. The links
    // arrive in the confirmation and replace the attachment in the stored row.
    EXPECT_EQ(sent->param("excontent"), std::to_string(mid));
    EXPECT_EQ(sent->param("type"), "2");
    auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].get("local").intValue(), 0);
    EXPECT_EQ(r[0].get("excontent").stringValue(), R"({"big":"http://pic/b.jpg","small":"http://pic/s.jpg"})");
    // The local copy exists to allow a resend, so it is removed once the message is confirmed.
    EXPECT_FALSE(std::filesystem::exists(mediaPath(PrivateChatSendOperation::kSendPicture)));
}

TEST_F(ChatSendTest, VoiceNoteIsUploadedAsOneRawPostAndConfirmed) {
    const std::string voice(5000, 'v');
    server.hold("ptpmsg/sendMsg.json");
    std::weak_ptr<PrivateChatSendOperation> watch;
    {
        auto op = PrivateChatSendOperation::initSendSoundContent(AppEnvironment::top(), voice, 4500, kChatSendPeer, kTime);
        watch = op;
        fnd::OperationQueue::create("send")->addOperation(op);
    }
    // The message request goes out after the media is uploaded. Waiting until it is held therefore
    // leaves a finished upload and a row that is still in the sending state.
    runUntil([&] { return server.heldCount("ptpmsg/sendMsg.json") == 1; });
    fence();
    auto sending = rows();
    ASSERT_EQ(sending.size(), 1u);
    EXPECT_EQ(sending[0].get("messageType").intValue(), 3);
    EXPECT_EQ(sending[0].get("soundPlay").intValue(), 1);
    // While sending, the attachment names the local file, so the sender can play the note before
    // the server has given a link.
    auto local = fnd::Value::fromJSON(sending[0].get("excontent").stringValue());
    EXPECT_EQ(local.get("time").intValue(), 4500);
    EXPECT_EQ(local.get("url").stringValue(), mediaPath(PrivateChatSendOperation::kSendSound));
    EXPECT_EQ(fnd::Files::readFile(mediaPath(PrivateChatSendOperation::kSendSound)), voice);

    auto posts = uploads->requestsFor(UploadService::kUploadPath);
    ASSERT_EQ(posts.size(), 1u);
    const int64_t upid = uploads->upidFor(fnd::Digest::sha1Hex(voice));
    const std::string mid = lastSent("ptpmsg/sendMsg.json")->param("excontent");
    // The whole request head is compared as one text, so the order of the query parameters, the
    // header names and the absence of spaces after the colons all count. The mid must be the same
    // one that the message request carries.
    EXPECT_EQ(posts[0].head, "POST /quoxelupload/v2/upload.json?uid=7&mid=" + mid + "&upid=" + std::to_string(upid) +
                                 "&upchannel=3&suffix=aac&uploadpos=0 HTTP/1.1\r\nHost:" + uploads->hostPort() +
                                 "\r\nContent-Length:5000\r\ntoken:tok-7\r\n\r\n");
    EXPECT_EQ(posts[0].body, voice);
    EXPECT_TRUE(uploads->hasFile(fnd::Digest::sha1Hex(voice)));

    server.release("ptpmsg/sendMsg.json");
    runUntil([&] { return watch.expired(); });
    fence();
    EXPECT_EQ(rows()[0].get("local").intValue(), 0);
    // The recording was still on disk while the request was held, as read above, and goes with the
    // confirmation.
    EXPECT_FALSE(std::filesystem::exists(mediaPath(PrivateChatSendOperation::kSendSound)));
}

TEST_F(ChatSendTest, EveryUploadFaultFailsTheRowAndKeepsTheFile) {
    // A case either sets a fault on the real service or names an address for the upload that
    // cannot work. A non-zero wait marks the case that ends by a timeout.
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        std::string uploadip;  // a scripted all-in-one answer; empty: the service's own
        fnd::Duration wait;
    };
    const Case cases[] = {
        {"cut", Fault::cutAt(-1), "", {}},
        {"cut in the body", Fault::cutAt(1000), "", {}},
        {"500", Fault::answer(500), "", {}},
        {"stall", Fault::stall(-1), "", std::chrono::seconds(101)},
        {"no port", std::nullopt, "127.0.0.1", {}},
        {"nobody listening", std::nullopt, "127.0.0.1:1", {}},
    };
    int64_t time = kTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own time and, through its name appended to the bytes, its own hash.
        // With the same picture the service could already hold bytes from an earlier case and the
        // upload would take another course.
        ++time;
        const std::string picture = kPicture + c.name;
        uploads->clearFaults();
        if (c.fault) uploads->faultOnce(*c.fault);
        // A scripted address from a previous case would otherwise stay in force, so the answers
        // are cleared and the service is attached again whenever a case has no address of its own.
        server.clearReplies("apiv2/allinone.json");
        if (!c.uploadip.empty())
            server.reply("apiv2/allinone.json",
                         Reply::envelope(200, "", {{"mid", 8}, {"status", 0}, {"upid", 9}, {"uploadip", c.uploadip}, {"uploadpos", 0}}));
        else
            server.attach(*uploads);
        const size_t sends = sentCount("ptpmsg/sendMsg.json");
        const size_t uploadsBefore = uploads->requestCount(UploadService::kUploadPath);
        std::weak_ptr<PrivateChatSendOperation> watch;
        {
            auto op = PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), picture, kChatSendPeer, time);
            watch = op;
            fnd::OperationQueue::create("send")->addOperation(op);
        }
        if (c.wait != fnd::Duration{}) {
            // This case's upload has reached the service (the earlier cases' are counted too).
            runUntil([&] { return uploads->requestCount(UploadService::kUploadPath) > uploadsBefore &&
                                  uploads->requestsFor(UploadService::kUploadPath).back().bodyBytes >= 0; });
            // The stalled reply times out on the virtual clock, once the socket waits for it.
            for (int i = 0; i < 4 && !watch.expired(); ++i) {
                loop().runUntil([&] { return watch.expired(); }, std::chrono::milliseconds(200));
                advance(c.wait);
            }
        }
        runUntil([&] { return watch.expired(); }, std::chrono::seconds(20));
        fence();
        auto r = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                     ->query("SELECT local, sendFailedStr FROM PrivateMessageTable WHERE createTime = ?", {time});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].get("local").intValue(), 9);
        EXPECT_EQ(r[0].get("sendFailedStr").stringValue(), "上传文件失败");
        // A failed upload must not be followed by a message request, as there is no media for it
        // to refer to.
        EXPECT_EQ(sentCount("ptpmsg/sendMsg.json"), sends);
        // The file is kept, unlike after a confirmation, because a resend reads the media from it.
        EXPECT_EQ(fnd::Files::readFile(mediaPath(PrivateChatSendOperation::kSendPicture, time)), picture);
    }
}

// An upload cut partway is sent again by a resend: the service holds the first bytes, and the
// resent request goes on from its position, so the service ends with the file byte for byte.
TEST_F(ChatSendTest, ResentMediaGoesOnFromTheServicesPosition) {
    // Each byte depends on its position, so a resend from the wrong offset would show in the
    // comparison. The i * 131 term alone repeats every 256 bytes; adding i / 251 shifts each
    // round, so a shift by exactly 256 bytes is noticed too.
    auto patterned = [](size_t n, int seed) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xff);
        return s;
    };
    struct Case {
        const char* name;
        int32_t kind;
        std::string data;
        const char* suffix;
    };
    // The pictures' suffix in the upload request is expected to be JPEG although the bytes begin
    // as a PNG. The voice note's is aac.
    const Case cases[] = {
        {"picture", PrivateChatSendOperation::kSendPicture, std::string("\x89PNG\r\n\x1a\n", 8) + patterned(6000, 1), "JPEG"},
        {"voice note", PrivateChatSendOperation::kSendSound, patterned(9000, 2), "aac"},
    };
    int64_t time = kTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++time;
        // Builds the first send when given data and the resend when given none. Both use the
        // case's time, which ties the resend to its row and its file.
        auto op = [&](std::optional<std::string> data) {
            return c.kind == PrivateChatSendOperation::kSendPicture
                       ? PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), std::move(data), kChatSendPeer, time)
                       : PrivateChatSendOperation::initSendSoundContent(AppEnvironment::top(), std::move(data), 4500, kChatSendPeer, time);
        };
        const std::string sha1 = fnd::Digest::sha1Hex(c.data);
        // The connection breaks after 2500 body bytes, so the service holds part of the file and
        // does not yet know it as stored.
        uploads->faultOnce(Fault::cutAt(2500));
        runToEnd(op(c.data));
        const int64_t upid = uploads->upidFor(sha1);
        ASSERT_EQ(uploads->bytesHeld(upid), 2500);
        ASSERT_FALSE(uploads->hasFile(sha1));

        const size_t posts = uploads->requestCount(UploadService::kUploadPath);
        // Each case needs its own server id, since both rows stay in the table and messageId is
        // unique. The offset of 100 also keeps it apart from the temporary id of the next case,
        // which is one higher than this one.
        confirmWith(time + 100, time, "");
        runToEnd(op(std::nullopt));
        auto sent = uploads->requestsFor(UploadService::kUploadPath);
        // Exactly one further request is allowed, so a restart from zero followed by a second
        // attempt would fail here.
        ASSERT_EQ(sent.size(), posts + 1);
        EXPECT_NE(sent.back().head.find(std::string("&suffix=") + c.suffix + "&uploadpos=2500 HTTP/1.1"), std::string::npos)
            << sent.back().head;
        // The announced length is that of the whole file although the body holds just the rest.
        // For the picture that is 6008 announced and 6008 - 2500 = 3508 sent.
        EXPECT_EQ(sent.back().contentLength, static_cast<int64_t>(c.data.size()));
        EXPECT_EQ(sent.back().body, c.data.substr(2500));
        EXPECT_EQ(uploads->storedFile(sha1), c.data);
        auto r = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                     ->query("SELECT local FROM PrivateMessageTable WHERE messageId = ?", {time + 100});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].get("local").intValue(), 0);
    }
}

TEST_F(ChatSendTest, UploadReplyMustSay200OkWithinItsFirst30Bytes) {
    struct Case {
        const char* name;
        std::string answer;
        int local;
    };
    // The app judges the first 30 bytes. In the first case "200 OK" starts at byte 9 of a 40-byte
    // answer, which passes. After the 25 bytes of the 100 Continue head it starts at byte 34, too
    // late. The third case has it in place, but two bytes at 17 and 18 make the text unreadable as
    // UTF-8. The last answer says 200 OK and is still refused, because it ends after 19 bytes.
    const Case cases[] = {
        {"status line", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", 0},
        {"200 OK past byte 30", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", 9},
        {"not UTF-8", std::string("HTTP/1.1 200 OK\r\n\xff\xfe", 19) + std::string(20, 'x'), 9},
        {"short answer", "HTTP/1.1 200 OK\r\n\r\n", 9},
    };
    int64_t time = kTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++time;
        // A new host per case, since each serves one connection. It listens on its own port, so
        // the all-in-one answer is scripted again with that address, and uploadpos 0 makes the
        // whole announced body arrive.
        RawUploadHost host(c.answer);
        server.reply("apiv2/allinone.json",
                     Reply::envelope(200, "", {{"mid", 8}, {"status", 0}, {"upid", 9}, {"uploadip", host.hostPort()}, {"uploadpos", 0}}));
        confirmWith(time + 100, time, "");
        runToEnd(PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), kPicture, kChatSendPeer, time));
        // The lookup by create time finds the row in either outcome: a failed message keeps its
        // time, and the confirmation was given the same one.
        auto r = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                     ->query("SELECT local FROM PrivateMessageTable WHERE createTime = ?", {time});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].get("local").intValue(), c.local);
        // The host answered whole: the app may act on the bytes before the host's thread closes.
        runUntil([&] { return host.done(); });
    }
}

TEST_F(ChatSendTest, MediaResendReadsTheKeptFileAndFailsAtOnceWithoutIt) {
    uploads->faultOnce(Fault::cutAt(-1));
    runToEnd(PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), kPicture, kChatSendPeer, kTime));
    // The first attempt must have failed for the rest to mean anything, as a confirmed picture no
    // longer has its file.
    ASSERT_EQ(rows()[0].get("local").intValue(), 9);

    const size_t checks = sentCount("apiv2/allinone.json");
    runToEnd(PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), std::nullopt, kChatSendPeer, kTime));
    // A resend starts over with the check by hash instead of relying on the earlier answer, and
    // then uploads what the service lacks.
    EXPECT_EQ(sentCount("apiv2/allinone.json"), checks + 1);
    EXPECT_TRUE(uploads->hasFile(fnd::Digest::sha1Hex(kPicture)));
    auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].get("local").intValue(), 0);

    // A second failed picture whose file has gone since.
    const int64_t later = kTime + 1;
    uploads->faultOnce(Fault::answer(500));
    // The added byte gives the picture a new hash. The service stored kPicture in the first half,
    // so sending that again would skip the upload and never meet the fault.
    runToEnd(PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), kPicture + "2", kChatSendPeer, later));
    std::filesystem::remove(mediaPath(PrivateChatSendOperation::kSendPicture, later));
    const size_t before = sentCount("apiv2/allinone.json");
    const size_t posts = uploads->requestCount(UploadService::kUploadPath);
    runToEnd(PrivateChatSendOperation::initSendPicContent(AppEnvironment::top(), std::nullopt, kChatSendPeer, later));
    // With the file gone there is nothing to hash, so the resend ends before the check and before
    // any upload. The row stays failed with the same reason as for a broken upload.
    EXPECT_EQ(sentCount("apiv2/allinone.json"), before);
    EXPECT_EQ(uploads->requestCount(UploadService::kUploadPath), posts);
    auto gone = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                    ->query("SELECT local, sendFailedStr FROM PrivateMessageTable WHERE createTime = ?", {later});
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].get("local").intValue(), 9);
    EXPECT_EQ(gone[0].get("sendFailedStr").stringValue(), "上传文件失败");
}

}  // namespace
}  // namespace zarv::test
