// The post send queue: what an enqueue stores, and the sender against the demo server and its
// upload service (cover first, then the blocks in order, the count on the status bar, the body
// text, retries on the virtual clock).

#include <gmock/gmock.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/QueuedTopicBlock.h"
#include "MediaFixtures.h"
#include "Publish/DraftManager.h"
#include "Widgets/PhotokitController.h"
#include "Publish/SendQueueDatabase.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendVideoManager.h"
#include "SendQueueTestSupport.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"
#include "services/PhotoLibrary.h"
#include "state/ServerState.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using svc::PhotoLibrary;

ComposerBlock text(const std::string& s) { return ComposerText{s}; }

ComposerBlock picture(ComposerImage image, int64_t mid = 0) { return ComposerPicture{{std::move(image)}, mid, {}, {}}; }

ComposerBlock video(const std::string& url, const std::string& cover, int64_t coverMid = 0, int64_t ownMid = 0) {
    auto v = fnd::Value::dictionary();
    v.set("url", url);
    v.set("mid", ownMid);
    auto pic = fnd::Value::dictionary();
    pic.set("img", cover);
    pic.set("mid", coverMid);
    pic.set("w", 320);
    pic.set("h", 240);
    v.set("pic", pic);
    return ComposerVideo{v};
}

class SendTopicManagerTest : public SendQueueTest {
protected:
    std::shared_ptr<SendTopicManager> queue() { return AppEnvironment::current().topicSender(); }

    PHAsset addPhoto(int width, int height) {
        const auto file = tempDir() / ("photo" + std::to_string(++made_) + ".jpg");
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(width, height, 1)));
        std::string id;
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { id = r.createAssetFromImageFile(file); });
        runUntilIdle();
        return PhotokitController::getAssetFromlocalIdentifier(id);
    }
    // A video file in VideoTempFile and its cover in UpLoadFile, as the composer leaves them.
    void writeVideo(const std::string& name, const std::string& bytes, const std::string& cover, const std::string& coverBytes) {
        fnd::Files::ensureDirectory(fnd::Sandbox::documents() / "VideoTempFile");
        fnd::Files::ensureDirectory(fnd::Sandbox::documents() / "UpLoadFile");
        ASSERT_TRUE(fnd::Files::writeFileAtomically(fnd::Sandbox::documents() / "VideoTempFile" / name, bytes));
        ASSERT_TRUE(fnd::Files::writeFileAtomically(fnd::Sandbox::documents() / "UpLoadFile" / cover, coverBytes));
    }
    size_t batches() { return readQueueRows("SELECT * FROM WaitSendTopicTable").size(); }
    std::vector<std::string> workingFiles() {
        std::vector<std::string> names;
        for (auto folder : {"UpLoadFile", "VideoTempFile"}) {
            std::error_code ec;
            for (auto& e : fs::directory_iterator(fnd::Sandbox::documents() / folder, ec))
                names.push_back(std::string(folder) + "/" + e.path().filename().string());
        }
        return names;
    }
    void waitForPosts(size_t n) {
        runUntil([&] { return published.postsFor("topic/edit.json").size() + published.postsFor("act/join.json").size() >= n; });
    }
    // Runs until the queue is idle with the last notice shown.
    void waitForIdle() {
        runUntil([&] { return !queue()->isUploading() && sent().unanswered() == 0; });
    }

    int made_ = 0;
};

