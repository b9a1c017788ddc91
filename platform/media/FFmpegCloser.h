#pragma once

#include <memory>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace media {

// Frees what the FFmpeg libraries hand out, for std::unique_ptr. A format context here is an
// output's: its file is closed first (an input's is MediaInput's).
struct FFmpegCloser {
    void operator()(AVFormatContext* context) const;
    void operator()(AVCodecContext* context) const;
    void operator()(AVFrame* frame) const;
    void operator()(AVPacket* packet) const;
    void operator()(SwsContext* scaler) const;
    void operator()(SwrContext* resampler) const;
    void operator()(AVAudioFifo* fifo) const;
};

template <class T>
using FFmpegOwned = std::unique_ptr<T, FFmpegCloser>;

}  // namespace media
