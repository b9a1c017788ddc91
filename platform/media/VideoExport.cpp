/*
 * Re-encodes videos to H.264 and AAC in a QuickTime file: one source whole, one source cut to a
 * marked square, or several sources end to end. A Reader pulls packets and hands decoded pictures
 * and resampled sound to two callbacks; the picture passes through a Converter, and for a square
 * through the turn, crop and Mark, before a Writer encodes it. Size, rate and channels are settled
 * from the readers before the Writer opens, and the Writer must be finished for the file to be
 * complete.
 */
#include "media/VideoExport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "media/FFmpegCloser.h"
#include "media/MediaInput.h"
#include "media/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace fs = std::filesystem;

namespace {

// One second is 90000 units, so the common rates give whole picture lengths: 3000 at 30 frames a
// second, 3600 at 25, 3750 at 24 and 3003 at 30000/1001.
constexpr AVRational kVideoTimeBase{1, 90000};
constexpr int kMaxSide = 8192;

bool videoExportFail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// An empty pointer means no memory. The buffer is reference counted and its rows may be padded for
// alignment, so code that fills it steps by linesize, not by width, and makes it writable before
// using it again.
FFmpegOwned<AVFrame> newFrame(AVPixelFormat format, int width, int height) {
    FFmpegOwned<AVFrame> frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    return frame;
}

// One output file: H.264 video and, when asked, AAC sound fed as planar float samples.
class Writer {
public:
    // Order matters here: each encoder is opened before its stream copies its parameters, both
    // streams exist before the header is written, and the header comes before any packet. With
    // channels at 0 no sound stream is made.
    bool open(const fs::path& file, int width, int height, AVRational frameRate, int channels, std::string* error) {
        width_ = width;
        // Length of one picture in kVideoTimeBase units, for example 3000 for 30/1. A rate above
        // 180000 would round to 0, and the fallback of 1/30 second keeps the length positive.
        frameDuration_ = av_rescale_q(1, av_inv_q(frameRate), kVideoTimeBase);
        if (frameDuration_ <= 0) frameDuration_ = kVideoTimeBase.den / 30;
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, nullptr, "mov", file.c_str()) < 0) return videoExportFail(error, "no QuickTime muxer");
        out_.reset(raw);
        // libx264 is asked for first because the preset, crf and x264-params options below are its
        // own. Another H.264 encoder leaves options it does not know in the dictionary, which is
        // freed after opening.
        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!h264) return videoExportFail(error, "no H.264 encoder");
        video_.reset(avcodec_alloc_context3(h264));
        video_->width = width;
        video_->height = height;
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        video_->time_base = kVideoTimeBase;
        video_->framerate = frameRate;
        // A key frame at least about every two seconds: 30000/1001 rounds to 30 and gives 60. The
        // lower bound of 1 covers rates under half a frame a second, which round to 0.
        video_->gop_size = std::max(1, 2 * static_cast<int>(std::lround(av_q2d(frameRate))));
        video_->thread_count = 2;
        // QuickTime keeps the codec's parameter sets in the file's index and not in the packets;
        // the flag must be set before the encoder opens to have them produced that way.
        if (out_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", VideoExport::kPreset, 0);
        av_dict_set_int(&options, "crf", VideoExport::kConstantRateFactor, 0);
        // The encoder holds back few pictures: no B-frames, and a look-ahead of one picture (on
        // the encoding threads, not a thread of its own) for the rate control to spend its bits
        // where later pictures reuse them. The preset would keep some twenty pictures in flight,
        // about 60 MB for a 720 x 720 clip, where these keep a few (some 22 MB); with no
        // look-ahead at all the clip of a still scene would come out a third larger.
        video_->max_b_frames = 0;
        av_dict_set_int(&options, "rc-lookahead", 1, 0);
        av_dict_set(&options, "x264-params", "sync-lookahead=0", 0);
        const int opened = avcodec_open2(video_.get(), h264, &options);
        av_dict_free(&options);
        if (opened < 0) return videoExportFail(error, "the H.264 encoder does not open");
        videoStream_ = avformat_new_stream(out_.get(), nullptr);
        if (!videoStream_ || avcodec_parameters_from_context(videoStream_->codecpar, video_.get()) < 0)
            return videoExportFail(error, "no video stream");
        // Only a wish: writing the header may choose another time base for the stream, which is
        // why drain rescales each packet.
        videoStream_->time_base = video_->time_base;
        if (channels > 0) {
            const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
            if (!aac) return videoExportFail(error, "no AAC encoder");
            audio_.reset(avcodec_alloc_context3(aac));
            audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio_->sample_rate = VideoExport::kAudioSampleRate;
            audio_->bit_rate = 64000 * channels;
            av_channel_layout_default(&audio_->ch_layout, channels);
            audio_->time_base = {1, VideoExport::kAudioSampleRate};
            if (out_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if (avcodec_open2(audio_.get(), aac, nullptr) < 0) return videoExportFail(error, "the AAC encoder does not open");
            audioStream_ = avformat_new_stream(out_.get(), nullptr);
            if (!audioStream_ || avcodec_parameters_from_context(audioStream_->codecpar, audio_.get()) < 0)
                return videoExportFail(error, "no audio stream");
            audioStream_->time_base = audio_->time_base;
            // The queue lets sound arrive in pieces of any length while the encoder takes fixed
            // frames; 4096 is just its first size, and it grows when more is written.
            fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, 4096));
            samples_.reset(av_frame_alloc());
            if (!fifo_ || !samples_) return videoExportFail(error, "out of memory");
            samples_->format = AV_SAMPLE_FMT_FLTP;
            samples_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
            samples_->sample_rate = audio_->sample_rate;
            if (av_channel_layout_copy(&samples_->ch_layout, &audio_->ch_layout) < 0 ||
                av_frame_get_buffer(samples_.get(), 0) < 0)
                return videoExportFail(error, "out of memory");
        }
        packet_.reset(av_packet_alloc());
        if (!packet_) return videoExportFail(error, "out of memory");
        if (avio_open(&out_->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) return videoExportFail(error, "cannot write " + file.filename().string());
        AVDictionary* muxer = nullptr;
        // Moves the index in front of the media data when the trailer is written, so that a player
        // can start before it has the whole file.
        av_dict_set(&muxer, "movflags", "+faststart", 0);
        const int header = avformat_write_header(out_.get(), &muxer);
        av_dict_free(&muxer);
        if (header < 0) return videoExportFail(error, "cannot write the header");
        return true;
    }

    int channels() const { return audio_ ? audio_->ch_layout.nb_channels : 0; }
    int64_t frameDuration() const { return frameDuration_; }
    // Counts samples per channel accepted into the queue, encoded or not, without the zeros that
    // pad the last frame; join measures each input's sound with it.
    int64_t samplesWritten() const { return samplesQueued_; }

    // A picture at pts (kVideoTimeBase); times that do not move forward are moved one unit on.
    bool writeVideo(AVFrame* picture, int64_t pts) {
        // The encoder needs rising times. If the last picture went out at 3000 and this one also
        // rounds to 3000, it is sent at 3001.
        if (lastPts_ != AV_NOPTS_VALUE && pts <= lastPts_) pts = lastPts_ + 1;
        lastPts_ = pts;
        picture->pts = pts;
        return avcodec_send_frame(video_.get(), picture) >= 0 && drain(video_.get(), videoStream_);
    }

    // Planar float samples at the output's rate and channels.
    bool writeAudio(uint8_t* const* planes, int count) {
        if (!audio_ || count <= 0) return true;
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(const_cast<uint8_t**>(planes)), count) < count) return false;
        samplesQueued_ += count;
        return encodeAudio(false);
    }
    bool writeSilence(int64_t count) {
        if (!audio_) return true;
        std::vector<float> zeros(4096, 0.0f);
        // Each plane points at the same block of zeros, which is enough because the queue only
        // reads from it. A count of 10000 goes out as 4096, 4096 and 1808.
        std::vector<uint8_t*> planes(static_cast<size_t>(channels()), reinterpret_cast<uint8_t*>(zeros.data()));
        while (count > 0) {
            const int n = static_cast<int>(std::min<int64_t>(count, 4096));
            if (!writeAudio(planes.data(), n)) return false;
            count -= n;
        }
        return true;
    }

    // Comes last and once. A null frame tells an encoder that no more input comes, and the drain
    // then fetches what it held back; the queue's remainder is encoded before the audio encoder
    // gets its null frame. The trailer needs the packets of both streams written, and closing can
    // still report a failed write.
    bool finish(std::string* error) {
        if (avcodec_send_frame(video_.get(), nullptr) < 0 || !drain(video_.get(), videoStream_))
            return videoExportFail(error, "the video encoder failed");
        if (audio_) {
            if (!encodeAudio(true) || avcodec_send_frame(audio_.get(), nullptr) < 0 || !drain(audio_.get(), audioStream_))
                return videoExportFail(error, "the audio encoder failed");
        }
        if (av_write_trailer(out_.get()) != 0) return videoExportFail(error, "cannot write the index");
        if (avio_closep(&out_->pb) < 0) return videoExportFail(error, "cannot close the file");
        return true;
    }

