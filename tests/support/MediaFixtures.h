#pragma once

#include <string>

#include "ui/Image.h"

namespace zarv::test {

// An upright test photo of width × height pixels: four quadrants, red top left, green top right,
// blue bottom left, white bottom right.
ui::ImagePtr quadrantPhoto(int width, int height);

// The quadrant photo as a camera stores it for an EXIF orientation 1…8: the pixels turned so that
// a viewer that follows the orientation shows quadrantPhoto(width, height), and an EXIF block
// naming the orientation (none for 0). JPEG of quality 0.9.
std::string jpegPhoto(int width, int height, int exifOrientation);

// The colour at (x, y) is about the expected one (JPEG leaves small differences).
bool near(ui::Image::Pixel actual, ui::Image::Pixel expected, int tolerance = 48);

}  // namespace zarv::test

#include <filesystem>

namespace zarv::test {

// A short clip encoded with libavcodec (media::ClipWriter): a moving test pattern of width × height
// pixels (even sizes) and a tone, seconds long at 10 frames a second, shown turned clockwise by
// rotation degrees. False when it cannot be written.
bool writeClip(const std::filesystem::path& file, int width, int height, double seconds, int rotation = 0);

// The video tests' clips: a plain colour in every frame, or, as the clip is shown, its top quarter
// red on the left and blue on the right and the rest green, stored turned by rotation.
struct ClipSpec {
    int width = 64;
    int height = 64;
    double seconds = 1;
    int framesPerSecond = 10;
    int rotation = 0;
    bool tone = true;
    bool quadrants = false;
    ui::Image::Pixel colour{0, 0, 255, 255};
};
bool writeClip(const std::filesystem::path& file, const ClipSpec& spec);

}  // namespace zarv::test
