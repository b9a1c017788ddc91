// Thumbnails of 30 photos of 4000 × 3000 pixels at a tile's size: asked for the first time (each
// file read, decoded and scaled) against asked for again in the same run (the library's cache).
// The second should cost at most 0.1 times the first. And the first ask of a thumbnail against
// reading and decoding the whole photo: the thumbnail (decoded at the scale that covers the tile)
// should cost at most a quarter of that, as the median ratio of rounds of the two in pairs. Each run
// keeps its photos in a temporary folder of its own, removed when it ends.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BestOf.h"
#include "RunFolder.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "services/PhotoLibrary.h"
#include "ui/Image.h"

namespace {

using svc::PhotoLibrary;

constexpr ui::Size kTile{93, 93};

struct Fixture {
    // The run's own: two runs side by side do not share a library.
    zarv::bench::RunFolder home{"zarv-bench-thumbnail"};
    std::vector<svc::PhotoAssetPtr> assets;
    std::filesystem::path file;
    Fixture() {
        fnd::Sandbox::setHome(home.path());
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        auto photo = std::make_shared<ui::Image>(4000, 3000);
        for (int y = 0; y < 3000; y += 7)
            for (int x = 0; x < 4000; x += 5)
                photo->setPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255});
        file = home.path() / "photo.jpg";
        fnd::Files::writeFileAtomically(file, photo->jpegData(0.9));
        std::vector<std::string> ids;
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& request) {
            for (int i = 0; i < 30; ++i) ids.push_back(request.createAssetFromImageFile(file));
        });
        fnd::RunLoop::main().runUntilIdle();
        assets = PhotoLibrary::fetchAssets(ids);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ThumbnailsFirstRequest(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        PhotoLibrary::purgeImageCache();
        state.ResumeTiming();
        for (const auto& asset : f.assets) benchmark::DoNotOptimize(PhotoLibrary::imageNow(*asset, kTile));
    }
}
BENCHMARK(BM_ThumbnailsFirstRequest)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsAskedAgain(benchmark::State& state) {
    auto& f = fixture();
    for (const auto& asset : f.assets) PhotoLibrary::imageNow(*asset, kTile);
    for (auto _ : state)
        for (const auto& asset : f.assets) benchmark::DoNotOptimize(PhotoLibrary::imageNow(*asset, kTile));
}
BENCHMARK(BM_ThumbnailsAskedAgain)->Unit(benchmark::kMillisecond);

constexpr size_t kCompared = 6;

// The first thumbnails of a few photos, none cached.
size_t firstThumbnails() {
    auto& f = fixture();
    PhotoLibrary::purgeImageCache();
    size_t pixels = 0;
    for (size_t i = 0; i < kCompared; ++i)
        if (auto t = PhotoLibrary::imageNow(*f.assets[i], kTile)) pixels += size_t(t->pixelWidth());
    return pixels;
}

// The same photos read and decoded whole.
size_t wholeDecodes() {
    size_t pixels = 0;
    for (size_t i = 0; i < kCompared; ++i)
        if (auto bytes = fnd::Files::readFile(fixture().file))
            if (auto picture = ui::Image::decode(*bytes)) pixels += size_t(picture->pixelWidth());
    return pixels;
}

void BM_WholeDecodes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wholeDecodes());
}
BENCHMARK(BM_WholeDecodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    // The ratio lies well below its goal and a pair takes seconds: seven pairs agree.
    const auto rounds = zarv::bench::pairedRounds(firstThumbnails, wholeDecodes, 7);
    // Beside the processor time: a whole decode's system part is mostly the first touch of its
    // 48 MB of pixels, which costs more or less with the machine (a virtual one, one that is busy),
    // so the ratio of the user parts is printed too.
    std::printf("processor time, the user parts alone: median ratio %.2f\n",
                zarv::bench::medianOf(rounds.ratios(zarv::bench::userOf)));
    return zarv::bench::pairedMedianReport("first thumbnails of 12-megapixel photos", "decoding them whole", 0.25, rounds);
}