private:
    // Cuts the queue into frames of the encoder's size. Without flush a remainder stays for the
    // next call; with flush it goes out as a last padded frame. With 1024-sample frames and 2500
    // queued, two frames leave and 452 samples stay, or get 572 zeros added when flushing.
    bool encodeAudio(bool flush) {
        const int size = samples_->nb_samples;
        while (av_audio_fifo_size(fifo_.get()) >= size || (flush && av_audio_fifo_size(fifo_.get()) > 0)) {
            // The encoder may still hold a reference to the previous frame's buffer; writing
            // straight into it would change sound already sent.
            if (av_frame_make_writable(samples_.get()) < 0) return false;
            const int n = std::min(size, av_audio_fifo_size(fifo_.get()));
            if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(samples_->data), n) < n) return false;
            for (int c = 0; c < channels() && n < size; ++c)
                std::fill(reinterpret_cast<float*>(samples_->data[c]) + n, reinterpret_cast<float*>(samples_->data[c]) + size, 0.0f);
            samples_->pts = audioPts_;
            audioPts_ += size;
            if (avcodec_send_frame(audio_.get(), samples_.get()) < 0 || !drain(audio_.get(), audioStream_)) return false;
        }
        return true;
    }

    // Hands finished packets to the muxer until the encoder wants more input (EAGAIN) or, after
    // its null frame, is empty (EOF); both count as success.
    bool drain(AVCodecContext* codec, AVStream* stream) {
        while (true) {
            const int got = avcodec_receive_packet(codec, packet_.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // The muxer works out a picture's length from the gap to the next one, which the last
            // picture lacks, so a missing duration is filled in.
            if (codec == video_.get() && packet_->duration == 0) packet_->duration = frameDuration_;
            av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            if (av_interleaved_write_frame(out_.get(), packet_.get()) < 0) return false;
        }
    }

    FFmpegOwned<AVFormatContext> out_;
    FFmpegOwned<AVCodecContext> video_, audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    FFmpegOwned<AVAudioFifo> fifo_;
    FFmpegOwned<AVFrame> samples_;
    FFmpegOwned<AVPacket> packet_;
    int width_ = 0;
    int64_t frameDuration_ = 0;
    int64_t lastPts_ = AV_NOPTS_VALUE;
    int64_t audioPts_ = 0;
    int64_t samplesQueued_ = 0;
};

