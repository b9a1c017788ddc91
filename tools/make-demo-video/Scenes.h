#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "media/ClipWriter.h"

namespace demoscene {

// A short drawn clip of the demo: a small scene drawn with cairo and pango, frame by frame, with a
// sound of its own, encoded through media::ClipWriter (MPEG-4 video, AAC sound).
struct Scene {
    std::string name;
    int width = 0;  // pixels
    int height = 0;
    double seconds = 0;
    int framesPerSecond = 10;
    double coverAt = 0;  // the moment its cover shows, in seconds
};

// Every scene: the demo server's videos and the album's clips.
const std::vector<Scene>& scenes();
// The scene of that name, or null.
const Scene* scene(std::string_view name);

// Writes the scene as a clip; with indexFirst a player can start before the end arrives.
// False when the file cannot be written.
bool writeClip(const Scene& scene, const std::filesystem::path& file, bool indexFirst, int64_t bitRate,
               media::ClipWriter::VideoCodec codec = media::ClipWriter::VideoCodec::Mpeg4);
// Writes the frame at the scene's cover time as a PNG of the clip's size.
bool writeCover(const Scene& scene, const std::filesystem::path& file);

}  // namespace demoscene
