#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/PublishNotifications.h"
#include "Publish/SendQueueRunner.h"
#include "Core/ComposerBlock.h"
#include "Core/QueuedTopic.h"
#include "Core/QueuedTopicBlock.h"
#include "foundation/SerialQueue.h"
#include "foundation/Value.h"
#include "ui/Image.h"

namespace zarv {

// The post send queue. The composers hand it a finished post (or a campaign photo entry); it keeps
// the post as one batch in the send-queue database with its cover in Documents/UpLoadFile, and a
// sender works the batches of the signed-in user, oldest first: it uploads the cover, then every
// picture and video of the body through the resumable upload, writes each media id into the batch
// as it comes, builds the body text and publishes. The status-bar notice counts the uploads.
//
// The sender is a chain of steps on the main loop (uploads, photo-library reads and server calls),
// with every statement and file read on the database's serial queue; each wait is bounded, and one
// that runs out counts as a transport failure. A failed upload or a publish that gets no answer
// keeps the batch with every media id it has, and the batch is tried again after 5 s, 10 s, 20 s …
// up to 5 minutes; after 8 failed passes it is left until the next launch. Before publishing the
// batch is marked, so that after a kill a marked batch is first checked against the server and
// published at most once. Its working files go only once the publish call has an answer; a publish
// refused because the server no longer holds the files of its media ids sends them again from
// those files (SendQueueRunner::uploadAgain). A member of the environment
// (AppEnvironment::topicSender()).
class SendTopicManager : public Environmental, public std::enable_shared_from_this<SendTopicManager> {
public:
    // The columns of a body row that the sender writes media ids into.
    enum class BlockColumn { mid, reserveLonglong };

    static constexpr double kWaitSeconds = 30;
    static constexpr int kMaxFailedPasses = 8;
    static constexpr double kNextBatchSeconds = 1;

    explicit SendTopicManager(std::weak_ptr<AppEnvironment> owner);
    ~SendTopicManager();
    SendTopicManager(const SendTopicManager&) = delete;
    SendTopicManager& operator=(const SendTopicManager&) = delete;

    static std::filesystem::path dbFilePath();
    static std::filesystem::path filePaths();

    // Queues a post: one batch row, one row per text, picture and video block in their order, and
    // the cover as UpLoadFile/<batch id> when it is a picture with cover MID 0. All of it or
    // nothing; false when it could not be stored. A new post (needDraft) also gets its backup copy
    // before the sender touches its files. Then starts the sender.
    bool addSendTopicTid(int64_t tid, int64_t tabid, int32_t topicType, const std::optional<std::string>& titleStr,
                         const ui::ImagePtr& headImg, const std::string& headTags, int64_t headMID,
                         const std::string& articleStr, const std::vector<ComposerBlock>& messageArray,
                         int64_t themeId, bool needDraft);
    // Queues a campaign photo entry (type 4, no body rows).
    bool addSendActid(int64_t actid, const ui::ImagePtr& headImg, const std::string& content);

    // Starts a pass unless one is running (any thread).
    void loadWaitUpLoadFileModel();
    // Empties the three post tables.
    bool deleteTopicAllMessage();

    // Row edits and deletion (any thread but the queue's own callers: they run on the queue).
    bool editTopicMessageTable(int64_t batchid, int32_t location, BlockColumn column, int64_t value);
    bool deleteTopicBatchid(int64_t batchid);

    fnd::SerialQueue& databaseMessageQueue();
    bool isUploading() const { return runner_.isRunning(); }
    // Video and video-cover file names that queued batches still name.
    std::set<std::string> queuedFileNames() const;

    // Seconds before the pass after a batch's nth failed pass: 5, 10, 20 … at most 300.
    static double retryDelay(int failedPasses);
    // The body text of body rows in location order (texts with "_ZARVT" defused).
    static std::string topicBodyString(const std::vector<QueuedTopicBlock>& blocks);

private:
    struct Batch {
        QueuedTopic row;                       // a copy of the stored row
        std::vector<QueuedTopicBlock> blocks;  // copies of its stored body rows
        bool coverFile = false;
    };
    struct Names;
    enum class Failure { Upload, Publish };

    // On the queue.
    std::optional<Batch> loadBatch(int64_t uid, const std::set<int64_t>& skipped);
    void refreshQueuedNames();
    bool removeBatch(int64_t batchid, bool withFiles);
    // Clears the media ids the sender uploaded for the batch whose files it can read again, and
    // its publish mark.
    bool forgetUploads(int64_t batchid);

    // The pass, on the main loop.
    void startPass();
    void goIdle();
    void gotBatch(std::optional<Batch> batch);
    void reconcile();
    void beginSending();
    void coverStep();
    void blocksStep();
    void pictureBlockStep();
    void videoBlockStep();
    void videoCoverStep();
    void publishStep();
    void publishAnswered(bool published);
    void uploadAgain();
    void finishBatch(bool published, bool quiet);
    void failedPass(Failure failure);
    void endPass(double restartSeconds);
    void progressed();
    void nextBlock();

    using MidBlock = std::function<void(int64_t mid)>;
    void upload(std::shared_ptr<const std::string> bytes, const std::string& fileType, bool firstPic, MidBlock done);
    // Stores an uploaded block's media id (the statement sql, the block's key), counts it and goes on with then.
    MidBlock midStorer(int64_t batchid, int64_t location, const char* sql, std::function<void()> then);
    void storeMid(std::function<bool()> write, std::function<void()> then);
    void readFiles(std::vector<std::filesystem::path> candidates,
                   std::function<void(std::shared_ptr<const std::string>)> then);
    // The step's bounded wait: no answer in time fails the pass with failure.
    void armWait(Failure failure);
    // Wraps a callback so that it runs only while the pass that made it is the current one.
    template <class F>
    auto guarded(F f);

    std::shared_ptr<Names> names_;
    SendQueueRunner runner_{kWaitSeconds, kMaxFailedPasses};

    // Main-loop state of the running pass.
    std::optional<Batch> batch_;
    size_t blockIndex_ = 0;
    int64_t coverResult_ = -1;
    bool lost_ = false;
    int32_t allPicCount_ = 0;
    int32_t uploadOverPicCount_ = 0;
};

}  // namespace zarv
