#include "media/AudioDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "media/AudioFile.h"
#include "media/FFmpegCloser.h"
#include "media/GrowingBuffer.h"
#include "media/MediaInput.h"

namespace media {

namespace {

enum class AudioDecodeOutcome { Ended, Stopped, Failed };

// The first audio stream of an open input from `from` seconds on, each frame converted to
// interleaved floats of the first frame's rate and layout and handed on as a piece. At most
// kMaxSeconds are handed on.
AudioDecodeOutcome decodeAudioInput(AVFormatContext* format, double from, const AudioDecoder::PieceHandler& handOn, std::string* error) {
    auto failed = [&](std::string why) {
        if (error) *error = std::move(why);
        return AudioDecodeOutcome::Failed;
    };
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return failed("no audio");
    const AVStream* stream = format->streams[index];
    FFmpegOwned<AVCodecContext> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return failed("the decoder did not open");
    const double timeBase = av_q2d(stream->time_base);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    from = std::max(0.0, from);
    // From the packet at or before the time; where the container cannot seek, from the start, the
    // samples before the time left out all the same.
    if (from > 0 && timeBase > 0)
        av_seek_frame(format, index, start + static_cast<int64_t>(from / timeBase), AVSEEK_FLAG_BACKWARD);

    DecodedAudio piece;
    FFmpegOwned<SwrContext> convert;
    FFmpegOwned<AVFrame> frame(av_frame_alloc());
    FFmpegOwned<AVPacket> packet(av_packet_alloc());
    if (!frame || !packet) return failed("out of memory");
    size_t handedOn = 0, limit = 0;
    // Where the next frame begins when it carries no time of its own.
    double next = 0;
    bool timed = false;
    auto take = [&]() -> std::optional<AudioDecodeOutcome> {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            if (!convert) {
                piece.sampleRate = frame->sample_rate;
                piece.channels = frame->ch_layout.nb_channels;
                if (piece.sampleRate <= 0 || piece.channels <= 0 || piece.channels > 8) return failed("the audio does not decode");
                limit = static_cast<size_t>(AudioDecoder::kMaxSeconds * piece.sampleRate);
                SwrContext* made = nullptr;
                if (swr_alloc_set_opts2(&made, &frame->ch_layout, AV_SAMPLE_FMT_FLT, piece.sampleRate, &frame->ch_layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0)
                    return failed("the audio does not decode");
                convert.reset(made);
                if (swr_init(convert.get()) < 0) return failed("the audio does not decode");
            }
            if (frame->sample_rate != piece.sampleRate || frame->ch_layout.nb_channels != piece.channels) {
                av_frame_unref(frame.get());
                continue;  // a change of format midway: the rest is left out
            }
            const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            const double at = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - start) * timeBase : timed ? next : 0;
            timed = true;
            next = at + static_cast<double>(frame->nb_samples) / piece.sampleRate;
            const int room = swr_get_out_samples(convert.get(), frame->nb_samples);
            const auto channels = static_cast<size_t>(piece.channels);
            piece.samples.resize(static_cast<size_t>(std::max(room, 0)) * channels);
            auto* dst = reinterpret_cast<uint8_t*>(piece.samples.data());
            const int made = swr_convert(convert.get(), &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
            size_t frames = static_cast<size_t>(std::max(made, 0));
            // The samples before the time asked for are left out (from the start, every one counts).
            const auto early =
                from > 0 ? static_cast<size_t>(std::clamp((from - at) * piece.sampleRate, 0.0, static_cast<double>(frames))) : size_t{0};
            frames = std::min(frames - early, limit - handedOn);
            if (frames == 0) continue;
            if (early) std::copy_n(piece.samples.begin() + static_cast<ptrdiff_t>(early * channels), frames * channels, piece.samples.begin());
            piece.samples.resize(frames * channels);
            handedOn += frames;
            if (!handOn(piece)) return AudioDecodeOutcome::Stopped;
            if (handedOn >= limit) return AudioDecodeOutcome::Stopped;
        }
        return std::nullopt;
    };
    while (av_read_frame(format, packet.get()) >= 0) {
        const bool ours = packet->stream_index == index;
        const bool sent = ours && avcodec_send_packet(decoder.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!sent) continue;
        if (auto outcome = take()) return *outcome;
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (auto outcome = take()) return *outcome;
    if (!handedOn) return failed("no samples");
    return AudioDecodeOutcome::Ended;
}

}  // namespace

std::optional<DecodedAudio> AudioDecoder::decodeFile(const std::filesystem::path& path, std::string* error) {
    auto format = MediaInput::open(path, AudioFile::kMaxBytes, "audio", error);
    if (!format) return std::nullopt;
    DecodedAudio out;
    const auto outcome = decodeAudioInput(format.get(), 0, [&](const DecodedAudio& piece) {
        out.sampleRate = piece.sampleRate;
        out.channels = piece.channels;
        out.samples.insert(out.samples.end(), piece.samples.begin(), piece.samples.end());
        return true;
    }, error);
    if (outcome == AudioDecodeOutcome::Failed) return std::nullopt;
    return out;
}

bool AudioDecoder::decodeArriving(const std::shared_ptr<GrowingBuffer>& bytes, double fromSeconds, const PieceHandler& piece,
                                  std::string* error, const std::atomic<bool>* cancelled) {
    auto format = MediaInput::open(bytes, "audio", error, cancelled);
    if (!format) return false;
    const auto outcome = decodeAudioInput(format.get(), fromSeconds, [&](const DecodedAudio& p) {
        // What was read after the reads were given up may be cut short: it is not handed on.
        return !(cancelled && cancelled->load()) && piece(p);
    }, error);
    // A read that failed looks like the end to the demuxer.
    std::string why;
    if (cancelled && cancelled->load()) why = "audio reads given up";
    else if (bytes->hasFailed()) why = "audio bytes stopped arriving";
    if (!why.empty() && error) *error = why;
    return why.empty() && outcome != AudioDecodeOutcome::Failed;
}

}  // namespace media
