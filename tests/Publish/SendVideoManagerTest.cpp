// The video send queue against the demo server and its upload service.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "Core/AppEnvironment.h"
#include "MediaFixtures.h"
#include "Publish/SendVideoManager.h"
#include "SendQueueTestSupport.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "state/ServerState.h"
#include "ui/ProgressHUD.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Shared steps for the queue tests. Videos go into VideoTempFile, the folder the queue reads them
// from, and progress is judged by WaitSendVideoTable, where a batch has a row until it is
// published or dropped.
class SendVideoManagerTest : public SendQueueTest {
protected:
    std::shared_ptr<SendVideoManager> queue() { return AppEnvironment::current().videoSender(); }
    // A failed ASSERT here leaves only this helper, not the test that called it, so the test runs
    // on without its file.
    void writeVideo(const std::string& name, const std::string& bytes) {
        fnd::Files::ensureDirectory(fnd::Sandbox::documents() / "VideoTempFile");
        ASSERT_TRUE(fnd::Files::writeFileAtomically(fnd::Sandbox::documents() / "VideoTempFile" / name, bytes));
    }
    size_t batches() { return readQueueRows("SELECT * FROM WaitSendVideoTable").size(); }
    void waitForIdle() {
        // Both conditions count: a request may still be open after the queue has stopped
        // uploading, and the checks that follow would race with its answer.
        runUntil([&] { return !queue()->isUploading() && sent().unanswered() == 0; });
    }
};

TEST_F(SendVideoManagerTest, VideoPostAndCampaignEntryPublishWithTheirMids) {
    writeVideo("1_1.MOV", std::string(4000, 'm'));
    writeVideo("2_1.MOV", std::string(3000, 'n'));
    // The type of the last argument picks the kind of batch: a string holds article ids and makes
    // a video post, an int64_t is the campaign's id and makes an entry. Hence the explicit
    // int64_t{12} below.
    ASSERT_TRUE(queue()->addSendVideoPath("1_1.MOV", "我的视频", 3, quadrantPhoto(32, 24), "5,9"));
    ASSERT_TRUE(queue()->addSendVideoPath("2_1.MOV", "活动视频", 4, quadrantPhoto(24, 24), int64_t{12}));
    auto rows = readQueueRows("SELECT * FROM WaitSendVideoTable ORDER BY batchid");
    ASSERT_EQ(rows.size(), 2u);
    // The batch id is compared with itself, so its value is left open. The other thirteen columns
    // are fixed, in the order of the table.
    EXPECT_THAT(rows[0], ElementsAre(rows[0][0], "NULL", "", "NULL", "NULL", "1_1.MOV", "我的视频", "3", "0", "42",
                                     "其他信息", "0", "0", "5,9"));
    runUntil([&] { return published.postsFor("topic/video.json").size() == 1; });
    waitForIdle();
    advance(std::chrono::seconds(1));
    runUntil([&] { return published.postsFor("act/join.json").size() == 1; });
    waitForIdle();

    auto post = published.postsFor("topic/video.json")[0];
    EXPECT_EQ(post.param("des"), "我的视频");
    EXPECT_EQ(post.param("tabids"), "3");
    EXPECT_EQ(post.param("articleid"), "5,9");
    EXPECT_NE(post.param("videomid"), "");
    EXPECT_NE(post.param("videopic"), "");
    EXPECT_TRUE(uploads->hasFile(sha1(std::string(4000, 'm'))));
    auto entry = published.postsFor("act/join.json")[0];
    EXPECT_EQ(entry.param("actid"), "12");
    EXPECT_EQ(entry.param("tabids"), "4");
    EXPECT_EQ(entry.param("c"), "活动视频");
    EXPECT_NE(entry.param("video"), "");
    EXPECT_NE(entry.param("mid"), "");
    EXPECT_EQ(noticeTexts().back(), "晒Zarv活动参加成功,视频转码中请稍候.");
    EXPECT_EQ(batches(), 0u);
    EXPECT_FALSE(fs::exists(fnd::Sandbox::documents() / "VideoTempFile" / "1_1.MOV"));
}

