// Time to the first frame of a remote 480 × 480 clip of 30 frames a second, served whole from memory
// by the demo server on loopback: the video player's item made from the address, until its layer has the first
// picture (the request, the bytes as they arrive, the container opened over them, the first frame
// decoded on the worker and handed to the main loop), against FFmpeg opening the same bytes from
// memory and decoding and converting its first frame. The player should take at most 1.5 times as
// long: the median ratio of rounds of the two taken in pairs, each round of the player against the
// round from memory beside it, so that what else the machine runs weighs on both alike.

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BestOf.h"
#include "RunFolder.h"
#include "DemoServer.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/ClipWriter.h"
#include "media/MoviePlayer.h"

namespace {

constexpr int kSide = 480;
constexpr int kFps = 30;

struct Setup {
    // The run's own: two runs side by side share no cache.
    zarv::bench::RunFolder folder{"zarv-bench-first-frame"};
    std::filesystem::path home;
    std::string bytes;
    std::unique_ptr<demo::DemoServer> server;
    int round = 0;
    // The player of the round before, let go before the next round.
    std::shared_ptr<media::AVPlayer> player;

    Setup() {
        home = folder.path();
        fnd::Sandbox::setHome(home / "home");
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        media::ClipWriter::Options o;
        o.width = kSide;
        o.height = kSide;
        o.seconds = 10;
        o.framesPerSecond = kFps;
        o.tone = false;
        o.indexFirst = true;
        o.bitRate = 1'000'000;
        const auto file = home / "data" / "video" / "clip.mov";
        std::filesystem::create_directories(file.parent_path());
        if (!media::ClipWriter::write(file, o)) throw std::runtime_error("cannot write the clip");
        bytes = *fnd::Files::readFile(file);
        server = std::make_unique<demo::DemoServer>(demo::DemoServer::Options{home / "data"});
        server->start();
        // Held in the server's memory, as a server with the file cached would send it.
        server->reply("video/clip.mov", demo::Reply::raw(bytes, "video/quicktime"));
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Outside the time measured: the player of the round before goes (its decoding ends, its download
// is cancelled), and so do the files cached by the rounds before; the cache folder stays, as it does
// in an app that has played a video before. As in the app, nothing waits for the cancelled download:
// what is left of its ending runs in the next round's time.
void endTheRoundBefore() {
    setup().player.reset();
    fnd::RunLoop::main().runUntilIdle();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(media::MoviePlayer::cacheFolder(), ec))
        std::filesystem::remove(entry.path(), ec);
}

// The player's first frame of a new address (nothing cached). The time ends with the frame: the
// player goes on to the next round.
size_t firstFrameThroughThePlayer() {
    auto& s = setup();
    const std::string url = s.server->urlFor("video/clip.mov?round=" + std::to_string(++s.round));
    auto item = media::AVPlayerItem::playerItemWithURL(url);
    auto player = media::AVPlayer::playerWithPlayerItem(item);
    // The loop turns as the app's does; the layer looks for its picture where the window draws,
    // after each turn's work and before the loop waits.
    ui::ImagePtr frame;
    auto& loop = fnd::RunLoop::main();
    loop.setBeforeWaiting([&] {
        if ((frame = player->copyCurrentFrame())) loop.stop();
    });
    const auto giveUp = loop.after(std::chrono::seconds(30), [&] { loop.stop(); });
    loop.run();
    giveUp->invalidate();
    loop.setBeforeWaiting({});
    s.player = std::move(player);
    return frame ? static_cast<size_t>(frame->pixelWidth()) : 0;
}

struct Memory {
    const std::string* bytes;
    size_t at = 0;
};

int readMemory(void* opaque, uint8_t* out, int size) {
    auto* m = static_cast<Memory*>(opaque);
    const size_t n = std::min(static_cast<size_t>(size), m->bytes->size() - m->at);
    if (n == 0) return AVERROR_EOF;
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return static_cast<int>(n);
}

int64_t seekMemory(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(m->bytes->size());
    const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? static_cast<int64_t>(m->at)
                         : (whence & ~AVSEEK_FORCE) == SEEK_END ? static_cast<int64_t>(m->bytes->size())
                                                                 : 0;
    if (base + offset < 0 || base + offset > static_cast<int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<size_t>(base + offset);
    return base + offset;
}

// FFmpeg alone: the same bytes opened from memory, the first frame decoded and made RGBA.
size_t firstFrameFromMemory() {
    Memory memory{&setup().bytes};
    constexpr int kChunk = 64 * 1024;
    AVIOContext* io = avio_alloc_context(static_cast<unsigned char*>(av_malloc(kChunk)), kChunk, 0, &memory, &readMemory,
                                         nullptr, &seekMemory);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    size_t width = 0;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0) {
        avformat_find_stream_info(format, nullptr);
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (!width && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0 &&
                avcodec_receive_frame(context, frame) == 0) {
                SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                                 frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                                 nullptr);
                std::vector<uint8_t> rgba(size_t(frame->width) * frame->height * 4);
                uint8_t* planes[1] = {rgba.data()};
                int strides[1] = {frame->width * 4};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
                benchmark::DoNotOptimize(rgba.data());
                sws_freeContext(sws);
                width = static_cast<size_t>(frame->width);
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    } else {
        avformat_free_context(format);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return width;
}

void BM_FirstFrameThroughThePlayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        endTheRoundBefore();
        state.ResumeTiming();
        if (firstFrameThroughThePlayer() != kSide) state.SkipWithError("no first frame");
    }
}
BENCHMARK(BM_FirstFrameThroughThePlayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstFrameFromMemory(benchmark::State& state) {
    for (auto _ : state)
        if (firstFrameFromMemory() != kSide) state.SkipWithError("no first frame");
}
BENCHMARK(BM_FirstFrameFromMemory)->Unit(benchmark::kMillisecond);

// Stops the program when a judged round brought no first frame of the clip's width.
size_t aFrame(size_t width, const char* who) {
    if (width != kSide) {
        std::fprintf(stderr, "%s brought no first frame\n", who);
        std::exit(2);
    }
    return width;
}

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds([] { return aFrame(firstFrameThroughThePlayer(), "the player"); },
                                                  [] { return aFrame(firstFrameFromMemory(), "FFmpeg from memory"); }, 301,
                                                  endTheRoundBefore);
    return zarv::bench::pairedMedianReport("first frame of a remote 480 x 480 clip on loopback",
                                          "FFmpeg opening and decoding it from memory", 1.5, rounds);
}
