#include "media/VideoAsset.h"

#include <algorithm>

namespace media {

std::shared_ptr<VideoAsset> VideoAsset::assetWithPath(const std::filesystem::path& path, std::string* error) {
    auto asset = std::make_shared<VideoAsset>();
    if (!asset->decoder_.open(path, error)) return nullptr;
    asset->path_ = path;
    asset->duration_ = asset->decoder_.duration();
    asset->width_ = asset->decoder_.width();
    asset->height_ = asset->decoder_.height();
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

}  // namespace media
