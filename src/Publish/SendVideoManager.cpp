/*
 * Keeps a user's video posts in a database queue and sends them one batch per pass. startPass
 * reads the oldest waiting row into batch_, which the later steps share: videoStep, coverStep,
 * publishStep, publish, finishBatch. Each media id is written to the row before the next step
 * begins, so a pass that breaks off is taken up where the row says it stopped. Statements run on
 * the database queue and their results come back through guarded callbacks. A pass that has a
 * batch ends in endPass, which clears batch_ and asks the runner for the next one.
 */
#include "Publish/SendVideoManager.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "Core/AppEnvironment.h"
#include "Core/NetworkResultBlock.h"
#include "Core/HUDMark.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/QAVUpLoadFileModel.h"
#include "Core/Post.h"
#include "Core/QueuedVideo.h"
#include "Category/QAVLogUtils.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Publish/SendQueueDatabase.h"
#include "Publish/SendTopicManager.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/Timer.h"
#include "services/AssetsLibrary.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/StatusBarNotice.h"
#include "ui/Window.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

// The fourteen values are bound by position, so the list in addSendVideoPath has to follow the
// order of the table's columns.
constexpr const char* kInsert = "INSERT INTO WaitSendVideoTable VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// Ascending batch ids put the oldest post first; startPass takes the first row that is not to be
// skipped.
constexpr const char* kSendVideoManagerBatchesOfUser = "SELECT * FROM WaitSendVideoTable WHERE uid = ? ORDER BY batchid ASC";
// The three values belong together: videoStep resumes an upload with all of them as soon as
// temVideoId is above 0.
constexpr const char* kEditResume =
    "UPDATE WaitSendVideoTable SET temVideoId = ?, temuploadip = ?, temupid = ? WHERE batchid = ?";
// A videoId other than 0 is what makes later passes skip the video's upload; coverMid does the
// same for the cover.
constexpr const char* kEditVideo = "UPDATE WaitSendVideoTable SET videoId = ? WHERE batchid = ?";
constexpr const char* kEditCover = "UPDATE WaitSendVideoTable SET coverMid = ? WHERE batchid = ?";
constexpr const char* kDelete = "DELETE FROM WaitSendVideoTable WHERE batchid = ?";
constexpr const char* kSendVideoManagerDeleteAll = "DELETE FROM WaitSendVideoTable";
constexpr const char* kSendVideoManagerMark = "UPDATE WaitSendVideoTable SET reserveInt = ? WHERE batchid = ?";
// The media ids the pass got by uploading, with the resume state of the video's upload.
constexpr const char* kForgetVideo =
    "UPDATE WaitSendVideoTable SET videoId = 0, temVideoId = 0, temuploadip = '', temupid = 0 WHERE batchid = ?";
// A cover's upload keeps no resume state, so its id is all there is to clear.
constexpr const char* kForgetCover = "UPDATE WaitSendVideoTable SET coverMid = 0 WHERE batchid = ?";

// reserveInt of a batch: 0 queued (or to be sent anew), 1 publish sent (the server is asked first
// after a restart or a publish that got no answer).
constexpr int64_t kSendVideoManagerMarkedForPublish = 1;

// Both ends are included: -999, -998 and -997 count as no answer, while -1000 and -996 are taken
// as real replies. publish treats the two groups very differently, since after no answer the post
// may exist.
bool sendVideoManagerIsTransportFailure(int64_t code) { return code >= -999 && code <= -997; }

// Gives false both when there is no open database and when the statement fails. It does no
// queueing itself, so callers have to be on the database queue already.
bool execute(SendQueueDatabase& store, const char* sql, const std::vector<fnd::Value>& values) {
    auto* db = store.db();
    return db && db->execute(sql, values);
}

// Resolves the row's stored name inside the video folder. No value means no local file to read or
// delete; callers then try the library or pass an empty path on.
std::optional<fs::path> videoFile(const QueuedVideo& row) {
    return fnd::Files::safeJoinName(SendQueueDatabase::videoTempPath(), row.videoPath());
}

