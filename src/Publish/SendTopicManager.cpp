/*
 * Stores posts and campaign entries as rows of the send queue's database and sends them one batch
 * at a time: the cover, the blocks in order, the publish call, then the clean-up. Database and
 * file work runs on the serial queue and answers through guarded callbacks, which fall silent once
 * their pass has ended. New media ids and the batch's mark are written to the rows before the next
 * step begins, so a later pass picks up where an earlier one stopped. The loaded batch, the block
 * index, the cover result and the lost flag are the state the steps share.
 */
#include "Publish/SendTopicManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "Core/AppEnvironment.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/QAVUpLoadFileModel.h"
#include "Core/Post.h"
#include "Core/QueuedTopic.h"
#include "Core/QueuedTopicBlock.h"
#include "Category/QAVLogUtils.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Core/Video.h"
#include "Publish/DraftManager.h"
#include "Widgets/PhotokitController.h"
#include "Publish/SendQueueDatabase.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/Timer.h"
#include "services/AssetsLibrary.h"
#include "ui/StatusBarNotice.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

// No column names are given, so values bind by position: both enqueue methods must list theirs in
// the order of the table's columns.
constexpr const char* kSendTopicManagerInsertTopic = "INSERT INTO WaitSendTopicTable VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kInsertBlock = "INSERT INTO TopicMessageTable VALUES(?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kSendTopicManagerBatchesOfUser = "SELECT * FROM WaitSendTopicTable WHERE uid = ? ORDER BY batchid ASC";
constexpr const char* kSendTopicManagerBlocksOf = "SELECT * FROM TopicMessageTable WHERE batchid = ? ORDER BY location ASC";
constexpr const char* kEditMid = "UPDATE TopicMessageTable SET mid = ? WHERE batchid = ? AND location = ?";
constexpr const char* kEditCoverMid = "UPDATE TopicMessageTable SET reserveLonglong = ? WHERE batchid = ? AND location = ?";
constexpr const char* kEditHead = "UPDATE WaitSendTopicTable SET headImgMID = ? WHERE batchid = ?";
constexpr const char* kSendTopicManagerMark = "UPDATE WaitSendTopicTable SET reserveInt = ? WHERE batchid = ?";
// The media ids the sender got by uploading: the cover's (while its file is kept) and those of the
// pictures that were not on the server when the post was queued.
constexpr const char* kForgetHead = "UPDATE WaitSendTopicTable SET headImgMID = 0 WHERE batchid = ? AND headImgMID > 0";
constexpr const char* kForgetPictures = "UPDATE TopicMessageTable SET mid = 0 WHERE batchid = ? AND type = 2 AND uploadType = 0";
constexpr const char* kDeleteBatch[] = {"DELETE FROM TopicRZPicTable WHERE batchid = ?",
                                        "DELETE FROM TopicMessageTable WHERE batchid = ?",
                                        "DELETE FROM WaitSendTopicTable WHERE batchid = ?"};
constexpr const char* kSendTopicManagerDeleteAll[] = {"DELETE FROM TopicRZPicTable", "DELETE FROM TopicMessageTable",
                                      "DELETE FROM WaitSendTopicTable"};
constexpr const char* kVideoNames = "SELECT content, reserveText FROM TopicMessageTable WHERE type = 3";

// reserveInt of a batch: 0 queued (or to be sent anew), 1 publish sent (check the server first
// after a restart), 2 publish answered (only the clean-up is left).
constexpr int64_t kSendTopicManagerMarkedForPublish = 1;
constexpr int64_t kAnswered = 2;

constexpr const char* kSendTopicManagerFailedText = "帖子发送失败";
constexpr const char* kUploadFailedText = "图片上传失败";

// The body's marker words cannot be forged by a paragraph: "_ZARVT" becomes "＿ZARVT".
std::string defused(std::string text) {
    // The closing word "_ZARVTC_" begins with the same six characters, so this one search breaks
    // both words. The search goes on behind each replacement: in "a_ZARVTb" the match is at 1 and
    // the next look starts at 9.
    static const std::string marker = "_ZARVT";
    static const std::string safe = "\xEF\xBC\xBFZARVT";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + safe.size()))
        text.replace(at, marker.size(), safe);
    return text;
}

// Both ends count. At the publish call these codes leave it open whether the server got the post,
// so the batch is kept and tried again; other refusals, apart from a first kMediaGone, end it.
bool sendTopicManagerIsTransportFailure(int64_t code) { return code >= -999 && code <= -997; }

void showNotice(const std::string& text, double seconds, std::optional<double> progress = std::nullopt) {
    auto notice = ui::StatusBarNotice::show(text, ui::StatusBarNotice::Style::Success, seconds);
    if (progress) notice->setProgress(*progress);
}

// The names come out of database rows. One that cannot be joined to the folder gives no path, and
// the callers then pass that folder over.
std::optional<fs::path> inFolder(const fs::path& folder, const std::string& name) {
    return fnd::Files::safeJoinName(folder, name);
}

// Where a queued video's bytes are read, first found wins: the composer's file, then the draft's
// backup copy (a reopened draft's videos are only there).
std::vector<fs::path> videoSources(const std::string& content) {
    std::vector<fs::path> candidates;
    for (const auto& folder : {SendQueueDatabase::videoTempPath(), DraftManager::filePaths()})
        if (auto p = inFolder(folder, content)) candidates.push_back(*p);
    return candidates;
}

// Where a queued video's cover is read, first found wins.
std::vector<fs::path> videoCoverSources(const std::string& name) {
    std::vector<fs::path> candidates;
    for (const auto& folder : {SendQueueDatabase::upLoadPath(), DraftManager::filePaths()})
        if (auto p = inFolder(folder, name)) candidates.push_back(*p);
    return candidates;
}

