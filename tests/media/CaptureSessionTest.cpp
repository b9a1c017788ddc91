#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ZarvTest.h"
#include "media/CameraScene.h"
#include "media/CaptureDevice.h"
#include "media/CaptureMovieFileOutput.h"
#include "media/CaptureSession.h"
#include "media/CaptureVideoDataOutput.h"

namespace zarv::test {
namespace {

class CaptureSessionTest : public ZarvTest {};

TEST_F(CaptureSessionTest, FramesMoveWithTheClockOnlyWhileRunning) {
    auto session = std::make_unique<media::CaptureSession>();
    session->setPreset(media::CaptureSession::Preset::Medium);
    ASSERT_TRUE(session->addInput(media::CaptureDevice::defaultVideoDevice()));
    EXPECT_FALSE(session->addInput(media::CaptureDevice::defaultVideoDevice()));  // one camera
    auto output = std::make_shared<media::CaptureVideoDataOutput>();
    output->setPixelFormat(media::CaptureVideoDataOutput::PixelFormat::BGRA32);
    EXPECT_TRUE(session->addOutput(output));
    EXPECT_TRUE(session->latestFrame().rgba.empty());

    session->startRunning();
    session->startRunning();  // already running: not counted again
    EXPECT_EQ(media::CaptureSession::startCount(), 1);
    EXPECT_EQ(media::CaptureSession::runningCount(), 1);
    const auto first = session->latestFrame();
    EXPECT_EQ(first.width, 480);
    EXPECT_EQ(first.height, 360);
    advance(1s);
    EXPECT_EQ(session->frameNumber(), 30);
    EXPECT_NE(session->latestFrame().rgba, first.rgba);  // the camera swayed

    session->stopRunning();
    EXPECT_EQ(media::CaptureSession::stopCount(), 1);
    EXPECT_EQ(media::CaptureSession::runningCount(), 0);
    EXPECT_EQ(session->frameNumber(), 0);
    EXPECT_TRUE(session->latestFrame().rgba.empty());

    // A session dropped while running stops.
    session->startRunning();
    session.reset();
    EXPECT_EQ(media::CaptureSession::stopCount(), 2);
    EXPECT_EQ(media::CaptureSession::runningCount(), 0);
}

// The camera sees a room, not a test card: in a frame, landscape or upright, hardly a pixel has
// the full colours of a card's bars, its frames sway across the room, and a frame is the same
// picture whenever it is asked for.
TEST_F(CaptureSessionTest, TheCameraSeesARoomThatSwaysAsAHandHeldPicture) {
    for (const auto& [w, h] : {std::pair{480, 360}, std::pair{360, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const media::Bitmap first = media::CaptureSession::sceneFrame(0, w, h);
        ASSERT_EQ(first.rgba.size(), static_cast<size_t>(w) * h * 4);
        size_t vivid = 0;
        for (size_t i = 0; i < first.rgba.size(); i += 4) {
            const auto [lo, hi] = std::minmax({first.rgba[i], first.rgba[i + 1], first.rgba[i + 2]});
            vivid += hi - lo > 200;
            EXPECT_EQ(first.rgba[i + 3], 255);
        }
        EXPECT_LT(vivid, first.rgba.size() / 4 / 50) << "no bars of full colour";
        EXPECT_NE(media::CaptureSession::sceneFrame(30, w, h).rgba, first.rgba);
        EXPECT_EQ(media::CaptureSession::sceneFrame(0, w, h).rgba, first.rgba);
        // A sway later the camera is back where it began.
        EXPECT_EQ(media::CaptureSession::sceneFrame(media::CameraScene::kFramesPerSway, w, h).rgba, first.rgba);
    }
}

// The room drawn for each frame size stays while the camera runs, for its preview and its frames,
// and with a recording until its frames are written; a camera put away keeps none (4 MB a room at
// the High preset).
TEST_F(CaptureSessionTest, ACameraPutAwayKeepsNoDrawnRoom) {
    struct Heard : media::CaptureFileOutputRecordingDelegate {
        std::optional<std::string> finished;
        void captureOutputDidFinishRecording(const std::filesystem::path&, const std::string& error) override {
            finished = error;
        }
    };
    auto output = std::make_shared<media::CaptureMovieFileOutput>();
    media::CaptureSession session;
    session.setPreset(media::CaptureSession::Preset::Low);
    ASSERT_TRUE(session.addInput(media::CaptureDevice::defaultVideoDevice()));
    ASSERT_TRUE(session.addOutput(output));
    EXPECT_EQ(media::CameraScene::roomsKept(), 0);

    session.startRunning();
    const auto first = session.latestFrame();
    EXPECT_FALSE(session.latestUprightFrame().rgba.empty());
    EXPECT_EQ(media::CameraScene::roomsKept(), 2);  // landscape and upright
    advance(1s);
    EXPECT_NE(session.latestFrame().rgba, first.rgba);
    EXPECT_EQ(media::CameraScene::roomsKept(), 2);
    session.stopRunning();
    EXPECT_EQ(media::CameraScene::roomsKept(), 0);

    // Stopped while recording: the recording holds the scene until its frames are written.
    session.startRunning();
    auto heard = std::make_shared<Heard>();
    output->startRecordingToOutputFileURL(tempDir() / "room.mov", heard);
    advance(1s);
    EXPECT_FALSE(session.latestFrame().rgba.empty());
    session.stopRunning();
    runUntil([&] { return heard->finished.has_value(); });
    EXPECT_EQ(*heard->finished, "");
    EXPECT_EQ(media::CameraScene::roomsKept(), 0);
}

TEST_F(CaptureSessionTest, APhoneWithoutACameraGivesNoInputAndNoFrames) {
    media::CaptureDevice::setHasCamera(false);
    EXPECT_EQ(media::CaptureDevice::defaultVideoDevice(), nullptr);
    media::CaptureSession session;
    EXPECT_FALSE(session.addInput(media::CaptureDevice::defaultVideoDevice()));
    session.startRunning();
    advance(1s);
    EXPECT_EQ(session.frameNumber(), 0);
    EXPECT_TRUE(session.latestFrame().rgba.empty());
}

}  // namespace
}  // namespace zarv::test
