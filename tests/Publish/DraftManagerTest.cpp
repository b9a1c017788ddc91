#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "AppTest.h"
#include "MediaFixtures.h"
#include "Publish/DraftManager.h"
#include "Widgets/PhotokitController.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "services/PhotoLibrary.h"

namespace zarv::test {
namespace {

using svc::PhotoLibrary;

// Rows read back with the sqlite3 interface itself, every value as text ("NULL" for null).
std::vector<std::vector<std::string>> readRows(const std::filesystem::path& db, const char* sql) {
    sqlite3* handle = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        ADD_FAILURE() << "cannot open " << db;
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = sqlite3_column_text(stmt, i);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

std::set<std::string> draftFiles() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(DraftManager::filePaths())) names.insert(e.path().filename().string());
    return names;
}

class DraftManagerTest : public AppTest {
protected:
    PHAsset addPhoto(int w, int h) {
        const auto file = tempDir() / ("p" + std::to_string(++made_) + ".jpg");
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(w, h, 0)));
        std::string id;
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { id = r.createAssetFromImageFile(file); });
        runUntilIdle();
        return PhotokitController::getAssetFromlocalIdentifier(id);
    }
    // A video and its cover where the composer leaves them.
    void writeVideo(const std::string& name, const std::string& cover, int coverW, int coverH) {
        const auto docs = fnd::Sandbox::documents();
        ASSERT_TRUE(fnd::Files::ensureDirectory(docs / "VideoTempFile"));
        ASSERT_TRUE(fnd::Files::ensureDirectory(docs / "UpLoadFile"));
        ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "VideoTempFile" / name, "movie bytes"));
        ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "UpLoadFile" / cover, quadrantPhoto(coverW, coverH)->jpegData(0.9)));
    }
    static ComposerBlock text(const char* s) {
        ComposerBlock b;
        b.type = 1;
        if (s) b.fields.set("str", s);
        return b;
    }
    static ComposerBlock picture(ComposerImage image) {
        ComposerBlock b;
        b.type = 2;
        b.imgs.push_back(std::move(image));
        return b;
    }
    static ComposerBlock video(const std::string& url, const std::string& cover) {
        ComposerBlock b;
        b.type = 3;
        b.fields.set("video", fnd::Value::dict({{"url", url}, {"pic", fnd::Value::dict({{"img", cover}, {"w", 1}, {"h", 1}})}}));
        return b;
    }
    int made_ = 0;
};

TEST_F(DraftManagerTest, AFullPostIsBackedUpAndReadBackInItsOrder) {
    storeUser(42);
    auto photo = addPhoto(30, 20);
    ASSERT_NE(photo, nullptr);
    writeVideo("1700000000_3.MOV", "1700000000123", 64, 36);
    auto store = DraftManager::sharedInstance();
    const auto id = store->addDraftTabid(
        7, 1, std::string("标题"), quadrantPhoto(50, 40), "11,12",
        {text("第一段"), picture(photo), picture(quadrantPhoto(8, 8)), video("1700000000_3.MOV", "1700000000123"),
         ComposerBlock{0, fnd::Value::dictionary(), {}}},
        99);
    ASSERT_GT(id, 0);

    const auto db = DraftManager::dbFilePath();
    EXPECT_EQ(readRows(db, "SELECT * FROM DraftTopicTable"),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(id), "7", "1", "标题", "11,12", "42", "99", "其他信息", "0", "0", ""}}));
    EXPECT_EQ(readRows(db, "SELECT * FROM DraftTopicMessageTable ORDER BY location"),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(id), "0", "1", "第一段", "", "0", "0", ""},
                  {std::to_string(id), "1", "2", photo->localIdentifier, "", "0", "0", ""},
                  {std::to_string(id), "2", "3", "1700000000_3.MOV", "1700000000123", "0", "0", ""}}));
    const auto cover = fnd::Files::readFile(DraftManager::filePaths() / std::to_string(id));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(fnd::Files::readFile(DraftManager::filePaths() / "1700000000_3.MOV"), "movie bytes");
    EXPECT_TRUE(std::filesystem::exists(DraftManager::filePaths() / "1700000000123"));

    const auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    const auto& d = drafts[0];
    EXPECT_EQ(d.row.get("batchid").intValue(), id);
    EXPECT_EQ(d.row.get("titleStr").stringValue(), "标题");
    ASSERT_EQ(d.imageText.size(), 4u);
    EXPECT_EQ(d.imageText[0].type, 2);
    ASSERT_TRUE(std::holds_alternative<ui::ImagePtr>(d.imageText[0].imgs.at(0)));
    EXPECT_EQ(std::get<ui::ImagePtr>(d.imageText[0].imgs[0])->pixelWidth(), 50);
    EXPECT_EQ(d.imageText[1].type, 1);
    EXPECT_EQ(d.imageText[1].fields.get("content").stringValue(), "第一段");
    EXPECT_EQ(d.imageText[2].type, 2);
    ASSERT_TRUE(std::holds_alternative<svc::PhotoAssetPtr>(d.imageText[2].imgs.at(0)));
    EXPECT_EQ(std::get<svc::PhotoAssetPtr>(d.imageText[2].imgs[0])->localIdentifier, photo->localIdentifier);
    EXPECT_EQ(d.imageText[3].type, 3);
    EXPECT_EQ(d.imageText[3].fields.get("video"),
              fnd::Value::dict({{"url", "1700000000_3.MOV"},
                                {"pic", fnd::Value::dict({{"img", "1700000000123"}, {"w", 64.0}, {"h", 36.0}})}}));
}

