// Submitting the six photos of a return or exchange request: six 12-megapixel album photos read,
// decoded, encoded as JPEG 0.8 and uploaded one after another to the demo upload service on
// loopback (TuihuanPhotoUpload), against the same work done alone, step by step: reading and
// decoding the six photos, encoding the decoded pictures, and uploading the same JPEG bytes, in the
// same run. The uploads are of the whole pictures, so the decoding is part of the work. The
// submission should take at most 1.2 times the sum: the median ratio of rounds of the two in pairs.
//
//   build/tools/bench/zarv-bench-exchangephotos

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVUpLoadFileModel.h"
#include "BestOf.h"
#include "Category/ImageExtension.h"
#include "DemoServer.h"
#include "Order/TuihuanPhotoUpload.h"
#include "UploadService.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "services/PhotoLibrary.h"
#include "ui/Image.h"

namespace {

constexpr int kPhotos = 6;
constexpr int kWidth = 4000, kHeight = 3000;

struct Setup {
    std::filesystem::path dir;
    std::vector<std::filesystem::path> files;
    demo::DemoServer api;
    std::unique_ptr<demo::UploadService> uploads;
    int serviceRound = 0;
    std::vector<svc::PhotoAssetPtr> assets;
    std::vector<ui::ImagePtr> pictures;  // the same photos decoded, for the baseline

    Setup() {
        dir = std::filesystem::temp_directory_path() / ("zarv-bench-exchange-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "resources");
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        fnd::Sandbox::setHome(dir / "home");
        api.start();
        const auto resources = fnd::Bundle::main().resourcePath();
        std::filesystem::copy_file(resources / "Info.plist", dir / "resources" / "Info.plist");
        fnd::Bundle::writePlist(dir / "resources" / "Version.plist",
                                fnd::Value::dict({{"isDebug", 0},
                                                  {"InterfaceServerPath", api.baseUrl()},
                                                  {"InterfaceServerPathDebug", api.baseUrl()},
                                                  {"PName", "zarv"}}));
        fnd::Bundle::setResourcePath(dir / "resources");
        fnd::UserDefaults::standard()->setInteger(42, "selfuid");
        // Signed in: the upload service serves the owner of a live session alone.
        zarv::QAVLoginUtil::setSelfToken("tok-42");
        api.addSession("tok-42", 42);

        // Six different camera-sized photos with detail in them.
        std::vector<std::string> ids;
        for (int i = 0; i < kPhotos; ++i) {
            auto photo = std::make_shared<ui::Image>(kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    photo->setPixel(x, y, {static_cast<uint8_t>(x * (3 + i) + y), static_cast<uint8_t>(y * 3 + i * 40),
                                           static_cast<uint8_t>((x ^ y) & 0xff), 255});
            const auto file = dir / ("photo" + std::to_string(i) + ".jpg");
            fnd::Files::writeFileAtomically(file, photo->jpegData(0.9));
            files.push_back(file);
            pictures.push_back(ui::Image::fromFile(file));
            svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { ids.push_back(r.createAssetFromImageFile(file)); });
        }
        fnd::RunLoop::main().runUntilIdle();
        assets = svc::PhotoLibrary::fetchAssets(ids);
    }

    ~Setup() {
        if (uploads) uploads->stop();
        api.stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A new, empty upload service, so that no file is known to it yet.
    void freshService() {
        if (uploads) uploads->stop();
        uploads = std::make_unique<demo::UploadService>(demo::UploadService::Options{dir / ("store" + std::to_string(++serviceRound))});
        uploads->start();
        api.attach(*uploads);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The request's submission of the six photos, from the first read to the last media id.
size_t submitPhotos() {
    auto& s = setup();
    s.freshService();
    std::optional<std::vector<int64_t>> mids;
    bool done = false;
    auto run = zarv::TuihuanPhotoUpload::start(zarv::AppEnvironment::top(), s.assets, nullptr, [&](std::optional<std::vector<int64_t>> m) {
        mids = std::move(m);
        done = true;
    });
    fnd::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(120));
    return mids ? mids->size() : 0;
}

std::vector<std::shared_ptr<const std::string>>& encodedPhotos() {
    static std::vector<std::shared_ptr<const std::string>> jpegs;
    return jpegs;
}

// The six photos read and decoded whole, upright, one after another.
size_t decodeAlone() {
    size_t pixels = 0;
    for (const auto& file : setup().files)
        if (auto bytes = fnd::Files::readFile(file))
            if (auto picture = zarv::fixOrientation(ui::Image::decode(*bytes))) pixels += size_t(picture->pixelWidth());
    return pixels;
}

// The six decoded pictures encoded as JPEG 0.8, one after another.
size_t encodeAlone() {
    auto& jpegs = encodedPhotos();
    jpegs.clear();
    size_t bytes = 0;
    for (const auto& picture : setup().pictures) {
        jpegs.push_back(std::make_shared<const std::string>(picture->jpegData(zarv::TuihuanPhotoUpload::kJpegQuality)));
        bytes += jpegs.back()->size();
    }
    return bytes;
}

// The same JPEG bytes uploaded alone, one after another.
size_t uploadAlone() {
    auto& s = setup();
    if (encodedPhotos().empty()) encodeAlone();
    s.freshService();
    size_t stored = 0;
    for (const auto& bytes : encodedPhotos()) {
        auto record = std::make_shared<zarv::QAVUpLoadFileModel>();
        record->setContentData(bytes);
        record->setFileType("png");
        bool done = false;
        auto op = zarv::QAVFileUpLoadOperation::initFileUpLoadFor(
            zarv::AppEnvironment::top(), record, nullptr, [&](const auto&) { ++stored, done = true; }, [&](const auto&, const fnd::Value&) { done = true; }, nullptr);
        fnd::OperationQueue::mainQueue()->addOperation(op);
        fnd::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(60));
    }
    return stored;
}

void BM_SubmitSixPhotos(benchmark::State& state) {
    for (auto _ : state)
        if (submitPhotos() != kPhotos) state.SkipWithError("the photos were not all uploaded");
}
BENCHMARK(BM_SubmitSixPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_DecodeSixPhotos(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeAlone());
}
BENCHMARK(BM_DecodeSixPhotos)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EncodeSixPhotos(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(encodeAlone());
}
BENCHMARK(BM_EncodeSixPhotos)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_UploadSixJpegs(benchmark::State& state) {
    for (auto _ : state)
        if (uploadAlone() != kPhotos) state.SkipWithError("the files were not all uploaded");
}
BENCHMARK(BM_UploadSixJpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Stops the program when a round did not upload all six: a round that fails early would be judged fast.
size_t allSix(size_t uploaded, const char* what) {
    if (uploaded != kPhotos) {
        std::fprintf(stderr, "%s: %zu of the %d photos uploaded\n", what, uploaded, kPhotos);
        std::exit(2);
    }
    return uploaded;
}

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto submitted = [] { return allSix(submitPhotos(), "submitting the request's photos"); };
    // The three steps alone, one after another, against each submission.
    const auto alone = [] {
        decodeAlone();
        encodeAlone();
        return allSix(uploadAlone(), "uploading the JPEGs alone");
    };
    // A pair takes seconds: seven of them agree.
    const auto rounds = zarv::bench::pairedRounds(submitted, alone, 7);
    return zarv::bench::pairedMedianReport("submitting six 12-megapixel photos", "decoding, encoding and uploading them alone", 1.2,
                                          rounds);
}
