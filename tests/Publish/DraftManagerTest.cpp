/*
 * Checks draft backups end to end: a test puts media where the composer keeps it, hands the title,
 * cover and blocks to DraftManager, then looks at the result from two sides. One side is raw, the
 * SQLite rows and the files in the draft folder. The other is loadDraftTopic, which turns rows and
 * files back into composer blocks. The signed-in user, the photo library and the files on disk are
 * state these steps share, so storeUser, addPhoto and writeVideo have to run before the backup
 * that depends on them.
 */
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
    // Read-only mode does not create a missing database, so a wrong path ends as a test failure
    // and not as an empty result.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and that handle still has to be
        // closed; closing a null one does nothing.
        sqlite3_close(handle);
        ADD_FAILURE() << "cannot open " << db;
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite converts numbers to text here, so 42 reads as "42". The pointer lasts
                // only until the next step or finalize, which is why the row stores a copy. A null
                // pointer marks an SQL null and keeps it distinct from an empty string.
                const auto* text = sqlite3_column_text(stmt, i);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one
    // open. Finalizing the null left by a failed prepare is harmless.
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// Names of the entries directly in the draft folder, as a set because directory order is
// unspecified. Comparing the whole set also catches a file that should not be there, such as a
// leftover journal. The iterator throws if the folder does not exist.
std::set<std::string> draftFiles() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(DraftManager::filePaths())) names.insert(e.path().filename().string());
    return names;
}

class DraftManagerTest : public AppTest {
protected:
    // Imports a w by h JPEG into the photo library and returns the asset found under its new
    // identifier. The change block fills id by reference, so the loop is run until idle before id
    // is used. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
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
        // An ASSERT that fails below leaves only this helper; the calling test goes on.
        const auto docs = fnd::Sandbox::documents();
        ASSERT_TRUE(fnd::Files::ensureDirectory(docs / "VideoTempFile"));
        ASSERT_TRUE(fnd::Files::ensureDirectory(docs / "UpLoadFile"));
        ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "VideoTempFile" / name, "movie bytes"));
        // The cover has to be a real JPEG of known size, since the tests expect that size in the
        // loaded video block.
        ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "UpLoadFile" / cover, quadrantPhoto(coverW, coverH)->jpegData(0.9)));
    }
    // A null pointer becomes an empty text; building a std::string from null would be undefined.
    static ComposerBlock text(const char* s) { return ComposerText{s ? s : ""}; }
    static ComposerBlock picture(ComposerImage image) { return ComposerPicture{{std::move(image)}, 0, {}, {}}; }
    // The block claims a 1 by 1 cover whatever the file holds. A loaded draft that reports 64 by
    // 36 therefore took the size from the cover file and not from the block.
    static ComposerBlock video(const std::string& url, const std::string& cover) {
        return ComposerVideo{fnd::Value::dict({{"url", url}, {"pic", fnd::Value::dict({{"img", cover}, {"w", 1}, {"h", 1}})}})};
    }
    // Throws if the block is not a picture. The reference points into the block, so the block has
    // to outlive it.
    static const std::vector<ComposerImage>& imagesOf(const ComposerBlock& b) { return std::get<ComposerPicture>(b).imgs; }
    // Incremented before use, so the files are p1.jpg, p2.jpg and so on, and two photos in one
    // test do not overwrite each other.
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
         ComposerPlaceholder{"输入想写的话..."}},
        99);
    ASSERT_GT(id, 0);

    const auto db = DraftManager::dbFilePath();
    // The arguments land as tabid 7, topicType 1 and themeid 99, while uid 42 comes from storeUser
    // and not from the call.
    EXPECT_EQ(readRows(db, "SELECT * FROM DraftTopicTable"),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(id), "7", "1", "标题", "11,12", "42", "99", "其他信息", "0", "0", ""}}));
    // Five blocks give three rows: the picture held only in memory and the placeholder are left
    // out, and location still runs 0, 1, 2 without gaps. A photo is stored as its library
    // identifier, a video as its file name with the cover's name in otherMessage.
    EXPECT_EQ(readRows(db, "SELECT * FROM DraftTopicMessageTable ORDER BY location"),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(id), "0", "1", "第一段", "", "0", "0", ""},
                  {std::to_string(id), "1", "2", photo->localIdentifier, "", "0", "0", ""},
                  {std::to_string(id), "2", "3", "1700000000_3.MOV", "1700000000123", "0", "0", ""}}));
    // The draft's cover is a file named by the batch id alone, with no extension; the three bytes
    // checked below are how a JPEG starts.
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
    // One cover plus three rows: the cover comes first as a picture block, which shifts the body
    // blocks to index 1 and up.
    ASSERT_EQ(d.imageText.size(), 4u);
    EXPECT_EQ(composerKind(d.imageText[0]), 2);
    // Checked with ASSERT because std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<ui::ImagePtr>(imagesOf(d.imageText[0]).at(0)));
    EXPECT_EQ(std::get<ui::ImagePtr>(imagesOf(d.imageText[0])[0])->pixelWidth(), 50);
    EXPECT_EQ(composerKind(d.imageText[1]), 1);
    EXPECT_EQ(std::get<ComposerText>(d.imageText[1]).text, "第一段");
    EXPECT_EQ(composerKind(d.imageText[2]), 2);
    ASSERT_TRUE(std::holds_alternative<svc::PhotoAssetPtr>(imagesOf(d.imageText[2]).at(0)));
    // Compared by identifier, since loading looks the asset up again and need not return the same
    // object.
    EXPECT_EQ(std::get<svc::PhotoAssetPtr>(imagesOf(d.imageText[2])[0])->localIdentifier, photo->localIdentifier);
    EXPECT_EQ(composerKind(d.imageText[3]), 3);
    EXPECT_EQ(std::get<ComposerVideo>(d.imageText[3]).video,
              fnd::Value::dict({{"url", "1700000000_3.MOV"},
                                {"pic", fnd::Value::dict({{"img", "1700000000123"}, {"w", 64.0}, {"h", 36.0}})}}));
}

