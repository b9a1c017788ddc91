#include "media/VideoDecoder.h"

#include <algorithm>
#include <vector>

#include "media/GrowingBuffer.h"
#include "media/MediaInput.h"
#include "media/VideoFile.h"
#include "media/VideoWork.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {

struct VideoDecoderCodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

void videoDecoderFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

// Larger pictures are refused: a frame of a hostile file must not claim gigabytes.
constexpr int64_t kMaxPixels = 8192ll * 8192;

// The w × h RGBA picture at src turned clockwise by a multiple of 90 degrees, into out (whose
// buffer is used again when it has the room).
void turnInto(const uint8_t* src, int w, int h, int clockwise, Bitmap& out) {
    const int turn = ((clockwise / 90) % 4 + 4) % 4;
    out.width = turn % 2 ? h : w;
    out.height = turn % 2 ? w : h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            if (turn == 1) sx = y, sy = h - 1 - x;  // shown (x, y) is stored (y, h - 1 - x)
            else if (turn == 2) sx = w - 1 - x, sy = h - 1 - y;
            else if (turn == 3) sx = w - 1 - y, sy = x;
            std::copy_n(&src[(static_cast<size_t>(sy) * w + sx) * 4], 4, &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4]);
        }
}

}  // namespace

struct VideoDecoder::Impl {
    MediaInput::Context input;
    std::unique_ptr<AVCodecContext, VideoDecoderCodecCloser> codec;
    std::unique_ptr<AVFrame, VideoDecoderCodecCloser> frame;
    std::unique_ptr<AVFrame, VideoDecoderCodecCloser> skipped;  // the last frame passed over, while it may be the last
    std::unique_ptr<AVFrame, VideoDecoderCodecCloser> first;    // decoded while opening, not yet answered
    std::unique_ptr<AVPacket, VideoDecoderCodecCloser> packet;
    int stream = -1;
    double timeBase = 0;
    double duration = 0;
    double frameRate = 0;
    int rotation = 0;
    // Set when the reads over arriving bytes are given up (see MediaInput::open).
    const std::atomic<bool>* cancelled = nullptr;
    bool upright = false;
    bool flushing = false;
    bool ended = false;

    double timeOf(const AVFrame* f) const {
        const int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        const AVStream* s = input->streams[stream];
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts - start) * timeBase;
    }

    static constexpr size_t kConverterSlack = 256;

    // Into out, whose pixel buffer is taken for the next picture (see below).
    bool convert(Frame& out) {
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxPixels) return false;
        // The converter stays with the thread for the next video: the clips of a feed mostly share
        // a size and format, and a new converter costs about as much as converting a frame.
        thread_local std::unique_ptr<SwsContext, VideoDecoderCodecCloser> scaler;
        scaler.reset(sws_getCachedContext(scaler.release(), w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler) return false;
        out.bitmap.width = w;
        out.bitmap.height = h;
        const size_t bytes = static_cast<size_t>(w) * h * 4;
        // The converter writes its pixels in blocks and may run past the last row's end (by 32
        // bytes for a picture 360 pixels wide): it writes into a buffer with room to spare, which
        // then becomes the picture's (cut to the picture's size, its room kept), while the
        // picture's old buffer is the next one written into. The buffers going round between the
        // worker and its player thus all keep the room, and no picture is copied.
        const size_t room = bytes + kConverterSlack;
        thread_local std::vector<uint8_t> converted;
        if (converted.size() != room) {
            // A picture's buffer of the same size grows by the room alone, in place; any other is
            // replaced once by one of exactly that size.
            if (converted.capacity() >= room) {
                converted.resize(room);
            } else {
                converted = std::vector<uint8_t>(room);
                VideoWork::add(VideoWork::FreshPixels);
            }
        }
        uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, planes, strides);
        VideoWork::add(VideoWork::Converted);
        out.time = timeOf(frame.get());
        if (upright && rotation) {
            // Turned from the converter's buffer, which stays the thread's, into the picture's
            // own: a turned clip takes no new memory for its frames either.
            if (out.bitmap.rgba.capacity() < bytes) VideoWork::add(VideoWork::FreshPixels);
            VideoWork::add(VideoWork::Copied);
            turnInto(converted.data(), w, h, rotation, out.bitmap);
            return true;
        }
        converted.resize(bytes);
        converted.swap(out.bitmap.rgba);
        return true;
    }

    // The rest of opening, once the container is read.
    bool openStream(const std::string& name, std::string* error) {
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            videoDecoderFail(error, name + ": no video stream");
            return false;
        }
        AVStream* s = input->streams[stream];
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), s->codecpar) < 0 ||
            avcodec_open2(codec.get(), decoder, nullptr) < 0) {
            videoDecoderFail(error, name + ": video cannot be decoded");
            return false;
        }
        frame.reset(av_frame_alloc());
        skipped.reset(av_frame_alloc());
        first.reset(av_frame_alloc());
        packet.reset(av_packet_alloc());
        if (!frame || !skipped || !first || !packet) return false;
        timeBase = av_q2d(s->time_base);
        if (input->duration > 0) duration = static_cast<double>(input->duration) / AV_TIME_BASE;
        else if (s->duration > 0) duration = static_cast<double>(s->duration) * timeBase;
        if (s->avg_frame_rate.den > 0 && s->avg_frame_rate.num > 0) frameRate = av_q2d(s->avg_frame_rate);
        rotation = MediaInput::rotation(s);
        // A size the container leaves to the stream is read with the first frame, which is kept.
        if (codec->width <= 0 || codec->height <= 0) {
            if (!decodeFirst() || codec->width <= 0 || codec->height <= 0) {
                videoDecoderFail(error, name + ": video cannot be decoded");
                return false;
            }
        }
        return true;
    }

    bool decodeFirst() {
        for (;;) {
            const int got = avcodec_receive_frame(codec.get(), first.get());
            if (got == 0) return true;
            if (got != AVERROR(EAGAIN) || flushing || !feed()) return false;
        }
    }

    // The next frame out of the decoder: the one decoded while opening first.
    int receive() {
        if (!first->buf[0]) return avcodec_receive_frame(codec.get(), frame.get());
        av_frame_move_ref(frame.get(), first.get());
        return 0;
    }

    // Sends the decoder the next packet of the stream, or the end, which drains it. False when the
    // stream ends here: a packet cannot be decoded, or was read after the reads were given up (the
    // player going away), when it may be cut short.
    bool feed() {
        while (true) {
            const int read = av_read_frame(input.get(), packet.get());
            if (read >= 0 && cancelled && cancelled->load()) {
                av_packet_unref(packet.get());
                return false;
            }
            if (read < 0) {
                flushing = true;
                avcodec_send_packet(codec.get(), nullptr);
                return true;
            }
            const bool ours = packet->stream_index == stream;
            const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
            if (ours) return true;
        }
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::filesystem::path& path, std::string* error) {
    impl_.reset();
    auto impl = std::make_unique<Impl>();
    impl->input = MediaInput::open(path, VideoFile::kMaxBytes, "video", error, MediaInput::StreamInfo::VideoHeader);
    if (!impl->input || !impl->openStream(path.filename().string(), error)) return false;
    impl_ = std::move(impl);
    return true;
}