// One input file decoded in order: its first video stream's pictures with their times (seconds
// from the stream's start) and its first audio stream's sound, resampled for the writer.
class Reader {
public:
    using VideoSink = std::function<bool(AVFrame*, double seconds)>;
    using AudioSink = std::function<bool(uint8_t* const* planes, int count)>;

    // The video stream is required and the sound is optional: when no sound decoder is found or
    // opened, audio_ stays empty, audioIndex_ is -1 and the file is read as silent. The accessors
    // below rely on video_ and input_, so call them only after success.
    bool open(const fs::path& file, std::string* error) {
        input_ = MediaInput::open(file, VideoFile::kMaxBytes, "video", error);
        if (!input_) return false;
        const AVCodec* decoder = nullptr;
        videoIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (videoIndex_ < 0 || !decoder) return videoExportFail(error, file.filename().string() + ": no video stream");
        video_.reset(avcodec_alloc_context3(decoder));
        if (!video_ || avcodec_parameters_to_context(video_.get(), input_->streams[videoIndex_]->codecpar) < 0 ||
            avcodec_open2(video_.get(), decoder, nullptr) < 0)
            return videoExportFail(error, file.filename().string() + ": video cannot be decoded");
        if (video_->width <= 0 || video_->height <= 0 || video_->width > kMaxSide || video_->height > kMaxSide)
            return videoExportFail(error, file.filename().string() + ": unusable picture size");
        const AVCodec* audioDecoder = nullptr;
        audioIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &audioDecoder, 0);
        if (audioIndex_ >= 0 && audioDecoder) {
            audio_.reset(avcodec_alloc_context3(audioDecoder));
            if (!audio_ || avcodec_parameters_to_context(audio_.get(), input_->streams[audioIndex_]->codecpar) < 0 ||
                avcodec_open2(audio_.get(), audioDecoder, nullptr) < 0)
                audio_.reset();  // sound that cannot be decoded is left out
        }
        if (!audio_) audioIndex_ = -1;
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!frame_ || !packet_) return videoExportFail(error, "out of memory");
        return true;
    }

    int width() const { return video_->width; }
    int height() const { return video_->height; }
    bool hasAudio() const { return audio_ != nullptr; }
    int audioChannels() const { return audio_ ? std::clamp(audio_->ch_layout.nb_channels, 1, 2) : 0; }
    // Prefers the average rate, then the stream's base rate, then 30. The rate steers key frame
    // spacing and picture length, while the pictures keep their own times.
    AVRational frameRate() const {
        const AVStream* s = input_->streams[videoIndex_];
        if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0) return s->avg_frame_rate;
        if (s->r_frame_rate.num > 0 && s->r_frame_rate.den > 0) return s->r_frame_rate;
        return {30, 1};
    }
    // The clockwise turn the picture is shown with.
    int rotation() const { return MediaInput::rotation(input_->streams[videoIndex_]); }

    // Everything up to maxSeconds (all when <= 0); sound goes out with `channels` channels.
    bool run(double maxSeconds, int channels, const VideoSink& onVideo, const AudioSink& onAudio, std::string* error) {
        // No resampler is made when the source has no sound or the output wants none; audioDone is
        // then true from the start and sound packets are passed over.
        if (audio_ && channels > 0 && !openResampler(channels)) return videoExportFail(error, "the sound cannot be converted");
        const int64_t sampleLimit = maxSeconds > 0 ? static_cast<int64_t>(std::llround(maxSeconds * VideoExport::kAudioSampleRate)) : -1;
        bool videoDone = false, audioDone = !swr_;
        // Reads on until both kinds are done, because packets come interleaved: after the video
        // reaches its limit, sound up to the same limit may still follow. At the end of the file a
        // null packet goes to each unfinished decoder to bring out the frames it still holds.
        while (!(videoDone && audioDone)) {
            const int read = av_read_frame(input_.get(), packet_.get());
            const bool end = read < 0;
            const int index = end ? -1 : packet_->stream_index;
            if (end || index == videoIndex_) {
                if (!videoDone && !decodeVideo(end ? nullptr : packet_.get(), maxSeconds, onVideo, videoDone)) {
                    av_packet_unref(packet_.get());
                    return videoExportFail(error, "the video cannot be decoded");
                }
            }
            if (end || index == audioIndex_) {
                if (!audioDone && !decodeAudio(end ? nullptr : packet_.get(), sampleLimit, onAudio, audioDone)) {
                    av_packet_unref(packet_.get());
                    return videoExportFail(error, "the sound cannot be decoded");
                }
            }
            av_packet_unref(packet_.get());
            if (end) break;
        }
        return true;
    }