// A backup the app wrote before this version, as it left it on the device (the file, its two
// tables, the cover beside it): it loads into the composer's blocks, and backed up again it gives
// the same rows.
TEST_F(DraftManagerTest, ABackupWrittenByTheEarlierVersionLoadsAndIsWrittenBackTheSame) {
    storeUser(42);
    auto photo = addPhoto(30, 20);
    writeVideo("1700000000_3.MOV", "1700000000123", 64, 36);
    // The test builds the folder and database itself, and does so before sharedInstance is called,
    // so the store finds an existing backup.
    ASSERT_TRUE(fnd::Files::ensureDirectory(DraftManager::filePaths()));
    const auto docs = fnd::Sandbox::documents();
    std::filesystem::copy_file(docs / "VideoTempFile" / "1700000000_3.MOV", DraftManager::filePaths() / "1700000000_3.MOV");
    std::filesystem::copy_file(docs / "UpLoadFile" / "1700000000123", DraftManager::filePaths() / "1700000000123");
    // Serves as the batch id in both tables and as the cover's file name. It is too large for 32
    // bits, so it also checks that ids are read as 64-bit values.
    const std::string id = "1741158000123";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(DraftManager::filePaths() / id, quadrantPhoto(50, 40)->jpegData(0.9)));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DraftManager::dbFilePath().c_str(), &db), SQLITE_OK);
    // The inserts name no columns, so their values depend on the column order of these CREATE
    // statements.
    const std::string sql =
        "CREATE TABLE DraftTopicTable (batchid longlong,tabid longlong,topicType integer,titleStr text,articleStr text,"
        "uid longlong,themeid longlong,otherMessage text,reserveInt integer,reserveLonglong longlong,reserveText text);"
        "CREATE TABLE DraftTopicMessageTable (batchid longlong,location integer,type integer,content text,"
        "otherMessage text,reserveInt integer,reserveLonglong longlong,reserveText text);"
        "INSERT INTO DraftTopicTable VALUES(" + id + ",7,1,'标题','11,12',42,99,'其他信息',0,0,'');"
        "INSERT INTO DraftTopicMessageTable VALUES(" + id + ",0,1,'第一段','',0,0,'');"
        "INSERT INTO DraftTopicMessageTable VALUES(" + id + ",1,2,'" + photo->localIdentifier + "','',0,0,'');"
        "INSERT INTO DraftTopicMessageTable VALUES(" + id + ",2,3,'1700000000_3.MOV','1700000000123',0,0,'');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the store opens the same file, so two connections do not compete for it.
    sqlite3_close(db);
    const auto before = readRows(DraftManager::dbFilePath(), "SELECT * FROM DraftTopicMessageTable ORDER BY location");

    auto store = DraftManager::sharedInstance();
    const auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    const auto& d = drafts[0];
    ASSERT_EQ(d.imageText.size(), 4u);
    EXPECT_EQ(std::get<ui::ImagePtr>(imagesOf(d.imageText[0]).at(0))->pixelWidth(), 50);
    EXPECT_EQ(std::get<ComposerText>(d.imageText[1]).text, "第一段");
    EXPECT_EQ(std::get<svc::PhotoAssetPtr>(imagesOf(d.imageText[2]).at(0))->localIdentifier, photo->localIdentifier);
    EXPECT_EQ(std::get<ComposerVideo>(d.imageText[3]).video,
              fnd::Value::dict({{"url", "1700000000_3.MOV"},
                                {"pic", fnd::Value::dict({{"img", "1700000000123"}, {"w", 64.0}, {"h", 36.0}})}}));

    // Backed up again (the cover is the composer's head picture, not a body block).
    const std::vector<ComposerBlock> body(d.imageText.begin() + 1, d.imageText.end());
    const auto again = store->addDraftTabid(7, 1, std::string("标题"), quadrantPhoto(50, 40), "11,12", body, 99);
    ASSERT_GT(again, 0);
    // The new backup sits beside the old one, so the query selects it by id. The temporary string
    // behind c_str lives until readRows has returned.
    auto rows = readRows(DraftManager::dbFilePath(), ("SELECT * FROM DraftTopicMessageTable WHERE batchid = " +
                                                      std::to_string(again) + " ORDER BY location").c_str());
    // The id is the one column that must differ; with the old id put in its place the rest has to
    // match exactly.
    for (auto& row : rows) row[0] = id;
    EXPECT_EQ(rows, before);
}