// Removes a batch's video file (when it has one), its upload folder and its row; on the database
// queue.
bool forgetBatch(SendQueueDatabase& store, int64_t batchid, const fs::path& file) {
    // With an error code the removals do not throw, so a file that is already gone does not keep
    // the row from being deleted. The result speaks of the row alone.
    std::error_code ec;
    if (!file.empty()) fs::remove(file, ec);
    // The entry is named by the batch id alone: batch 1234 has upLoadPath()/1234, the same path
    // startPass reads the cover from.
    fs::remove(SendQueueDatabase::upLoadPath() / std::to_string(batchid), ec);
    return execute(store, kDelete, {batchid});
}

}  // namespace

std::shared_ptr<SendVideoManager> AppEnvironment::videoSender() { return storeMember<SendVideoManager>(); }

SendVideoManager::SendVideoManager(std::weak_ptr<AppEnvironment> owner) : Environmental(std::move(owner)) {}

std::filesystem::path SendVideoManager::dbFilePath() { return SendQueueDatabase::dbFilePath(); }

std::filesystem::path SendVideoManager::filePaths() { return SendQueueDatabase::filePaths(); }

// Database work of this class goes through this one queue, so statements run in the order they
// were queued. The edit and delete methods below use sync and hold up their caller until the
// statement has run.
fnd::SerialQueue& SendVideoManager::databaseMessageQueue() { return env().sendQueue()->queue(); }

// Queues a post and starts sending. The cover's bytes go to storeBatch, while the video is stored
// just as a path that is read when its turn comes, so the file has to stay in place until then.
// Returns whether the batch was stored.
bool SendVideoManager::addSendVideoPath(const std::string& videoPath, const std::string& content, int64_t commId,
                                        const ui::ImagePtr& coverTime, int64_t isActId, const std::string& articleStr) {
    const int64_t now = timeStamp();
    const int64_t uid = env().selfUid();
    std::string cover;
    // Without a picture the cover string stays empty and is still handed to storeBatch.
    if (coverTime && !coverTime->empty()) cover = coverTime->jpegData(0.9);
    auto store = env().sendQueue();
    const bool ok = store->storeBatch(
        now, cover,
        [&](fnd::SqliteDatabase& db, int64_t id) {
            // The row takes the id handed to this callback, not `now`, because cover file and row
            // are tied together by that id.
            return db.execute(kInsert, {id, fnd::Value::null(), "", fnd::Value::null(), fnd::Value::null(), videoPath,
                                        content, commId, int64_t{0}, uid, "其他信息", 0, isActId, articleStr});
        },
        [store](int64_t) {
            QAVLogUtils::addLogContent("数据库数据写入完毕");
            store->step("enqueued");
        });
    // A pass is asked for only once the row is stored, as startPass finds its work in the table
    // and nowhere else.
    if (ok) loadWaitUpLoadFileModel();
    return ok;
}

bool SendVideoManager::editVideoMainMessageTable(int64_t batchid, int64_t videoTemporaryId,
                                                 const std::string& uploadip, int64_t upid) {
    bool ok = false;
    databaseMessageQueue().sync([&] { ok = execute(*env().sendQueue(), kEditResume, {videoTemporaryId, uploadip, upid, batchid}); });
    return ok;
}

bool SendVideoManager::editVideoMainMessageTableVideoID(int64_t batchid, int64_t videoID) {
    bool ok = false;
    databaseMessageQueue().sync([&] { ok = execute(*env().sendQueue(), kEditVideo, {videoID, batchid}); });
    return ok;
}

// An empty filePath leaves the video file alone and removes just the cover file and the row.
bool SendVideoManager::deleteTopicBatchid(int64_t batchid, const fs::path& filePath) {
    bool ok = false;
    databaseMessageQueue().sync([&] { ok = forgetBatch(*env().sendQueue(), batchid, filePath); });
    return ok;
}

// Clears the rows of every user, since the statement names no uid. A pass under way is not stopped
// here; if its row is gone by the time publishStep marks it, the pass ends without publishing.
bool SendVideoManager::deleteTopicAllMessage() {
    bool ok = false;
    databaseMessageQueue().sync([&] {
        std::error_code ec;
        fs::remove_all(SendQueueDatabase::videoTempPath(), ec);
        ok = execute(*env().sendQueue(), kSendVideoManagerDeleteAll, {});
    });
    return ok;
}

template <class F>
auto SendVideoManager::guarded(F f) {
    // Callbacks get the manager as their first argument, so they need not capture `this` in work
    // that may finish much later.
    return runner_.guarded(this, std::move(f));
}

