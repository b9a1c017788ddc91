#pragma once

#include <cstdint>
#include <filesystem>

#include "media/ClipWriter.h"

namespace zarv::test {

// A clip of 10 frames a second whose frame i is one flat grey of level step × i: the frame shown
// at a time tells which frame was decoded.
struct LevelsClip {
    int width = 32;
    int height = 32;
    double seconds = 1.0;
    int step = 20;
    int rotation = 0;

    // Writes it to `file`; false when it could not.
    bool write(const std::filesystem::path& file) const {
        media::ClipWriter::Options o;
        o.width = width;
        o.height = height;
        o.seconds = seconds;
        o.framesPerSecond = 10;
        o.rotation = rotation;
        o.tone = false;
        o.source = [step = step](int index, double, media::Bitmap& picture) {
            for (size_t k = 0; k < picture.rgba.size(); k += 4)
                picture.rgba[k] = picture.rgba[k + 1] = picture.rgba[k + 2] = static_cast<uint8_t>(step * index);
        };
        return media::ClipWriter::write(file, o);
    }
};

}  // namespace zarv::test