TEST_F(DraftManagerTest, GoneMediaComeBackAsIdentifierAndZeroSizeAndAnEmptyTextIsKept) {
    auto photo = addPhoto(30, 20);
    writeVideo("v.MOV", "c1", 20, 10);
    auto store = DraftManager::sharedInstance();
    // No title, no cover picture and a null text: the three kinds of absence this test follows
    // through a load.
    const auto id = store->addDraftTabid(1, 1, std::nullopt, nullptr, "", {text(nullptr), picture(photo), video("v.MOV", "c1")}, 0);
    ASSERT_GT(id, 0);
    PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { r.deleteAssets({photo->localIdentifier}); });
    runUntilIdle();
    // Only the backup's copy goes; the original stays in UpLoadFile. The zero size expected below
    // shows that loading measures the copy in the draft folder.
    std::filesystem::remove(DraftManager::filePaths() / "c1");

    const auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    // A missing title is kept as null and does not turn into an empty string.
    EXPECT_TRUE(drafts[0].row.get("titleStr").isNull());
    ASSERT_EQ(drafts[0].imageText.size(), 3u);  // no cover
    EXPECT_EQ(std::get<ComposerText>(drafts[0].imageText[0]).text, "");
    // With the asset deleted, the picture block carries the bare identifier, so the reference is
    // not lost.
    ASSERT_TRUE(std::holds_alternative<fnd::Value>(imagesOf(drafts[0].imageText[1]).at(0)));
    EXPECT_EQ(std::get<fnd::Value>(imagesOf(drafts[0].imageText[1])[0]).stringValue(), photo->localIdentifier);
    const auto pic = std::get<ComposerVideo>(drafts[0].imageText[2]).video.get("pic");
    EXPECT_EQ(pic.get("w").doubleValue(), 0);
    EXPECT_EQ(pic.get("h").doubleValue(), 0);
}

