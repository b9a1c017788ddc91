#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "media/CMTime.h"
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
    // The duration in the video stream's own units, as the platform's assets give it.
    CMTime durationTime() const { return durationTime_; }
    // The clockwise turn the picture is shown with (0, 90, 180, 270), and whether there is sound.
    int rotation() const { return rotation_; }
    bool hasAudio() const { return hasAudio_; }

    // The frame shown at the time (clamped to the video), as a picture of the stored size;
    // actualTime, when asked, gets the frame's own time. nullptr when nothing can be decoded.
    ui::ImagePtr copyImageAtTime(double seconds, double* actualTime = nullptr);
    // The same picture turned upright, as it is shown.
    ui::ImagePtr copyUprightImageAtTime(double seconds, double* actualTime = nullptr);

private:
    std::filesystem::path path_;
    double duration_ = 0;
    int width_ = 0, height_ = 0;
    CMTime durationTime_;
    int rotation_ = 0;
    bool hasAudio_ = false;
    VideoDecoder decoder_;
};

}  // namespace media
