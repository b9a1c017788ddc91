#include "media/AudioFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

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

std::optional<AudioFile> AudioFile::read(const std::filesystem::path& path, std::string* error) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        fail(error, "no file " + path.filename().string());
        return std::nullopt;
    }
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes == 0 || bytes > kMaxBytes) {
        fail(error, path.filename().string() + ": empty or too large");
        return std::nullopt;
    }
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        fail(error, path.filename().string() + ": not a readable audio file");
        return std::nullopt;
    }
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0) {
        fail(error, path.filename().string() + ": no stream information");
        return std::nullopt;
    }
    int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        fail(error, path.filename().string() + ": no audio stream");
        return std::nullopt;
    }
    const AVStream* stream = context->streams[index];
    const AVCodecParameters* params = stream->codecpar;
    AudioFile info;
    info.format = context->iformat && context->iformat->name ? context->iformat->name : "";
    info.codec = avcodec_get_name(params->codec_id);
    info.sampleRate = params->sample_rate;
    info.channels = params->ch_layout.nb_channels;
    if (stream->duration > 0 && stream->time_base.den > 0)
        info.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (context->duration > 0)
        info.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    if (info.sampleRate <= 0 || info.channels <= 0) {
        fail(error, path.filename().string() + ": not a playable audio stream");
        return std::nullopt;
    }
    return info;
}

}  // namespace media
