/*
 * Exercises CacheManager against real files: saving and reading JSON, purging after repeated short
 * launches, clearing every store and measuring size. Saves and purges may finish later, so the
 * tests wait for pending writes or pump the run loop before they look at the disk. Launches are
 * simulated by resetting process state and the main run loop while the files stay, which lets the
 * launch count build up within one test.
 */
#include <gmock/gmock.h>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Category/SafeAccess.h"
#include "Publish/SendQueueDatabase.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/SqliteDatabase.h"
#include "ui/ImageCache.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;

class CacheManagerTest : public ZarvTest {
protected:
    void waitForWrites() {
        bool done = false;
        CacheManager::afterPendingWrites([&] { done = true; });
        runUntil([&] { return done; });
    }
    // Reads the record straight from disk; -1 means there is no file, which keeps that apart from
    // a stored count of 0.
    int64_t launchCount() {
        auto bytes = fnd::Files::readFile(CacheManager::jsonCacheFolder() / CacheManager::kLaunchRecordName);
        return bytes ? longlongForKey(fnd::Value::fromJSON(*bytes), CacheManager::kOpenAPPCountKey) : -1;
    }
    // A launch that dies before 5 s: the process state goes, the delayed reset never runs.
    void shortLivedLaunch() {
        // The write is awaited before the resets so that the count reaches the disk and the next
        // simulated launch can find it.
        CacheManager::autoDeleteCache();
        waitForWrites();
        fnd::ProcessState::reset();
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    }
    void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        fnd::Files::writeFileAtomically(file, "x");
    }
    // Rows in the three send-queue tables that clearing must empty.
    int64_t queuedRows(bool add = false) {
        // The tables are read inside the store's own queue, and the sum is complete when sync
        // returns. With add, one row goes into each table first, so empty tables give 3.
        auto store = AppEnvironment::current().sendQueue();
        int64_t rows = 0;
        store->queue().sync([&] {
            auto* db = store->db();
            if (add) {
                db->execute("INSERT INTO WaitSendTopicTable (batchid, uid) VALUES (1, 5)");
                db->execute("INSERT INTO TopicMessageTable (batchid, location) VALUES (1, 0)");
                db->execute("INSERT INTO WaitSendVideoTable (batchid, uid) VALUES (2, 5)");
            }
            for (const char* table : {"WaitSendTopicTable", "TopicMessageTable", "WaitSendVideoTable"})
                rows += db->query(std::string("SELECT COUNT(*) AS n FROM ") + table).front().get("n").intValue();
        });
        return rows;
    }
};

TEST_F(CacheManagerTest, SavedObjectsReadBackAndMissesAreQuiet) {
    EXPECT_TRUE(CacheManager::jsonCachesLoadFileForURLSting("a").isNil());
    CacheManager::jsonCachesSaveFileForURLString("a", fnd::Value::dict({{"k", "值"}}));
    CacheManager::jsonCachesSaveFileForURLString("s", fnd::Value("just text"));
    waitForWrites();
    EXPECT_EQ(stringValueForKey(CacheManager::jsonCachesLoadFileForURLSting("a"), "k"), "值");
    EXPECT_EQ(CacheManager::jsonCachesLoadFileForURLSting("s").stringValue(), "just text");
    CacheManager::jsonCachesSaveFileForURLString("a", fnd::Value());  // nil keeps the older file
    waitForWrites();
    EXPECT_EQ(stringValueForKey(CacheManager::jsonCachesLoadFileForURLSting("a"), "k"), "值");
    // Written behind the manager's back to show that unreadable JSON counts as a miss, not an
    // error.
    fnd::Files::writeFileAtomically(CacheManager::JsonFileCachesPathName("a"), "{broken");
    EXPECT_TRUE(CacheManager::jsonCachesLoadFileForURLSting("a").isNil());
    // Ids that share their last path component no longer share a file.
    EXPECT_NE(CacheManager::JsonFileCachesPathName("tab/list.json?"), CacheManager::JsonFileCachesPathName("care/list.json?"));
}