TEST_F(SendTopicManagerTest, EnqueueStoresOneBatchRowAndGaplessBlockRows) {
    auto asset = addPhoto(40, 30);
    auto cover = quadrantPhoto(64, 48);
    // A new post: cover picture with MID 0, no title, no related ids or tags; the blocks: empty
    // text, placeholder, library picture, picture object, picture with MID 55, video.
    ComposerBlock placeholder;
    std::vector<ComposerBlock> blocks{text(""), placeholder, picture(asset), picture(quadrantPhoto(8, 8)),
                                      picture(fnd::Value("https://x/p.jpg"), 55), video("1_2.MOV", "v1.jpg", 8, 99)};
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::nullopt, cover, "", 0, "", blocks, 6, false));
    // An edit whose cover stays on the server (MID 17), and a campaign entry, in the same second.
    ASSERT_TRUE(queue()->addSendTopicTid(700, 3, 2, std::string("标题"), cover, "t_1_2_1", 17, "5,9", {text("x")}, 0, false));
    ASSERT_TRUE(queue()->addSendActid(12, cover, "晒一晒"));

    auto main = readQueueRows("SELECT * FROM WaitSendTopicTable ORDER BY batchid");
    ASSERT_EQ(main.size(), 3u);
    const std::string id1 = main[0][0], id2 = main[1][0], id3 = main[2][0];
    EXPECT_LT(std::stoll(id1), std::stoll(id2));
    EXPECT_LT(std::stoll(id2), std::stoll(id3));
    EXPECT_THAT(main[0], ElementsAre(id1, "0", "3", "1", "0", "0", "0", "", "NULL", "", "0", "", "42", "其他信息", "0", "6", ""));
    EXPECT_THAT(main[1], ElementsAre(id2, "700", "3", "2", "0", "0", "0", "", "标题", "5,9", "17", "t_1_2_1", "42", "其他信息", "0", "0", ""));
    EXPECT_THAT(main[2], ElementsAre(id3, "0", "12", "4", "0", "0", "0", "", "晒一晒", "", "0", "", "42", "其他信息", "0", "0", ""));

    auto rows = readQueueRows("SELECT * FROM TopicMessageTable ORDER BY batchid, location");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_THAT(rows[0], ElementsAre(id1, "0", "1", "1", "", "0", "其他信息", "0", "0", ""));
    EXPECT_THAT(rows[1], ElementsAre(id1, "1", "2", "0", asset->localIdentifier, "0", "其他信息", "0", "0", ""));
    EXPECT_THAT(rows[2], ElementsAre(id1, "2", "2", "0", "", "0", "其他信息", "0", "0", ""));
    EXPECT_THAT(rows[3], ElementsAre(id1, "3", "2", "1", "", "55", "其他信息", "0", "0", ""));
    EXPECT_THAT(rows[4], ElementsAre(id1, "4", "3", "0", "1_2.MOV", "99", "其他信息", "0", "8", "v1.jpg"));
    EXPECT_THAT(rows[5], ElementsAre(id2, "0", "1", "1", "x", "0", "其他信息", "0", "0", ""));

    // Only the cover with MID 0 is kept as a file (and the campaign photo).
    const auto upload = fnd::Sandbox::documents() / "UpLoadFile";
    auto bytes = fnd::Files::readFile(upload / id1);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");
    EXPECT_FALSE(fs::exists(upload / id2));
    EXPECT_TRUE(fs::exists(upload / id3));

    // The drafts store keeps the files a queued batch names.
    EXPECT_THAT(queue()->queuedFileNames(), ElementsAre("1_2.MOV", "v1.jpg"));

    EXPECT_TRUE(queue()->deleteTopicAllMessage());
    EXPECT_TRUE(readQueueRows("SELECT * FROM WaitSendTopicTable").empty());
    EXPECT_TRUE(readQueueRows("SELECT * FROM TopicMessageTable").empty());
    EXPECT_TRUE(queue()->queuedFileNames().empty());
    EXPECT_TRUE(queue()->deleteTopicAllMessage());  // on an empty store too
}

