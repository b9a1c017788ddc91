/*
 * Keeps backups of posts as rows in two SQLite tables plus media files in one folder, and turns
 * the newest backup back into composer blocks. A save picks an id, writes the cover file, then
 * inserts the topic row and its block rows in one transaction. A load finds the user's highest id
 * and follows it to the cover file and the blocks. The id is the only link between these parts.
 * Public operations enter the serial queue and wait, while the private helpers expect to be on it
 * already.
 */
#include "Publish/DraftManager.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "Core/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Widgets/PhotokitController.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "Core/AppEnvironment.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"

namespace zarv {

namespace {

// IF NOT EXISTS leaves a table that is already in the file as it is, so a column added here does
// not reach existing databases.
constexpr const char* kCreateTopicTable =
    "CREATE TABLE IF NOT EXISTS DraftTopicTable (batchid longlong,tabid longlong,topicType integer,titleStr text,"
    "articleStr text,uid longlong,themeid longlong,otherMessage text,reserveInt integer,reserveLonglong longlong,"
    "reserveText text)";
constexpr const char* kCreateMessageTable =
    "CREATE TABLE IF NOT EXISTS DraftTopicMessageTable (batchid longlong,location integer,type integer,content text,"
    "otherMessage text,reserveInt integer,reserveLonglong longlong,reserveText text)";
// No column names are given, so values bind by position: the 11 and 8 placeholders must match the
// column order of the two CREATE statements above.
constexpr const char* kDraftManagerInsertTopic = "INSERT INTO DraftTopicTable VALUES(?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kDraftManagerInsertMessage = "INSERT INTO DraftTopicMessageTable VALUES(?,?,?,?,?,?,?,?)";
// Both tables are asked, so an id left in just one of them is not used again. With 100 as the
// highest topic id and 120 as the highest block id, the result is 120.
constexpr const char* kDraftManagerLargestId =
    "SELECT MAX(m) AS m FROM (SELECT MAX(batchid) AS m FROM DraftTopicTable UNION ALL "
    "SELECT MAX(batchid) FROM DraftTopicMessageTable)";
// The user id is bound twice: once to find that user's highest batchid, once to filter the row
// itself. A user without backups makes MAX return NULL, which equals nothing, so no row comes
// back.
constexpr const char* kNewestOfUser =
    "SELECT * FROM DraftTopicTable WHERE batchid = (SELECT MAX(batchid) FROM DraftTopicTable WHERE uid = ?) AND uid = ? "
    "LIMIT 1";
constexpr const char* kDraftManagerBlocksOf = "SELECT * FROM DraftTopicMessageTable WHERE batchid = ? ORDER BY location ASC";

}  // namespace

// Held apart from DraftManager with its own mutex, because the callback is set through a static
// method and read outside the database queue.
struct DraftQueuedFilesProvider {
    std::mutex mutex;
    DraftManager::QueuedFiles files;
};

std::shared_ptr<DraftQueuedFilesProvider> AppEnvironment::draftQueuedFiles() { return store<DraftQueuedFilesProvider>(); }

namespace {

std::shared_ptr<DraftQueuedFilesProvider> provider() { return env().draftQueuedFiles(); }

// Copies folder/name into the drafts folder under the same name; a name that is not one plain file
// name, a missing source or an existing copy is left alone.
void copyInto(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& name) {
    auto source = fnd::Files::safeJoinName(from, name);
    auto target = fnd::Files::safeJoinName(to, name);
    if (!source || !target) return;
    // The error_code overload keeps a failed copy from throwing out of the transaction callback
    // that calls this.
    std::error_code ec;
    std::filesystem::copy_file(*source, *target, std::filesystem::copy_options::skip_existing, ec);
}

}  // namespace

std::shared_ptr<DraftManager> AppEnvironment::drafts() { return store<DraftManager>(); }

std::shared_ptr<DraftManager> DraftManager::sharedInstance() { return env().drafts(); }

std::filesystem::path DraftManager::filePaths() { return fnd::Sandbox::documents() / "DraftFile"; }

std::filesystem::path DraftManager::dbFilePath() { return filePaths() / kDatabaseName; }

DraftManager::DraftManager() : upLoadPathStr_(filePaths()) {
    const auto path = dbFilePath();
    const auto folder = upLoadPathStr_;
    queue_.sync([this, path, folder] {
        // The folder has to exist before the open, since SQLite creates a missing file but not a
        // missing directory.
        if (!fnd::Files::ensureDirectory(folder)) fnd::Log::error("创建DB目录失败");
        std::string error;
        database_ = fnd::SqliteDatabase::open(path, &error);
        if (!database_) {
            fnd::Log::error("打开数据库失败: " + error);
            // database_ stays null here, and that is what the later operations test before they
            // touch a table.
            return;
        }
        createTable(kCreateTopicTable);
        createTable(kCreateMessageTable);
    });
}

DraftManager::~DraftManager() {
    // Closing on the queue puts the close behind work that was queued earlier.
    queue_.sync([this] { database_.reset(); });
}

bool DraftManager::createTable(const char* sql) { return database_ && database_->execute(sql); }

// An empty function is accepted: deleteDraftAllMessage then keeps nothing beyond the database
// files.
void DraftManager::setQueuedFilesProvider(QueuedFiles files) {
    auto p = provider();
    std::lock_guard lock(p->mutex);
    p->files = std::move(files);
}

int64_t DraftManager::addDraftTabid(int64_t tabid, int topicType, const std::optional<std::string>& titleStr,
                                    const ui::ImagePtr& headImg, const std::string& articleStr,
                                    const std::vector<ComposerBlock>& messageArray, int64_t themeId) {
    // Read where the caller is; the id itself is settled on the queue.
    const int64_t now = timeStamp();
    const int64_t uid = QAVLoginUtil::selfUid();
    const auto documents = fnd::Sandbox::documents();
    int64_t written = 0;
    // Capturing by reference is valid only because sync waits; an asynchronous call would outlive
    // these locals and arguments.
    queue_.sync([&] {
        if (!database_) return;
        // Unique even for two backups in one second: above every id the file holds.
        int64_t id = now;
        auto largest = database_->query(kDraftManagerLargestId);
        // With now at 1000, a highest id of 900 gives 1000, while 1000 gives 1001 and 1005 gives
        // 1006.
        if (!largest.empty()) id = std::max(id, largest.front().get("m").intValue() + 1);

        // The file name is the bare id, with no extension and no column to record it. headImage
        // rebuilds the same name from batchid, so both places must change together.
        if (headImg && !headImg->empty())
            fnd::Files::writeFileAtomically(upLoadPathStr_ / std::to_string(id), headImg->jpegData(0.9));

        // The first failed insert ends the callback with false; written then stays 0 and the
        // caller sees a failure.
        const bool ok = database_->transaction([&] {
            // A missing title is stored as NULL, which keeps it distinct from an empty one.
            if (!database_->execute(kDraftManagerInsertTopic, {id, tabid, topicType, titleStr ? fnd::Value(*titleStr) : fnd::Value::null(),
                                                   articleStr, uid, themeId, "其他信息", 0, 0, ""}))
                return false;
            // Moves on only after a stored row, so skipped blocks leave no gap: a text, a skipped
            // picture and a video get locations 0 and 1.
            int location = 0;
            for (const auto& block : messageArray) {
                if (const auto* text = std::get_if<ComposerText>(&block)) {
                    // A text block without text is kept as the empty text.
                    if (!database_->execute(kDraftManagerInsertMessage, {id, location, 1, text->text, "", 0, 0, ""}))
                        return false;
                    ++location;
                } else if (const auto* picture = std::get_if<ComposerPicture>(&block)) {
                    // Only the first image of a picture block is looked at. The second test below
                    // catches an asset pointer that is null.
                    const auto* asset = picture->imgs.empty() ? nullptr : std::get_if<svc::PhotoAssetPtr>(&picture->imgs.front());
                    if (!asset || !*asset) continue;  // only library assets are kept
                    if (!database_->execute(kDraftManagerInsertMessage, {id, location, 2, (*asset)->localIdentifier, "", 0, 0, ""}))
                        return false;
                    ++location;
                } else if (const auto* movie = std::get_if<ComposerVideo>(&block)) {
                    const auto& video = movie->video;
                    const std::string url = stringOrEmpty(video.get("url"));
                    const std::string cover = stringOrEmpty(video.get("pic").get("img"));
                    copyInto(documents / "VideoTempFile", upLoadPathStr_, url);
                    copyInto(documents / "UpLoadFile", upLoadPathStr_, cover);
                    // For type 3, content holds the video's file name and otherMessage its
                    // cover's; loadDraftTopic reads them back by the same type number.
                    if (!database_->execute(kDraftManagerInsertMessage, {id, location, 3, url, cover, 0, 0, ""})) return false;
                    ++location;
                }
            }
            return true;
        });
        if (ok) written = id;
        else fnd::Log::error("备份草稿失败: " + database_->lastError());
    });
    return written;
}

// Tries the asset first, then the cover file, then falls back to the text. It does not enter the
// queue itself, because loadDraftTopic calls it from inside a queued block.
ComposerImage DraftManager::headImage(const std::optional<std::string>& localIdentifier, int64_t batchId) {
    if (localIdentifier)
        if (auto asset = PhotokitController::getAssetFromlocalIdentifier(*localIdentifier)) return asset;
    if (batchId > 0) {
        auto file = upLoadPathStr_ / std::to_string(batchId);
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            if (auto picture = ui::Image::fromFile(file)) return picture;
            // A cover file that exists but cannot be read ends the search with nothing, even if an
            // identifier was given.
            return std::monostate{};
        }
    }
    if (localIdentifier) return fnd::Value(*localIdentifier);
    return std::monostate{};
}

