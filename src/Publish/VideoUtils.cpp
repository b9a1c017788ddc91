/*
 * Turns clips into square, watermarked working files, trims library videos, joins converted
 * segments, copies files into the album and takes cover pictures. An export first reserves its
 * output name and then goes through runExport: the media work runs on one of three queues, and the
 * outcome comes back to the main run loop, where a completion or failure block is called.
 * Converting a recording chains two such rounds, one export per segment and a join after the last
 * has reported. Pending callbacks hold the environment's VideoUtilsState by shared pointer, so it
 * outlives the work that needs it.
 */
#include "Publish/VideoUtils.h"

#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>

#include "Category/TimeStamp.h"
#include "Core/AppEnvironment.h"
#include "foundation/Log.h"
#include "foundation/ProcessMemory.h"
#include "foundation/Sandbox.h"
#include "foundation/SerialQueue.h"
#include "media/VideoAsset.h"
#include "media/VideoExport.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

// The exports run side by side on a few worker threads.
fnd::SerialQueue& workQueue() {
    static std::array<fnd::SerialQueue, 3> queues{fnd::SerialQueue("com.zarv.video.0"), fnd::SerialQueue("com.zarv.video.1"),
                                                  fnd::SerialQueue("com.zarv.video.2")};
    // Round robin: calls numbered 0, 1, 2, 3 get queues 0, 1, 2, 0. The counter is atomic so that
    // callers on different threads do not take the same step, and its unsigned wrap at worst
    // repeats a queue.
    static std::atomic<unsigned> next{0};
    return queues[next++ % queues.size()];
}

}  // namespace

// The names handed out, the tests' hook and the mark's pixels; a new process state starts afresh.
struct VideoUtilsState {
    // Guards handedOut alone; the hook and the watermark are used without it, so keep their use on
    // one thread.
    std::mutex namesMutex;
    // Full paths as strings. Entries are not erased, so a name stays taken even after its file is
    // deleted or its export has failed.
    std::set<std::string> handedOut;
    VideoUtils::DeliveryHook hook;
    std::shared_ptr<const media::Bitmap> watermark;
};

std::shared_ptr<VideoUtilsState> AppEnvironment::videoUtilsState() { return store<VideoUtilsState>(); }

namespace {

using State = std::shared_ptr<VideoUtilsState>;

// The mark as plain pixels for the worker threads; read from the bundle once.
std::shared_ptr<const media::Bitmap> watermark(VideoUtilsState& state) {
    // A reference to the state's own slot, so the assignment below fills the cache.
    auto& cached = state.watermark;
    if (!cached) {
        auto bitmap = std::make_shared<media::Bitmap>();
        // A missing image leaves an empty bitmap, and that is cached too. The result is therefore
        // never null, which exportSquare relies on when it dereferences the mark.
        if (auto image = ui::Image::named(VideoUtils::kWatermarkName)) {
            bitmap->width = image->pixelWidth();
            bitmap->height = image->pixelHeight();
            bitmap->rgba = image->rgba();
        }
        cached = bitmap;
    }
    return cached;
}

// The error_code overload does not throw, and a file that is already gone is no error to it.
void videoUtilsRemoveFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// What one piece of work reports. It starts as not ok, so the work has to set success itself;
// error is the text for the log.
struct Outcome {
    bool ok = false;
    std::string error;
};

// Runs work on a worker thread and hands its outcome to done on the main run loop (through the
// tests' hook when one is set). An export decodes and encodes the whole clip: what its codecs
// freed goes back to the system before the outcome is handed over.
void runExport(const State& state, const fs::path& output, std::function<Outcome()> work,
               std::function<void(const Outcome&)> done) {
    auto job = [work = std::move(work)] {
        Outcome outcome = work();
        fnd::ProcessMemory::releaseFreeMemory();
        return outcome;
    };
    // The lambda is mutable because done and the outcome are moved out of it, so it is good for
    // one call. Holding state keeps the hook reachable until the result is delivered.
    workQueue().async(std::move(job), [state, name = output.filename().string(), done = std::move(done)](Outcome outcome) mutable {
        // Owns both the block and the outcome, so a hook may keep deliver and call it after this
        // lambda has returned.
        auto deliver = [done = std::move(done), outcome = std::move(outcome)] { done(outcome); };
        // Looked up at delivery, not when the export starts, so a hook set in between still
        // catches the result.
        if (auto& hook = state->hook)
            hook(name, std::move(deliver));
        else
            deliver();
    });
}

void exportSquare(const State& state, const fs::path& source, const fs::path& output, double maxSeconds,
                  std::function<void(const Outcome&)> done) {
    // The mark is fetched while the lambda is built, on the caller's thread. The worker gets a
    // shared pointer to constant pixels and does not touch the state's cache.
    runExport(
        state, output,
        [source, output, maxSeconds, mark = watermark(*state)] {
            Outcome outcome;
            outcome.ok = media::VideoExport::exportSquare(source, output, *mark, maxSeconds, &outcome.error);
            return outcome;
        },
        std::move(done));
}

}  // namespace