TEST_F(SendVideoManagerTest, StoredVideoMidUploadsOnlyTheCover) {
    // gone.MOV is never written. The batch is accepted all the same, since the file is needed only
    // if the video still has to be uploaded.
    ASSERT_TRUE(queue()->addSendVideoPath("gone.MOV", "", 3, quadrantPhoto(20, 20), ""));
    const int64_t id = std::stoll(readQueueRows("SELECT batchid FROM WaitSendVideoTable")[0][0]);
    ASSERT_TRUE(queue()->editVideoMainMessageTableVideoID(id, 4321));
    runUntil([&] { return published.postsFor("topic/video.json").size() == 1; });
    waitForIdle();
    EXPECT_EQ(published.postsFor("topic/video.json")[0].param("videomid"), "4321");
    // One check instead of two: a batch with nothing stored makes one for the video and one for
    // the cover.
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 1u);
    EXPECT_EQ(param(*lastSent("apiv2/allinone.json"), "f"), "1");
    ASSERT_GE(notices.size(), 2u);
    // The second notice already stands at 100 / 110, about 0.91, as the video needs no sending and
    // only the cover is left.
    EXPECT_DOUBLE_EQ(notices[1]->progress(), 100.0 / 110.0);
}

TEST_F(SendVideoManagerTest, ResumeTripleGoesToTheUploadAndSurvivesAFailure) {
    writeVideo("r.MOV", std::string(2000, 'r'));
    ASSERT_TRUE(queue()->addSendVideoPath("r.MOV", "", 3, quadrantPhoto(20, 20), ""));
    const int64_t id = std::stoll(readQueueRows("SELECT batchid FROM WaitSendVideoTable")[0][0]);
    // A host with a quote is stored as it is, as data.
    const std::string host = "127.0.0.1:1'; DROP TABLE WaitSendVideoTable; --";
    // The values land in temVideoId, temuploadip and temupid, in this order. They must be stored
    // before the loop runs, or the upload would start from the beginning.
    ASSERT_TRUE(queue()->editVideoMainMessageTable(id, 88, host, 5));
    runUntil([&] { return !noticeTexts().empty(); });
    waitForIdle();
    // The upload resumed with that triple (no all-in-one check) and could not reach the host: the
    // batch, its file and the triple stay for the next try.
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 0u);
    EXPECT_THAT(readQueueRows("SELECT temVideoId, temuploadip, temupid, videoId FROM WaitSendVideoTable"),
                ElementsAre(ElementsAre("88", host, "5", "NULL")));
    EXPECT_TRUE(fs::exists(fnd::Sandbox::documents() / "VideoTempFile" / "r.MOV"));
    EXPECT_TRUE(published.posts().empty());
}

TEST_F(SendVideoManagerTest, AVideoOrCoverFoundNowhereDropsTheBatchWithTheNoticeAndHud) {
    launch();
    struct Case {
        const char* name;
        bool videoFile;
        bool cover;
    };
    // The order matters: both cases use c.MOV, and the second lacks its video only because the
    // file was deleted with the first batch.
    for (const Case& c : {Case{"no cover", true, false}, Case{"no video", false, true}}) {
        SCOPED_TRACE(c.name);
        if (c.videoFile) writeVideo("c.MOV", std::string(1000, 'c'));
        ASSERT_TRUE(queue()->addSendVideoPath("c.MOV", "", 3, c.cover ? quadrantPhoto(16, 16) : nullptr, ""));
        runUntil([&] { return batches() == 0; });
        waitForIdle();
        EXPECT_EQ(noticeTexts().back(), "视频发送失败");
        EXPECT_THAT(newOverlayTexts(), ElementsAre("视频发送失败"));
        EXPECT_TRUE(published.posts().empty());
        EXPECT_FALSE(fs::exists(fnd::Sandbox::documents() / "VideoTempFile" / "c.MOV"));
        std::error_code ec;
        // is_empty returns false and sets ec when the folder does not exist, so the second half
        // accepts a folder that was never made.
        EXPECT_TRUE(fs::is_empty(fnd::Sandbox::documents() / "UpLoadFile", ec) || !fs::exists(fnd::Sandbox::documents() / "UpLoadFile"));
        advance(std::chrono::seconds(2));
        runUntilIdle();
    }
}

