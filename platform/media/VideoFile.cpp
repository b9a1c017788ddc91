/*
 * Reads a video's description from its container without touching the pictures: MediaInput opens
 * the file, one video stream is picked, and size, times and rotation come from its fields. A
 * failed open leaves the reason to MediaInput; later failures write it here. The duration must be
 * settled before it is counted in time units.
 */
#include "media/VideoFile.h"

#include "media/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <climits>
#include <cmath>
#include <memory>

namespace media {

namespace {

void videoFileFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

}  // namespace

std::optional<VideoFile> VideoFile::read(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.filename().string();
    auto context = MediaInput::open(path, kMaxBytes, "video", error);
    if (!context) return std::nullopt;
    const int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        videoFileFail(error, name + ": no video stream");
        return std::nullopt;
    }
    const AVStream* stream = context->streams[index];
    VideoFile info;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    // The container's duration, in microseconds, comes first, then the stream's own; with neither
    // it stays 0, which is not a failure.
    if (context->duration > 0)
        info.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    else if (stream->duration > 0 && stream->time_base.den > 0)
        info.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    // The stream's time base gives the units (a time base of 1/N counts in Nths of a second).
    if (stream->time_base.num == 1 && stream->time_base.den > 0 && stream->time_base.den <= INT32_MAX)
        info.timescale = static_cast<int32_t>(stream->time_base.den);
    else
        info.timescale = 600;
    // 2.5 seconds at a time base of 1/90000 give 225000; at 1001/30000, whose numerator is not 1,
    // the scale of 600 gives 1500.
    info.durationValue = static_cast<int64_t>(std::llround(info.duration * info.timescale));
    info.rotation = MediaInput::rotation(stream);
    info.hasAudio = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (info.width <= 0 || info.height <= 0) {
        videoFileFail(error, name + ": video stream without a size");
        return std::nullopt;
    }
    return info;
}

}  // namespace media