bool anyFile(const std::vector<fs::path>& candidates) {
    // With an error code given, a path that cannot be examined counts as no file instead of
    // throwing.
    std::error_code ec;
    return std::any_of(candidates.begin(), candidates.end(), [&](const fs::path& p) { return fs::is_regular_file(p, ec); });
}

// The rows of the post's blocks without their batch id: location, type, uploadType, content, mid, cover MID,
// cover name.
std::vector<std::vector<fnd::Value>> sendTopicBlockRows(const std::vector<ComposerBlock>& messageArray) {
    // Built before the batch has an id, so batch id and location are added at the insert. The six
    // values per block must keep one order for the three kinds, since the insert takes them by
    // index.
    std::vector<std::vector<fnd::Value>> blocks;
    for (const auto& block : messageArray) {
        if (const auto* text = std::get_if<ComposerText>(&block)) {
            blocks.push_back({1, 1, text->text, int64_t{0}, int64_t{0}, ""});
        } else if (const auto* picture = std::get_if<ComposerPicture>(&block)) {
            std::string identifier;
            // Only the first image of the block is looked at, and only a photo-library asset has
            // an identifier to store; with another kind of image the content stays empty.
            if (!picture->imgs.empty())
                if (const auto* asset = std::get_if<svc::PhotoAssetPtr>(&picture->imgs.front()); asset && *asset)
                    identifier = (*asset)->localIdentifier;
            const int64_t mid = picture->mid;
            // uploadType 1 marks a picture that already had its id when it was queued: mid 57
            // gives 1, mid 0 gives 0. kForgetPictures goes by this, as such a picture must keep
            // its id.
            blocks.push_back({2, mid > 0 ? 1 : 0, identifier, mid, int64_t{0}, ""});
        } else if (const auto* movie = std::get_if<ComposerVideo>(&block)) {
            const Video video(movie->video);
            const Picture cover = video.cover();
            // A video already on the server (an edited post) keeps its media ids: nothing is uploaded again.
            blocks.push_back({3, 0, video.url(), video.mid(), cover.mid(), cover.img()});
        }
    }
    return blocks;
}

}  // namespace

// Held through a shared pointer so that the provider given to DraftManager can keep a weak one:
// once the sender is gone the provider answers with an empty set. The mutex is needed because the
// names are replaced on the database queue and read from elsewhere.
struct SendTopicManager::Names {
    std::mutex mutex;
    std::set<std::string> files;
};

std::shared_ptr<SendTopicManager> AppEnvironment::topicSender() { return storeMember<SendTopicManager>(); }

std::filesystem::path SendTopicManager::dbFilePath() { return SendQueueDatabase::dbFilePath(); }

std::filesystem::path SendTopicManager::filePaths() { return SendQueueDatabase::filePaths(); }

SendTopicManager::SendTopicManager(std::weak_ptr<AppEnvironment> owner)
    : Environmental(std::move(owner)), names_(std::make_shared<Names>()) {
    // Waits for the queue, so the names are filled in before the drafts store gets the provider
    // and can ask for them.
    databaseMessageQueue().sync([this] { refreshQueuedNames(); });
    // The drafts store keeps every backup file that a queued batch may still need.
    std::weak_ptr<Names> names = names_;
    DraftManager::setQueuedFilesProvider(env(), [names] {
        std::set<std::string> out;
        if (auto n = names.lock()) {
            std::lock_guard lock(n->mutex);
            out = n->files;
        }
        return out;
    });
}

SendTopicManager::~SendTopicManager() = default;

fnd::SerialQueue& SendTopicManager::databaseMessageQueue() { return env().sendQueue()->queue(); }

std::set<std::string> SendTopicManager::queuedFileNames() const {
    std::lock_guard lock(names_->mutex);
    return names_->files;
}

// Runs on the database queue, as it uses the connection. The new set is built without the lock and
// moved in under it, so readers do not wait for the query. The names are read for the batches of
// all users; with a closed database the set becomes empty.
void SendTopicManager::refreshQueuedNames() {
    std::set<std::string> files;
    if (auto* db = env().sendQueue()->db()) {
        for (const fnd::Value& row : db->query(kVideoNames)) {
            const QueuedTopicBlock block(row);
            for (const std::string& name : {block.content(), block.coverFileName()})
                if (!name.empty()) files.insert(name);
        }
    }
    std::lock_guard lock(names_->mutex);
    names_->files = std::move(files);
}

double SendTopicManager::retryDelay(int failedPasses) {
    return SendQueueRunner::retryDelay(failedPasses);
}

// Joins the blocks into the body the server gets. The text "Hi", picture 57 and video 9 without a
// cover give "1_ZARVT_Hi_ZARVTC_2_ZARVT_57_ZARVTC_3_ZARVT_9_ZARVT_0". Empty texts, pictures with
// mid 0 and lost videos leave no piece, so the body itself may be empty.
std::string SendTopicManager::topicBodyString(const std::vector<QueuedTopicBlock>& blocks) {
    std::string body;
    for (const QueuedTopicBlock& block : blocks) {
        switch (block.type()) {
            case QueuedTopicBlock::kText: {
                const std::string text = block.content();
                if (!text.empty()) body += "1_ZARVT_" + defused(text) + "_ZARVTC_";
                break;
            }
            case QueuedTopicBlock::kPicture: {
                const int64_t mid = block.mid();
                if (mid != 0) body += "2_ZARVT_" + std::to_string(mid) + "_ZARVTC_";
                break;
            }
            case QueuedTopicBlock::kVideo:
                if (block.isLost()) break;
                body += "3_ZARVT_" + std::to_string(block.mid()) + "_ZARVT_" + std::to_string(block.coverMid()) + "_ZARVTC_";
                break;
            default: break;
        }
    }
    // Takes off the last "_ZARVTC_", which is 8 characters long. Each piece ends with it, so a
    // body that is not empty has at least that many.
    if (!body.empty()) body.erase(body.size() - 8);
    return body;
}