// May be called at any time, also during a pass: the runner decides when startPass runs. The
// binding is weak, so a pending start does not keep the manager alive.
void SendVideoManager::loadWaitUpLoadFileModel() {
    runner_.requestStart(fnd::bindWeak(this, &SendVideoManager::startPass));
}

// Reached when a pass found nothing to send. If the runner reports a further request, the table is
// read once more instead of stopping.
void SendVideoManager::goIdle() {
    if (runner_.idleUnlessAsked()) startPass();
}

void SendVideoManager::startPass() {
    auto skipped = runner_.begin();  // the pass reads what was queued before this point
    batch_.reset();
    // The user is fixed when the pass starts, so batches queued by another account stay in the
    // table until that account is signed in.
    const int64_t uid = env().selfUid();
    databaseMessageQueue().async(
        [store = env().sendQueue(), uid, skipped]() -> std::optional<Batch> {
            auto* db = store->db();
            // A missing table is the same as an empty queue: the pass goes idle and reports no
            // failure.
            if (!db || !db->tableExists(SendQueueDatabase::kWaitSendVideoTable)) return std::nullopt;
            for (const auto& row : db->query(kSendVideoManagerBatchesOfUser, {uid})) {
                const QueuedVideo queued(row);
                const int64_t id = queued.batchId();
                // With rows 100 and 101 and 100 in the skipped set, the pass takes 101, so one
                // batch that keeps failing does not block those behind it.
                if (skipped.count(id)) continue;
                Batch batch;
                batch.row = QueuedVideo(row.mutableCopy());
                QAVLogUtils::addLogContentAndDictionary("数据库数据读取完毕:", batch.row.value());
                // The bytes are loaded only while the video has no server id. An unreadable file
                // leaves batch.video null, which gotBatch takes as a sign to try the library.
                if (queued.videoId() == 0)
                    if (auto path = videoFile(queued))
                        if (auto bytes = fnd::Files::readFile(*path))
                            batch.video = std::make_shared<const std::string>(std::move(*bytes));
                // A null cover here is final: coverStep drops a batch that has neither a cover id
                // nor cover bytes.
                if (queued.coverMid() == 0)
                    if (auto bytes = fnd::Files::readFile(SendQueueDatabase::upLoadPath() / std::to_string(id)))
                        batch.cover = std::make_shared<const std::string>(std::move(*bytes));
                return batch;
            }
            return std::nullopt;
        },
        guarded([](SendVideoManager& self, std::optional<Batch> batch) { self.gotBatch(std::move(batch)); }));
}

void SendVideoManager::gotBatch(std::optional<Batch> batch) {
    if (!batch) return goIdle();
    batch_ = std::move(batch);
    ui::StatusBarNotice::show("视频发送中", ui::StatusBarNotice::Style::Success, 0);
    const QueuedVideo queued = batch_->row;
    // This check has to come before any upload. A marked batch already has both media ids, because
    // publishStep runs after both uploads, so reconcile can go straight on to publish.
    if (queued.mark() == kSendVideoManagerMarkedForPublish) return reconcile();
    if (queued.videoId() != 0 || batch_->video) return videoStep();
    // Not in VideoTempFile: the path may name a library asset.
    const std::string path = queued.videoPath();
    // rfind with position 0 is a starts-with test. A plain name such as clip.mov whose file could
    // not be read fails it, and the batch is deleted instead of being tried again.
    if (path.rfind("assets-library://", 0) != 0) return dropBatch("本地文件和相册均未取到视频数据...");
    // The wait is armed before the request goes out and stopped in its callback. If the library
    // never answers, armWait's handler fails the pass, so it cannot hang.
    armWait();
    svc::AssetsLibrary::assetForURL(path, guarded([](SendVideoManager& self, std::optional<svc::AssetsLibrary::Asset> asset) {
        self.runner_.stopWait();
        auto raw = asset ? asset->rawBytes() : std::nullopt;
        if (!raw) return self.dropBatch("本地文件和相册均未取到视频数据...");
        self.batch_->video = std::make_shared<const std::string>(std::move(*raw));
        self.videoStep();
    }));
}

