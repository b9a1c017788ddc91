#include <gtest/gtest.h>

#include "ZarvTest.h"
#include "media/CaptureDevice.h"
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
    EXPECT_NE(session->latestFrame().rgba, first.rgba);  // the pattern moved and the count changed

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