// --- Enqueue and row edits -------------------------------------------------------------------

bool SendTopicManager::addSendTopicTid(int64_t tid, int64_t tabid, int32_t topicType,
                                       const std::optional<std::string>& titleStr, const ui::ImagePtr& headImg,
                                       const std::string& headTags, int64_t headMID, const std::string& articleStr,
                                       const std::vector<ComposerBlock>& messageArray, int64_t themeId,
                                       bool needDraft) {
    // Returns once the rows are stored or have failed, since storeBatch waits for the queue; true
    // means the post is in the database, not that it was sent.
    const int64_t now = timeStamp();
    const int64_t uid = env().selfUid();
    std::string cover;
    // Only a headMID of 0 gets a cover file. Above 0 it names a cover that already has an id, and
    // -1 is what coverStep logs as no cover chosen.
    if (headImg && !headImg->empty() && headMID == 0) cover = headImg->jpegData(0.9);

    const std::vector<std::vector<fnd::Value>> blocks = sendTopicBlockRows(messageArray);

    auto store = env().sendQueue();
    const bool ok = store->storeBatch(
        now, cover,
        [&](fnd::SqliteDatabase& db, int64_t id) {
            // An absent title is stored as null, which keeps it apart from an empty one.
            const std::vector<fnd::Value> row{id, tid, tabid, int64_t{topicType}, 0, 0, int64_t{0}, "",
                                              titleStr ? fnd::Value(*titleStr) : fnd::Value::null(), articleStr,
                                              headMID, headTags, uid, "其他信息", 0, themeId, ""};
            // False here or in the loop below fails the one transaction around the insert, so a
            // post is never left with only some of its blocks.
            if (!db.execute(kSendTopicManagerInsertTopic, row)) return false;
            int location = 0;
            for (const auto& b : blocks) {
                // b[0] to b[5] are type, uploadType, content, mid, cover MID and cover name. The
                // location counts from 0 and is what later puts the blocks back in order and names
                // the row to update.
                if (!db.execute(kInsertBlock, {id, location, b[0], b[1], b[2], b[3], "其他信息", 0, b[4], b[5]}))
                    return false;
                ++location;
            }
            return true;
        },
        [this](int64_t id) {
            // This callback runs on the queue, where the connection may be used. It has run by the
            // time storeBatch returns, so the new batch's video files are already among the queued
            // names when the sender is started below.
            refreshQueuedNames();
            QAVLogUtils::addLogContent("帖子数据写入完毕 批次id:", id);
            env().sendQueue()->step("enqueued");
        },
        "帖子入队失败: ");
    if (!ok) return false;

    if (needDraft) {
        // On the queue, ahead of any pass, so the backup finds every file still in place.
        store->queue().async([drafts = env().drafts(), tabid, topicType, titleStr, headImg, articleStr, messageArray,
                              themeId] {
            drafts->addDraftTabid(tabid, topicType, titleStr, headImg, articleStr, messageArray, themeId);
        });
    }
    loadWaitUpLoadFileModel();
    return true;
}

bool SendTopicManager::addSendActid(int64_t actid, const ui::ImagePtr& headImg, const std::string& content) {
    const int64_t now = timeStamp();
    const int64_t uid = env().selfUid();
    std::string cover;
    if (headImg && !headImg->empty()) cover = headImg->jpegData(0.9);
    auto store = env().sendQueue();
    const bool ok = store->storeBatch(
        now, cover,
        [&](fnd::SqliteDatabase& db, int64_t id) {
            // A campaign entry shares the posts' table: actid stands where a post has its tabid, 4
            // where it has its topicType, and the text where it has its title; publishStep reads
            // them back from there. It has no block rows, so after the cover the pass goes
            // straight to publishing.
            return db.execute(kSendTopicManagerInsertTopic, {id, int64_t{0}, actid, 4, 0, 0, int64_t{0}, "", content, "",
                                                             int64_t{0}, "", uid, "其他信息", 0, int64_t{0}, ""});
        },
        [store](int64_t) { store->step("enqueued"); }, "晒图入队失败: ");
    if (ok) loadWaitUpLoadFileModel();
    return ok;
}

// Waits for the queue. True says that the statement ran, not that a row changed: an UPDATE that
// matches no row succeeds in SQLite too. With a closed database the answer is false.
bool SendTopicManager::editTopicMessageTable(int64_t batchid, int32_t location, BlockColumn column, int64_t value) {
    bool ok = false;
    auto store = env().sendQueue();
    store->queue().sync([&] {
        if (auto* db = store->db())
            ok = db->execute(column == BlockColumn::mid ? kEditMid : kEditCoverMid, {value, batchid, location});
    });
    return ok;
}

// Takes away the rows alone; the batch's cover and video files stay where they are.
bool SendTopicManager::deleteTopicBatchid(int64_t batchid) {
    bool ok = false;
    databaseMessageQueue().sync([&] { ok = removeBatch(batchid, false); });
    return ok;
}