private:
    bool openResampler(int channels) {
        AVChannelLayout in{};
        if (audio_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio_->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in, std::max(1, audio_->ch_layout.nb_channels));
        else if (av_channel_layout_copy(&in, &audio_->ch_layout) < 0)
            return false;
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels);
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_FLTP, VideoExport::kAudioSampleRate, &in,
                                             audio_->sample_fmt, audio_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        swr_.reset(raw);
        if (made < 0 || !swr_ || swr_init(swr_.get()) < 0 || audio_->sample_rate <= 0) {
            swr_.reset();
            return false;
        }
        channels_ = channels;
        return true;
    }

    // Feeds one packet and passes on the pictures it releases, which can be none or several. done
    // is set at the end of the stream or at the first picture past the limit; false means a
    // decoding error or a sink that refused.
    bool decodeVideo(AVPacket* packet, double maxSeconds, const VideoSink& sink, bool& done) {
        if (avcodec_send_packet(video_.get(), packet) < 0 && packet) return true;  // a damaged packet is skipped
        const AVStream* s = input_->streams[videoIndex_];
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        while (true) {
            const int got = avcodec_receive_frame(video_.get(), frame_.get());
            if (got == AVERROR(EAGAIN)) return true;
            if (got == AVERROR_EOF) {
                done = true;
                return true;
            }
            if (got < 0) return false;
            // The time counts from the stream's start: with a start_time of 900 and a time base of
            // 1/90000, a pts of 3900 is 3000 units, or 1/30 second. A picture without any time
            // counts as 0.
            const int64_t pts = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
            const double seconds = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts - start) * av_q2d(s->time_base);
            // The limit itself is excluded: with 2 seconds at 30 frames a second, pictures 0 to 59
            // are kept and picture 60, at 2.0, ends the video. The small margin drops it even when
            // rounding puts it slightly below 2.
            const bool keep = !(maxSeconds > 0 && seconds >= maxSeconds - 1e-6);
            const bool ok = keep ? sink(frame_.get(), std::max(0.0, seconds)) : true;
            av_frame_unref(frame_.get());
            if (!ok) return false;
            if (!keep) done = true;
            if (done) return true;
        }
    }

    // Works like decodeVideo, but the limit is counted in output samples, which lets the sound
    // stop in the middle of a decoded frame. At the end of the stream the resampler is emptied
    // too, as it can hold samples back while converting rates.
    bool decodeAudio(AVPacket* packet, int64_t limit, const AudioSink& sink, bool& done) {
        if (avcodec_send_packet(audio_.get(), packet) < 0 && packet) return true;
        while (true) {
            const int got = avcodec_receive_frame(audio_.get(), frame_.get());
            if (got == AVERROR(EAGAIN)) return true;
            if (got == AVERROR_EOF) {
                done = true;
                return flushResampler(limit, sink);
            }
            if (got < 0) return false;
            const bool ok = resample(const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples, limit, sink);
            av_frame_unref(frame_.get());
            if (!ok) return false;
            if (limit >= 0 && emitted_ >= limit) {
                done = true;
                return true;
            }
        }
    }

    bool resample(const uint8_t** in, int count, int64_t limit, const AudioSink& sink) {
        // An upper bound that includes samples the resampler still holds, so it can be above zero
        // even for the flush, where in is null and count is 0.
        const int capacity = swr_get_out_samples(swr_.get(), count);
        if (capacity <= 0) return true;
        if (static_cast<int>(buffers_.size()) != channels_ || capacity > bufferSamples_) {
            buffers_.assign(static_cast<size_t>(channels_), std::vector<float>(static_cast<size_t>(capacity)));
            bufferSamples_ = capacity;
        }
        std::vector<uint8_t*> planes;
        for (auto& b : buffers_) planes.push_back(reinterpret_cast<uint8_t*>(b.data()));
        int made = swr_convert(swr_.get(), planes.data(), bufferSamples_, in, count);
        if (made < 0) return false;
        // Cuts the block at the limit: with a limit of 1000 and 900 already emitted, 512 new
        // samples shrink to 100.
        if (limit >= 0) made = static_cast<int>(std::min<int64_t>(made, limit - emitted_));
        if (made <= 0) return true;
        emitted_ += made;
        return sink(planes.data(), made);
    }
    bool flushResampler(int64_t limit, const AudioSink& sink) {
        if (limit >= 0 && emitted_ >= limit) return true;
        return resample(nullptr, 0, limit, sink);
    }

    MediaInput::Context input_;
    FFmpegOwned<AVCodecContext> video_, audio_;
    FFmpegOwned<SwrContext> swr_;
    FFmpegOwned<AVFrame> frame_;
    FFmpegOwned<AVPacket> packet_;
    int videoIndex_ = -1, audioIndex_ = -1;
    int channels_ = 0;
    int64_t emitted_ = 0;
    std::vector<std::vector<float>> buffers_;
    int bufferSamples_ = 0;
};