TEST_F(SendTopicManagerTest, PublishesCoverThenBlocksInOrderCountingEachUpload) {
    auto asset = addPhoto(120, 90);
    writeVideo("100_1.MOV", std::string(5000, 'v'), "200", "cover-of-video");
    auto cover = quadrantPhoto(64, 48);
    std::vector<ComposerBlock> blocks{text("a_ZARVTC_2_ZARVT_1"), picture(asset), picture(fnd::Value("https://x"), 12),
                                      video("100_1.MOV", "200"), text("")};
    int notified = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(kSendTopicSuccessNotification,
                                                                      [&](const fnd::Notification&) { ++notified; });
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("秋天"), cover, "", 0, "5,9", blocks, 6, false));
    const auto coverBytes = *fnd::Files::readFile(fnd::Sandbox::documents() / "UpLoadFile" / readQueueRows("SELECT batchid FROM WaitSendTopicTable")[0][0]);
    waitForPosts(1);
    waitForIdle();

    EXPECT_THAT(noticeTexts(), ElementsAre("帖子发送中(0/5)", "发送中(1/5)", "发送中(2/5)", "发送中(3/5)", "发送中(4/5)",
                                           "发送中(5/5)", "帖子发送成功"));
    EXPECT_DOUBLE_EQ(notices[3]->progress(), 3.0 / 5);
    // The cover first (as first picture), then the picture, the video and its cover; MID 12 stays.
    auto checked = checkedFiles();
    ASSERT_EQ(checked.size(), 4u);
    EXPECT_EQ(checked[0], sha1(coverBytes));
    EXPECT_EQ(checked[2], sha1(std::string(5000, 'v')));
    EXPECT_EQ(checked[3], sha1("cover-of-video"));
    auto checks = sent().requestsFor("apiv2/allinone.json");
    EXPECT_EQ(param(checks[0], "f"), "1");
    EXPECT_EQ(param(checks[1], "f"), "0");

    auto posts = published.postsFor("topic/edit.json");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].param("title"), "秋天");
    EXPECT_EQ(posts[0].param("type"), "1");
    EXPECT_EQ(posts[0].param("tabids"), "3");
    EXPECT_EQ(posts[0].param("articleid"), "5,9");
    EXPECT_EQ(posts[0].param("themeid"), "6");
    EXPECT_FALSE(posts[0].params.count("tid"));
    const std::string firstpic = posts[0].param("firstpic");
    EXPECT_NE(firstpic, "");
    // The paragraph cannot forge a block: its marker goes out as "＿ZARVT".
    const std::string ti = posts[0].param("ti");
    EXPECT_THAT(ti, ::testing::StartsWith("1_ZARVT_a\xEF\xBC\xBFZARVTC_2\xEF\xBC\xBFZARVT_1_ZARVTC_2_ZARVT_"));
    EXPECT_THAT(ti, ::testing::HasSubstr("_ZARVTC_2_ZARVT_12_ZARVTC_3_ZARVT_"));
    EXPECT_THAT(ti, ::testing::Not(::testing::EndsWith("_ZARVTC_")));

    EXPECT_EQ(batches(), 0u);
    EXPECT_TRUE(readQueueRows("SELECT * FROM TopicMessageTable").empty());
    EXPECT_TRUE(workingFiles().empty()) << ::testing::PrintToString(workingFiles());
    EXPECT_EQ(notified, 1);
}

TEST_F(SendTopicManagerTest, NewPostsBackupCopiesItsVideoFirstAndClearingDraftsKeepsWhatTheQueueNeeds) {
    writeVideo("3_1.MOV", std::string(3000, 'w'), "301", "video-cover");
    const auto drafts = DraftManager::filePaths();
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("备份"), nullptr, "", -1, "", {video("3_1.MOV", "301")}, 0,
                                         true));
    // The backup is made on the queue, ahead of the pass (the main loop has not turned yet).
    queue()->databaseMessageQueue().sync([] {});
    EXPECT_TRUE(fs::exists(drafts / "3_1.MOV"));
    EXPECT_TRUE(fs::exists(drafts / "301"));
    AppEnvironment::current().drafts()->deleteDraftAllMessage();
    EXPECT_TRUE(AppEnvironment::current().drafts()->loadDraftTopic().empty());
    EXPECT_TRUE(fs::exists(drafts / "3_1.MOV"));
    EXPECT_TRUE(fs::exists(drafts / "301"));

    // Once sent, the queue names them no more, and clearing takes them.
    waitForPosts(1);
    waitForIdle();
    EXPECT_FALSE(fs::exists(fnd::Sandbox::documents() / "VideoTempFile" / "3_1.MOV"));
    AppEnvironment::current().drafts()->deleteDraftAllMessage();
    EXPECT_FALSE(fs::exists(drafts / "3_1.MOV"));
}