// A picture of a backup is looked up as the library's asset, else as the backup's cover, else it
// stays the identifier it was.
TEST_F(DraftManagerTest, APictureIsTheAssetElseTheCoverElseItsIdentifier) {
    auto photo = addPhoto(30, 20);
    auto store = DraftManager::sharedInstance();
    const auto id = store->addDraftTabid(1, 1, std::nullopt, quadrantPhoto(50, 40), "", {text("一段")}, 0);
    ASSERT_GT(id, 0);

    // This draft has a cover too, so getting the asset shows that the library is tried first.
    const auto asset = store->loadTopicHeadImageWithlocalIdentifier(photo->localIdentifier, id);
    ASSERT_TRUE(std::holds_alternative<svc::PhotoAssetPtr>(asset));
    EXPECT_EQ(std::get<svc::PhotoAssetPtr>(asset)->localIdentifier, photo->localIdentifier);
    const auto cover = store->loadTopicHeadImageWithlocalIdentifier(std::nullopt, id);
    ASSERT_TRUE(std::holds_alternative<ui::ImagePtr>(cover));
    EXPECT_EQ(std::get<ui::ImagePtr>(cover)->pixelWidth(), 50);
    const auto gone = store->loadTopicHeadImageWithlocalIdentifier(std::string("no-such-asset"), 0);
    ASSERT_TRUE(std::holds_alternative<fnd::Value>(gone));
    EXPECT_EQ(std::get<fnd::Value>(gone).stringValue(), "no-such-asset");
    // With no identifier and no cover to fall back on, the answer is the empty alternative.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(store->loadTopicHeadImageWithlocalIdentifier(std::nullopt, 0)));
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
    // Equal ids would collapse in the set, so a size of 4 proves them distinct. The order checks
    // below matter as well, because the newest draft is expected to be the one with the higher id.
    EXPECT_EQ((std::set<int64_t>{visitor, older, newer, other}).size(), 4u);
    EXPECT_LT(older, newer);
    EXPECT_LT(newer, other);

    // User 6 now owns the highest id, yet user 5 must get their own latest draft. Of the two
    // drafts user 5 saved, only the newer is returned.
    storeUser(5);
    auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].row.get("titleStr").stringValue(), "新");
    EXPECT_EQ(drafts[0].row.get("batchid").intValue(), newer);

    // User 0 finds the draft saved before anyone signed in.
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
    // Set before the clearing, which has to spare the files named here. The draft's own cover is
    // not among them and goes with the rest.
    DraftManager::setQueuedFilesProvider([] { return std::set<std::string>{"queued.MOV", "queuedCover"}; });

    store->deleteDraftAllMessage();
    EXPECT_TRUE(store->loadDraftTopic().empty());
    // The database file itself stays; it is its rows that are removed.
    EXPECT_EQ(draftFiles(), (std::set<std::string>{"QAV_ZarV_Draft.db", "queued.MOV", "queuedCover"}));
    EXPECT_TRUE(readRows(DraftManager::dbFilePath(), "SELECT * FROM DraftTopicMessageTable").empty());
}

TEST_F(DraftManagerTest, NamesFromBlocksThatLeaveTheFolderAreNotCopied) {
    // No block below uses this video. The call creates VideoTempFile and UpLoadFile, so a path
    // such as VideoTempFile/../secret really resolves to the file written next.
    writeVideo("ok.MOV", "okCover", 8, 8);
    ASSERT_TRUE(fnd::Files::writeFileAtomically(fnd::Sandbox::documents() / "secret", "x"));
    auto store = DraftManager::sharedInstance();
    // The draft is still saved and gets a valid id; only the copying of its files is refused.
    ASSERT_GT(store->addDraftTabid(1, 1, std::nullopt, nullptr, "", {video("../secret", "../../Documents/secret")}, 0), 0);
    EXPECT_EQ(draftFiles(), (std::set<std::string>{"QAV_ZarV_Draft.db"}));
    // The row keeps the name; reading it back does not leave the folder either.
    const auto drafts = store->loadDraftTopic();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(std::get<ComposerVideo>(drafts[0].imageText.at(0)).video.get("pic").get("w").doubleValue(), 0);
}

TEST_F(DraftManagerTest, AStoreThatCannotOpenAnswersEmptyAndWritesNothing) {
    // A folder where the database file should be.
    ASSERT_TRUE(fnd::Files::ensureDirectory(DraftManager::dbFilePath()));
    auto store = DraftManager::sharedInstance();
    EXPECT_FALSE(store->isOpen());
    // 0 is the failure result; a saved draft has an id above 0.
    EXPECT_EQ(store->addDraftTabid(1, 1, std::string("a"), quadrantPhoto(8, 8), "", {text("x")}, 0), 0);
    EXPECT_TRUE(store->loadDraftTopic().empty());
    // Nothing is returned to check; the call only has to come back without crashing on a closed
    // store.
    store->deleteDraftAllMessage();
}

}  // namespace
}  // namespace zarv::test
