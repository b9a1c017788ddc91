/*
 * Turns 16-bit samples into ADTS bytes and audio bytes back into 16-bit samples, all in memory.
 * encodeAAC feeds the encoder frame by frame while voiceNoteCodecDrain moves finished packets into
 * a muxer that writes to a growing buffer. decode wraps its bytes in a Source that FFmpeg reads
 * through callbacks, decodeArriving gets its input from MediaInput, and both run the same
 * decodeInput loop. Encoding and decoding both finish by sending a null frame or packet, since a
 * codec may hold data back until it is flushed. FFmpeg's objects sit in owners that free them on
 * early returns.
 */
#include "media/VoiceNoteCodec.h"

#include "media/GrowingBuffer.h"
#include "media/MediaInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace media {

namespace {

void voiceNoteCodecFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

// FFmpeg's notes about its own work stay out of the log.
void quiet() {
    // The log level belongs to the whole process, so setting it here also affects other users of
    // FFmpeg in it.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// FFmpeg's free functions take the address of a pointer and null it; in these closers that is the
// parameter's own copy.
struct VoiceNoteCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, VoiceNoteCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

// ---- writing ADTS into memory

struct Output {
    AVFormatContext* context = nullptr;
    // On a failure path the memory buffer is still open, and closing it hands its bytes over, so
    // they are freed here. After a success encodeAAC has already closed it and nulled pb, which
    // leaves just the context.
    ~Output() {
        if (!context) return;
        if (context->pb) {
            uint8_t* buffer = nullptr;
            avio_close_dyn_buf(context->pb, &buffer);
            av_free(buffer);
        }
        avformat_free_context(context);
    }
};

// Runs after each send, the flush included. EAGAIN (the encoder wants more input) and EOF (the
// flush is complete) are the normal ends; another negative code is a failure.
bool voiceNoteCodecDrain(AVCodecContext* codec, AVFormatContext* out, AVStream* stream, AVPacket* packet) {
    for (;;) {
        int r = avcodec_receive_packet(codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The encoder stamps packets in its own time base, while writing the header may have given
        // the stream another.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_write_frame(out, packet) < 0) return false;
        // av_write_frame leaves the packet with its caller, so its data is released before the
        // packet is used again.
        av_packet_unref(packet);
    }
}

// ---- reading from memory

struct Source {
    // A view, not a copy: the caller's bytes must outlive the reading.
    std::string_view bytes;
    // Stays between 0 and the size, which keeps the subtraction in readSource from wrapping.
    size_t at = 0;
};

int readSource(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<Source*>(opaque);
    const size_t n = std::min(static_cast<size_t>(size), s->bytes.size() - s->at);
    // The end needs its own code, not a count of 0. Of 20000 bytes, requests for 16384 get 16384,
    // then 3616, then this.
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buffer, s->bytes.data() + s->at, n);
    s->at += n;
    return static_cast<int>(n);
}

int64_t seekSource(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<Source*>(opaque);
    // A question about the total length; the position must not move.
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(s->bytes.size());
    // FFmpeg may add the AVSEEK_FORCE bit to whence, so it is masked off before comparing.
    int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? static_cast<int64_t>(s->at)
                   : (whence & ~AVSEEK_FORCE) == SEEK_END ? static_cast<int64_t>(s->bytes.size())
                                                           : 0;
    const int64_t to = base + offset;
    // The place just past the last byte is allowed, and the next read there reports the end. A
    // refused seek leaves the position as it was.
    if (to < 0 || to > static_cast<int64_t>(s->bytes.size())) return -1;
    s->at = static_cast<size_t>(to);
    return to;
}

struct VoiceNoteCodecInput {
    AVFormatContext* context = nullptr;
    AVIOContext* io = nullptr;
    // The context goes first because it reads through io. The buffer is freed by way of
    // io->buffer, as FFmpeg may have replaced the one it was given.
    ~VoiceNoteCodecInput() {
        if (context) avformat_close_input(&context);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

int16_t toS16(float v) {
    // Without the clamp a decoded 1.2 would scale to about 39320, beyond what int16_t holds. Full
    // scale becomes 32767 or -32767.
    const float clamped = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(clamped * 32767.0f));
}

// Planar formats keep each channel in a plane of its own, so data[0] is the first channel as it
// stands. Interleaved ones are stepped through by the channel count: stereo takes values 0, 2, 4
// and so on.
void appendFirstChannel(const AVFrame& frame, std::vector<int16_t>& out) {
    const int n = frame.nb_samples;
    const int channels = std::max(1, frame.ch_layout.nb_channels);
    switch (frame.format) {
    case AV_SAMPLE_FMT_FLTP:
        for (int i = 0; i < n; ++i) out.push_back(toS16(reinterpret_cast<const float*>(frame.data[0])[i]));
        break;
    case AV_SAMPLE_FMT_FLT:
        for (int i = 0; i < n; ++i) out.push_back(toS16(reinterpret_cast<const float*>(frame.data[0])[i * channels]));
        break;
    case AV_SAMPLE_FMT_S16P:
        out.insert(out.end(), reinterpret_cast<const int16_t*>(frame.data[0]), reinterpret_cast<const int16_t*>(frame.data[0]) + n);
        break;
    case AV_SAMPLE_FMT_S16:
        for (int i = 0; i < n; ++i) out.push_back(reinterpret_cast<const int16_t*>(frame.data[0])[i * channels]);
        break;
    case AV_SAMPLE_FMT_S32P:
        // Keeps the upper 16 of 32 bits: 0x12345678 becomes 0x1234.
        for (int i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(reinterpret_cast<const int32_t*>(frame.data[0])[i] >> 16));
        break;
    case AV_SAMPLE_FMT_S32:
        for (int i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(reinterpret_cast<const int32_t*>(frame.data[0])[i * channels] >> 16));
        break;
    default:
        // Other layouts count as silence of the right length.
        out.insert(out.end(), static_cast<size_t>(n), 0);
        break;
    }
}

}  // namespace

std::optional<std::string> VoiceNoteCodec::encodeAAC(const std::vector<int16_t>& pcm, int sampleRate, std::string* error) {
    quiet();
    const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
    // The comma form records the reason, then returns the empty optional; the failures below do
    // the same.
    if (!encoder) return voiceNoteCodecFail(error, "no AAC encoder"), std::nullopt;
    CodecPtr codec(avcodec_alloc_context3(encoder));
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = sampleRate;
    codec->bit_rate = kBitRate;
    // One tick is one sample, so the pts below simply counts samples.
    codec->time_base = AVRational{1, sampleRate};
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&codec->ch_layout, &mono);

    Output out;
    if (avformat_alloc_output_context2(&out.context, nullptr, "adts", nullptr) < 0 || !out.context)
        return voiceNoteCodecFail(error, "no ADTS writer"), std::nullopt;
    // The encoder reads its flags when it opens, so this has to come before avcodec_open2.
    if (out.context->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return voiceNoteCodecFail(error, "the AAC encoder did not open"), std::nullopt;
    AVStream* stream = avformat_new_stream(out.context, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return voiceNoteCodecFail(error, "no output stream"), std::nullopt;
    stream->time_base = codec->time_base;
    if (avio_open_dyn_buf(&out.context->pb) < 0 || avformat_write_header(out.context, nullptr) < 0)
        return voiceNoteCodecFail(error, "the ADTS header could not be written"), std::nullopt;

    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    int64_t pts = 0;
    // 2500 samples with a frame size of 1024 go out as 1024, 1024 and 452, at pts 0, 1024 and
    // 2048; only the last frame may be short.
    for (size_t at = 0; at < pcm.size(); at += static_cast<size_t>(frameSize)) {
        const int n = static_cast<int>(std::min<size_t>(frameSize, pcm.size() - at));
        // The encoder may still hold a reference to the previous buffer, so each turn takes a new
        // one. This also resets the frame's fields, which are then set again.
        av_frame_unref(frame.get());
        frame->nb_samples = n;
        frame->format = codec->sample_fmt;
        frame->sample_rate = sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0) return voiceNoteCodecFail(error, "no frame buffer"), std::nullopt;
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < n; ++i) samples[i] = static_cast<float>(pcm[at + static_cast<size_t>(i)]) / 32768.0f;
        frame->pts = pts;
        pts += n;
        if (avcodec_send_frame(codec.get(), frame.get()) < 0 || !voiceNoteCodecDrain(codec.get(), out.context, stream, packet.get()))
            return voiceNoteCodecFail(error, "encoding failed"), std::nullopt;
    }
    // The null frame makes the encoder give up what it still holds. Those packets must be written
    // before the trailer, and the trailer before the buffer is closed.
    if (avcodec_send_frame(codec.get(), nullptr) < 0 || !voiceNoteCodecDrain(codec.get(), out.context, stream, packet.get()) ||
        av_write_trailer(out.context) < 0)
        return voiceNoteCodecFail(error, "encoding failed at the end"), std::nullopt;

    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(out.context->pb, &buffer);
    // Keeps Output's destructor from closing the buffer a second time.
    out.context->pb = nullptr;
    std::string bytes(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::max(size, 0)));
    av_free(buffer);
    return bytes;
}

