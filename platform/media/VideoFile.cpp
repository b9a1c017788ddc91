#include "media/VideoFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <memory>
#include <mutex>
#include <system_error>

namespace media {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

void fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

}  // namespace

std::optional<VideoFile> VideoFile::read(const std::filesystem::path& path, std::string* error) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    const std::string name = path.filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        fail(error, "no file " + name);
        return std::nullopt;
    }
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes == 0 || bytes > kMaxBytes) {
        fail(error, name + ": empty or too large");
        return std::nullopt;
    }
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        fail(error, name + ": not a readable video file");
        return std::nullopt;
    }
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0) {
        fail(error, name + ": no stream information");
        return std::nullopt;
    }
    const int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        fail(error, name + ": no video stream");
        return std::nullopt;
    }
    const AVStream* stream = context->streams[index];
    VideoFile info;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    if (context->duration > 0)
        info.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    else if (stream->duration > 0 && stream->time_base.den > 0)
        info.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        const double anticlockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        if (!std::isnan(anticlockwise)) {
            const int quarter = static_cast<int>(std::lround(-anticlockwise / 90.0));
            info.rotation = ((quarter % 4 + 4) % 4) * 90;
        }
    }
    info.hasAudio = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (info.width <= 0 || info.height <= 0) {
        fail(error, name + ": video stream without a size");
        return std::nullopt;
    }
    return info;
}

}  // namespace media