void SendVideoManager::videoStep() {
    const QueuedVideo row = batch_->row;
    const int64_t batchid = row.batchId();
    if (row.videoId() != 0) {
        // The bar is divided into 110 parts, of which the video takes 100. A video already
        // uploaded therefore starts at 100/110, about 0.91, and the rest is left for the cover and
        // the publish call.
        ui::StatusBarNotice::show("视频发送中", ui::StatusBarNotice::Style::Success, 0)->setProgress(100.0 / 110.0);
        return coverStep();
    }
    auto record = std::make_shared<QAVUpLoadFileModel>();
    record->setContentData(batch_->video);
    record->setFileType(std::string("mov"));
    if (row.temVideoId() > 0) {  // resume where the service stopped
        record->setMid(row.temVideoId());
        record->setUploadip(row.temUploadIp());
        record->setUpid(row.temUpid());
    }
    // The progress callback below arms the wait again, so it limits the time without progress and
    // not the length of the whole upload.
    armWait();
    auto op = QAVFileUpLoadOperation::initFileUpLoadFor(
        environment(), record,
        guarded([batchid](SendVideoManager& self, const QAVFileUpLoadOperation::Record& r) {
            self.env().sendQueue()->step("all-in-one");
            const int64_t mid = r->mid(), upid = r->upid();
            const std::string host = r->uploadip().value_or("");
            self.batch_->row.setTemVideoId(mid);
            // The resume state is stored while the upload is still running, which lets a pass
            // after a restart continue it. Nothing waits for this write.
            self.databaseMessageQueue().async([store = self.env().sendQueue(), batchid, mid, host, upid] {
                execute(*store, kEditResume, {mid, host, upid, batchid});
                store->step("resume-written");
            });
        }),
        guarded([batchid](SendVideoManager& self, const QAVFileUpLoadOperation::Record& r) {
            self.videoUploaded(batchid, r->mid());
        }),
        guarded([](SendVideoManager& self, const QAVFileUpLoadOperation::Record&, const fnd::Value& error) {
            // The resume columns are left as they are, so the next pass can go on from the part
            // already sent.
            QAVLogUtils::addLogContent("视频文件上传失败 ***** ... error:", error.toJSON(false));
            self.failedPass();
        }),
        guarded([](SendVideoManager& self, const QAVFileUpLoadOperation::Record&, int32_t percent) {
            self.armWait();
            // At 55 percent this gives 55/110, or 0.5.
            ui::StatusBarNotice::show("视频发送中", ui::StatusBarNotice::Style::Success, 0)->setProgress(percent / 110.0);
        }));
    fnd::OperationQueue::mainQueue()->addOperation(op);
}

// The video is on the server: its id goes into the batch's row before the cover's turn.
void SendVideoManager::videoUploaded(int64_t batchid, int64_t mid) {
    runner_.stopWait();
    QAVLogUtils::addLogContent("视频文件上传成功...批次id:", batchid, ",videoid:", mid);
    // In the row 0 means not uploaded, so an id of 0 or below counts as a failed upload and is
    // never stored.
    if (mid <= 0) return failedPass();
    // The database is written first, and batch_ changes only if that worked. Going on without the
    // stored id would mean uploading the whole video again after a restart.
    databaseMessageQueue().async([store = env().sendQueue(), batchid, mid] { return execute(*store, kEditVideo, {mid, batchid}); },
                                 guarded([mid](SendVideoManager& me, bool ok) {
                                     if (!ok) return me.failedPass();
                                     me.env().sendQueue()->step("mid-written");
                                     me.batch_->row.setVideoId(mid);
                                     me.coverStep();
                                 }));
}