// Pictures of another format or size made into the writer's: yuv420p of width × height.
class Converter {
public:
    // The result is borrowed: it is either the input itself, when format and size already fit, or
    // out_, which the next call fills again. The caller must send it on before converting another
    // picture.
    AVFrame* convert(AVFrame* in, int width, int height) {
        if (in->format == AV_PIX_FMT_YUV420P && in->width == width && in->height == height) return in;
        // sws_getCachedContext returns the old context when the parameters match and otherwise
        // frees it and makes a new one, so ownership is given up first and taken back with the
        // result.
        scaler_.reset(sws_getCachedContext(scaler_.release(), in->width, in->height, static_cast<AVPixelFormat>(in->format),
                                           width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_) return nullptr;
        if (!out_ || out_->width != width || out_->height != height) out_ = newFrame(AV_PIX_FMT_YUV420P, width, height);
        if (!out_ || av_frame_make_writable(out_.get()) < 0) return nullptr;
        sws_scale(scaler_.get(), in->data, in->linesize, 0, in->height, out_->data, out_->linesize);
        return out_.get();
    }

private:
    FFmpegOwned<SwsContext> scaler_;
    FFmpegOwned<AVFrame> out_;
};

// The watermark prepared for one square size: per luma pixel of the covered area its Y and
// coverage, per chroma pixel its U, V and coverage (all 0…255).
class Mark {
public:
    // Does the costly work once: samples the picture at each covered pixel, converts it to YUV and
    // stores the coverage, so that apply only blends. An empty or short picture leaves the size at
    // 0, and apply then draws nothing.
    Mark(const Bitmap& picture, int side) {
        const VideoExport::MarkFrame f = VideoExport::markFrame(side);
        if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4)
            return;
        x0_ = std::max(0, static_cast<int>(std::floor(f.x)));
        y0_ = std::max(0, static_cast<int>(std::floor(f.y)));
        const int x1 = std::min(side, static_cast<int>(std::ceil(f.x + f.width)));
        const int y1 = std::min(side, static_cast<int>(std::ceil(f.y + f.height)));
        // Even bounds, so that chroma pixels line up with 2 × 2 luma blocks.
        x0_ &= ~1;
        // On a 720 square the mark is 105 × 85.5 at (555, 60): x0_ goes down to 554, w_ becomes
        // 106 and h_ 86. The extra column gets coverage 0, so the widening does not show.
        y0_ &= ~1;
        w_ = std::max(0, ((x1 + 1) & ~1) - x0_);
        h_ = std::max(0, ((y1 + 1) & ~1) - y0_);
        w_ = std::min(w_, side - x0_);
        h_ = std::min(h_, side - y0_);
        if (w_ <= 0 || h_ <= 0) return;
        std::vector<float> r(static_cast<size_t>(w_) * h_), g(r.size()), b(r.size()), a(r.size());
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // The pixel's share inside the frame, and the picture's colour at its centre.
                const double px = x0_ + x, py = y0_ + y;
                // Width share times height share: on a 720 square the mark ends at 145.5, so row
                // 145 lies half inside and gets half the alpha.
                const double cover = std::clamp(std::min(px + 1, f.x + f.width) - std::max(px, f.x), 0.0, 1.0) *
                                     std::clamp(std::min(py + 1, f.y + f.height) - std::max(py, f.y), 0.0, 1.0);
                if (cover <= 0) continue;
                // Maps the pixel's centre to picture coordinates in which whole numbers are pixel
                // centres, hence the two halves. For a 140-pixel picture in a 70-pixel frame the
                // first pixel gives 0.5 / 70 * 140 - 0.5 = 0.5, midway between pixels 0 and 1.
                const double u = std::clamp((px + 0.5 - f.x) / f.width, 0.0, 1.0) * picture.width - 0.5;
                const double v = std::clamp((py + 0.5 - f.y) / f.height, 0.0, 1.0) * picture.height - 0.5;
                float rgba[4];
                sample(picture, u, v, rgba);
                const size_t k = static_cast<size_t>(y) * w_ + x;
                a[k] = static_cast<float>(rgba[3] * cover);
                r[k] = rgba[0];
                g[k] = rgba[1];
                b[k] = rgba[2];
            }
        lumaY_.resize(r.size());
        lumaA_.resize(r.size());
        for (size_t k = 0; k < r.size(); ++k) {
            // Luma in video range: black gives 16 and white 235. Adding 0.5 before the cast rounds
            // to the nearest value.
            lumaY_[k] = static_cast<uint8_t>(std::clamp(16 + 0.257 * r[k] + 0.504 * g[k] + 0.098 * b[k], 0.0, 255.0) + 0.5);
            lumaA_[k] = static_cast<uint8_t>(std::clamp(a[k], 0.0f, 255.0f) + 0.5f);
        }
        const int cw = w_ / 2, ch = h_ / 2;
        chromaU_.resize(static_cast<size_t>(cw) * ch);
        chromaV_.resize(chromaU_.size());
        chromaA_.resize(chromaU_.size());
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                double sr = 0, sg = 0, sb = 0, sa = 0;
                // Colour is averaged over the 2 × 2 block weighted by alpha, so clear pixels lend
                // no colour, while coverage is the plain mean: one opaque pixel among three clear
                // ones keeps its full colour at coverage 64.
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const size_t k = static_cast<size_t>(2 * y + dy) * w_ + 2 * x + dx;
                        sr += r[k] * a[k];
                        sg += g[k] * a[k];
                        sb += b[k] * a[k];
                        sa += a[k];
                    }
                const size_t c = static_cast<size_t>(y) * cw + x;
                if (sa <= 0) continue;
                sr /= sa, sg /= sa, sb /= sa;
                chromaU_[c] = static_cast<uint8_t>(std::clamp(128 - 0.148 * sr - 0.291 * sg + 0.439 * sb, 0.0, 255.0) + 0.5);
                chromaV_[c] = static_cast<uint8_t>(std::clamp(128 + 0.439 * sr - 0.368 * sg - 0.071 * sb, 0.0, 255.0) + 0.5);
                chromaA_[c] = static_cast<uint8_t>(std::clamp(sa / 4, 0.0, 255.0) + 0.5);
            }
    }

    // Changes the frame in place, so its buffers must be writable, and expects yuv420p of the side
    // the mark was made for. Chroma planes are half size, so their offsets are halved, which is
    // exact because x0_ and y0_ are even.
    void apply(AVFrame* frame) const {
        for (int y = 0; y < h_; ++y) {
            uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y0_ + y) * frame->linesize[0] + x0_;
            for (int x = 0; x < w_; ++x) {
                const size_t k = static_cast<size_t>(y) * w_ + x;
                row[x] = blend(row[x], lumaY_[k], lumaA_[k]);
            }
        }
        const int cw = w_ / 2, ch = h_ / 2;
        for (int y = 0; y < ch; ++y) {
            uint8_t* u = frame->data[1] + static_cast<ptrdiff_t>(y0_ / 2 + y) * frame->linesize[1] + x0_ / 2;
            uint8_t* v = frame->data[2] + static_cast<ptrdiff_t>(y0_ / 2 + y) * frame->linesize[2] + x0_ / 2;
            for (int x = 0; x < cw; ++x) {
                const size_t c = static_cast<size_t>(y) * cw + x;
                u[x] = blend(u[x], chromaU_[c], chromaA_[c]);
                v[x] = blend(v[x], chromaV_[c], chromaA_[c]);
            }
        }
    }