TEST_F(DraftManagerTest, GoneMediaComeBackAsIdentifierAndZeroSizeAndAnEmptyTextIsKept) {
    auto photo = addPhoto(30, 20);
    writeVideo("v.MOV", "c1", 20, 10);
    auto store = DraftManager::sharedInstance();
    const auto id = store->addDraftTabid(1, 1, std::nullopt, nullptr, "", {text(nullptr), picture(photo), video("v.MOV", "c1")}, 0);
    ASSERT_GT(id, 0);
    PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { r.deleteAssets({photo->localIdentifier}); });
    runUntilIdle();
    std::filesystem::remove(DraftManager::filePaths() / "c1");

    const auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_TRUE(drafts[0].row.get("titleStr").isNull());
    ASSERT_EQ(drafts[0].imageText.size(), 3u);  // no cover
    EXPECT_EQ(drafts[0].imageText[0].fields.get("content").stringValue(), "");
    ASSERT_TRUE(std::holds_alternative<fnd::Value>(drafts[0].imageText[1].imgs.at(0)));
    EXPECT_EQ(std::get<fnd::Value>(drafts[0].imageText[1].imgs[0]).stringValue(), photo->localIdentifier);
    const auto& pic = drafts[0].imageText[2].fields.get("video").get("pic");
    EXPECT_EQ(pic.get("w").doubleValue(), 0);
    EXPECT_EQ(pic.get("h").doubleValue(), 0);
}

TEST_F(DraftManagerTest, TheNewestBackupIsTheSignedInUsersAndIdsStayUniqueWithinASecond) {
    auto store = DraftManager::sharedInstance();
    // Nobody signed in: user 0.
    const auto visitor = store->addDraftTabid(1, 1, std::string("访客"), nullptr, "", {}, 0);
    storeUser(5);
    const auto older = store->addDraftTabid(1, 1, std::string("旧"), nullptr, "", {}, 0);
    const auto newer = store->addDraftTabid(1, 1, std::string("新"), nullptr, "", {}, 0);  // same second
    storeUser(6);
    const auto other = store->addDraftTabid(1, 1, std::string("别人"), nullptr, "", {}, 0);
    EXPECT_EQ((std::set<int64_t>{visitor, older, newer, other}).size(), 4u);
    EXPECT_LT(older, newer);
    EXPECT_LT(newer, other);

    storeUser(5);
    auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].row.get("titleStr").stringValue(), "新");
    EXPECT_EQ(drafts[0].row.get("batchid").intValue(), newer);

    storeUser(0);
    drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].row.get("titleStr").stringValue(), "访客");
}

TEST_F(DraftManagerTest, ClearingEmptiesTheStoreAndKeepsOnlyWhatTheQueueNames) {
    storeUser(5);
    writeVideo("queued.MOV", "queuedCover", 8, 8);
    writeVideo("done.MOV", "doneCover", 8, 8);
    auto store = DraftManager::sharedInstance();
    ASSERT_GT(store->addDraftTabid(1, 1, std::string("a"), quadrantPhoto(8, 8), "",
                                   {video("queued.MOV", "queuedCover"), video("done.MOV", "doneCover")}, 0),
              0);
    EXPECT_EQ(draftFiles().size(), 6u);  // database, cover, two videos, two covers
    DraftManager::setQueuedFilesProvider([] { return std::set<std::string>{"queued.MOV", "queuedCover"}; });

    store->deleteDraftAllMessage();
    EXPECT_TRUE(store->loadDraftTopic().empty());
    EXPECT_EQ(draftFiles(), (std::set<std::string>{"QAV_ZarV_Draft.db", "queued.MOV", "queuedCover"}));
    EXPECT_TRUE(readRows(DraftManager::dbFilePath(), "SELECT * FROM DraftTopicMessageTable").empty());
}

TEST_F(DraftManagerTest, NamesFromBlocksThatLeaveTheFolderAreNotCopied) {
    writeVideo("ok.MOV", "okCover", 8, 8);
    ASSERT_TRUE(fnd::Files::writeFileAtomically(fnd::Sandbox::documents() / "secret", "x"));
    auto store = DraftManager::sharedInstance();
    ASSERT_GT(store->addDraftTabid(1, 1, std::nullopt, nullptr, "", {video("../secret", "../../Documents/secret")}, 0), 0);
    EXPECT_EQ(draftFiles(), (std::set<std::string>{"QAV_ZarV_Draft.db"}));
    // The row keeps the name; reading it back does not leave the folder either.
    const auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].imageText.at(0).fields.get("video").get("pic").get("w").doubleValue(), 0);
}

TEST_F(DraftManagerTest, AStoreThatCannotOpenAnswersEmptyAndWritesNothing) {
    // A folder where the database file should be.
    ASSERT_TRUE(fnd::Files::ensureDirectory(DraftManager::dbFilePath()));
    auto store = DraftManager::sharedInstance();
    EXPECT_FALSE(store->isOpen());
    EXPECT_EQ(store->addDraftTabid(1, 1, std::string("a"), quadrantPhoto(8, 8), "", {text("x")}, 0), 0);
    EXPECT_TRUE(store->loadDraftTopic().empty());
    store->deleteDraftAllMessage();
}

}  // namespace
}  // namespace zarv::test