void SendVideoManager::coverStep() {
    const QueuedVideo row = batch_->row;
    const int64_t batchid = row.batchId();
    // A cover id from an earlier pass leads straight to publishing, with no bytes needed.
    if (row.coverMid() != 0) return publishStep();
    if (!batch_->cover) {
        QAVLogUtils::addLogContent("有文件上传失败 ***** videoid:", row.videoId(), ",coverid:", 0);
        // The reason was logged just above, so the empty text keeps dropBatch from logging a
        // second line.
        return dropBatch("");
    }
    auto record = std::make_shared<QAVUpLoadFileModel>();
    record->setContentData(batch_->cover);
    record->setFileType(std::string("png"));
    armWait();
    // Unlike the video, the cover stores no resume values and passes no progress callback. An
    // interrupted cover is sent again from its start, and the wait armed above covers its whole
    // upload.
    auto op = QAVFileUpLoadOperation::initFileUpLoadFor(
        environment(), record, guarded([](SendVideoManager& self, const QAVFileUpLoadOperation::Record&) { self.env().sendQueue()->step("all-in-one"); }),
        guarded([batchid](SendVideoManager& self, const QAVFileUpLoadOperation::Record& r) {
            self.runner_.stopWait();
            const int64_t mid = r->mid();
            QAVLogUtils::addLogContent("封面上传成功...批次id:", batchid, ",coverid:", mid);
            if (mid <= 0) return self.failedPass();
            // Same order as for the video: the id goes into the row first, then into batch_, then
            // the next step runs.
            self.databaseMessageQueue().async([store = self.env().sendQueue(), batchid, mid] { return execute(*store, kEditCover, {mid, batchid}); },
                                              self.guarded([mid](SendVideoManager& me, bool ok) {
                                                  if (!ok) return me.failedPass();
                                                  me.env().sendQueue()->step("mid-written");
                                                  me.batch_->row.setCoverMid(mid);
                                                  me.publishStep();
                                              }));
        }),
        guarded([](SendVideoManager& self, const QAVFileUpLoadOperation::Record&, const fnd::Value&) { self.failedPass(); }),
        {});
    op->setIsTopicFirstPIC(true);
    fnd::OperationQueue::mainQueue()->addOperation(op);
}

// The batch is marked before its publish call goes out: a marked batch is looked for on the
// server before it is published again, so a post whose answer never came is made once.
void SendVideoManager::publishStep() {
    const int64_t batchid = batch_->row.batchId();
    databaseMessageQueue().async(
        [store = env().sendQueue(), batchid] {
            auto* db = store->db();
            // An UPDATE that matches no row still succeeds in SQLite, so changes() is what tells
            // whether the batch was still there to mark.
            return db && db->execute(kSendVideoManagerMark, {kSendVideoManagerMarkedForPublish, batchid}) && db->changes() == 1;
        },
        guarded([](SendVideoManager& self, bool marked) {
            if (!marked) return self.endPass(1);  // the batch went meanwhile
            self.env().sendQueue()->step("marked");
            self.batch_->row.setMark(kSendVideoManagerMarkedForPublish);
            self.publish();
        }));
}

// A marked batch: its publish call went out and no answer was seen (the app stopped, or the wait
// ran out). The server's list of the user's posts, or the campaign's own entry, tells whether the
// post exists; only when it does not is it published again.
void SendVideoManager::reconcile() {
    const QueuedVideo row = batch_->row;
    // Shared by both lookups. A failed lookup leaves open whether the post exists, so the pass
    // fails with the mark kept and nothing is published.
    auto failed = guarded([](SendVideoManager& self, int64_t, const std::string&, const fnd::Value&) { self.failedPass(); });
    auto found = [](SendVideoManager& self, bool exists) {
        self.runner_.stopWait();
        // No log line is passed, because the publish call was made in an earlier pass. The batch
        // is deleted just as after a fresh success.
        if (exists) return self.finishBatch(true, nullptr);
        self.publish();
    };
    armWait();
    const int64_t actid = row.campaignId();
    if (actid >= 1) {
        env().network()->actHomeActid(
            actid, 0, 10,
            guarded([found](SendVideoManager& self, int64_t code, const std::string&, const fnd::Value& data) {
                if (code == ApiResultCode::FromCache) return;  // the cached page; the server's answer follows
                const auto me = safeObjectForKey(data, "me");
                // `me` counts as an entry when it is a dictionary or a number other than 0. A
                // missing value or the number 0 means the user has not joined, and the batch is
                // published.
                found(self, me.isDictionary() || (me.isNumber() && me.intValue() != 0));
            }),
            failed);
        return;
    }
    env().network()->zarvWoDeFatieStart(
        0, 10,
        guarded([found, row](SendVideoManager& self, int64_t code, const std::string&, const fnd::Value& data) {
            // A cached list may be older than the publish call and lack the post, which would lead
            // to publishing it twice.
            if (code == ApiResultCode::FromCache) return;
            // The video post has the batch's cover as its picture and the batch's text.
            const int64_t cover = row.coverMid();
            const std::string text = row.content();
            for (const Post post : RecordList<Post>(safeObjectForKey(data, "myTopic"))) {
                const RecordList<Picture> pics = post.picList();
                // The cover id is the strong test, as the upload gave it to this batch. With cover
                // 55, a post whose first picture is 56 is passed over even if the text is equal.
                if (pics.empty() || pics.at(0).mid() != cover) continue;
                // The text may stand in either field, so a post is passed over only when neither
                // its content nor its title equals it.
                if (post.content() != text && post.title() != text) continue;
                return found(self, true);
            }
            found(self, false);
        }),
        failed);
}

