/*
 * Opens a video once and then turns requested times into images. Opening copies the fixed facts
 * into the asset and keeps the decoder open; each image request seeks that one decoder again, so
 * requests must not overlap across threads.
 */
#include "media/VideoAsset.h"

#include <algorithm>

#include "media/VideoFile.h"

namespace media {

std::shared_ptr<VideoAsset> VideoAsset::assetWithPath(const std::filesystem::path& path, std::string* error) {
    auto asset = std::make_shared<VideoAsset>();
    if (!asset->decoder_.open(path, error)) return nullptr;
    asset->path_ = path;
    asset->duration_ = asset->decoder_.duration();
    asset->width_ = asset->decoder_.width();
    asset->height_ = asset->decoder_.height();
    // The exact duration, turn and sound flag come from a second read of the file; when it fails
    // they keep their defaults and the asset is still returned.
    if (auto info = VideoFile::read(path)) {
        asset->durationTime_ = {info->durationValue, info->timescale};
        asset->rotation_ = info->rotation;
        asset->hasAudio_ = info->hasAudio;
    }
    return asset;
}

ui::ImagePtr VideoAsset::copyImageAtTime(double seconds, double* actualTime) {
    const double at = std::clamp(seconds, 0.0, std::max(0.0, duration_));
    auto frame = decoder_.frameAt(at);
    if (!frame) return nullptr;
    if (actualTime) *actualTime = frame->time;
    auto image = ui::Image::fromRGBA(frame->bitmap.width, frame->bitmap.height, std::move(frame->bitmap.rgba));
    if (image) image->setName(path_.filename().string());
    return image;
}

ui::ImagePtr VideoAsset::copyUprightImageAtTime(double seconds, double* actualTime) {
    const double at = std::clamp(seconds, 0.0, std::max(0.0, duration_));
    auto frame = decoder_.frameAt(at);
    if (!frame) return nullptr;
    if (actualTime) *actualTime = frame->time;
    // Without a turn the decoded pixels are moved, not copied.
    Bitmap upright = rotation_ ? VideoDecoder::rotated(frame->bitmap, rotation_) : std::move(frame->bitmap);
    auto image = ui::Image::fromRGBA(upright.width, upright.height, std::move(upright.rgba));
    if (image) image->setName(path_.filename().string());
    return image;
}

}  // namespace media
