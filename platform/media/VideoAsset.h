#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "media/VideoDecoder.h"
#include "ui/Image.h"

namespace media {

// A video file as pictures: its duration and the frame shown at a time (covers, thumbnails),
// decoded with VideoDecoder. The file is read in place; a picture is decoded at each ask.
class VideoAsset {
public:
    // nullptr (and why, when asked) for a file that is missing or holds no decodable video.
    static std::shared_ptr<VideoAsset> assetWithPath(const std::filesystem::path& path, std::string* error = nullptr);

    const std::filesystem::path& path() const { return path_; }
    double duration() const { return duration_; }
    int naturalWidth() const { return width_; }
    int naturalHeight() const { return height_; }

    // The frame shown at the time (clamped to the video), as a picture of the stored size;
    // actualTime, when asked, gets the frame's own time. nullptr when nothing can be decoded.
    ui::ImagePtr copyImageAtTime(double seconds, double* actualTime = nullptr);

private:
    std::filesystem::path path_;
    double duration_ = 0;
    int width_ = 0, height_ = 0;
    VideoDecoder decoder_;
};

}  // namespace media