void SendVideoManager::publish() {
    // Needs both media ids in the row and the mark in the database. Both ways here see to that:
    // publishStep sets the mark, and reconcile handles batches that already carry it.
    const QueuedVideo row = batch_->row;
    const bool campaign = row.isCampaignEntry();
    auto success = guarded([campaign](SendVideoManager& self, int64_t, const std::string&, const fnd::Value&) {
        self.runner_.stopWait();
        self.finishBatch(true, campaign ? "晒Zarv贴发布成功 @@@@@ " : "视频贴发布成功 @@@@@ ");
    });
    auto failed = guarded([campaign](SendVideoManager& self, int64_t code, const std::string&, const fnd::Value&) {
        self.runner_.stopWait();
        // Without an answer the post may have been made: the next pass asks the server first.
        if (sendVideoManagerIsTransportFailure(code)) return self.failedPass();
        // The order of these cases matters. A lost answer keeps the mark for a later lookup, a
        // refusal the runner accepts for a new upload clears the ids, and any other refusal is
        // final and deletes the batch.
        if (self.runner_.uploadAgain(self.batch_->row.batchId(), code)) return self.uploadAgain();
        self.finishBatch(false, campaign ? "晒Zarv贴发布失败 ***** " : "视频贴发布失败 ***** ");
    });
    armWait();
    auto api = env().network();
    const int64_t commId = row.commId();
    // The two calls take the media ids in opposite order: video then cover for a plain post, cover
    // then video for a campaign entry. articleStr goes only with the plain post.
    if (!campaign)
        api->sendVideoId(row.videoId(), row.coverMid(), commId, row.content(), row.articleStr(), success, failed);
    else
        api->actJoinActid(row.campaignId(), row.coverMid(), row.videoId(), commId, row.content(), success, failed);
}

// The server no longer holds the files of the batch's media ids: those it can read again (the video
// from its file or the library, the cover from its file) are forgotten, and the batch starts anew.
void SendVideoManager::uploadAgain() {
    const QueuedVideo row = batch_->row;
    const int64_t batchid = row.batchId();
    const auto file = videoFile(row);
    const bool libraryVideo = row.videoPath().rfind("assets-library://", 0) == 0;
    databaseMessageQueue().async(
        [store = env().sendQueue(), batchid, file, libraryVideo] {
            auto* db = store->db();
            if (!db) return false;
            std::error_code ec;
            // A library video is taken as readable without a look. For a local one the file has to
            // exist, since forgetting the id of a video that cannot be read again would leave the
            // batch with nothing to send.
            const bool video = libraryVideo || (file && fs::is_regular_file(*file, ec));
            const bool cover = fs::is_regular_file(SendQueueDatabase::upLoadPath() / std::to_string(batchid), ec);
            // Mark and ids change in one transaction. Were the ids cleared while the mark stayed,
            // the next pass would go through reconcile and publish with ids of 0. If just the
            // video can be read again, videoId becomes 0 and coverMid stays, so the next pass
            // uploads only the video.
            return db->transaction([&] {
                return db->execute(kSendVideoManagerMark, {int64_t{0}, batchid}) && (!video || db->execute(kForgetVideo, {batchid})) &&
                       (!cover || db->execute(kForgetCover, {batchid}));
            });
        },
        guarded([](SendVideoManager& me, bool forgotten) {
            if (!forgotten) return me.failedPass();
            me.env().sendQueue()->step("uploads-forgotten");
            // A delay of 0 lets the batch be read again at once with its cleared columns.
            me.endPass(0);
        }));
}

