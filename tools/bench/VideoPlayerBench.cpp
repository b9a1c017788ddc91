// Playing 10 s of a 480 × 480 clip of 30 frames a second through the video player (AVPlayerItem,
// AVPlayer, PlayerLayer drawing one frame per tick of the run loop's clock, each tick waiting for
// the worker's frame of its time, so that no frame is dropped) against decoding and converting the
// same frames to RGBA directly with libavcodec and libswscale. The player should cost at most 1.3
// times the direct decoding, in wall time and in processor time: the median ratios of rounds of the
// two taken in pairs, each round of the player against the direct decoding beside it. Beside the
// ratios it prints what the player's rounds did (frames decoded, converted and copied, pictures
// written into new memory, wake-ups between its threads, context switches), so that a slow run
// shows where its work went.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "BestOf.h"
#include "RunFolder.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/ClipWriter.h"
#include "media/PlayerLayer.h"
#include "media/VideoWork.h"
#include "ui/RecordingPainter.h"

namespace {

constexpr int kSide = 480;
constexpr int kFps = 30;
constexpr double kSeconds = 10;

const std::filesystem::path& clip() {
    static const std::filesystem::path file = [] {
        // The run's own: two runs side by side share no clip.
        static zarv::bench::RunFolder folder("zarv-bench-video-player");
        const auto& home = folder.path();
        fnd::Sandbox::setHome(home);
        media::ClipWriter::Options o;
        o.width = kSide;
        o.height = kSide;
        o.seconds = kSeconds;
        o.framesPerSecond = kFps;
        o.tone = false;
        const auto path = home / "clip.mov";
        if (!media::ClipWriter::write(path, o)) throw std::runtime_error("cannot write the clip");
        return path;
    }();
    return file;
}

// Every frame decoded and converted to RGBA with the libraries alone.
int decodeDirectly(const std::filesystem::path& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    std::vector<uint8_t> rgba;
    int frames = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            rgba.resize(size_t(frame->width) * frame->height * 4);
            uint8_t* planes[1] = {rgba.data()};
            int strides[1] = {frame->width * 4};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
            benchmark::DoNotOptimize(rgba.data());
            ++frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0) drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
}

// The player on the virtual clock: a tick of 1/30 s, the frame of that time from the worker, then
// the layer draws it.
int playThroughThePlayer(const std::filesystem::path& path) {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    auto& loop = fnd::RunLoop::main();
    auto item = media::AVPlayerItem::playerItemWithURL("file://" + path.string());
    loop.runUntil([&] { return item->status() != media::AVPlayerItem::StatusUnknown; });
    auto player = media::AVPlayer::playerWithPlayerItem(item);
    auto layer = media::PlayerLayer::playerLayerWithPlayer(player);
    layer->setFrame({0, 0, 375, 375});
    ui::RecordingPainter painter;
    player->play();
    int drawn = 0;
    const auto tick = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(1.0 / kFps));
    for (int i = 0; i < int(kSeconds * kFps); ++i) {
        loop.advance(tick);
        const double due = std::min(player->currentSeconds(), (kSeconds * kFps - 1) / kFps) - 1e-6;
        if (!loop.runUntil([&] { return player->copyCurrentFrame() && player->frameTime() >= due; })) break;
        layer->paint(painter);
        painter.clear();
        ++drawn;
    }
    return drawn;
}

// Context switches of the whole process so far, voluntary (a thread waited) and not (it was
// pushed off its core), and the processor time of the calling thread (the main thread's).
struct Switches {
    long voluntary = 0, involuntary = 0;
    double mainSeconds = 0, mainSystem = 0;
    static Switches now() {
        rusage usage{}, thread{};
        getrusage(RUSAGE_SELF, &usage);
        getrusage(RUSAGE_THREAD, &thread);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {usage.ru_nvcsw, usage.ru_nivcsw, seconds(thread.ru_utime) + seconds(thread.ru_stime), seconds(thread.ru_stime)};
    }
    Switches since(const Switches& before) const {
        return {voluntary - before.voluntary, involuntary - before.involuntary, mainSeconds - before.mainSeconds,
                mainSystem - before.mainSystem};
    }
};

// What a round of one side did, besides its time.
struct RoundWork {
    media::VideoWork::Counts video;
    uint64_t mainWakeups = 0;
    Switches switches;
};

