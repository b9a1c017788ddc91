#include "media/VoiceNoteCodec.h"

#include <algorithm>
#include <memory>

#include "media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace media {

namespace {

struct Closer {
    void operator()(AVFormatContext* c) const {
        if (c && c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    }
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

bool drain(AVCodecContext* codec, AVFormatContext* out, AVStream* stream, AVPacket* packet) {
    while (true) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
}

}  // namespace

bool VoiceNoteCodec::encode(const std::filesystem::path& file, const std::vector<float>& samples) {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "adts", file.c_str()) < 0 || !raw) return false;
    std::unique_ptr<AVFormatContext, Closer> out(raw);
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) return false;
    std::unique_ptr<AVCodecContext, Closer> codec(avcodec_alloc_context3(aac));
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = kSampleRate;
    codec->bit_rate = 96000;
    av_channel_layout_default(&codec->ch_layout, 1);
    codec->time_base = {1, kSampleRate};
    if (avcodec_open2(codec.get(), aac, nullptr) < 0) return false;
    AVStream* stream = avformat_new_stream(out.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0) return false;
    stream->time_base = codec->time_base;
    if (avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(out.get(), nullptr) < 0) return false;
    std::unique_ptr<AVPacket, Closer> packet(av_packet_alloc());
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(frameSize)) {
        const int n = static_cast<int>(std::min(samples.size() - at, static_cast<size_t>(frameSize)));
        std::unique_ptr<AVFrame, Closer> frame(av_frame_alloc());
        frame->format = codec->sample_fmt;
        frame->nb_samples = n;
        frame->sample_rate = kSampleRate;
        if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, reinterpret_cast<float*>(frame->data[0]));
        frame->pts = static_cast<int64_t>(at);
        if (avcodec_send_frame(codec.get(), frame.get()) < 0 || !drain(codec.get(), out.get(), stream, packet.get()))
            return false;
    }
    if (avcodec_send_frame(codec.get(), nullptr) < 0 || !drain(codec.get(), out.get(), stream, packet.get())) return false;
    return av_write_trailer(out.get()) == 0;
}

std::optional<std::vector<float>> VoiceNoteCodec::decode(const std::filesystem::path& file) {
    auto input = MediaInput::open(file, kMaxBytes, "audio", nullptr);
    if (!input) return std::nullopt;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return std::nullopt;
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) return std::nullopt;
    std::unique_ptr<AVCodecContext, Closer> codec(avcodec_alloc_context3(decoder));
    if (avcodec_parameters_to_context(codec.get(), parameters) < 0 || avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVPacket, Closer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, Closer> frame(av_frame_alloc());
    std::vector<float> samples;
    auto receive = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            for (int i = 0; i < frame->nb_samples; ++i) {
                float v = 0;
                if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT)
                    v = reinterpret_cast<const float*>(frame->data[0])[i * (frame->format == AV_SAMPLE_FMT_FLT ? frame->ch_layout.nb_channels : 1)];
                samples.push_back(v);
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            if (avcodec_send_packet(codec.get(), packet.get()) < 0) {
                av_packet_unref(packet.get());
                return std::nullopt;
            }
            receive();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    receive();
    if (samples.empty()) return std::nullopt;
    // The AAC encoder starts with one frame of priming samples.
    const size_t priming = 1024;
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(priming, samples.size())));
    return samples;
}

}  // namespace media