TEST_F(CacheManagerTest, AReadRightAfterASaveFindsTheNewestSave) {
    // A page opened again at once reads what its last reply saved, written to disk or not.
    CacheManager::jsonCachesSaveFileForURLString("p", fnd::Value::dict({{"n", 1}}));
    // No wait between the saves and the first read: 2 must come back even if neither write has
    // reached the disk.
    CacheManager::jsonCachesSaveFileForURLString("p", fnd::Value::dict({{"n", 2}}));
    EXPECT_EQ(longlongForKey(CacheManager::jsonCachesLoadFileForURLSting("p"), "n"), 2);
    waitForWrites();
    EXPECT_EQ(longlongForKey(CacheManager::jsonCachesLoadFileForURLSting("p"), "n"), 2);
    // Looks at the file itself, since the reads above would not show an older save landing last.
    auto bytes = fnd::Files::readFile(CacheManager::JsonFileCachesPathName("p"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(longlongForKey(fnd::Value::fromJSON(*bytes), "n"), 2);
}

TEST_F(CacheManagerTest, FourthShortLivedLaunchPurgesEveryCache) {
    shortLivedLaunch();
    shortLivedLaunch();
    shortLivedLaunch();
    EXPECT_EQ(launchCount(), 3);
    // Saved after the third launch, so that the fourth has both a JSON page and an upload to
    // remove.
    CacheManager::jsonCachesSaveFileForURLString("page", fnd::Value::dict({{"a", 1}}));
    waitForWrites();
    touch(CacheManager::upLoadFileFolder() / "p.jpg");

    CacheManager::autoDeleteCache();
    waitForWrites();
    EXPECT_TRUE(CacheManager::jsonCachesLoadFileForURLSting("page").isNil());
    EXPECT_FALSE(fs::exists(CacheManager::upLoadFileFolder()));
    // 0 and not -1: the record lies in the JSON folder that is purged, yet it exists again
    // afterwards with a fresh count.
    EXPECT_EQ(launchCount(), 0);
}

TEST_F(CacheManagerTest, LaunchThatSurvivesFiveSecondsStartsTheCountAfresh) {
    shortLivedLaunch();
    shortLivedLaunch();
    // Called directly instead of through shortLivedLaunch, whose run loop reset would drop the
    // delayed reset this test waits for. The third launch brings the count to 3, five virtual
    // seconds bring it to 0, and the next launch makes it 1.
    CacheManager::autoDeleteCache();
    waitForWrites();
    EXPECT_EQ(launchCount(), 3);
    advance(std::chrono::seconds(5));
    waitForWrites();
    EXPECT_EQ(launchCount(), 0);
    shortLivedLaunch();
    EXPECT_EQ(launchCount(), 1);
}

TEST_F(CacheManagerTest, DeleteCacheEmptiesEveryFolderAndTheSendQueues) {
    // Each folder gets a file first, so that its absence later proves a deletion.
    auto image = ui::ImageCache::shared();
    for (auto& f : {CacheManager::jsonCacheFolder() / "p", CacheManager::upLoadFileFolder() / "a.jpg",
                    CacheManager::videoFileFolder() / "v.mp4", CacheManager::flashImageFolder() / "s.png",
                    image->directory() / "img"})
        touch(f);
    ASSERT_EQ(queuedRows(true), 3);
    // The form without callbacks is checked at once, with no pumping: its work must be done on
    // return.
    CacheManager::deleteCache();
    for (auto& d : {CacheManager::jsonCacheFolder(), CacheManager::upLoadFileFolder(), CacheManager::videoFileFolder(),
                    CacheManager::flashImageFolder()})
        EXPECT_FALSE(fs::exists(d)) << d;
    EXPECT_EQ(image->diskSize(), 0u);
    EXPECT_EQ(queuedRows(), 0);

    // Puts the JSON folder back so that the callback form has something to delete.
    touch(CacheManager::jsonCacheFolder() / "q");
    std::vector<std::string> steps;
    CacheManager::deleteCache([&] { steps.push_back("start"); }, [&] { steps.push_back("done"); });
    // This form reports through callbacks, so the run loop is pumped until both have run; the
    // order is checked next.
    runUntil([&] { return steps.size() == 2; });
    EXPECT_THAT(steps, ::testing::ElementsAre("start", "done"));
    EXPECT_FALSE(fs::exists(CacheManager::jsonCacheFolder()));
}

TEST_F(CacheManagerTest, LoadCacheMeasuresJsonAndImageCaches) {
    fnd::Files::ensureDirectory(ui::ImageCache::shared()->directory());
    fnd::Files::writeFileAtomically(ui::ImageCache::shared()->directory() / "i", std::string(1048576, 'x'));
    // A measured size can be 0, so -1 marks that no answer has come yet.
    float size = -1;
    CacheManager::loadCache(nullptr, [&](float mb) { size = mb; });
    runUntil([&] { return size >= 0; });
    EXPECT_FLOAT_EQ(size, 1.0f);  // no JSON-cache folder counts 0
    fnd::Files::ensureDirectory(CacheManager::jsonCacheFolder());
    fnd::Files::writeFileAtomically(CacheManager::jsonCacheFolder() / "j", std::string(524288, 'x'));
    // Without this the wait below would end at once on the earlier 1.0.
    size = -1;
    CacheManager::loadCache(nullptr, [&](float mb) { size = mb; });
    runUntil([&] { return size >= 0; });
    // Sizes are in units of 1048576 bytes: the image gives 1.0 and the 524288 bytes of JSON add
    // 0.5.
    EXPECT_FLOAT_EQ(size, 1.5f);
    EXPECT_EQ(CacheManager::fileSizeAtPath(CacheManager::jsonCacheFolder() / "missing"), 0);
}

}  // namespace
}  // namespace zarv::test
