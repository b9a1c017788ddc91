/*
 * Writes small clips, reads their headers back with VideoFile and compares size, length, rotation
 * and sound, then checks that impossible clips and a missing file are refused.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "MediaFixtures.h"
#include "media/ClipWriter.h"
#include "media/VideoFile.h"

namespace {

TEST(VideoFileTest, ClipsReadBackWithTheirSizeLengthRotationAndSound) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zarv-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        int width, height;
        double seconds;
        int rotation;
    };
    for (const Case c : {Case{64, 48, 1.5, 0}, Case{32, 64, 3.0, 90}, Case{48, 48, 0.5, 180}, Case{64, 32, 1.0, 270}}) {
        SCOPED_TRACE(c.rotation);
        const auto file = dir / "clip.mov";
        // Each round writes over the clip of the round before, so a stale file would show as a
        // wrong size or rotation.
        ASSERT_TRUE(zarv::test::writeClip(file, c.width, c.height, c.seconds, c.rotation));
        std::string error;
        auto info = media::VideoFile::read(file, &error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        EXPECT_NEAR(info->duration, c.seconds, 0.15);
        EXPECT_EQ(info->rotation, c.rotation);
        EXPECT_TRUE(info->hasAudio);
    }
    // Sizes a clip cannot have, and files that are no video.
    EXPECT_FALSE(media::ClipWriter::write(dir / "odd.mov", 63, 48, 1));
    // The size is fine here; 45 degrees is no quarter turn, unlike the four rotations above.
    EXPECT_FALSE(media::ClipWriter::write(dir / "turned.mov", 64, 48, 1, 45));
    EXPECT_FALSE(media::VideoFile::read(dir / "missing.mov"));
    std::filesystem::remove_all(dir);
}

}  // namespace
