/*
 * Records from a capture session into movie files, then compares what the delegate was told with
 * what can be read back from the file. A session gets its inputs and the output, is started, and
 * the output is then given a file and a delegate; the clock's advance sets the length of the
 * recording. The end is reported later than the stop, so tests wait for it with runUntil. The
 * phone's devices and the next recording's error are set through static calls, outside any one
 * session.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "media/CaptureDevice.h"
#include "media/CaptureMovieFileOutput.h"
#include "media/CaptureSession.h"
#include "media/VideoFile.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using media::CaptureDevice;

// Keeps what the delegate is told. An unset finished means the end has not been heard, while an
// empty string means it came without an error.
struct Heard : media::CaptureFileOutputRecordingDelegate {
    std::vector<fs::path> started;
    std::optional<std::string> finished;  // the error
    void captureOutputDidStartRecording(const fs::path& file) override { started.push_back(file); }
    void captureOutputDidFinishRecording(const fs::path&, const std::string& error) override { finished = error; }
};

class CaptureMovieFileOutputTest : public ZarvTest {
protected:
    // Attaches whatever output the fixture holds at the time, so a test that wants a fresh one has
    // to replace the member before calling this.
    std::shared_ptr<media::CaptureSession> session(bool microphone) {
        auto s = std::make_shared<media::CaptureSession>();
        s->setPreset(media::CaptureSession::Preset::Low);
        EXPECT_TRUE(s->addInput(CaptureDevice::defaultVideoDevice()));
        if (microphone) {
            EXPECT_TRUE(s->addInput(CaptureDevice::defaultAudioDevice()));
        }
        s->addOutput(output);
        return s;
    }
    std::shared_ptr<media::CaptureMovieFileOutput> output = std::make_shared<media::CaptureMovieFileOutput>();
};

TEST_F(CaptureMovieFileOutputTest, ARecordingLastsAsLongAsTheClockRanAndSoundsOnlyWithAMicrophone) {
    for (bool microphone : {true, false}) {
        SCOPED_TRACE(microphone);
        // Each round gets its own output, so that nothing carries over from the session of the
        // round before.
        output = std::make_shared<media::CaptureMovieFileOutput>();
        auto s = session(microphone);
        s->startRunning();
        auto heard = std::make_shared<Heard>();
        const auto file = tempDir() / (microphone ? "loud.mov" : "quiet.mov");
        output->startRecordingToOutputFileURL(file, heard);
        EXPECT_TRUE(output->isRecording());
        advance(3s);
        EXPECT_EQ(heard->started.size(), 1u);
        // Stopping the session ends the recording; the end is heard once the file is written.
        s->stopRunning();
        EXPECT_FALSE(output->isRecording());
        runUntil([&] { return heard->finished.has_value(); });
        EXPECT_EQ(*heard->finished, "");
        auto info = media::VideoFile::read(file);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, 192);
        // Three seconds of the run loop's clock, not of real time, with some leeway at the ends.
        EXPECT_NEAR(info->duration, 3, 0.3);
        EXPECT_EQ(info->hasAudio, microphone);
    }
}

TEST_F(CaptureMovieFileOutputTest, ARecordingThatCannotStartOrThatATestFailsEndsWithAnError) {
    auto s = session(false);
    struct Case {
        const char* what;
        bool running;
        bool fileExists;
        // Empty when no error is to be forced.
        const char* failure;
        // Whether a readable video is expected at the path afterwards.
        bool written;
    };
    int n = 0;
    // A stopped session and a taken path both refuse the recording; in the second case the file
    // there holds plain words, so it does not read as a video. The forced error differs: the
    // recording ends with it and still leaves a readable movie, so an error does not imply that
    // there is no file.
    for (const Case& c : std::vector<Case>{{"stopped session", false, false, "", false},
                                           {"file exists", true, true, "", false},
                                           {"failure", true, false, "disk full", true}}) {
        SCOPED_TRACE(c.what);
        // All cases share one session, so each sets the running state it needs.
        c.running ? s->startRunning() : s->stopRunning();
        const auto file = tempDir() / ("f" + std::to_string(++n) + ".mov");
        if (c.fileExists) {
            ASSERT_TRUE(fnd::Files::writeFileAtomically(file, "taken"));
        }
        // Has to be set before the recording starts. It is static, so it is emptied again at the
        // end of the round to keep it from a later recording.
        media::CaptureMovieFileOutput::setNextRecordingError(c.failure);
        auto heard = std::make_shared<Heard>();
        output->startRecordingToOutputFileURL(file, heard);
        advance(1s);
        // Also called where the recording was refused; the delegate must hear an error there all
        // the same.
        output->stopRecording();
        runUntil([&] { return heard->finished.has_value(); });
        EXPECT_FALSE(heard->finished->empty());
        // Only the forced error has a known text; for the others it is enough that there is one.
        if (*c.failure) {
            EXPECT_EQ(*heard->finished, c.failure);
        }
        EXPECT_EQ(media::VideoFile::read(file).has_value(), c.written);
        media::CaptureMovieFileOutput::setNextRecordingError("");
    }
}

TEST_F(CaptureMovieFileOutputTest, ThePhonesDevicesAreTheOnesTestsLeaveItAndOnlyTheBackCameraHasATorch) {
    auto cameras = CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Video);
    // Fatal, because the lines below index both cameras.
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0]->position(), CaptureDevice::Position::Back);
    EXPECT_EQ(cameras[1]->position(), CaptureDevice::Position::Front);
    EXPECT_TRUE(cameras[0]->isTorchModeSupported(CaptureDevice::TorchMode::On));
    EXPECT_FALSE(cameras[1]->isTorchModeSupported(CaptureDevice::TorchMode::On));
    // The torch changes only while the device is locked.
    cameras[0]->setTorchMode(CaptureDevice::TorchMode::On);
    // Without the lock the change is ignored and the torch stays off.
    EXPECT_EQ(cameras[0]->torchMode(), CaptureDevice::TorchMode::Off);
    ASSERT_TRUE(cameras[0]->lockForConfiguration());
    cameras[0]->setTorchMode(CaptureDevice::TorchMode::On);
    cameras[0]->unlockForConfiguration();
    // The default camera is the back one, and it shows the torch set through cameras[0].
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->torchMode(), CaptureDevice::TorchMode::On);

    // Affects later lookups only: the front camera obtained above can still be added to a session
    // below.
    CaptureDevice::setHasFrontCamera(false);
    CaptureDevice::setHasMicrophone(false);
    EXPECT_EQ(CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Video).size(), 1u);
    EXPECT_EQ(CaptureDevice::defaultAudioDevice(), nullptr);
    // A failure text makes locking fail and is handed back through the optional pointer.
    CaptureDevice::setConfigurationLockFailure("busy");
    std::string why;
    EXPECT_FALSE(cameras[0]->lockForConfiguration(&why));
    EXPECT_EQ(why, "busy");

    // One camera and one microphone in a session; a camera can be exchanged.
    media::CaptureSession s;
    EXPECT_TRUE(s.addInput(cameras[0]));
    // The second camera is refused while the first is in, so an exchange has to remove before it
    // adds.
    EXPECT_FALSE(s.addInput(cameras[1]));
    s.removeInput(cameras[0]);
    EXPECT_TRUE(s.addInput(cameras[1]));
    EXPECT_EQ(s.input(), cameras[1]);
}

}  // namespace
}  // namespace zarv::test