VideoUtils::Path VideoUtils::videoTempFolder() { return fnd::Sandbox::documents() / kFolderName; }

VideoUtils::Path VideoUtils::tempFileURLCount(AppEnvironment& env, int64_t count) {
    return tempFileURLCount(*env.videoUtilsState(), count);
}

VideoUtils::Path VideoUtils::tempFileURLCount(VideoUtilsState& names, int64_t count) {
    const fs::path folder = videoTempFolder();
    std::error_code ec;
    // With the error code these calls do not throw. A folder that could not be made is not
    // reported here, and a path is still returned.
    if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
    // Read once, so only the number after the underscore changes while a free name is searched.
    const long long stamp = static_cast<long long>(timeStamp());
    // Held over both the check and the insert; otherwise two callers could find the same name free
    // and both take it.
    std::lock_guard lock(names.namesMutex);
    // With count 0 and "_0" and "_1" already taken under this stamp, the result ends in "_2.MOV".
    // A negative count would turn into a very large unsigned number.
    for (uint64_t n = static_cast<uint64_t>(count);; ++n) {
        // The longest name is 20 + 1 + 20 + 4 characters plus the terminator, 46 in all, so 64
        // does not cut it.
        char name[64];
        std::snprintf(name, sizeof name, "%lld_%" PRIu64 ".MOV", stamp, n);
        const fs::path path = folder / name;
        // The disk check finds files of earlier runs; the set finds names whose export has not
        // written its file yet.
        if (fs::exists(path, ec) || names.handedOut.count(path.string())) continue;
        names.handedOut.insert(path.string());
        return path;
    }
}

void VideoUtils::saveVideoAVAsset(AppEnvironment& env, const Path& source, int64_t count, URLBlock completion,
                                  FailureBlock failure) {
    auto state = env.videoUtilsState();
    const Path output = tempFileURLCount(*state, count);
    // The 0 stands for no time limit: the whole clip is exported.
    exportSquare(state, source, output, 0, [output, completion = std::move(completion), failure = std::move(failure)](const Outcome& outcome) {
        if (outcome.ok) {
            if (completion) completion(output);
        } else {
            fnd::Log::warn(std::string(kExportFailedLog) + " " + outcome.error);
            if (failure) failure();
        }
    });
}

void VideoUtils::conversionAndmergeVideoPassage(AppEnvironment& env, const std::vector<Path>& segments,
                                                MergeBlock completion, FailureBlock failure) {
    // Answered at once, before this method returns. With no segments no export would ever report,
    // and neither block would be called.
    if (segments.empty()) {
        if (failure) failure();
        return;
    }
    // Inside this function the local type hides the namespace's struct of the same name. The
    // environment's state is therefore held under the name exports, and the progress of this one
    // conversion under videoUtilsState.
    struct VideoUtilsState {
        std::vector<Path> segments;
        std::vector<Path> converted;
        // Exports that have not reported yet. The reports all arrive on the main run loop, so a
        // plain number needs no lock.
        size_t remaining = 0;
        bool failed = false;
        MergeBlock completion;
        FailureBlock failure;
    };
    auto exports = env.videoUtilsState();
    auto videoUtilsState = std::make_shared<VideoUtilsState>();
    videoUtilsState->segments = segments;
    videoUtilsState->converted.resize(segments.size());
    videoUtilsState->remaining = segments.size();
    videoUtilsState->completion = std::move(completion);
    videoUtilsState->failure = std::move(failure);
    // Copied into each export's callback, with all copies sharing one progress object. The slot of
    // a failed segment stays empty, which the clean-up below skips.
    auto finished = [exports, videoUtilsState](size_t i, const Path& output, bool ok) {
        if (ok)
            videoUtilsState->converted[i] = output;
        else
            videoUtilsState->failed = true;
        // Counted down on success and failure alike: three segments go 3, 2, 1, 0, and only the
        // last report goes on. A failure is thus handled once no export is running any more.
        if (--videoUtilsState->remaining > 0) return;
        if (videoUtilsState->failed) {
            // The recording stays as it was; what was converted goes.
            for (const auto& made : videoUtilsState->converted)
                if (!made.empty()) videoUtilsRemoveFile(made);
            if (videoUtilsState->failure) videoUtilsState->failure();
            return;
        }
        // From here the converted files stand in for the recording. The join deletes them only
        // when it succeeds, so a failed join leaves them on disk.
        for (const auto& segment : videoUtilsState->segments) videoUtilsRemoveFile(segment);
        mergeVideoPassage(exports, videoUtilsState->converted, std::move(videoUtilsState->completion),
                          std::move(videoUtilsState->failure));
    };
    // Started from the last to the first; the converted list keeps the recording order.
    for (size_t k = segments.size(); k-- > 0;) {
        // For three segments k is 2, 1, 0. Testing before the decrement keeps the body from seeing
        // an unsigned index wrapped below 0.
        const Path output = tempFileURLCount(*exports, static_cast<int64_t>(k));
        exportSquare(exports, segments[k], output, 0, [finished, k, output](const Outcome& outcome) {
            if (!outcome.ok) fnd::Log::warn(std::string(kExportFailedLog) + " " + outcome.error);
            finished(k, output, outcome.ok);
        });
    }
}