bool VideoDecoder::open(const std::shared_ptr<GrowingBuffer>& bytes, std::string* error, const std::atomic<bool>* cancelled) {
    impl_.reset();
    auto impl = std::make_unique<Impl>();
    impl->input = MediaInput::open(bytes, "video", error, cancelled, true, MediaInput::StreamInfo::VideoHeader);
    impl->cancelled = cancelled;
    if (!impl->input || !impl->openStream("video", error)) return false;
    impl_ = std::move(impl);
    return true;
}

bool VideoDecoder::isOpen() const { return impl_ != nullptr; }
void VideoDecoder::close() { impl_.reset(); }
int VideoDecoder::width() const { return impl_ ? impl_->codec->width : 0; }
int VideoDecoder::height() const { return impl_ ? impl_->codec->height : 0; }
double VideoDecoder::duration() const { return impl_ ? impl_->duration : 0; }
double VideoDecoder::frameRate() const { return impl_ ? impl_->frameRate : 0; }
int VideoDecoder::rotation() const { return impl_ ? impl_->rotation : 0; }
void VideoDecoder::setUpright(bool upright) {
    if (impl_) impl_->upright = upright;
}
void VideoDecoder::setBeforeWaiting(std::function<void()> beforeWaiting) {
    if (impl_) MediaInput::setBeforeWaiting(impl_->input.get(), std::move(beforeWaiting));
}

bool VideoDecoder::seek(double seconds) {
    if (!impl_) return false;
    const AVStream* s = impl_->input->streams[impl_->stream];
    const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    const int64_t target = start + static_cast<int64_t>(std::max(0.0, seconds) / impl_->timeBase);
    if (av_seek_frame(impl_->input.get(), impl_->stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(impl_->codec.get());
    VideoWork::add(VideoWork::Seeks);
    av_frame_unref(impl_->skipped.get());
    av_frame_unref(impl_->first.get());
    impl_->flushing = false;
    impl_->ended = false;
    return true;
}

std::optional<VideoDecoder::Frame> VideoDecoder::nextFrame() {
    Frame out;
    if (!nextFrame(out)) return std::nullopt;
    return out;
}

bool VideoDecoder::nextFrame(Frame& out, double skipUntil) {
    if (!impl_ || impl_->ended) return false;
    auto& d = *impl_;
    const double interval = d.frameRate > 0 ? 1 / d.frameRate : 0;
    // A skipped frame is kept until its successor comes: the last frame is never skipped.
    auto answer = [&](AVFrame* frame) {
        if (frame != d.frame.get()) av_frame_move_ref(d.frame.get(), frame);
        av_frame_unref(d.skipped.get());
        const bool converted = d.convert(out);
        av_frame_unref(d.frame.get());
        if (!converted) d.ended = true;
        return converted;
    };
    while (true) {
        const int got = d.receive();
        if (got == 0) {
            VideoWork::add(VideoWork::Decoded);
            if (interval > 0 && d.timeOf(d.frame.get()) + interval <= skipUntil + 1e-6) {
                av_frame_unref(d.skipped.get());
                av_frame_move_ref(d.skipped.get(), d.frame.get());
                continue;
            }
            return answer(d.frame.get());
        }
        if (got != AVERROR(EAGAIN) || d.flushing) {
            const bool last = d.skipped->buf[0] && answer(d.skipped.get());
            d.ended = true;
            return last;
        }
        if (!d.feed()) {
            d.ended = true;
            return false;
        }
    }
}

std::optional<VideoDecoder::Frame> VideoDecoder::frameAt(double seconds) {
    if (!impl_) return std::nullopt;
    if (!seek(seconds)) seek(0);
    std::optional<Frame> shown;
    // A little slack for the rounding of the stored times.
    const double until = seconds + 1e-6;
    while (auto frame = nextFrame()) {
        if (shown && frame->time > until) break;
        shown = std::move(frame);
        if (shown->time > until) break;  // the first frame is later: it is the one shown
    }
    return shown;
}

Bitmap VideoDecoder::rotated(const Bitmap& picture, int clockwise) {
    Bitmap out;
    turnInto(picture.rgba.data(), picture.width, picture.height, clockwise, out);
    return out;
}

}  // namespace media