TEST_F(SendTopicManagerTest, AStoreThatDoesNotOpenRefusesPostsWithoutCrashing) {
    // A folder where the file should be.
    ASSERT_TRUE(fnd::Files::ensureDirectory(fnd::Sandbox::documents() / "database" / "QAV_ZarV_FileUpLoad.db" / "x"));
    EXPECT_FALSE(queue()->addSendTopicTid(0, 3, 1, std::string("t"), quadrantPhoto(8, 8), "", 0, "", {text("x")}, 0, false));
    EXPECT_FALSE(queue()->addSendActid(1, quadrantPhoto(8, 8), "c"));
    EXPECT_FALSE(queue()->deleteTopicAllMessage());
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(fnd::Sandbox::documents() / "UpLoadFile", ec) || ec);  // no cover left behind
    queue()->loadWaitUpLoadFileModel();
    runUntil([&] { return !queue()->isUploading(); });
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 0u);
}

TEST_F(SendTopicManagerTest, ABatchWhoseRowsAreNotStoredTakesItsCoverAway) {
    // The store opens; then its queue tables go (another connection drops them), so that a new
    // batch's rows cannot be written once its cover is.
    queue()->loadWaitUpLoadFileModel();
    runUntil([&] { return !queue()->isUploading(); });
    {
        auto other = fnd::SqliteDatabase::open(SendQueueDatabase::dbFilePath());
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->execute("DROP TABLE WaitSendTopicTable"));
        ASSERT_TRUE(other->execute("DROP TABLE WaitSendVideoTable"));
    }
    const fs::path covers = fnd::Sandbox::documents() / "UpLoadFile";
    EXPECT_FALSE(queue()->addSendTopicTid(0, 3, 1, std::string("t"), quadrantPhoto(8, 8), "", 0, "", {text("x")}, 0, false));
    EXPECT_FALSE(queue()->addSendActid(1, quadrantPhoto(8, 8), "c"));
    EXPECT_FALSE(AppEnvironment::current().videoSender()->addSendVideoPath("v.MOV", "c", 3, quadrantPhoto(8, 8), 0, ""));
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(covers, ec) || ec) << "a cover was left behind";
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 0u);
}

// The pass keeps a copy of each block row and writes what it learns (media ids, a lost video)
// through the row's view; the body text is built from those same copies.
TEST(QueuedTopicBlockTest, WhatThePassWritesThroughABlockReachesTheBodyText) {
    const auto row = [](const char* json) { return QueuedTopicBlock(fnd::Value::fromJSON(json).mutableCopy()); };
    std::vector<QueuedTopicBlock> blocks = {row(R"({"batchid":1,"location":0,"type":1,"content":"甲"})"),
                                            row(R"({"batchid":1,"location":1,"type":"2","mid":0})"),
                                            row(R"({"batchid":1,"location":2,"type":3,"mid":0,"reserveLonglong":0})"),
                                            row(R"({"batchid":1,"location":3,"type":3,"mid":5,"reserveLonglong":6})")};
    EXPECT_EQ(SendTopicManager::topicBodyString(blocks), "1_ZARVT_甲_ZARVTC_3_ZARVT_0_ZARVT_0_ZARVTC_3_ZARVT_5_ZARVT_6");
    blocks[1].setMid(9);
    const QueuedTopicBlock& video = blocks[2];
    video.setMid(7);
    video.setCoverMid(8);
    blocks[3].markLost();
    EXPECT_EQ(SendTopicManager::topicBodyString(blocks), "1_ZARVT_甲_ZARVTC_2_ZARVT_9_ZARVTC_3_ZARVT_7_ZARVT_8");
    EXPECT_EQ(blocks[1].type(), QueuedTopicBlock::kPicture);
    EXPECT_TRUE(blocks[3].isLost());
}