ComposerImage DraftManager::loadTopicHeadImageWithlocalIdentifier(const std::optional<std::string>& localIdentifier,
                                                                  int64_t batchId) {
    ComposerImage result;
    queue_.sync([&] { result = headImage(localIdentifier, batchId); });
    return result;
}

std::vector<DraftRecord> DraftManager::loadDraftTopic() {
    const int64_t uid = QAVLoginUtil::selfUid();
    std::vector<DraftRecord> out;
    queue_.sync([&] {
        if (!database_ || !database_->tableExists(kDraftTopicTable)) return;
        auto rows = database_->query(kNewestOfUser, {uid, uid});
        if (rows.empty()) return;
        DraftRecord record;
        record.row = rows.front().mutableCopy();
        const int64_t id = record.row.get("batchid").intValue();
        // Without an identifier the result is either the cover picture or nothing, so a backup
        // without a cover starts directly with its stored blocks.
        auto cover = headImage(std::nullopt, id);
        if (std::holds_alternative<ui::ImagePtr>(cover)) record.imageText.push_back(ComposerPicture{{cover}, 0, {}, {}});
        for (const auto& row : database_->query(kDraftManagerBlocksOf, {id})) {
            const int64_t type = row.get("type").intValue();
            const std::string content = stringOrEmpty(row.get("content"));
            if (type == 1) {
                record.imageText.push_back(ComposerText{content});
            } else if (type == 2) {
                // Batch id 0 skips the cover file step, so a picture whose asset is gone comes
                // back as its identifier text and not as the backup's cover.
                auto found = headImage(content, 0);
                ComposerImage image = std::holds_alternative<std::monostate>(found) ? ComposerImage(fnd::Value(content)) : found;
                record.imageText.push_back(ComposerPicture{{std::move(image)}, 0, {}, {}});
            } else if (type == 3) {
                const std::string coverName = stringOrEmpty(row.get("otherMessage"));
                // Both stay 0 when the cover cannot be read; the video block is added all the
                // same.
                double w = 0, h = 0;
                if (auto file = fnd::Files::safeJoinName(upLoadPathStr_, coverName))
                    if (auto picture = ui::Image::fromFile(*file)) {
                        w = picture->size().width;
                        h = picture->size().height;
                    }
                // Uses the keys addDraftTabid reads (url, and img inside pic), so a loaded video
                // can be backed up again.
                record.imageText.push_back(ComposerVideo{fnd::Value::dict(
                    {{"url", content}, {"pic", fnd::Value::dict({{"img", coverName}, {"w", w}, {"h", h}})}})});
            }
        }
        out.push_back(std::move(record));
    });
    return out;
}

