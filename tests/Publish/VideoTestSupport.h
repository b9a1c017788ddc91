#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "PhotoPageTest.h"
#include "Publish/VideoUtils.h"
#include "media/VideoDecoder.h"
#include "services/PhotoLibrary.h"

namespace zarv::test {

// The video pages and utilities against clips written by the test and a photo library it fills.
class VideoTest : public PhotoPageTest {
protected:
    using Pixel = ui::Image::Pixel;
    static constexpr Pixel kRed{220, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 255, 255};

    void TearDown() override {
        VideoUtils::setDeliveryHook(AppEnvironment::current(), nullptr);
        PhotoPageTest::TearDown();
    }
    std::filesystem::path clip(const std::string& name, const ClipSpec& spec) {
        auto file = tempDir() / name;
        EXPECT_TRUE(writeClip(file, spec)) << name;
        return file;
    }
    std::filesystem::path brokenClip(const std::string& name) {
        auto file = tempDir() / name;
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, "no movie here"));
        return file;
    }
    // Saves a clip into the photo library, one second after the last save (its own time).
    PHAsset saveVideo(const std::filesystem::path& file, const std::string& album = {}) {
        advance(std::chrono::seconds(1));
        std::string id;
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& request) {
            id = request.createAssetFromVideoFile(file);
            if (!album.empty()) request.addAssets(album, {id});
        });
        runUntilIdle();
        EXPECT_FALSE(id.empty());
        return PhotokitController::getAssetFromlocalIdentifier(id);
    }
    // The colour in the middle of the picture shown at a time.
    static Pixel colourAt(const std::filesystem::path& file, double seconds) {
        media::VideoDecoder decoder;
        if (!decoder.open(file)) return {};
        auto frame = decoder.frameAt(seconds);
        if (!frame) return {};
        const auto& b = frame->bitmap;
        const uint8_t* p = &b.rgba[(static_cast<size_t>(b.height / 2) * b.width + b.width / 2) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static int frameCount(const std::filesystem::path& file) {
        media::VideoDecoder decoder;
        if (!decoder.open(file)) return -1;
        int n = 0;
        while (decoder.nextFrame()) ++n;
        return n;
    }
    // The files in the working folder, by name.
    static std::vector<std::string> workingFiles() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(VideoUtils::videoTempFolder(), ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace zarv::test