TEST_F(SendTopicManagerTest, BodyTextOfStoredAndMissingMediaAndTheLossNotice) {
    // Text a, a picture found nowhere, picture 9, video 7 with cover 8 (already on the service),
    // an empty text: nothing is uploaded and the missing picture is left out.
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("t"), nullptr, "", -1, "",
                                         {text("a"), picture(fnd::Value("gone")), picture(fnd::Value("x"), 9),
                                          video("none.MOV", "none.jpg", 8), text("")},
                                         0, false));
    const int64_t id = std::stoll(readQueueRows("SELECT batchid FROM WaitSendTopicTable")[0][0]);
    ASSERT_TRUE(queue()->editTopicMessageTable(id, 3, SendTopicManager::BlockColumn::mid, 7));
    waitForPosts(1);
    waitForIdle();
    auto posts = published.postsFor("topic/edit.json");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].param("ti"), "1_ZARVT_a_ZARVTC_2_ZARVT_9_ZARVTC_3_ZARVT_7_ZARVT_8");
    EXPECT_FALSE(posts[0].params.count("firstpic"));
    EXPECT_TRUE(checkedFiles().empty());
    EXPECT_EQ(noticeTexts().back(), "帖子已发送,部分图片或视频已丢失");
}

TEST_F(SendTopicManagerTest, OldestBatchOfTheSignedInUserFirstAndTheNextOneSecondLater) {
    storeUser(7);
    ASSERT_TRUE(queue()->addSendActid(99, quadrantPhoto(16, 16), "别人的"));
    storeUser(42);
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("先"), nullptr, "", -1, "", {text("一")}, 0, false));
    ASSERT_TRUE(queue()->addSendActid(12, quadrantPhoto(32, 32), "晒"));
    waitForPosts(1);
    waitForIdle();
    ASSERT_EQ(published.postsFor("topic/edit.json").size(), 1u);
    EXPECT_EQ(published.postsFor("topic/edit.json")[0].param("title"), "先");
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 0u);
    advance(std::chrono::milliseconds(990));
    runUntilIdle();
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 0u);  // the campaign entry waits its second
    advance(std::chrono::milliseconds(10));
    waitForPosts(2);
    waitForIdle();

    auto entries = published.postsFor("act/join.json");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].param("actid"), "12");
    EXPECT_EQ(entries[0].param("c"), "晒");
    EXPECT_NE(entries[0].param("mid"), "");
    EXPECT_NE(entries[0].param("mid"), "-1");
    auto texts = noticeTexts();
    EXPECT_THAT(std::vector<std::string>(texts.end() - 3, texts.end()), ElementsAre("晒图发送中", "发送中(1/1)", "晒Zarv活动发送成功"));
    // The other user's batch stays.
    EXPECT_THAT(readQueueRows("SELECT uid, commid FROM WaitSendTopicTable"), ElementsAre(ElementsAre("7", "99")));
}

TEST_F(SendTopicManagerTest, FailedUploadsKeepTheBatchAndRetryAfterGrowingDelays) {
    struct Case {
        const char* name;
        bool coverFile;  // else the cover stays on the server (MID 17) and the picture fails
    };
    for (const Case& c : {Case{"cover", true}, Case{"picture", false}}) {
        SCOPED_TRACE(c.name);
        queue()->deleteTopicAllMessage();
        auto asset = addPhoto(50, 50);
        server.replyOnce("apiv2/allinone.json", demo::Reply::envelope(500, "上传服务忙"));
        server.replyOnce("apiv2/allinone.json", demo::Reply::envelope(500, "上传服务忙"));
        const size_t postsBefore = published.postsFor("topic/edit.json").size();
        ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string(c.name), c.coverFile ? quadrantPhoto(40, 40) : nullptr,
                                             "", c.coverFile ? 0 : 17, "", {picture(asset)}, 0, false));
        const std::string id = readQueueRows("SELECT batchid FROM WaitSendTopicTable")[0][0];
        runUntil([&] { return !noticeTexts().empty() && noticeTexts().back() == "图片上传失败"; });
        waitForIdle();
        EXPECT_EQ(batches(), 1u);
        EXPECT_EQ(fs::exists(fnd::Sandbox::documents() / "UpLoadFile" / id), c.coverFile);

        // Again after 5 s, then after 10 s.
        for (auto wait : {5, 10}) {
            const size_t checks = sentCount("apiv2/allinone.json");
            advance(std::chrono::milliseconds(wait * 1000 - 10));
            runUntilIdle();
            EXPECT_EQ(sentCount("apiv2/allinone.json"), checks) << wait;
            advance(std::chrono::milliseconds(10));
            runUntil([&] { return sentCount("apiv2/allinone.json") > checks; });
            waitForIdle();
        }
        runUntil([&] { return published.postsFor("topic/edit.json").size() == postsBefore + 1; });
        waitForIdle();
        auto post = published.postsFor("topic/edit.json").back();
        EXPECT_EQ(post.param("title"), c.name);
        EXPECT_EQ(post.params.count("firstpic"), c.coverFile ? 1u : 0u);
        EXPECT_THAT(post.param("ti"), ::testing::StartsWith("2_ZARVT_"));
        EXPECT_EQ(batches(), 0u);
        EXPECT_EQ(noticeTexts().back(), "帖子发送成功");
    }
}