private:
    // Weighted mean, rounded by the 127: 16 under 235 at alpha 128 gives (2032 + 30080 + 127) /
    // 255 = 126. Alpha 0 returns under unchanged and 255 returns over.
    static uint8_t blend(uint8_t under, uint8_t over, uint8_t alpha) {
        return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
    }
    static void sample(const Bitmap& p, double u, double v, float out[4]) {
        const int x0 = std::clamp(static_cast<int>(std::floor(u)), 0, p.width - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(v)), 0, p.height - 1);
        const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
        const double fx = std::clamp(u - x0, 0.0, 1.0), fy = std::clamp(v - y0, 0.0, 1.0);
        auto at = [&](int x, int y, int c) { return static_cast<double>(p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + c]); };
        // Colours weighted by alpha, so that transparent neighbours do not darken the edges.
        double a = 0, rgb[3] = {0, 0, 0};
        for (auto [x, y, wgt] : {std::tuple{x0, y0, (1 - fx) * (1 - fy)}, std::tuple{x1, y0, fx * (1 - fy)},
                                 std::tuple{x0, y1, (1 - fx) * fy}, std::tuple{x1, y1, fx * fy}}) {
            const double pa = at(x, y, 3) * wgt;
            a += pa;
            for (int c = 0; c < 3; ++c) rgb[c] += at(x, y, c) * pa;
        }
        // Halfway between opaque white and clear black, a is 127.5 and the colour stays 255, where
        // a plain mean would give grey. With no alpha at all the division is skipped and the
        // colour is 0.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(a > 0 ? rgb[c] / a : 0);
        out[3] = static_cast<float>(a);
    }

    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    std::vector<uint8_t> lumaY_, lumaA_, chromaU_, chromaV_, chromaA_;
};

