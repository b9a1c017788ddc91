// The crop page's confirm on a photo of 4000 × 3000 pixels (the upright redraw and the cut at full
// resolution) against decoding that photo's JPEG once, in the same run. The confirm should take
// at most 1.5 times the decode: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BestOf.h"
#include "Widgets/PhotoCutViewController.h"
#include "foundation/RunLoop.h"
#include "ui/Image.h"

namespace {

// A camera-sized photo with detail in it, so that the JPEG is not trivially small.
const std::string& photoJpeg() {
    static const std::string jpeg = [] {
        auto photo = std::make_shared<ui::Image>(4000, 3000);
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000; ++x)
                photo->setPixel(x, y, {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 3), static_cast<uint8_t>((x ^ y) & 0xff), 255});
        return photo->jpegData(0.9);
    }();
    return jpeg;
}

struct Page {
    std::shared_ptr<zarv::PhotoCutViewController> page = std::make_shared<zarv::PhotoCutViewController>();
    int64_t cutPixels = 0;
    Page() {
        page->setSourceImage(ui::Image::decode(photoJpeg()));
        page->setPhotoCutViewControllerSuccess([this](ui::ImagePtr, ui::ImagePtr cut) { cutPixels = cut ? cut->pixelWidth() * int64_t{cut->pixelHeight()} : 0; },
                                               {});
        page->view();
    }
};

Page& page() {
    static Page p;
    return p;
}

int64_t confirm() {
    page().page->btnRight();
    return page().cutPixels;
}

ui::ImagePtr decode() { return ui::Image::decode(photoJpeg()); }

void BM_CropConfirm(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(confirm());
}
BENCHMARK(BM_CropConfirm)->Unit(benchmark::kMillisecond);

void BM_DecodePhoto(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decode());
}
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
    // The confirm hands a cut picture: one that hands none would confirm in no time.
    if (confirm() <= 0) {
        std::fprintf(stderr, "the crop page's confirm handed no cut picture\n");
        return 2;
    }
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(confirm, decode, 15);
    return zarv::bench::pairedMedianReport("crop confirm on 4000 x 3000", "decoding the photo", 1.5, rounds);
}