// Past the signed-in user's share of the upload service (what they hold: here the whole file of an
// earlier upload of theirs), past the smaller share of a new account (user 42 here), or past the
// store's cap, the service refuses the post's picture: the app shows why, the
// status bar says the upload failed, as for any failed upload, and the batch stays for a later try.
TEST_F(SendTopicManagerTest, AnUploadTheServiceHasNoRoomForFailsAndTheBatchStays) {
    struct Case {
        const char* name;
        int64_t bytesPerUser;
        int64_t newUserBytes;
        int64_t storeBytes;
        const char* why;
    };
    constexpr int64_t kMiB = 1 << 20;
    const Case cases[] = {
        {"the user's share", 100000, 200000, int64_t{1} << 40, "你的上传空间已用完"},
        {"a new account's share", 1 << 30, kMiB, int64_t{1} << 40, "新注册的账号上传空间不能超过1MB"},
        {"the store's cap", 1 << 30, 1 << 30, 100000, "服务器存储空间不足,请稍后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uploads->stop();
        demo::UploadService::Options options{tempDir() / c.name};
        options.limits.store.bytesPerUser = c.bytesPerUser;
        options.limits.store.newUserBytes = c.newUserBytes;
        options.limits.store.storeBytes = c.storeBytes;
        options.limits.store.newUsersShareDivisor = 1;
        uploads = std::make_unique<demo::UploadService>(options);
        uploads->start();
        server.attach(*uploads);
        // User 42's account was made an hour ago.
        uploads->attach({[this](const std::string& token) { return server.signedInUser(token); }, [](int64_t) { return true; },
                         [](int64_t uid) { return demo::UploadStore::Standing{uid != 42, uid == 42 ? "192.0.2.0/24" : ""}; }});
        // The user's earlier upload of another file, whole, as much as they may hold.
        const std::string earlier(static_cast<size_t>(std::min({c.bytesPerUser, c.newUserBytes, c.storeBytes})), 'e');
        httplib::Client api(server.host(), server.port());
        const auto check = api.Get("/apiv2/allinone.json?sha1=" + sha1(earlier) + "&size=" + std::to_string(earlier.size()) + "&uid=42",
                                   {{"token", "tok-7"}});
        ASSERT_TRUE(check);
        const auto offer = nlohmann::json::parse(check->body)["attachment"];
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(uploads->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string upload = "POST /quoxelupload/v2/upload.json?uid=42&mid=" + std::to_string(offer.value("mid", int64_t{0})) +
                                   "&upid=" + std::to_string(offer.value("upid", int64_t{0})) +
                                   "&uploadpos=0 HTTP/1.1\r\nHost:" + uploads->hostPort() + "\r\nContent-Length:" +
                                   std::to_string(earlier.size()) + "\r\ntoken:tok-7\r\n\r\n" + earlier;
        ASSERT_EQ(::send(fd, upload.data(), upload.size(), MSG_NOSIGNAL), static_cast<ssize_t>(upload.size()));
        runUntil([&] { return uploads->hasFile(sha1(earlier)); });
        ::close(fd);
        newOverlayTexts();

        ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("t"), quadrantPhoto(16, 16), "", 0, "", {text("x")}, 0, false));
        runUntil([&] { return !noticeTexts().empty() && noticeTexts().back() == "图片上传失败"; });
        waitForIdle();
        EXPECT_EQ(newOverlayTexts(), std::vector<std::string>{c.why});
        EXPECT_EQ(batches(), 1u);
        EXPECT_TRUE(published.posts().empty());
        EXPECT_EQ(uploads->requestCount(demo::UploadService::kUploadPath), 1u);  // the earlier one alone
        EXPECT_EQ(uploads->storedFile(sha1(earlier)), earlier);
        queue()->deleteTopicAllMessage();
        notices.clear();
    }
}