// Runs on the database queue. With files, it removes the cover named after the batch id and, from
// the two working folders, each video and its cover; copies in the drafts folder are left alone.
// Failures to remove a file are passed over, so the result speaks of the rows only.
bool SendTopicManager::removeBatch(int64_t batchid, bool withFiles) {
    auto* db = env().sendQueue()->db();
    if (!db) return false;
    if (withFiles) {
        // The batch's working files go first; the rows, which name them, last.
        std::error_code ec;
        fs::remove(SendQueueDatabase::upLoadPath() / std::to_string(batchid), ec);
        for (const fnd::Value& row : db->query(kSendTopicManagerBlocksOf, {batchid})) {
            const QueuedTopicBlock block(row);
            if (block.type() != QueuedTopicBlock::kVideo) continue;
            if (auto p = inFolder(SendQueueDatabase::videoTempPath(), block.content())) fs::remove(*p, ec);
            if (auto p = inFolder(SendQueueDatabase::upLoadPath(), block.coverFileName())) fs::remove(*p, ec);
        }
    }
    const bool ok = db->transaction([&] {
        for (const char* sql : kDeleteBatch)
            if (!db->execute(sql, {batchid})) return false;
        return true;
    });
    // Done even when the transaction failed, because the names are read from the table again and
    // so match whatever is left in it.
    refreshQueuedNames();
    return ok;
}

// Empties the three tables for every user and leaves the files. A pass under way is not told: it
// finds out in publishStep, where marking its vanished row changes nothing.
bool SendTopicManager::deleteTopicAllMessage() {
    bool ok = false;
    databaseMessageQueue().sync([&] {
        auto* db = env().sendQueue()->db();
        if (!db) return;
        ok = db->transaction([&] {
            for (const char* sql : kSendTopicManagerDeleteAll)
                if (!db->execute(sql)) return false;
            return true;
        });
        refreshQueuedNames();
    });
    return ok;
}

// Runs on the database queue. Answers the user's batch with the lowest id that is not skipped,
// with its blocks and whether its cover file is there; nothing when no such batch exists or the
// database is closed, on which the pass goes idle.
std::optional<SendTopicManager::Batch> SendTopicManager::loadBatch(int64_t uid, const std::set<int64_t>& skipped) {
    auto* db = env().sendQueue()->db();
    if (!db || !db->tableExists(SendQueueDatabase::kWaitSendTopicTable)) return std::nullopt;
    for (const auto& row : db->query(kSendTopicManagerBatchesOfUser, {uid})) {
        const int64_t id = QueuedTopic(row).batchId();
        // A batch that has used up its failures is stepped over here, so that those queued after
        // it still get their turn.
        if (skipped.count(id)) continue;
        Batch batch;
        batch.row = QueuedTopic(row.mutableCopy());
        // The copies are mutable because the pass writes new media ids into them as it goes, next
        // to the same change in the database.
        for (const auto& block : db->query(kSendTopicManagerBlocksOf, {id})) batch.blocks.push_back(QueuedTopicBlock(block.mutableCopy()));
        std::error_code ec;
        batch.coverFile = fs::is_regular_file(SendQueueDatabase::upLoadPath() / std::to_string(id), ec);
        return batch;
    }
    return std::nullopt;
}

// --- The pass ----------------------------------------------------------------------------------

template <class F>
auto SendTopicManager::guarded(F f) {
    // Once gotBatch has stored the batch, a callback wrapped here may use batch_ without a check:
    // endPass clears it and ends the pass together, and from then on the callback does not run.
    return runner_.guarded(this, std::move(f));
}

void SendTopicManager::loadWaitUpLoadFileModel() {
    // May be asked for at any time: while a pass runs the runner only notes the request, and
    // goIdle acts on it.
    runner_.requestStart(fnd::bindWeak(this, &SendTopicManager::startPass));
}

void SendTopicManager::goIdle() {
    // A batch stored after loadBatch made its query would be missed by this pass. The start asked
    // for with it is remembered, and a new pass looks again.
    if (runner_.idleUnlessAsked()) startPass();
}

void SendTopicManager::startPass() {
    auto skipped = runner_.begin();  // the pass reads what was queued before this point
    batch_.reset();
    // Read when the pass starts and used for its query, so the batches of other users stay in the
    // table untouched.
    const int64_t uid = env().selfUid();
    // The work uses this directly on the queue's thread, so it carries a shared pointer that keeps
    // the sender alive until the query is done.
    databaseMessageQueue().async([this, self = shared_from_this(), uid, skipped] { return loadBatch(uid, skipped); },
                                 guarded([](SendTopicManager& self, std::optional<Batch> batch) {
                                     self.gotBatch(std::move(batch));
                                 }));
}

void SendTopicManager::gotBatch(std::optional<Batch> batch) {
    if (!batch) return goIdle();
    batch_ = std::move(batch);
    // The mark decides where the pass comes in. A transport failure at the publish call leaves 1
    // behind as well, so the check on the server also happens on a retry without a restart. For 2
    // the clean-up is quiet, because publishAnswered writes the same mark for a published and a
    // refused post and the row cannot tell them apart.
    const int64_t mark = batch_->row.mark();
    if (mark == kAnswered) return finishBatch(true, true);
    if (mark == kSendTopicManagerMarkedForPublish) return reconcile();
    beginSending();
}

