#pragma once

#include <functional>
#include <optional>
#include <string>

#include "services/PhotoLibrary.h"
#include "ui/Image.h"

namespace svc {

// The older way into the photo library: assets named by "assets-library://asset/asset.JPG?id=…&ext=…"
// URLs, read as a full-screen picture or as their raw bytes, and saves into a named album. Over
// the same PhotoLibrary; answers on the main run loop. Main thread only.
class AssetsLibrary {
public:
    struct Asset {
        PhotoAssetPtr asset;
        std::string url;
        // Upright, fitted into the screen's pixels (750 × 1334), never enlarged.
        ui::ImagePtr fullScreenImage() const;
        // The file as stored; nothing when it is gone.
        std::optional<std::string> rawBytes() const;
    };

    static std::string assetURL(const PhotoAsset& asset);
    // The asset of the URL, or nothing (a URL of another form, an asset that is gone).
    static void assetForURL(const std::string& url, std::function<void(std::optional<Asset>)> result);
    // Saves the picture into the album of that title (made when there is none of that title) and
    // answers the new asset's URL, or "" and why it failed.
    static void saveImage(const ui::ImagePtr& image, const std::string& album,
                          std::function<void(const std::string& url, const std::string& error)> completion);
};

}  // namespace svc
