/*
 * Each overload hands its pointer to the matching library free function.
 */
#include "media/FFmpegCloser.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media {

void FFmpegCloser::operator()(AVFormatContext* context) const {
    // avformat_free_context does not close the output's I/O context, so that goes first, while the
    // format context still points to it.
    if (context && context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
}

// The call nulls only this parameter's copy, which is enough as unique_ptr has given the pointer
// up.
void FFmpegCloser::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }

void FFmpegCloser::operator()(AVFrame* frame) const { av_frame_free(&frame); }

void FFmpegCloser::operator()(AVPacket* packet) const { av_packet_free(&packet); }

void FFmpegCloser::operator()(SwsContext* scaler) const { sws_freeContext(scaler); }

void FFmpegCloser::operator()(SwrContext* resampler) const { swr_free(&resampler); }

void FFmpegCloser::operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }

}  // namespace media