// A batch whose publish call went out before the app stopped: an edit is simply sent again; a new
// post or a campaign entry is looked for on the server first.
void SendTopicManager::reconcile() {
    const QueuedTopic row = batch_->row;
    // When the server cannot be asked, the pass fails instead of sending: without its answer a
    // second copy of the post might go out.
    auto failed = guarded([](SendTopicManager& self, int64_t, const std::string&, const fnd::Value&) {
        self.failedPass(Failure::Publish);
    });
    armWait(Failure::Publish);
    if (row.isCampaignEntry()) {
        env().network()->actHomeActid(
            row.commId(), 0, 10,
            guarded([](SendTopicManager& self, int64_t code, const std::string&, const fnd::Value& data) {
                // A cached answer may be older than the publish call, so it decides nothing and
                // the wait goes on until the fresh one comes.
                if (code == ApiResultCode::FromCache) return;
                self.runner_.stopWait();
                const auto me = safeObjectForKey(data, "me");
                // A dictionary or a number other than 0 counts as an entry already made; with 0 or
                // nothing the entry is sent.
                if (me.isDictionary() || (me.isNumber() && me.intValue() != 0)) return self.finishBatch(true, false);
                self.beginSending();
            }),
            failed);
        return;
    }
    if (row.tid() > 0) {
        // The wait armed above was meant for a question that an edit does not ask; left running,
        // it could fail the pass in the middle of the sending.
        runner_.stopWait();
        return beginSending();
    }
    env().network()->zarvWoDeFatieStart(
        0, 10,
        guarded([](SendTopicManager& self, int64_t code, const std::string&, const fnd::Value& data) {
            if (code == ApiResultCode::FromCache) return;
            self.runner_.stopWait();
            const QueuedTopic row = self.batch_->row;
            const std::string title = row.title();
            const int64_t cover = row.headImgMID();
            for (const Post post : RecordList<Post>(safeObjectForKey(data, "myTopic"))) {
                if (post.title() != title) continue;
                const RecordList<Picture> pics = post.picList();
                // The title alone decides when the batch has no cover id. With cover 57, a post of
                // the same title matches only if its first picture is 57 too; one with no picture,
                // or with 58 first, is passed over.
                if (cover > 0 && (pics.empty() || pics.at(0).mid() != cover)) continue;
                return self.finishBatch(true, false);
            }
            self.beginSending();
        }),
        failed);
}

void SendTopicManager::beginSending() {
    const QueuedTopic row = batch_->row;
    // Counts the units the notice shows: one for a cover file, one per picture, two per video (the
    // file and its cover). A cover file, two pictures and a video make 5. Each path through the
    // steps below must call progressed once per unit, also for what is skipped or lost, or the
    // notice does not reach 5/5.
    allPicCount_ = 0;
    uploadOverPicCount_ = 0;
    for (const QueuedTopicBlock& block : batch_->blocks) {
        if (block.type() == QueuedTopicBlock::kPicture) allPicCount_ += 1;
        if (block.type() == QueuedTopicBlock::kVideo) allPicCount_ += 2;
    }
    if (batch_->coverFile) allPicCount_ += 1;
    lost_ = false;
    blockIndex_ = 0;
    // -1 stands for no cover until coverStep finds or uploads one.
    coverResult_ = -1;
    char text[64];
    if (row.isCampaignEntry()) std::snprintf(text, sizeof text, "晒图发送中");
    else std::snprintf(text, sizeof text, "帖子发送中(0/%d)", allPicCount_);
    showNotice(text, 0, 0.0);
    coverStep();
}

void SendTopicManager::progressed() {
    ++uploadOverPicCount_;
    char text[64];
    std::snprintf(text, sizeof text, "发送中(%d/%d)", uploadOverPicCount_, allPicCount_);
    // The cast keeps the fraction, so 2 of 5 gives 0.4; the check guards the division against a
    // count of 0.
    showNotice(text, 0, allPicCount_ > 0 ? double(uploadOverPicCount_) / allPicCount_ : 1.0);
}

void SendTopicManager::coverStep() {
    const QueuedTopic row = batch_->row;
    const int64_t batchid = row.batchId();
    const int64_t headMID = row.headImgMID();
    if (!batch_->coverFile) {
        // A cover kept from the server at enqueue (MID above 0, no file) is not sent again.
        if (headMID == -1) fnd::Log::info("未选择头图");
        else if (headMID == 0) fnd::Log::info("没找到对应文件 视为未选择头图");
        coverResult_ = -1;
        return blocksStep();
    }
    if (headMID > 0) {  // uploaded on an earlier pass; the file stays until the post is out
        coverResult_ = headMID;
        progressed();
        return blocksStep();
    }
    readFiles({SendQueueDatabase::upLoadPath() / std::to_string(batchid)},
              guarded([batchid](SendTopicManager& self, std::shared_ptr<const std::string> bytes) {
                  if (!bytes) {
                      fnd::Log::info("没找到对应文件 视为未选择头图");
                      self.coverResult_ = -1;
                      self.progressed();
                      return self.blocksStep();
                  }
                  // The inner callbacks hold self as a plain reference. That works because upload
                  // and storeMid run them from within guarded, which first makes sure that the
                  // sender still lives and the pass is current.
                  self.upload(bytes, "png", true, [&self, batchid](int64_t mid) {
                      // The id goes into the row before it is used: if the pass fails later, the
                      // next one finds it there and does not upload the cover a second time.
                      self.storeMid([store = self.env().sendQueue(), batchid, mid] {
                          auto* db = store->db();
                          return db && db->execute(kEditHead, {mid, batchid});
                      }, [&self, mid] {
                          self.coverResult_ = mid;
                          const QueuedTopic queued = self.batch_->row;
                          queued.setHeadImgMID(mid);
                          const std::string tags = queued.headTags();
                          // Sent without callbacks: the post neither waits for the tags nor fails
                          // with them.
                          if (!tags.empty()) self.env().network()->uploadeditPicTagForMID(mid, tags, nullptr, nullptr);
                          self.progressed();
                          self.blocksStep();
                      });
                  });
              }));
}

void SendTopicManager::nextBlock() {
    ++blockIndex_;
    blocksStep();
}

void SendTopicManager::blocksStep() {
    if (blockIndex_ >= batch_->blocks.size()) return publishStep();
    const int32_t type = batch_->blocks[blockIndex_].type();
    if (type == QueuedTopicBlock::kPicture) return pictureBlockStep();
    if (type == QueuedTopicBlock::kVideo) return videoBlockStep();
    // Texts have nothing to upload; topicBodyString takes them from the blocks when the post is
    // published.
    nextBlock();
}