namespace {

// Decodes the best audio stream of an opened input to the end of what it reads, telling
// `decoded` after each packet that gave samples.
std::optional<VoiceNoteCodec::Decoded> decodeInput(AVFormatContext* input, const std::function<void(const VoiceNoteCodec::Decoded&)>& decoded,
                                                   std::string* error) {
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return voiceNoteCodecFail(error, "no audio stream"), std::nullopt;
    CodecPtr codec(avcodec_alloc_context3(decoder));
    if (avcodec_parameters_to_context(codec.get(), input->streams[index]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return voiceNoteCodecFail(error, "the decoder did not open"), std::nullopt;

    VoiceNoteCodec::Decoded result;
    result.format = input->iformat && input->iformat->name ? input->iformat->name : "";
    result.codec = avcodec_get_name(codec->codec_id);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    auto receive = [&] {
        const size_t before = result.samples.size();
        // One packet may give no frame or several. Rate and channel count are those of the latest
        // frame.
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            result.sampleRate = frame->sample_rate;
            result.channels = frame->ch_layout.nb_channels;
            appendFirstChannel(*frame, result.samples);
            av_frame_unref(frame.get());
        }
        // Passes the whole result so far, not just the new samples, and at most once for each
        // packet.
        if (decoded && result.samples.size() > before && result.sampleRate > 0) decoded(result);
    };
    while (av_read_frame(input, packet.get()) >= 0) {
        // A packet the decoder refuses is skipped and decoding goes on with the next.
        if (packet->stream_index == index && avcodec_send_packet(codec.get(), packet.get()) >= 0) receive();
        av_packet_unref(packet.get());
    }
    // Flushes the decoder, so that frames it held back are received too.
    avcodec_send_packet(codec.get(), nullptr);
    receive();
    if (result.samples.empty() || result.sampleRate <= 0) return voiceNoteCodecFail(error, "no samples"), std::nullopt;
    return result;
}

}  // namespace

std::optional<VoiceNoteCodec::Decoded> VoiceNoteCodec::decode(std::string_view bytes, std::string* error) {
    quiet();
    if (bytes.empty()) return voiceNoteCodecFail(error, "no bytes"), std::nullopt;
    if (bytes.size() > kMaxBytes) return voiceNoteCodecFail(error, "the note is too large"), std::nullopt;
    // Declared before the input so that it is destroyed after it: the input's callbacks point at
    // it.
    Source source{bytes};
    VoiceNoteCodecInput in;
    constexpr int kBuffer = 16 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    in.io = avio_alloc_context(buffer, kBuffer, 0, &source, readSource, nullptr, seekSource);
    if (!in.io) {
        av_free(buffer);
        return voiceNoteCodecFail(error, "no reader"), std::nullopt;
    }
    in.context = avformat_alloc_context();
    in.context->pb = in.io;
    // Marks pb as the caller's, so closing the context leaves io to VoiceNoteCodecInput.
    in.context->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&in.context, nullptr, nullptr, nullptr) < 0) {
        in.context = nullptr;  // freed by the failed open
        return voiceNoteCodecFail(error, "not audio FFmpeg can read"), std::nullopt;
    }
    if (avformat_find_stream_info(in.context, nullptr) < 0) return voiceNoteCodecFail(error, "no stream information"), std::nullopt;
    return decodeInput(in.context, {}, error);
}

std::optional<VoiceNoteCodec::Decoded> VoiceNoteCodec::decodeArriving(const std::shared_ptr<GrowingBuffer>& bytes,
                                                                      const std::function<void(const Decoded&)>& decoded,
                                                                      std::string* error, const std::atomic<bool>* cancelled) {
    // Read in order: a raw note's reader would otherwise look for tags at its end first.
    auto input = MediaInput::open(bytes, "audio", error, cancelled, false);
    if (!input) return std::nullopt;
    // The callback may already have been given samples by the time this call answers nothing.
    auto result = decodeInput(input.get(), decoded, error);
    // Reading ends the same way when the bytes stop: what was decoded is not the whole note.
    if (bytes->hasFailed() || (cancelled && cancelled->load())) return voiceNoteCodecFail(error, "the note stopped arriving"), std::nullopt;
    return result;
}

}  // namespace media
