#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/PhotokitController.h"
#include "ui/Image.h"

namespace media {
class VideoAsset;
}

namespace zarv {

class AppEnvironment;
struct VideoUtilsState;

// The post videos: working files under Documents/VideoTempFile, the square watermarked export
// of a clip, the conversion and join of a recording's segments, the trim of a library video, the
// copy into the app's album and still pictures for covers. Exports run on worker threads; every
// completion and failure block runs on the main run loop. A completion only ever receives a file
// that was written; a failure block (when given) hears of every failure. The names handed out, the
// watermark and the tests' hook are the state of the environment the caller acts in.
class VideoUtils {
public:
    static constexpr const char* kFolderName = "VideoTempFile";
    static constexpr const char* kWatermarkName = "watermark.png";
    static constexpr const char* kExportFailedLog = "视频输出失败";
    static constexpr const char* kThumbnailErrorLog = "thumbnailImageGenerationError";

    using Path = std::filesystem::path;
    using URLBlock = std::function<void(const Path& url)>;
    // The joined file, and a second address that is always empty.
    using MergeBlock = std::function<void(const Path& url, const Path& second)>;
    using FailureBlock = std::function<void()>;
    using AlbumBlock = std::function<void(const PHAsset& asset)>;

    static Path videoTempFolder();
    // A new working file "<timeStamp>_<count>.MOV" in the working folder (made when missing). A
    // name that exists on disk or was handed out before in this process is never handed out again:
    // the count is raised until the name is free. The file itself is not made.
    static Path tempFileURLCount(AppEnvironment& env, int64_t count);

    // The square export of the whole file to the working file of that count.
    static void saveVideoAVAsset(AppEnvironment& env, const Path& source, int64_t count, URLBlock completion,
                                 FailureBlock failure = {});
    // The recording's segments, in recording order, each made square (segment i with count i) at
    // once, then joined in that order whatever order the exports finish in. Once every export has
    // succeeded the segments are deleted; when one fails, the segments are kept, the exports made are
    // deleted and failure is called.
    static void conversionAndmergeVideoPassage(AppEnvironment& env, const std::vector<Path>& segments,
                                               MergeBlock completion, FailureBlock failure = {});
    // The files end to end into one working file of count 0; the inputs are deleted once it is written.
    static void mergeVideoPassage(AppEnvironment& env, const std::vector<Path>& inputs, MergeBlock completion,
                                  FailureBlock failure = {});
    // The first maxTime seconds (all of a shorter video) as a square export to a working file of
    // count 0. A failure logs "视频输出失败 <why>" and calls failure.
    static void cutAlbumVideoPHAsset(AppEnvironment& env, const PHAsset& asset, int64_t maxTime, URLBlock completion,
                                     FailureBlock failure = {});
    static void cutAlbumVideoURL(AppEnvironment& env, const Path& url, double maxTime, URLBlock completion,
                                 FailureBlock failure = {});
    // Copies the file into the app's album; completion gets the saved asset (nil for none), on the
    // main run loop. Nothing is called when the library does not save.
    static void saveVideoToAlbumURL(AppEnvironment& env, const Path& url, bool deleteSource, AlbumBlock completion);
    // The upright picture at a time counted in the asset's duration units (truncated), or nil with
    // the log line "thumbnailImageGenerationError <why>". Synchronous.
    static ui::ImagePtr thumbnailImageForVideo(const std::shared_ptr<media::VideoAsset>& asset, double atTime);

    // For tests: while set, each export's result is handed to the hook on the main run loop
    // (with the output's file name) instead of being delivered at once; the hook calls deliver
    // when it chooses.
    using DeliveryHook = std::function<void(const std::string& outputName, std::function<void()> deliver)>;
    static void setDeliveryHook(AppEnvironment& env, DeliveryHook hook);

private:
    static Path tempFileURLCount(VideoUtilsState& names, int64_t count);
    static void mergeVideoPassage(const std::shared_ptr<VideoUtilsState>& state, const std::vector<Path>& inputs,
                                  MergeBlock completion, FailureBlock failure);
    static void cutAlbumVideoURL(const std::shared_ptr<VideoUtilsState>& state, const Path& url, double maxTime,
                                 URLBlock completion, FailureBlock failure);
};

}  // namespace zarv
