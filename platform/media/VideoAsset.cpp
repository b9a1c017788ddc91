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
    Bitmap upright = rotation_ ? rotated(frame->bitmap, rotation_) : std::move(frame->bitmap);
    auto image = ui::Image::fromRGBA(upright.width, upright.height, std::move(upright.rgba));
    if (image) image->setName(path_.filename().string());
    return image;
}

Bitmap VideoAsset::rotated(const Bitmap& picture, int clockwise) {
    const int turn = ((clockwise / 90) % 4 + 4) % 4;
    const int w = picture.width, h = picture.height;
    Bitmap out;
    out.width = turn % 2 ? h : w;
    out.height = turn % 2 ? w : h;
    out.rgba.resize(picture.rgba.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            if (turn == 1) sx = y, sy = h - 1 - x;           // shown (x, y) is stored (y, h - 1 - x)
            else if (turn == 2) sx = w - 1 - x, sy = h - 1 - y;
            else if (turn == 3) sx = w - 1 - y, sy = x;
            std::copy_n(&picture.rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4, &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4]);
        }
    return out;
}

}  // namespace media
