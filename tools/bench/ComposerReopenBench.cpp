// Reopening a backup of 64 photos of 4000 × 3000 pixels in the composer: the page loads and lays
// out every row height (from the assets' pixel sizes) against decoding those 64 photos. The
// reopening should take at most 0.1 times the decoding: the median ratio of rounds of the two in
// pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Publish/DraftManager.h"
#include "Publish/SendTopicViewController.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "services/PhotoLibrary.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "BestOf.h"

namespace {

using svc::PhotoLibrary;

constexpr int kPhotos = 64;

struct Fixture {
    std::vector<svc::PhotoAssetPtr> assets;
    std::filesystem::path file;
    zarv::DraftRecord copy;
    Fixture() {
        const auto home = std::filesystem::temp_directory_path() / "zarv-bench-composer";
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        fnd::Sandbox::setHome(home);
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        auto photo = std::make_shared<ui::Image>(4000, 3000);
        for (int y = 0; y < 3000; y += 7)
            for (int x = 0; x < 4000; x += 5)
                photo->setPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255});
        file = home / "photo.jpg";
        fnd::Files::writeFileAtomically(file, photo->jpegData(0.9));
        std::vector<std::string> ids;
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& request) {
            for (int i = 0; i < kPhotos; ++i) ids.push_back(request.createAssetFromImageFile(file));
        });
        fnd::RunLoop::main().runUntilIdle();
        assets = PhotoLibrary::fetchAssets(ids);
        copy.row = fnd::Value::dict({{"titleStr", "六十四张照片"}, {"tabid", 26}, {"topicType", 1}});
        for (const auto& asset : assets) {
            copy.imageText.push_back(zarv::ComposerPicture{{asset}, 0, {}, {}});
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The composer reopened on the backup: the page loaded with its blocks and its table.
std::shared_ptr<zarv::SendTopicViewController> reopenedPage() {
    auto page = std::make_shared<zarv::SendTopicViewController>();
    page->setDraftTopicMessage(fixture().copy);
    page->view();
    return page;
}

double reopen() {
    auto page = reopenedPage();
    double total = 0;
    const ui::Rect screen = ui::Screen::main().bounds();
    for (size_t i = 0; i < page->model().size(); ++i) total += page->model().height(i, screen.width(), screen.size);
    return total;
}

double decodeAll() {
    auto& f = fixture();
    double pixels = 0;
    for (int i = 0; i < kPhotos; ++i)
        if (auto image = ui::Image::fromFile(f.file)) pixels += image->pixelWidth();
    return pixels;
}

void BM_ReopenBackupRowHeights(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(reopen());
}
BENCHMARK(BM_ReopenBackupRowHeights)->Unit(benchmark::kMillisecond);

void BM_DecodeBackupPhotos(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeAll());
}
BENCHMARK(BM_DecodeBackupPhotos)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The reopened body holds the backup's photos: a body without them would reopen in no time.
    {
        const auto page = reopenedPage();
        int pictures = 0;
        for (size_t i = 0; i < page->model().size(); ++i)
            if (page->model().kind(i) == zarv::ComposerModel::Kind::Picture) ++pictures;
        if (pictures != kPhotos) {
            std::fprintf(stderr, "the reopened composer holds %d photos of %d\n", pictures, kPhotos);
            return 2;
        }
    }
    zarv::bench::runBenchmarks(argc, argv);
    // The decoding takes seconds a round and the ratio is far below its goal: three pairs agree.
    const auto rounds = zarv::bench::pairedRounds(reopen, decodeAll, 3);
    return zarv::bench::pairedMedianReport("reopening a backup of 64 photos", "decoding those photos", 0.1, rounds);
}