// Makes the callback that takes the id of an uploaded file: it writes the id to the block's row
// with sql, then to the loaded block, counts the unit and calls then. It holds this unguarded, so
// it has to be given to upload, which guards it.
SendTopicManager::MidBlock SendTopicManager::midStorer(int64_t batchid, int64_t location, const char* sql,
                                                       std::function<void()> then) {
    return [this, batchid, location, sql, then = std::move(then)](int64_t mid) {
        storeMid([store = env().sendQueue(), batchid, location, sql, mid] {
            auto* db = store->db();
            return db && db->execute(sql, {mid, batchid, location});
        }, [this, mid, then] {
            // blockIndex_ still points at the block whose file was sent, as one block is worked at
            // a time. This must come before then(), which may move on to the next block.
            batch_->blocks[blockIndex_].setMid(mid);
            progressed();
            then();
        });
    };
}

void SendTopicManager::pictureBlockStep() {
    const QueuedTopicBlock block = batch_->blocks[blockIndex_];
    // Either the picture had its id when it was queued or an earlier pass uploaded it and stored
    // the id; both ways there is nothing to send.
    if (block.mid() > 0) {
        progressed();
        return nextBlock();
    }
    const int64_t batchid = block.batchId();
    const int64_t location = block.location();
    const std::string content = block.content();
    // The one place where the picture arrives, whichever of the sources below delivers it. The
    // wait stops here and starts anew in upload, so encoding does not count against it.
    auto send = guarded([batchid, location](SendTopicManager& self, ui::ImagePtr picture) {
        self.runner_.stopWait();
        // A picture that cannot be had does not stop the post: its mid stays 0, topicBodyString
        // leaves it out, and the final notice says that something was lost.
        if (!picture) {
            self.lost_ = true;
            self.progressed();
            return self.nextBlock();
        }
        // The full upright picture goes out as JPEG 0.8, encoded off the main thread.
        self.databaseMessageQueue().async(
            [picture] { return std::make_shared<const std::string>(picture->jpegData(0.8)); },
            self.guarded([batchid, location](SendTopicManager& me, std::shared_ptr<const std::string> bytes) {
                me.upload(bytes, "png", false, me.midStorer(batchid, location, kEditMid, [&me] { me.nextBlock(); }));
            }));
    });
    // Armed before the library is asked, as its answer comes by callback and might not come at
    // all; the pass then fails as an upload failure and is tried again.
    armWait(Failure::Upload);
    if (auto asset = PhotokitController::getAssetFromlocalIdentifier(content)) {
        PhotokitController::getPHAssetImage(asset, send);
    } else if (content.rfind("assets-library://", 0) == 0) {
        svc::AssetsLibrary::assetForURL(content, [send](std::optional<svc::AssetsLibrary::Asset> asset) mutable {
            send(asset ? asset->fullScreenImage() : nullptr);
        });
    } else {
        send(nullptr);
    }
}

void SendTopicManager::videoBlockStep() {
    const QueuedTopicBlock block = batch_->blocks[blockIndex_];
    // Only the video itself is done. Its cover has an id of its own and may still be missing, for
    // instance when an earlier pass failed between the two.
    if (block.mid() > 0) {
        progressed();
        return videoCoverStep();
    }
    const int64_t batchid = block.batchId();
    const int64_t location = block.location();
    const std::string content = block.content();
    readFiles(videoSources(content), guarded([content, batchid, location](SendTopicManager& self, std::shared_ptr<const std::string> bytes) {
        // Takes the bytes from the files or, further down, from the library, so both ways end
        // alike: found bytes are uploaded and lead on to the cover, none means the video is lost
        // and its cover is skipped with it.
        auto go = [batchid, location, &self](std::shared_ptr<const std::string> found) {
            if (!found) {
                QAVLogUtils::addLogContent("本地文件和相册均未取到视频数据...");
                self.lost_ = true;
                // Marks the loaded block, which keeps the video out of the body. No row is written
                // here, so if this pass fails the next one looks for the file again.
                self.batch_->blocks[self.blockIndex_].markLost();
                self.progressed();  // the video
                self.progressed();  // and its cover
                return self.nextBlock();
            }
            self.upload(found, "mov", false, self.midStorer(batchid, location, kEditMid, [&self] { self.videoCoverStep(); }));
        };
        // The library is asked only when no file was found and the content is a library address;
        // in the other cases the result of the file search stands.
        if (bytes || content.rfind("assets-library://", 0) != 0) return go(bytes);
        self.armWait(Failure::Upload);
        svc::AssetsLibrary::assetForURL(content, self.guarded([go](SendTopicManager& me,
                                                                   std::optional<svc::AssetsLibrary::Asset> asset) {
            me.runner_.stopWait();
            std::optional<std::string> raw = asset ? asset->rawBytes() : std::nullopt;
            go(raw ? std::make_shared<const std::string>(std::move(*raw)) : nullptr);
        }));
    }));
}

void SendTopicManager::videoCoverStep() {
    const QueuedTopicBlock block = batch_->blocks[blockIndex_];
    if (block.coverMid() > 0) {
        progressed();
        return nextBlock();
    }
    const std::string name = block.coverFileName();
    const int64_t batchid = block.batchId();
    const int64_t location = block.location();
    readFiles(videoCoverSources(name), guarded([batchid, location](SendTopicManager& self, std::shared_ptr<const std::string> bytes) {
        // The video is still published, only without its cover: with mid 9 its piece ends in
        // "9_ZARVT_0".
        if (!bytes) {  // the piece keeps cover MID 0
            self.lost_ = true;
            self.progressed();
            return self.nextBlock();
        }
        // Does the work of midStorer by hand, because that one sets the block's mid, while this id
        // belongs to the cover.
        self.upload(bytes, "png", false, [&self, batchid, location](int64_t mid) {
            self.storeMid([store = self.env().sendQueue(), batchid, location, mid] {
                auto* db = store->db();
                return db && db->execute(kEditCoverMid, {mid, batchid, location});
            }, [&self, mid] {
                self.batch_->blocks[self.blockIndex_].setCoverMid(mid);
                self.progressed();
                self.nextBlock();
            });
        });
    }));
}