// The upright picture's top-left side × side square of a yuv420p picture stored turned.
void squareUpright(const AVFrame* in, int rotation, AVFrame* out, int side) {
    const int sw = in->width, sh = in->height;
    const bool sideways = rotation == 90 || rotation == 270;
    // A 1920 × 1080 source turned by 90 is 1080 × 1920 upright, and side 1080 takes its top
    // square. An unturned 480 × 640 source has side 640, and the 160 columns to the right are
    // filled with black.
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane ? 1 : 0;
        const int w = sw >> shift, h = sh >> shift, n = side >> shift;
        const int uw = sideways ? h : w, uh = sideways ? w : h;  // the upright plane's size
        const uint8_t black = plane ? 128 : 16;
        const uint8_t* src = in->data[plane];
        const int stride = in->linesize[plane];
        for (int y = 0; y < n; ++y) {
            uint8_t* row = out->data[plane] + static_cast<ptrdiff_t>(y) * out->linesize[plane];
            if (y >= uh) {
                std::fill(row, row + n, black);
                continue;
            }
            const int covered = std::min(n, uw);
            switch (rotation) {
            case 90:  // shown (x, y) is stored (y, h - 1 - x)
                for (int x = 0; x < covered; ++x) row[x] = src[static_cast<ptrdiff_t>(h - 1 - x) * stride + y];
                break;
            case 180:
                for (int x = 0; x < covered; ++x) row[x] = src[static_cast<ptrdiff_t>(h - 1 - y) * stride + (w - 1 - x)];
                break;
            case 270:  // shown (x, y) is stored (w - 1 - y, x)
                for (int x = 0; x < covered; ++x) row[x] = src[static_cast<ptrdiff_t>(x) * stride + (w - 1 - y)];
                break;
            default:
                std::copy(src + static_cast<ptrdiff_t>(y) * stride, src + static_cast<ptrdiff_t>(y) * stride + covered, row);
            }
            std::fill(row + covered, row + n, black);
        }
    }
}

// Writes under a temporary name beside the output and renames it once complete.
bool produce(const fs::path& output, std::string* error, const std::function<bool(const fs::path&)>& write) {
    std::error_code ec;
    if (fs::exists(output, ec)) return videoExportFail(error, output.filename().string() + " exists");
    // clip.mov is written as clip.partial.mov in the same folder, so that the final rename stays
    // within one directory. A leftover under that name is removed first.
    const fs::path partial = output.parent_path() / (output.stem().string() + ".partial" + output.extension().string());
    fs::remove(partial, ec);
    if (!write(partial)) {
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, output, ec);
    if (ec) {
        fs::remove(partial, ec);
        return videoExportFail(error, "cannot name " + output.filename().string());
    }
    return true;
}

