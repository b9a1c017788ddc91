#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Widgets/PhotokitController.h"
#include "foundation/SerialQueue.h"
#include "ui/Image.h"

namespace zarv {

class QAVFileUpLoadOperation;

// The photos of a return or exchange request sent to the upload service, strictly one after
// another in photo order: each photo's full upright picture as JPEG at quality 0.8 through a
// QAVFileUpLoadOperation on the main queue. The next photos are decoded (two at a time, on two
// background queues) and encoded (with their SHA-1, on a third) while the current one uploads, at
// most kAhead photos ahead and with at most three decoded pictures held, so the main thread only
// reads the files, starts uploads and hands results on; nothing waits.
//
// The first photo that cannot be read or uploaded ends the whole run with a failure; nothing
// further is uploaded. Main thread only; the callbacks run on the main loop and never after
// cancel() or the object's end. It uploads in its page's environment.
class TuihuanPhotoUpload : public Environmental, public std::enable_shared_from_this<TuihuanPhotoUpload> {
public:
    static constexpr double kJpegQuality = 0.8;
    static constexpr size_t kAhead = 4;
    static constexpr size_t kDecoders = 2;

    // done photos of total have their media id.
    using Progress = std::function<void(size_t done, size_t total)>;
    // The media ids in photo order, or nothing when a photo failed.
    using Done = std::function<void(std::optional<std::vector<int64_t>> mids)>;

    static std::shared_ptr<TuihuanPhotoUpload> start(std::shared_ptr<AppEnvironment> environment,
                                                     std::vector<PHAsset> photos, Progress progress, Done done);
    TuihuanPhotoUpload(std::shared_ptr<AppEnvironment> environment, std::vector<PHAsset> photos, Progress progress,
                       Done done);
    ~TuihuanPhotoUpload();

    void cancel();
    bool isRunning() const { return running_; }

private:
    void pump();
    // The three steps a pump starts, each when its turn has come.
    void uploadNext();
    void encodeNext();
    void decodeAhead();
    void decoded(size_t index, ui::ImagePtr picture);
    struct Jpeg {
        std::shared_ptr<const std::string> bytes;
        std::string sha1;
    };
    void encoded(size_t index, Jpeg jpeg);
    void uploaded(int64_t mid);
    void fail();

    std::vector<PHAsset> photos_;
    Progress progress_;
    Done done_;
    bool running_ = false;

    // Stages: reading and decoding (two photos at a time), encoding in photo order, uploading.
    std::vector<std::unique_ptr<fnd::SerialQueue>> decodeQueues_;
    std::unique_ptr<fnd::SerialQueue> encodeQueue_;
    size_t nextDecode_ = 0;
    size_t decoding_ = 0;
    std::map<size_t, ui::ImagePtr> decoded_;
    size_t nextEncode_ = 0;
    bool encoding_ = false;
    std::vector<Jpeg> jpegs_;
    size_t nextUpload_ = 0;
    bool uploading_ = false;
    std::vector<int64_t> mids_;
};

}  // namespace zarv