void SendTopicManager::publishStep() {
    const int64_t batchid = batch_->row.batchId();
    // The mark is written before the call goes out. If the app stops between the call and its
    // answer, the next pass finds the mark and asks the server first instead of publishing twice.
    databaseMessageQueue().async(
        [store = env().sendQueue(), batchid] {
            // The count of changed rows is asked for in the same piece of work as the update, so
            // no other statement on this connection can come between them.
            auto* db = store->db();
            return db && db->execute(kSendTopicManagerMark, {kSendTopicManagerMarkedForPublish, batchid}) && db->changes() == 1;
        },
        guarded([](SendTopicManager& self, bool marked) {
            if (!marked) return self.endPass(kNextBatchSeconds);  // the batch went meanwhile (cache cleared)
            self.env().sendQueue()->step("marked");
            const QueuedTopic row = self.batch_->row;
            auto answered = self.guarded([](SendTopicManager& me, int64_t, const std::string&, const fnd::Value&) {
                me.runner_.stopWait();
                me.publishAnswered(true);
            });
            auto refused = self.guarded([](SendTopicManager& me, int64_t code, const std::string&, const fnd::Value&) {
                me.runner_.stopWait();
                // Three outcomes. A transport failure keeps the batch and its mark for another
                // pass; a first kMediaGone uploads the files again; any other refusal is final,
                // and the batch is cleaned up as failed.
                if (sendTopicManagerIsTransportFailure(code)) return me.failedPass(Failure::Publish);
                if (me.runner_.uploadAgain(me.batch_->row.batchId(), code)) return me.uploadAgain();
                me.publishAnswered(false);
            });
            self.armWait(Failure::Publish);
            auto api = self.env().network();
            if (row.isCampaignEntry()) {
                // A campaign entry is given the cover result as it is, -1 included, while a post
                // below gets 0 when there is no cover.
                api->actJoinActid(row.commId(), self.coverResult_, 0, 0, row.title(), answered, refused);
            } else {
                api->topicEditTid(row.tid(), row.type(), row.commId(), row.topicTags(), row.themeId(),
                                  self.coverResult_ == -1 ? 0 : self.coverResult_, row.title(),
                                  topicBodyString(self.batch_->blocks), answered, refused);
            }
        }));
}

// The server no longer holds files the batch's media ids name: the ids the sender uploaded are
// forgotten where their files can be read again, and the batch starts anew at once.
void SendTopicManager::uploadAgain() {
    const int64_t batchid = batch_->row.batchId();
    // On failure the mark stays at 1 and the pass counts as failed, so the next one begins with
    // the check on the server.
    databaseMessageQueue().async([this, self = shared_from_this(), batchid] { return forgetUploads(batchid); },
                                 guarded([](SendTopicManager& me, bool forgotten) {
                                     if (!forgotten) return me.failedPass(Failure::Publish);
                                     me.env().sendQueue()->step("uploads-forgotten");
                                     // Ends without counting a failure, so this round takes
                                     // nothing from the batch's allowed passes; 0 seconds lets the
                                     // new pass start at once.
                                     me.endPass(0);
                                 }));
}

bool SendTopicManager::forgetUploads(int64_t batchid) {
    auto* db = env().sendQueue()->db();
    if (!db) return false;
    std::error_code ec;
    // The id is dropped only while the file is there. Without it coverStep could not upload the
    // cover anew.
    const bool coverFile = fs::is_regular_file(SendQueueDatabase::upLoadPath() / std::to_string(batchid), ec);
    std::vector<std::pair<int64_t, const char*>> videos;  // a block's location and the column to clear
    for (const fnd::Value& row : db->query(kSendTopicManagerBlocksOf, {batchid})) {
        const QueuedTopicBlock block(row);
        if (block.type() != QueuedTopicBlock::kVideo) continue;
        // A video already on the server when the post was queued has no file here: it keeps its id.
        if (block.mid() > 0 && anyFile(videoSources(block.content()))) videos.push_back({block.location(), kEditMid});
        // Judged apart from the video: one of the two may still have its file while the other
        // keeps its id.
        if (block.coverMid() > 0 && anyFile(videoCoverSources(block.coverFileName())))
            videos.push_back({block.location(), kEditCoverMid});
    }
    // Mark and ids change together or not at all. With the mark back at 0 the next pass goes
    // straight to sending, and steps whose id is 0 upload again; were the ids cleared but the mark
    // left, it would look for the post on the server first.
    return db->transaction([&] {
        if (!db->execute(kSendTopicManagerMark, {int64_t{0}, batchid})) return false;
        if (coverFile && !db->execute(kForgetHead, {batchid})) return false;
        if (!db->execute(kForgetPictures, {batchid})) return false;
        for (const auto& [location, sql] : videos)
            if (!db->execute(sql, {int64_t{0}, batchid, location})) return false;
        return true;
    });
}

void SendTopicManager::publishAnswered(bool published) {
    env().sendQueue()->step("publish-answered");
    const int64_t batchid = batch_->row.batchId();
    // Marked as answered before the clean-up starts: if the app stops in between, the next pass
    // only cleans up and does not publish again. The clean-up follows even when this write fails.
    databaseMessageQueue().async(
        [store = env().sendQueue(), batchid] {
            auto* db = store->db();
            if (db) db->execute(kSendTopicManagerMark, {kAnswered, batchid});
        },
        guarded([published](SendTopicManager& self) { self.finishBatch(published, false); }));
}