TEST_F(SendTopicManagerTest, AfterEightFailedPassesTheBatchWaitsForTheNextLaunch) {
    server.reply("apiv2/allinone.json", demo::Reply::envelope(500, "上传服务忙"));
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("t"), quadrantPhoto(16, 16), "", 0, "", {text("x")}, 0, false));
    std::vector<double> delays;
    for (int pass = 1; pass <= SendTopicManager::kMaxFailedPasses; ++pass) {
        runUntil([&] { return sentCount("apiv2/allinone.json") == size_t(pass); });
        waitForIdle();
        if (pass < SendTopicManager::kMaxFailedPasses) {
            delays.push_back(SendTopicManager::retryDelay(pass));
            advance(std::chrono::milliseconds(int64_t(delays.back() * 1000)));
        }
    }
    EXPECT_THAT(delays, ElementsAre(5, 10, 20, 40, 80, 160, 300));
    EXPECT_EQ(noticeTexts().back(), "帖子发送失败");
    advance(std::chrono::minutes(30));
    runUntilIdle();
    EXPECT_EQ(sentCount("apiv2/allinone.json"), size_t(SendTopicManager::kMaxFailedPasses));
    EXPECT_EQ(batches(), 1u);  // kept for the next launch
}

TEST_F(SendTopicManagerTest, PublishWithoutAnAnswerIsRetriedARefusalEndsTheBatch) {
    // No answer (-999): the batch stays marked; 5 s later the server is asked whether the post is
    // there, and as it is not, it is published once.
    server.replyOnce("topic/edit.json", demo::Reply::closeConnection());
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("重发"), nullptr, "", -1, "", {text("x")}, 0, false));
    runUntil([&] { return sentCount("topic/edit.json") == 1; });
    waitForIdle();
    EXPECT_THAT(readQueueRows("SELECT reserveInt FROM WaitSendTopicTable"), ElementsAre(ElementsAre("1")));
    advance(std::chrono::seconds(5));
    waitForPosts(1);
    waitForIdle();
    EXPECT_EQ(sentCount("topic/myTopic.json"), 1u);
    EXPECT_EQ(sentCount("topic/edit.json"), 2u);
    EXPECT_EQ(batches(), 0u);

    // A refusal ends the batch with the failure text.
    server.replyOnce("topic/edit.json", demo::Reply::envelope(500, "内容不合规"));
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("拒绝"), nullptr, "", -1, "", {text("y")}, 0, false));
    runUntil([&] { return sentCount("topic/edit.json") == 3; });
    waitForIdle();
    EXPECT_EQ(noticeTexts().back(), "帖子发送失败");
    EXPECT_EQ(batches(), 0u);
    advance(std::chrono::seconds(30));
    runUntilIdle();
    EXPECT_EQ(sentCount("topic/edit.json"), 3u);
    EXPECT_EQ(published.postsFor("topic/edit.json").size(), 1u);
}