void DraftManager::deleteDraftAllMessage() {
    std::set<std::string> keep;
    {
        // The callback runs with this mutex held, so it must not call setQueuedFilesProvider. The
        // scope ends before the database queue is entered, so the lock is not held while waiting
        // there.
        auto p = provider();
        std::lock_guard lock(p->mutex);
        if (p->files) keep = p->files();
    }
    queue_.sync([&] {
        if (database_) {
            // Neither statement filters by uid, so the backups of every user go.
            database_->execute("DELETE FROM DraftTopicMessageTable");
            database_->execute("DELETE FROM DraftTopicTable");
        }
        const std::string db = kDatabaseName;
        // The empty suffix stands for the database itself, the others for the side files SQLite
        // may keep beside it, such as QAV_ZarV_Draft.db-wal. The connection is still open, so they
        // must stay.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) keep.insert(db + suffix);
        std::error_code ec;
        // Paths are collected first and removed afterwards, because it is unspecified whether a
        // directory iterator notices files deleted during the walk.
        std::vector<std::filesystem::path> doomed;
        for (const auto& entry : std::filesystem::directory_iterator(upLoadPathStr_, ec)) {
            const auto name = entry.path().filename().string();
            if (!keep.contains(name) && !entry.is_directory(ec)) doomed.push_back(entry.path());
        }
        for (const auto& file : doomed) std::filesystem::remove(file, ec);
    });
}

}  // namespace zarv
