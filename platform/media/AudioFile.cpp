/*
 * Describes an audio file from what its container and codec parameters declare: the best audio
 * stream's codec, rate, channels and length, or nothing and a reason when the file does not open
 * or the rate or channel count is not positive.
 */
#include "media/AudioFile.h"

#include "media/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

namespace {

void audioFileFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

}  // namespace

std::optional<AudioFile> AudioFile::read(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.filename().string();
    auto context = MediaInput::open(path, kMaxBytes, "audio", error);
    if (!context) return std::nullopt;
    int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        audioFileFail(error, name + ": no audio stream");
        return std::nullopt;
    }
    const AVStream* stream = context->streams[index];
    const AVCodecParameters* params = stream->codecpar;
    AudioFile info;
    info.format = context->iformat && context->iformat->name ? context->iformat->name : "";
    info.codec = avcodec_get_name(params->codec_id);
    info.sampleRate = params->sample_rate;
    info.channels = params->ch_layout.nb_channels;
    // A stream's duration counts in its own time base: 441000 units of 1/44100 s make 10 s.
    // Failing that, the container's is used, in microseconds; with neither, the duration stays 0
    // and the read still succeeds.
    if (stream->duration > 0 && stream->time_base.den > 0)
        info.duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (context->duration > 0)
        info.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    if (info.sampleRate <= 0 || info.channels <= 0) {
        audioFileFail(error, name + ": not a playable audio stream");
        return std::nullopt;
    }
    return info;
}

}  // namespace media
