/*
 * Encodes a clip with FFmpeg into a QuickTime or Matroska file, with pictures from a caller's
 * source or a moving test pattern and, if asked, a sound track. The order is fixed: open the
 * encoders, add their streams, write the header, feed frames, flush the encoders, write the
 * trailer. Audio is written up to each picture's time before that picture, so both tracks advance
 * together. Encoded packets of both pass through one drain function, which converts their times to
 * the stream's units. A failing step ends the write with false.
 */
#include "media/ClipWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "media/FFmpegCloser.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
}

namespace media {

namespace {

// Passes on the packets the encoder has ready. EAGAIN means it wants more input and EOF that its
// flush is complete, so both count as success. Call it after each send, or the encoder may refuse
// further frames.
bool clipWriterDrain(AVCodecContext* codec, AVFormatContext* out, AVStream* stream, AVPacket* packet) {
    while (true) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // Every picture lasts one frame, the last one too (else the file's edit list drops it).
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0) packet->duration = 1;
        // Writing the header may have changed the stream's time base, so it is read here each
        // time. If the muxer chose 1/600, frame 3 at 5 frames a second goes from 3 to 360.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
}

}  // namespace

bool ClipWriter::write(const std::filesystem::path& file, int width, int height, double seconds, int rotation, bool tone) {
    Options options;
    options.width = width;
    options.height = height;
    options.seconds = seconds;
    options.rotation = rotation;
    options.tone = tone;
    return write(file, options);
}

namespace {

// BT.601 limited range, as the MPEG-4 encoder expects; chroma averaged over 2 × 2 pixels.
void fillFromPicture(AVFrame* frame, const Bitmap& picture) {
    const int w = picture.width, h = picture.height;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const uint8_t* const pixels = picture.rgba.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = pixels + static_cast<size_t>(y) * rowBytes;
        // Rows are stepped by linesize, which may exceed the width because of padding.
        uint8_t* luma = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        // The weights add up to 220, so black gives 16 and white 16 + (56228 >> 8) = 235.
        for (int x = 0; x < w; ++x, p += 4) luma[x] = static_cast<uint8_t>(16 + ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8));
    }
    // Needs even sizes, which write() has checked; with an odd height the last row would have no
    // chroma.
    for (int y = 0; y < h / 2; ++y) {
        const uint8_t* top = pixels + static_cast<size_t>(2 * y) * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* cb = frame->data[1] + static_cast<ptrdiff_t>(y) * frame->linesize[1];
        uint8_t* cr = frame->data[2] + static_cast<ptrdiff_t>(y) * frame->linesize[2];
        for (int x = 0; x < w / 2; ++x, top += 8, bottom += 8) {
            int r = (top[0] + top[4] + bottom[0] + bottom[4]) / 4;
            int g = (top[1] + top[5] + bottom[1] + bottom[5]) / 4;
            int b = (top[2] + top[6] + bottom[2] + bottom[6]) / 4;
            // The weights of each formula add up to 0, so greys give 128. Pure red gives Cb 90 and
            // Cr 240; the shift rounds negative sums down.
            cb[x] = static_cast<uint8_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
            cr[x] = static_cast<uint8_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
        }
    }
}

// Clears the picture to opaque black: its first row pixel by pixel, then the others copied from it.
void clearToBlack(Bitmap& picture) {
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    picture.rgba.assign(rowBytes * static_cast<size_t>(picture.height), 0);
    if (picture.rgba.empty()) return;
    uint8_t* const pixels = picture.rgba.data();
    for (size_t k = 3; k < rowBytes; k += 4) pixels[k] = 255;
    for (int y = 1; y < picture.height; ++y) std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, pixels, rowBytes);
}

}  // namespace