// Removes the batch with its files, then tells the user and lets the next batch start. Used for
// published and for refused posts alike: a refused one is not kept for another try.
void SendTopicManager::finishBatch(bool published, bool quiet) {
    const QueuedTopic row = batch_->row;
    const int64_t batchid = row.batchId();
    const bool lost = lost_;
    databaseMessageQueue().async(
        [this, self = shared_from_this(), batchid] { removeBatch(batchid, true); },
        guarded([published, quiet, lost, row, batchid](SendTopicManager& self) {
            self.env().sendQueue()->step("deleted");
            // After the deletion the id is no longer in the table, so its failure count and its
            // note of a second upload are dropped with it.
            self.runner_.forget(batchid);
            if (!quiet) {
                std::string text = kSendTopicManagerFailedText;
                // The text about lost pictures or videos goes before the campaign's own text; the
                // plain success text is left for posts that went out whole.
                if (published) text = lost ? "帖子已发送,部分图片或视频已丢失"
                                           : row.isCampaignEntry() ? "晒Zarv活动发送成功" : "帖子发送成功";
                showNotice(text, ui::StatusBarNotice::kDefaultDuration);
            }
            // Posted for refused batches too, and by failedPass after a failure, so a listener
            // cannot take it as proof that something was published.
            self.env().notifications().post(kSendTopicSuccessNotification);
            self.endPass(kNextBatchSeconds);
        }));
}

// The rows stay, so the next pass goes on with the ids stored so far. Until the last allowed
// failure the batch also stays first in line, since loadBatch takes the lowest id, and those
// behind it wait: 5 s after the first failure, 10 s after the second.
void SendTopicManager::failedPass(Failure failure) {
    const auto counted = runner_.failed(batch_->row.batchId(), kNextBatchSeconds);
    if (counted.leftUntilLaunch) {
        showNotice(kSendTopicManagerFailedText, ui::StatusBarNotice::kDefaultDuration);
    } else if (failure == Failure::Upload) {
        showNotice(kUploadFailedText, ui::StatusBarNotice::kDefaultDuration);
    } else {
        // A failed publish call is shown as neither sent nor failed; the progress notice is just
        // taken down, and a later pass settles it.
        ui::StatusBarNotice::dismissCurrent();
    }
    env().notifications().post(kSendTopicSuccessNotification);
    endPass(counted.restartSeconds);
}

// The one way out of a pass that had a batch. The next start goes through loadWaitUpLoadFileModel,
// so the runner can still hold it back if another pass has begun by then, and the weak binding
// lets the sender go away while the timer runs.
void SendTopicManager::endPass(double restartSeconds) {
    batch_.reset();
    runner_.end(restartSeconds, fnd::bindWeak(this, &SendTopicManager::loadWaitUpLoadFileModel));
}

// The kind of failure only chooses the notice shown when time runs out; running out counts as a
// failed pass like any other.
void SendTopicManager::armWait(Failure failure) {
    runner_.armWait(guarded([failure](SendTopicManager& self) { self.failedPass(failure); }));
}

// Sends one file and calls done with its id, which is then above 0. An error, an id of 0 or less,
// or silence for the whole wait fails the pass instead, and done is not called. Only the cover is
// sent with firstPic set.
void SendTopicManager::upload(std::shared_ptr<const std::string> bytes, const std::string& fileType, bool firstPic,
                              MidBlock done) {
    auto record = std::make_shared<QAVUpLoadFileModel>();
    record->setContentData(std::move(bytes));
    record->setFileType(fileType);
    armWait(Failure::Upload);
    auto op = QAVFileUpLoadOperation::initFileUpLoadFor(
        environment(), record,
        guarded([](SendTopicManager& self, const QAVFileUpLoadOperation::Record&) {
            self.env().sendQueue()->step("all-in-one");
        }),
        guarded([done = std::move(done)](SendTopicManager& self, const QAVFileUpLoadOperation::Record& r) {
            self.runner_.stopWait();
            fnd::Log::info("mid = " + std::to_string(r->mid()));
            // The steps read a mid of 0 or less as not uploaded, so storing one would look like
            // success now and send the file again on the next pass.
            if (r->mid() <= 0) return self.failedPass(Failure::Upload);
            done(r->mid());
        }),
        guarded([](SendTopicManager& self, const QAVFileUpLoadOperation::Record&, const fnd::Value&) {
            self.failedPass(Failure::Upload);
        }),
        // Every report of progress starts the wait afresh: a long transfer that moves is no time-out.
        guarded([](SendTopicManager& self, const QAVFileUpLoadOperation::Record&, int32_t) { self.armWait(Failure::Upload); }));
    op->setIsTopicFirstPIC(firstPic);
    fnd::OperationQueue::mainQueue()->addOperation(op);
}

// Runs write on the database queue, and then back in the pass once it has succeeded. Callers do
// their in-memory changes in then, so the loaded batch does not get ahead of the table.
void SendTopicManager::storeMid(std::function<bool()> write, std::function<void()> then) {
    databaseMessageQueue().async(std::move(write), guarded([then = std::move(then)](SendTopicManager& self, bool ok) {
        // The file is on the server but its id is not in the row, so the next pass has to upload
        // it again.
        if (!ok) return self.failedPass(Failure::Upload);
        self.env().sendQueue()->step("mid-written");
        then();
    }));
}

// Reads off the main loop and hands over the bytes of the first candidate that can be read, or
// null when none can, also for an empty list. then is passed on as it is, so callers must wrap it
// in guarded themselves.
void SendTopicManager::readFiles(std::vector<fs::path> candidates,
                                 std::function<void(std::shared_ptr<const std::string>)> then) {
    databaseMessageQueue().async(
        [candidates = std::move(candidates)]() -> std::shared_ptr<const std::string> {
            for (const auto& path : candidates)
                if (auto bytes = fnd::Files::readFile(path)) return std::make_shared<const std::string>(std::move(*bytes));
            return nullptr;
        },
        std::move(then));
}

}  // namespace zarv