// The server answered the publish call (or holds the post already): the batch goes with its files.
void SendVideoManager::finishBatch(bool published, const char* logLine) {
    // Runs for a refusal as well as for a success: `published` changes only the text shown, and
    // the batch is deleted either way.
    env().sendQueue()->step("publish-answered");
    if (logLine) QAVLogUtils::addLogContent(logLine);
    const QueuedVideo row = batch_->row;
    const bool campaign = row.isCampaignEntry();
    const int64_t batchid = row.batchId();
    // No local path turns into an empty one, which forgetBatch skips; a library asset itself is
    // not deleted.
    const auto file = videoFile(row).value_or(fs::path());
    const std::string text = published ? (campaign ? "晒Zarv活动参加成功,视频转码中请稍候." : "发贴成功,视频转码中请稍候.")
                                        : (campaign ? "视频发送失败,请在相册选取后重新发送" : "发帖失败,请在相册选取后重新发送");
    // The pass ends in the callback, after the row is gone. Ending it earlier could let the next
    // pass read the same batch and send it again.
    databaseMessageQueue().async(
        [store = env().sendQueue(), batchid, file] { forgetBatch(*store, batchid, file); },
        guarded([text, batchid](SendVideoManager& me) {
            me.env().sendQueue()->step("deleted");
            // The runner's notes on this batch, such as its failures, have no further use once the
            // row is deleted.
            me.runner_.forget(batchid);
            me.uploadTopicSendOver(text);
            me.endPass(1);
        }));
}

// A batch that can never be sent (no video anywhere, no cover) goes with its files.
void SendVideoManager::dropBatch(const std::string& why) {
    if (!why.empty()) QAVLogUtils::addLogContent(why);
    const int64_t batchid = batch_->row.batchId();
    // Taken from batch_ now, because endPass clears it.
    const auto file = videoFile(batch_->row).value_or(fs::path());
    databaseMessageQueue().async(
        [store = env().sendQueue(), batchid, file] { forgetBatch(*store, batchid, file); },
        guarded([](SendVideoManager& self) {
            self.uploadTopicSendOver(kFailedText);
            self.endPass(2);
        }));
}

void SendVideoManager::failedPass() {
    // Row and files stay in place, so the batch can be tried again. The user is told only when the
    // runner gives up on it for now; otherwise the notice just goes away and the pass restarts
    // after the delay the runner chose.
    const auto counted = runner_.failed(batch_->row.batchId(), 1);
    if (counted.leftUntilLaunch)
        uploadTopicSendOver(kFailedText);
    else
        ui::StatusBarNotice::dismissCurrent();
    endPass(counted.restartSeconds);
}

void SendVideoManager::endPass(double restartSeconds) {
    // The next pass must not see this one's row or bytes. Nothing may use batch_ after this, which
    // is why callers copy what they need beforehand.
    batch_.reset();
    runner_.end(restartSeconds, fnd::bindWeak(this, &SendVideoManager::loadWaitUpLoadFileModel));
}

void SendVideoManager::uploadTopicSendOver(const std::string& text) {
    // Posted for failures too, so an observer cannot take it as proof that a post was published.
    env().notifications().post(kSendVideoSuccessNotification);
    ui::StatusBarNotice::show(text, ui::StatusBarNotice::Style::Success, 2);
    // Only the exact kFailedText also brings up the error HUD; other texts, including those of a
    // refused publish, are judged by this comparison alone.
    if (text != kFailedText) return;
    auto window = ui::Application::shared().keyWindow();
    // With no key window the status bar notice above is all the user gets.
    if (!window) return;
    auto hud = ui::ProgressHUD::showHUDAddedTo(window, true);
    hud->setStyle(ui::ProgressHUD::Style::Light);
    hud->setMode(ui::ProgressHUD::Mode::CustomView);
    hud->setCustomView(makeHUDMark("HUDError"));
    hud->setLabelText(text);
    hud->hideAfterDelay(true, 1.5);
}

// Called before a request whose answer might never come. Running out counts as an ordinary
// failure; during publish the mark is already stored, so the next pass looks for the post before
// sending it again.
void SendVideoManager::armWait() {
    runner_.armWait(guarded([](SendVideoManager& self) { self.failedPass(); }));
}

}  // namespace zarv