void VideoUtils::mergeVideoPassage(AppEnvironment& env, const std::vector<Path>& inputs, MergeBlock completion,
                                   FailureBlock failure) {
    mergeVideoPassage(env.videoUtilsState(), inputs, std::move(completion), std::move(failure));
}

void VideoUtils::mergeVideoPassage(const std::shared_ptr<VideoUtilsState>& state, const std::vector<Path>& inputs,
                                   MergeBlock completion, FailureBlock failure) {
    // Segment 0 of a conversion also asked for count 0. Under the same time stamp that name is
    // taken, and the number rises until one is free.
    const Path output = tempFileURLCount(*state, 0);
    runExport(
        state, output,
        [inputs, output] {
            Outcome outcome;
            outcome.ok = media::VideoExport::join(inputs, output, &outcome.error);
            // The inputs go only once the joined file is written.
            if (outcome.ok)
                for (const auto& input : inputs) videoUtilsRemoveFile(input);
            return outcome;
        },
        [output, completion = std::move(completion), failure = std::move(failure)](const Outcome& outcome) {
            if (outcome.ok) {
                if (completion) completion(output, Path());
            } else {
                fnd::Log::warn(std::string(kExportFailedLog) + " " + outcome.error);
                if (failure) failure();
            }
        });
}

void VideoUtils::cutAlbumVideoPHAsset(AppEnvironment& env, const PHAsset& asset, int64_t maxTime, URLBlock completion,
                                      FailureBlock failure) {
    if (!asset) {
        fnd::Log::warn(std::string(kExportFailedLog) + " no asset");
        if (failure) failure();
        return;
    }
    // Takes the state pointer instead of env, since a reference could dangle if the answer
    // outlives the environment. The private cutAlbumVideoURL overload exists to accept it.
    PhotokitController::getPHAssetVideo(
        asset, [state = env.videoUtilsState(), maxTime, completion = std::move(completion),
                failure = std::move(failure)](std::optional<std::filesystem::path> file) {
            if (!file) {
                fnd::Log::warn(std::string(kExportFailedLog) + " the library has no video file");
                if (failure) failure();
                return;
            }
            // The blocks are copied, not moved, because they are constant inside this lambda.
            cutAlbumVideoURL(state, *file, static_cast<double>(maxTime), completion, failure);
        });
}

void VideoUtils::cutAlbumVideoURL(AppEnvironment& env, const Path& url, double maxTime, URLBlock completion,
                                  FailureBlock failure) {
    cutAlbumVideoURL(env.videoUtilsState(), url, maxTime, std::move(completion), std::move(failure));
}

void VideoUtils::cutAlbumVideoURL(const std::shared_ptr<VideoUtilsState>& state, const Path& url, double maxTime,
                                  URLBlock completion, FailureBlock failure) {
    const Path output = tempFileURLCount(*state, 0);
    exportSquare(state, url, output, maxTime, [output, completion = std::move(completion), failure = std::move(failure)](const Outcome& outcome) {
        if (outcome.ok) {
            if (completion) completion(output);
            return;
        }
        fnd::Log::warn(std::string(kExportFailedLog) + " " + outcome.error);
        if (failure) failure();
    });
}

void VideoUtils::saveVideoToAlbumURL(AppEnvironment& env, const Path& url, bool deleteSource, AlbumBlock completion) {
    env.photokit()->willSaveSoure(
        PhotokitController::SaveSource(url), 2, std::string(),
        [url, deleteSource, completion = std::move(completion)](const std::vector<PHAsset>& saved) {
            if (deleteSource) videoUtilsRemoveFile(url);
            // One file was handed over, so the first asset is the answer. The empty case is
            // checked because front() on an empty vector is undefined.
            if (completion) completion(saved.empty() ? PHAsset() : saved.front());
        },
        nullptr);
}

ui::ImagePtr VideoUtils::thumbnailImageForVideo(const std::shared_ptr<media::VideoAsset>& asset, double atTime) {
    if (!asset) {
        fnd::Log::warn(std::string(kThumbnailErrorLog) + " no readable video");
        return nullptr;
    }
    const media::CMTime duration = asset->durationTime();
    // With a timescale of 600, an atTime of 900.7 becomes 900 units, which is 1.5 seconds.
    const media::CMTime at{static_cast<int64_t>(atTime), duration.timescale};
    auto image = asset->copyUprightImageAtTime(at.seconds());
    if (!image) fnd::Log::warn(std::string(kThumbnailErrorLog) + " no picture at " + std::to_string(at.seconds()) + " s");
    return image;
}

// An empty hook brings back direct delivery. The change also reaches exports already running.
void VideoUtils::setDeliveryHook(AppEnvironment& env, DeliveryHook hook) { env.videoUtilsState()->hook = std::move(hook); }

}  // namespace zarv
