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
#include "media/MediaInput.h"

namespace media {

namespace {

std::optional<DecodedAudio> fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<DecodedAudio> AudioDecoder::decodeFile(const std::filesystem::path& path, std::string* error) {
    auto format = MediaInput::open(path, AudioFile::kMaxBytes, "audio", error);
    if (!format) return std::nullopt;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return fail(error, "no audio");
    FFmpegOwned<AVCodecContext> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return fail(error, "the decoder did not open");

    DecodedAudio out;
    FFmpegOwned<SwrContext> convert;
    FFmpegOwned<AVFrame> frame(av_frame_alloc());
    FFmpegOwned<AVPacket> packet(av_packet_alloc());
    size_t limit = 0;
    bool full = false;
    // Each frame becomes interleaved floats of the first frame's rate and layout.
    auto take = [&]() -> bool {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            if (!convert) {
                out.sampleRate = frame->sample_rate;
                out.channels = frame->ch_layout.nb_channels;
                if (out.sampleRate <= 0 || out.channels <= 0 || out.channels > 8) return false;
                limit = static_cast<size_t>(kMaxSeconds * out.sampleRate) * static_cast<size_t>(out.channels);
                SwrContext* made = nullptr;
                if (swr_alloc_set_opts2(&made, &frame->ch_layout, AV_SAMPLE_FMT_FLT, out.sampleRate, &frame->ch_layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0)
                    return false;
                convert.reset(made);
                if (swr_init(convert.get()) < 0) return false;
            }
            if (frame->sample_rate != out.sampleRate || frame->ch_layout.nb_channels != out.channels) {
                av_frame_unref(frame.get());
                continue;  // a change of format midway: the rest is left out
            }
            const size_t at = out.samples.size();
            const int room = swr_get_out_samples(convert.get(), frame->nb_samples);
            out.samples.resize(at + static_cast<size_t>(std::max(room, 0)) * static_cast<size_t>(out.channels));
            auto* dst = reinterpret_cast<uint8_t*>(out.samples.data() + at);
            const int made = swr_convert(convert.get(), &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            out.samples.resize(at + static_cast<size_t>(std::max(made, 0)) * static_cast<size_t>(out.channels));
            av_frame_unref(frame.get());
            if (out.samples.size() >= limit) {
                out.samples.resize(limit);
                full = true;
                return true;
            }
        }
        return true;
    };
    while (!full && av_read_frame(format.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == index;
        if (ours && avcodec_send_packet(decoder.get(), packet.get()) < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_unref(packet.get());
        if (ours && !take()) return fail(error, "the audio does not decode");
    }
    if (!full) {
        avcodec_send_packet(decoder.get(), nullptr);
        if (!take()) return fail(error, "the audio does not decode");
    }
    if (out.samples.empty()) return fail(error, "no samples");
    return out;
}

}  // namespace media
