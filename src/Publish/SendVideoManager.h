#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/QueuedVideo.h"
#include "Publish/SendQueueRunner.h"
#include "foundation/SerialQueue.h"
#include "foundation/Value.h"
#include "ui/Image.h"

namespace zarv {

inline constexpr const char* kSendVideoSuccessNotification = "kSendVideoSuccessNotification";

// The video send queue of the older kind: one video, its cover and a text per batch, published as
// a video post ("topic/video.json?") or as a video entry to a campaign ("act/join.json?"). Its
// batches share the send-queue database (and its serial queue) with the post queue. The upload of
// a video resumes where the upload service stopped: the service's media id, host and upload id are
// stored as soon as it names them. A transport failure keeps the batch, its file and that resume
// state and tries again after 5 s, 10 s … up to 5 minutes (8 failed passes leave it until the next
// launch); a video found nowhere or a missing cover drops the batch with "视频发送失败". Before
// publishing the batch is marked: a marked batch (the app stopped, or no answer came) is looked
// for on the server first and published again only when the post is not there, so it is made once.
// A publish refused because the server no longer holds the video or cover of the batch's ids sends
// them again from their files (SendQueueRunner::uploadAgain).
// A member of the environment (AppEnvironment::videoSender()).
class SendVideoManager : public Environmental, public std::enable_shared_from_this<SendVideoManager> {
public:
    static constexpr double kWaitSeconds = 30;
    static constexpr int kMaxFailedPasses = 8;
    static constexpr const char* kFailedText = "视频发送失败";

    explicit SendVideoManager(std::weak_ptr<AppEnvironment> owner);
    SendVideoManager(const SendVideoManager&) = delete;
    SendVideoManager& operator=(const SendVideoManager&) = delete;

    static std::filesystem::path dbFilePath();
    static std::filesystem::path filePaths();

    // Queues one video batch (the cover as UpLoadFile/<batch id>); false when it was not stored.
    // Then starts a pass.
    bool addSendVideoPath(const std::string& videoPath, const std::string& content, int64_t commId,
                          const ui::ImagePtr& coverTime, int64_t isActId, const std::string& articleStr);
    bool addSendVideoPath(const std::string& videoPath, const std::string& content, int64_t commId,
                          const ui::ImagePtr& coverTime, const std::string& articleStr) {
        return addSendVideoPath(videoPath, content, commId, coverTime, 0, articleStr);
    }
    bool addSendVideoPath(const std::string& videoPath, const std::string& content, int64_t commId,
                          const ui::ImagePtr& coverTime, int64_t isActId) {
        return addSendVideoPath(videoPath, content, commId, coverTime, isActId, std::string());
    }

    // Starts a pass unless one runs (any thread).
    void loadWaitUpLoadFileModel();
    // Removes Documents/VideoTempFile and every queued video row.
    bool deleteTopicAllMessage();

    // Row edits, every value bound (the resume host included).
    bool editVideoMainMessageTable(int64_t batchid, int64_t videoTemporaryId, const std::string& uploadip, int64_t upid);
    bool editVideoMainMessageTableVideoID(int64_t batchid, int64_t videoID);
    // Removes the video file, then the row.
    bool deleteTopicBatchid(int64_t batchid, const std::filesystem::path& filePath);

    fnd::SerialQueue& databaseMessageQueue();
    bool isUploading() const { return runner_.isRunning(); }

private:
    struct Batch {
        QueuedVideo row;  // a copy of the stored row
        std::shared_ptr<const std::string> video;  // from VideoTempFile; null when not there
        std::shared_ptr<const std::string> cover;  // UpLoadFile/<batch id>
    };

    void startPass();
    void goIdle();
    void gotBatch(std::optional<Batch> batch);
    void videoStep();
    void videoUploaded(int64_t batchid, int64_t mid);
    void coverStep();
    void publishStep();
    void reconcile();
    void publish();
    void uploadAgain();
    void finishBatch(bool published, const char* logLine);
    void dropBatch(const std::string& why);
    void failedPass();
    void endPass(double restartSeconds);
    void uploadTopicSendOver(const std::string& text);
    // The step's bounded wait: no answer in time fails the pass.
    void armWait();
    template <class F>
    auto guarded(F f);

    SendQueueRunner runner_{kWaitSeconds, kMaxFailedPasses};
    std::optional<Batch> batch_;
};

}  // namespace zarv
