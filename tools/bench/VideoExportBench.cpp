// The square export of a 10-second 1280 × 720 clip at 30 frames a second (turned upright, cut to
// 720 × 720, marked, re-encoded with its sound) against a plain decode and encode of the same clip
// with the same settings, in the same run. The export should take at most 1.3 times the plain
// re-encoding: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "BestOf.h"
#include "media/ClipWriter.h"
#include "media/VideoExport.h"
#include "ui/Image.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path folder = fs::temp_directory_path() / "zarv-bench-video-export";
    fs::path clip = folder / "clip.mov";
    media::Bitmap mark;
    int round = 0;
    Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        media::ClipWriter::Options options;
        options.width = 1280;
        options.height = 720;
        options.seconds = 10;
        options.framesPerSecond = 30;
        options.bitRate = 4'000'000;
        media::ClipWriter::write(clip, options);
        if (auto image = ui::Image::fromFile(fs::path(ZARV_RESOURCES) / "watermark.png")) {
            mark.width = image->pixelWidth();
            mark.height = image->pixelHeight();
            mark.rgba = image->rgba();
        }
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path output() {
        auto file = folder / ("out" + std::to_string(++round) + ".MOV");
        std::error_code ec;
        fs::remove(file, ec);
        return file;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

bool squareExport() {
    auto file = fixture().output();
    const bool ok = media::VideoExport::exportSquare(fixture().clip, file, fixture().mark, 0);
    std::error_code ec;
    fs::remove(file, ec);
    return ok;
}

bool plainReencode() {
    auto file = fixture().output();
    const bool ok = media::VideoExport::transcode(fixture().clip, file);
    std::error_code ec;
    fs::remove(file, ec);
    return ok;
}

void BM_SquareExport(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(squareExport());
}
BENCHMARK(BM_SquareExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlainReencode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plainReencode());
}
BENCHMARK(BM_PlainReencode)->Unit(benchmark::kMillisecond)->Iterations(2);

// Stops the program when a round's export failed: a failed export would be judged fast.
bool exported(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(2);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (fixture().mark.rgba.empty()) {
        std::fprintf(stderr, "no watermark to mark the square export with\n");
        return 2;
    }
    zarv::bench::runBenchmarks(argc, argv);
    // Each round takes seconds and the ratio lies well below its goal: five pairs agree.
    const auto rounds = zarv::bench::pairedRounds([] { return exported(squareExport(), "the square export"); },
                                                  [] { return exported(plainReencode(), "the plain decode and encode"); }, 5);
    return zarv::bench::pairedMedianReport("square export of 10 s 1280 x 720", "a plain decode and encode", 1.3, rounds);
}