// Runs f as one round and records what it did into rounds.
template <class F>
int countedRound(std::vector<RoundWork>& rounds, F f) {
    const auto video = media::VideoWork::now();
    const Switches switches = Switches::now();
    const auto loop = fnd::RunLoop::mainPtr();
    const uint64_t wakeups = loop->wakeupCount();
    const int frames = f();
    const Switches after = Switches::now();
    // A round of the player runs on a main loop of its own.
    const auto& ended = fnd::RunLoop::main();
    const uint64_t woken = &ended == loop.get() ? ended.wakeupCount() - wakeups : ended.wakeupCount();
    rounds.push_back({media::VideoWork::now().since(video), woken, after.since(switches)});
    return frames;
}

void reportWork(const char* what, const std::vector<RoundWork>& rounds) {
    if (rounds.empty()) return;
    using W = media::VideoWork;
    const struct {
        const char* name;
        std::function<double(const RoundWork&)> of;
    } figures[] = {
        {"decoded", [](const RoundWork& r) { return double(r.video[W::Decoded]); }},
        {"converted", [](const RoundWork& r) { return double(r.video[W::Converted]); }},
        {"copied", [](const RoundWork& r) { return double(r.video[W::Copied]); }},
        {"into new memory", [](const RoundWork& r) { return double(r.video[W::FreshPixels]); }},
        {"seeks", [](const RoundWork& r) { return double(r.video[W::Seeks]); }},
        {"handed to the main loop", [](const RoundWork& r) { return double(r.video[W::HandedToMain]); }},
        {"worker woken", [](const RoundWork& r) { return double(r.video[W::WorkerWakeups]); }},
        {"main loop woken", [](const RoundWork& r) { return double(r.mainWakeups); }},
        {"voluntary switches", [](const RoundWork& r) { return double(r.switches.voluntary); }},
        {"involuntary switches", [](const RoundWork& r) { return double(r.switches.involuntary); }},
        {"main thread's processor ms", [](const RoundWork& r) { return std::round(r.switches.mainSeconds * 1e4) / 10; }},
        {"of which system", [](const RoundWork& r) { return std::round(r.switches.mainSystem * 1e4) / 10; }},
    };
    std::printf("%s, a round of %d frames (min / median / max of %zu rounds):", what, int(kSeconds * kFps), rounds.size());
    for (const auto& figure : figures) {
        std::vector<double> values;
        for (const auto& round : rounds) values.push_back(figure.of(round));
        std::sort(values.begin(), values.end());
        std::printf("%s %s %g / %g / %g", &figure == figures ? "" : ";", figure.name, values.front(), zarv::bench::medianOf(values),
                    values.back());
    }
    std::printf("\n");
}

void BM_DecodeDirectly(benchmark::State& state) {
    const auto& path = clip();
    for (auto _ : state) benchmark::DoNotOptimize(decodeDirectly(path));
}
BENCHMARK(BM_DecodeDirectly)->Unit(benchmark::kMillisecond);

void BM_PlayThroughThePlayer(benchmark::State& state) {
    const auto& path = clip();
    for (auto _ : state) benchmark::DoNotOptimize(playThroughThePlayer(path));
}
BENCHMARK(BM_PlayThroughThePlayer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const auto& path = clip();
    // Both sides show every frame of the clip: a player that shows none would play in no time.
    const int frames = static_cast<int>(kSeconds * kFps), played = playThroughThePlayer(path), decoded = decodeDirectly(path);
    if (played != frames || decoded != frames) {
        std::fprintf(stderr, "of the clip's %d frames the player showed %d and libavcodec decoded %d\n", frames, played, decoded);
        return 2;
    }
    zarv::bench::runBenchmarks(argc, argv);
    // A round of each takes some 60 ms; the medians of 61 pairs hold to a few hundredths from run
    // to run on a quiet machine.
    std::vector<RoundWork> playerWork, directWork;
    const auto rounds = zarv::bench::pairedRounds([&] { return countedRound(playerWork, [&] { return playThroughThePlayer(path); }); },
                                                  [&] { return countedRound(directWork, [&] { return decodeDirectly(path); }); }, 61);
    reportWork("the player", playerWork);
    reportWork("decoded directly", directWork);
    // The processor time is judged too: the player decodes on a worker beside the main loop, so on
    // a busy machine its wall time also counts the waits for a core for two threads.
    return zarv::bench::pairedMedianReport("10 s of a 480 x 480 clip through the player", "decoded directly with libavcodec", 1.3,
                                          rounds, 1.3);
}