// The phone went offline as the post went out and came back more than a day later: the upload
// service has removed the files nothing named, and the server refuses the post that names them.
// The queue sends the cover, the picture, the video and its cover again from what it keeps and
// publishes once more; the published post names files the service holds and keeps.
TEST_F(SendTopicManagerTest, APostSentADayAfterItsUploadsSendsThemAgain) {
    auto asset = addPhoto(120, 90);
    const std::string videoBytes(5000, 'v'), videoCover = "cover-of-the-video";
    writeVideo("5_1.MOV", videoBytes, "501", videoCover);
    server.replyOnce("topic/edit.json", demo::Reply::closeConnection());
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("隔天"), quadrantPhoto(64, 48), "", 0, "",
                                         {text("正文"), picture(asset), video("5_1.MOV", "501")}, 0, false));
    const auto coverFile = fnd::Sandbox::documents() / "UpLoadFile" / readQueueRows("SELECT batchid FROM WaitSendTopicTable")[0][0];
    const std::string coverBytes = *fnd::Files::readFile(coverFile);
    runUntil([&] { return sentCount("topic/edit.json") == 1; });
    waitForIdle();
    const auto uploadedOnce = readQueueRows("SELECT headImgMID, reserveInt FROM WaitSendTopicTable");
    ASSERT_EQ(uploadedOnce.size(), 1u);
    ASSERT_EQ(uploadedOnce[0][1], "1");  // the publish went out unanswered
    const size_t checksBefore = checkedFiles().size();

    uploadsAhead = std::chrono::hours(24) + std::chrono::minutes(1);
    ASSERT_EQ(uploads->removeUnusedFiles(), 4u);
    advance(std::chrono::seconds(5));
    runUntil([&] { return !noticeTexts().empty() && noticeTexts().back() == "帖子发送成功"; });
    waitForIdle();

    EXPECT_EQ(sentCount("topic/edit.json"), 3u);  // unanswered, refused, published
    EXPECT_EQ(checkedFiles().size(), checksBefore + 4);  // every file once more
    auto post = published.postsFor("topic/edit.json").back();
    const std::string firstpic = post.param("firstpic");
    EXPECT_NE(firstpic, uploadedOnce[0][0]);
    std::vector<std::string> mids{firstpic};
    const std::regex mid("_ZARVT_(\\d+)");
    const std::string ti = post.param("ti");
    for (std::sregex_iterator it(ti.begin(), ti.end(), mid), end; it != end; ++it) mids.push_back((*it)[1].str());
    ASSERT_EQ(mids.size(), 4u) << ti;
    // Each names a file the service holds and the post names, so that it stays: a day later
    // nothing more is removed.
    const std::string expected[] = {coverBytes, "", videoBytes, videoCover};  // the picture is re-encoded
    for (size_t i = 0; i < mids.size(); ++i) {
        SCOPED_TRACE(mids[i]);
        const auto file = uploads->fileForMid(std::stoll(mids[i]));
        ASSERT_TRUE(file);
        if (!expected[i].empty()) {
            EXPECT_EQ(*file, expected[i]);
        }
        EXPECT_TRUE(server.state()->mediaInUse(std::stoll(mids[i])));
    }
    EXPECT_FALSE(uploads->fileForMid(std::stoll(uploadedOnce[0][0])));
    uploadsAhead = std::chrono::hours(48) + std::chrono::minutes(2);
    EXPECT_EQ(uploads->removeUnusedFiles(), 0u);
    EXPECT_EQ(batches(), 0u);
    EXPECT_TRUE(workingFiles().empty()) << ::testing::PrintToString(workingFiles());
}

// A post refused again after its files were sent anew is not sent a third time: it fails as any
// refusal does, and its draft stays.
TEST_F(SendTopicManagerTest, APostWhoseFilesAreRefusedTwiceFailsOnceAndKeepsItsDraft) {
    for (int i = 0; i < 2; ++i) server.replyOnce("topic/edit.json", demo::Reply::envelope(410, "上传的图片或视频已过期"));
    ASSERT_TRUE(queue()->addSendTopicTid(0, 3, 1, std::string("两次"), quadrantPhoto(40, 40), "", 0, "", {text("正文")}, 0, true));
    runUntil([&] { return !noticeTexts().empty() && noticeTexts().back() == "帖子发送失败"; });
    waitForIdle();
    EXPECT_EQ(sentCount("topic/edit.json"), 2u);
    EXPECT_EQ(checkedFiles().size(), 2u);  // the cover, then once more
    EXPECT_EQ(batches(), 0u);
    EXPECT_FALSE(AppEnvironment::current().drafts()->loadDraftTopic().empty());
    advance(std::chrono::minutes(10));
    runUntilIdle();
    EXPECT_EQ(sentCount("topic/edit.json"), 2u);
    EXPECT_TRUE(published.postsFor("topic/edit.json").empty());
}

}  // namespace
}  // namespace zarv::test