bool ClipWriter::write(const std::filesystem::path& file, const Options& options) {
    const int width = options.width, height = options.height, rotation = options.rotation;
    const double seconds = options.seconds;
    const bool tone = options.tone;
    const int fps = options.framesPerSecond;
    if (fps <= 0 || fps > 60) return false;
    // Chroma planes are half as wide and high, hence the even sizes. Rotations of -90 or 450 pass,
    // 45 does not.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || seconds <= 0 || rotation % 90 != 0) return false;
    AVFormatContext* rawOut = nullptr;
    // Compared exactly: ".MKV" or another extension gets the QuickTime format.
    const bool matroska = file.extension() == ".mkv";
    if (avformat_alloc_output_context2(&rawOut, nullptr, matroska ? "matroska" : "mov", file.c_str()) < 0) return false;
    FFmpegOwned<AVFormatContext> out(rawOut);
    const bool h264 = options.codec == VideoCodec::H264;
    const AVCodec* encoder = h264 ? avcodec_find_encoder_by_name("libx264") : nullptr;
    // Without libx264 another H.264 encoder will do, but H.264 never falls back to MPEG-4: with
    // none found the write fails.
    if (!encoder) encoder = avcodec_find_encoder(h264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG4);
    if (!encoder) return false;
    FFmpegOwned<AVCodecContext> codec(avcodec_alloc_context3(encoder));
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, so a picture's timestamp is simply its index.
    codec->time_base = {1, fps};
    codec->framerate = {fps, 1};
    codec->gop_size = fps;
    if (options.bitRate > 0) codec->bit_rate = options.bitRate;
    // Pictures in the order they are shown unless asked otherwise.
    codec->max_b_frames = std::max(0, options.reorderedFrames);
    // Must be set before the encoder opens: such containers keep the codec's setup data in their
    // header, not in the packets.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return false;
    AVStream* stream = avformat_new_stream(out.get(), nullptr);
    // Copied after opening, when the encoder has filled in that setup data.
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0) return false;
    stream->time_base = codec->time_base;
    // A full turn, such as 360, needs neither tag nor matrix.
    if (rotation % 360 != 0 && options.rotationAsTag) {
        av_dict_set(&stream->metadata, "rotate", std::to_string(rotation).c_str(), 0);
    } else if (rotation % 360 != 0) {
        // The display matrix turns the picture clockwise by the rotation when shown.
        auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix) return false;
        av_display_rotation_set(matrix, static_cast<double>(rotation));
    }
    // A 440 Hz tone beside the picture.
    FFmpegOwned<AVCodecContext> audio;
    AVStream* audioStream = nullptr;
    if (tone) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) return false;
        audio.reset(avcodec_alloc_context3(aac));
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = kSampleRate;
        audio->bit_rate = 64000;
        // One channel, so the samples all lie in the first plane, which the audio loop fills.
        av_channel_layout_default(&audio->ch_layout, 1);
        audio->time_base = {1, kSampleRate};
        if (out->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio.get(), aac, nullptr) < 0) return false;
        audioStream = avformat_new_stream(out.get(), nullptr);
        if (!audioStream || avcodec_parameters_from_context(audioStream->codecpar, audio.get()) < 0) return false;
        audioStream->time_base = audio->time_base;
    }
    if (avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    AVDictionary* muxerOptions = nullptr;
    // Has the muxer move the index ahead of the media data when it finishes; the option belongs to
    // the QuickTime muxer.
    if (options.indexFirst && !matroska) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    const int header = avformat_write_header(out.get(), &muxerOptions);
    // The call leaves unused options in the dictionary, so it is freed on failure too.
    av_dict_free(&muxerOptions);
    if (header < 0) return false;
    Bitmap picture;
    if (options.source) {
        picture.width = width;
        picture.height = height;
    }

    FFmpegOwned<AVFrame> frame(av_frame_alloc());
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
    FFmpegOwned<AVPacket> packet(av_packet_alloc());
    FFmpegOwned<AVFrame> samples;
    if (audio) {
        samples.reset(av_frame_alloc());
        samples->format = audio->sample_fmt;
        // An encoder that reports 0 takes blocks of any length; 1024 is then used.
        samples->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
        samples->sample_rate = audio->sample_rate;
        if (av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(samples.get(), 0) < 0) return false;
    }
    int64_t samplesWritten = 0;
    // Audio up to the time given (in samples).
    auto writeAudioUntil = [&](int64_t until) {
        while (audio && samplesWritten < until) {
            // The encoder may still hold the last buffer; this gives a fresh one if so, as with
            // the picture frame below.
            if (av_frame_make_writable(samples.get()) < 0) return false;
            auto* data = reinterpret_cast<float*>(samples->data[0]);
            if (options.sound) options.sound(samplesWritten, data, samples->nb_samples);
            else
                for (int k = 0; k < samples->nb_samples; ++k)
                    data[k] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(samplesWritten + k) / kSampleRate));
            samples->pts = samplesWritten;
            samplesWritten += samples->nb_samples;
            if (avcodec_send_frame(audio.get(), samples.get()) < 0 || !clipWriterDrain(audio.get(), out.get(), audioStream, packet.get()))
                return false;
        }
        return true;
    };
    // Rounds to the nearest frame: 1.25 s at 5 a second is 6.25, so 6. Less than half a frame's
    // time gives no picture at all.
    const int frames = static_cast<int>(seconds * fps + 0.5);
    const int64_t samplesPerFrame = kSampleRate / fps;
    for (int i = 0; i < frames; ++i) {
        if (!writeAudioUntil(static_cast<int64_t>(i) * samplesPerFrame)) return false;
        if (av_frame_make_writable(frame.get()) < 0) return false;
        if (options.source) {
            // The buffer is reused, so without this a source that paints only part would show
            // remains of the previous frame.
            clearToBlack(picture);
            options.source(i, static_cast<double>(i) / fps, picture);
            // The source may have resized the picture, and the conversion reads width × height × 4
            // bytes into planes of the fixed size.
            if (picture.width != width || picture.height != height ||
                picture.rgba.size() != static_cast<size_t>(width) * height * 4)
                return false;
            fillFromPicture(frame.get(), picture);
        } else {
            // A diagonal gradient that shifts by 3 a frame, so pictures differ; the cast wraps at
            // 256, taking 280 to 24.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + y + i * 3);
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) {
                    frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + y + i * 2);
                    frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(64 + x + i * 5);
                }
        }
        frame->pts = i;
        if (avcodec_send_frame(codec.get(), frame.get()) < 0 || !clipWriterDrain(codec.get(), out.get(), stream, packet.get())) return false;
    }
    // A null frame makes the encoder give up the pictures it still holds, as when it reorders
    // them.
    if (avcodec_send_frame(codec.get(), nullptr) < 0 || !clipWriterDrain(codec.get(), out.get(), stream, packet.get())) return false;
    if (audio) {
        // One block short of the end, so that a block begun here finishes before the pictures do.
        // With blocks of 1024 and an end at 5000 the mark is 3976, and the sound stops at 4096.
        if (!writeAudioUntil(static_cast<int64_t>(frames) * samplesPerFrame - samples->nb_samples)) return false;
        if (avcodec_send_frame(audio.get(), nullptr) < 0 || !clipWriterDrain(audio.get(), out.get(), audioStream, packet.get())) return false;
    }
    // The trailer completes the file's index, so success depends on it as well.
    return av_write_trailer(out.get()) == 0;
}

}  // namespace media