// Serves both exportSquare and transcode, told apart by whether watermark is null. With one, the
// output is side × side and each picture is turned, cropped and marked; without one the picture's
// size is only rounded down to even, 641 × 481 becoming 640 × 480.
bool exportOne(const fs::path& source, const fs::path& output, const Bitmap* watermark, double maxSeconds, std::string* error) {
    return produce(output, error, [&](const fs::path& file) {
        Reader reader;
        if (!reader.open(source, error)) return false;
        const int rotation = watermark ? reader.rotation() : 0;
        // Square: the stored height, made even for the 4:2:0 pictures.
        const int side = reader.height() & ~1;
        const int width = watermark ? side : reader.width() & ~1;
        const int height = reader.height() & ~1;
        if (side <= 0 || width <= 0) return videoExportFail(error, source.filename().string() + ": picture too small");
        Writer writer;
        if (!writer.open(file, width, height, reader.frameRate(), reader.audioChannels(), error)) return false;
        Converter converter;
        FFmpegOwned<AVFrame> square = watermark ? newFrame(AV_PIX_FMT_YUV420P, side, side) : nullptr;
        if (watermark && !square) return videoExportFail(error, "out of memory");
        std::optional<Mark> mark;
        if (watermark) mark.emplace(*watermark, side);
        const bool ok = reader.run(
            maxSeconds, writer.channels(),
            [&](AVFrame* picture, double seconds) {
                // The stored picture as yuv420p of even size (the same size when it is already).
                AVFrame* yuv = converter.convert(picture, picture->width & ~1, picture->height & ~1);
                if (!yuv) return false;
                AVFrame* shown = yuv;
                if (watermark) {
                    if (av_frame_make_writable(square.get()) < 0) return false;
                    // yuv may be the decoder's own frame, which later pictures can be predicted
                    // from, so the mark is drawn on a separate square and not into yuv.
                    squareUpright(yuv, rotation, square.get(), side);
                    mark->apply(square.get());
                    shown = square.get();
                }
                return writer.writeVideo(shown, static_cast<int64_t>(std::llround(seconds * kVideoTimeBase.den)));
            },
            [&](uint8_t* const* planes, int count) { return writer.writeAudio(planes, count); }, error);
        return ok && writer.finish(error);
    });
}

}  // namespace

VideoExport::MarkFrame VideoExport::markFrame(int side) {
    // The mark's size follows the square: 70 × 57 at 40 from the right and top edges on a
    // 480-pixel square, in single precision.
    const float e = static_cast<float>(side) / 480.0f;
    MarkFrame f;
    f.width = 70 * e;
    f.height = 57 * e;
    f.x = side - 110 * e;
    f.y = 40 * e;  // the lower-left-origin y of side - 97e, seen from the top
    return f;
}

bool VideoExport::exportSquare(const fs::path& source, const fs::path& output, const Bitmap& watermark, double maxSeconds,
                               std::string* error) {
    return exportOne(source, output, &watermark, maxSeconds, error);
}

bool VideoExport::transcode(const fs::path& source, const fs::path& output, std::string* error) {
    return exportOne(source, output, nullptr, 0, error);
}

// Opens the inputs twice, first only to settle the output's format, since the writer needs size,
// rate and channels before the first picture. Size and rate come from the first input; channels
// are the largest count found, so mono joined with stereo gives stereo. An input that does not
// open fails the join before anything is encoded.
bool VideoExport::join(const std::vector<fs::path>& inputs, const fs::path& output, std::string* error) {
    if (inputs.empty()) return videoExportFail(error, "nothing to join");
    return produce(output, error, [&](const fs::path& file) {
        int width = 0, height = 0, channels = 0;
        AVRational rate{30, 1};
        for (size_t i = 0; i < inputs.size(); ++i) {
            Reader probe;
            if (!probe.open(inputs[i], error)) return false;
            if (i == 0) {
                width = probe.width() & ~1;
                height = probe.height() & ~1;
                rate = probe.frameRate();
            }
            channels = std::max(channels, probe.audioChannels());
        }
        if (width <= 0 || height <= 0) return videoExportFail(error, "picture too small");
        Writer writer;
        if (!writer.open(file, width, height, rate, channels, error)) return false;
        Converter converter;
        int64_t offset = 0;  // kVideoTimeBase units where the input starts
        for (const auto& input : inputs) {
            Reader reader;
            if (!reader.open(input, error)) return false;
            // Grows to the end of the input's latest picture; as it starts at offset, an input
            // that yields no picture takes no time.
            int64_t end = offset;
            const int64_t audioStart = writer.samplesWritten();
            const bool ok = reader.run(
                0, writer.channels(),
                [&](AVFrame* picture, double seconds) {
                    AVFrame* yuv = converter.convert(picture, width, height);
                    if (!yuv) return false;
                    // Shifts the input's own times behind what came before: after 60 pictures at
                    // 30 frames a second offset is 180000, and the next input's first picture goes
                    // out there.
                    const int64_t pts = offset + static_cast<int64_t>(std::llround(seconds * kVideoTimeBase.den));
                    end = std::max(end, pts + writer.frameDuration());
                    return writer.writeVideo(yuv, pts);
                },
                [&](uint8_t* const* planes, int count) { return writer.writeAudio(planes, count); }, error);
            if (!ok) return false;
            // The sound of the next input starts with its picture: silence fills up to there.
            const int64_t audioEnd = audioStart + av_rescale_q(end - offset, kVideoTimeBase, {1, kAudioSampleRate});
            if (writer.samplesWritten() < audioEnd && !writer.writeSilence(audioEnd - writer.samplesWritten())) return false;
            offset = end;
        }
        return writer.finish(error);
    });
}

}  // namespace media