// A publish call without an answer leaves the batch marked: the next pass asks the server whether
// the post (or the campaign entry) is there and publishes again only when it is not.
TEST_F(SendVideoManagerTest, APublishWithoutAnAnswerIsLookedForBeforeItIsSentAgain) {
    struct Case {
        const char* what;
        int64_t actid;
        bool reachedServer;  // the post was made, only its answer was lost
        const char* path;
        const char* check;
    };
    const Case cases[] = {
        {"post, the wait runs out", 0, true, "topic/video.json", "topic/myTopic.json"},
        {"post, the connection closes first", 0, false, "topic/video.json", "topic/myTopic.json"},
        {"campaign entry, the wait runs out", 91, true, "act/join.json", "act/home.json"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        published.clear();
        // requestCount starts from zero in each case, while sentCount keeps adding up, so its
        // figures are noted first and compared as differences.
        server.clearRequests();
        const size_t checks = sentCount(c.check), calls = sentCount(c.path);
        const std::string name = "w" + std::to_string(++n) + ".MOV";
        // The lengths differ (3001, 3002 and 3003 bytes), so no case meets the same video already
        // uploaded by an earlier one.
        writeVideo(name, std::string(3000 + n, 'w'));
        // hold() lets the server make the post but keeps back the answer; closeConnection() ends
        // the call before a post is made.
        if (c.reachedServer) server.hold(c.path);
        else server.replyOnce(c.path, demo::Reply::closeConnection());
        ASSERT_TRUE(queue()->addSendVideoPath(name, "等回音的视频" + std::to_string(n), 3, quadrantPhoto(20, 20), c.actid));
        // The call reached the server (and, in the first and last case, the post was made there).
        runUntil([&] { return server.requestCount(c.path) == 1; });
        // Thirty seconds let the wait for the held answer run out. A closed connection fails by
        // itself and needs no time to pass.
        if (c.reachedServer) advance(std::chrono::seconds(30));
        runUntil([&] { return !queue()->isUploading(); });
        EXPECT_THAT(readQueueRows("SELECT reserveInt FROM WaitSendVideoTable"), ElementsAre(ElementsAre("1")));
        advance(std::chrono::seconds(5));
        runUntil([&] { return batches() == 0; });
        waitForIdle();
        // The held answer is let go only after the batch has left the table; the counts below show
        // that it causes no second call.
        if (c.reachedServer) server.release(c.path);
        runUntilIdle();
        EXPECT_EQ(sentCount(c.check), checks + 1);
        // If the check finds the post, the first call stays the only one. After a closed
        // connection it finds nothing and a second call follows. Either way the server ends up
        // with one post.
        EXPECT_EQ(sentCount(c.path), calls + (c.reachedServer ? 1 : 2));
        EXPECT_EQ(published.postsFor(c.path).size(), 1u);
        EXPECT_EQ(noticeTexts().back(), c.actid ? "晒Zarv活动参加成功,视频转码中请稍候." : "发贴成功,视频转码中请稍候.");
        advance(std::chrono::seconds(2));
        runUntilIdle();
    }
}

// A video post that goes out more than a day after its video and cover were uploaded (the phone
// was offline meanwhile): the server refuses it, as the service has removed both files; the queue
// uploads them again from its files, without resuming the gone upload, and publishes once more.
TEST_F(SendVideoManagerTest, AVideoPostSentADayAfterItsUploadsSendsThemAgain) {
    const std::string video(3000, 'd');
    writeVideo("d.MOV", video);
    server.replyOnce("topic/video.json", demo::Reply::closeConnection());
    ASSERT_TRUE(queue()->addSendVideoPath("d.MOV", "隔天的视频", 3, quadrantPhoto(20, 20), ""));
    runUntil([&] { return sentCount("topic/video.json") == 1; });
    waitForIdle();
    const auto once = readQueueRows("SELECT videoId, coverMid, reserveInt FROM WaitSendVideoTable");
    ASSERT_THAT(once, ElementsAre(ElementsAre(::testing::_, ::testing::_, "1")));

    // This puts the upload service a minute past the day it keeps unused files, so the video and
    // the cover both go, which makes the 2 below.
    uploadsAhead = std::chrono::hours(24) + std::chrono::minutes(1);
    ASSERT_EQ(uploads->removeUnusedFiles(), 2u);
    advance(std::chrono::seconds(5));
    runUntil([&] { return batches() == 0; });
    waitForIdle();

    EXPECT_EQ(sentCount("topic/video.json"), 3u);  // unanswered, refused, published
    // Two files, each checked once in both rounds: 2 × 2 = 4.
    EXPECT_EQ(sentCount("apiv2/allinone.json"), 4u);
    EXPECT_EQ(noticeTexts().back(), "发贴成功,视频转码中请稍候.");
    const auto post = published.postsFor("topic/video.json").back();
    const int64_t videomid = std::stoll(post.param("videomid")), cover = std::stoll(post.param("videopic"));
    EXPECT_NE(std::to_string(videomid), once[0][0]);
    EXPECT_NE(std::to_string(cover), once[0][1]);
    EXPECT_EQ(uploads->fileForMid(videomid), video);
    EXPECT_TRUE(uploads->fileForMid(cover));
    // Publishing marks the new files as in use; the first pair never got that far and could be
    // removed.
    EXPECT_TRUE(server.state()->mediaInUse(videomid));
    EXPECT_TRUE(server.state()->mediaInUse(cover));
}

}  // namespace
}  // namespace zarv::test
