/*
 * Translates between the photo library's local identifiers and URLs, and offers its fetches and
 * changes to callers that work with such URLs. assetURL drops the identifier's fixed ending and
 * identifierOf puts it back, so a URL built by the one leads assetForURL to the same asset. The
 * lookup or change runs during the call, while the result is handed over through the main loop. No
 * state is held here.
 */
#include "services/AssetsLibrary.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Files.h"
#include "foundation/Timer.h"

namespace svc {

namespace {

constexpr std::string_view kPrefix = "assets-library://asset/asset.";
constexpr std::string_view kIdSuffix = "/L0/001";
constexpr double kScreenWidth = 750, kScreenHeight = 1334;

// The identifier named by a URL of this library's form, or "".
std::string identifierOf(const std::string& url) {
    if (url.rfind(kPrefix, 0) != 0) return {};
    const auto query = url.find("?id=");
    if (query == std::string::npos) return {};
    const auto end = url.find('&', query);
    const std::string id = url.substr(query + 4, end == std::string::npos ? std::string::npos : end - query - 4);
    // Only letters, digits and hyphens pass. An empty id is refused as well, since otherwise the
    // suffix alone would be looked up as an identifier.
    const bool plain = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    });
    return plain ? id + std::string(kIdSuffix) : std::string();
}

}  // namespace

std::string AssetsLibrary::assetURL(const PhotoAsset& asset) {
    std::string id = asset.localIdentifier;
    // "00000001-IIII-4A5B-9C6D-00009E3779B1/L0/001" goes into the URL without "/L0/001"; the
    // slashes would fail the character check in identifierOf. An identifier with another ending is
    // used whole.
    if (id.size() > kIdSuffix.size() && id.ends_with(kIdSuffix)) id.resize(id.size() - kIdSuffix.size());
    const std::string ext = asset.mediaType == PhotoLibrary::kMediaVideo ? "MOV" : "JPG";
    return std::string(kPrefix) + ext + "?id=" + id + "&ext=" + ext;
}

ui::ImagePtr AssetsLibrary::Asset::fullScreenImage() const {
    if (!asset) return nullptr;
    auto picture = PhotoLibrary::imageNow(*asset, {});
    if (!picture) return nullptr;
    const double w = picture->pixelWidth(), h = picture->pixelHeight();
    // The tighter side decides: 2250 × 1920 gives min(1, 0.333, 0.695) = 0.333, so 750 × 640. The
    // lower bound of 1 below keeps a very thin picture from rounding to a side of 0.
    const double factor = std::min({1.0, kScreenWidth / w, kScreenHeight / h});
    if (factor >= 1) return picture;
    return picture->scaledTo({std::max(1.0, std::round(w * factor)), std::max(1.0, std::round(h * factor))}, 1);
}

std::optional<std::string> AssetsLibrary::Asset::rawBytes() const {
    if (!asset) return std::nullopt;
    auto file = fnd::Files::safeJoinName(PhotoLibrary::folder(), asset->fileName);
    return file ? fnd::Files::readFile(*file) : std::nullopt;
}

void AssetsLibrary::assetForURL(const std::string& url, std::function<void(std::optional<Asset>)> result) {
    std::optional<Asset> found;
    const auto id = identifierOf(url);
    if (!id.empty()) {
        // With photo access denied or restricted the fetch comes back empty, so the caller gets
        // the same answer as for an asset that is gone.
        auto assets = PhotoLibrary::fetchAssets(std::vector<std::string>{id});
        if (!assets.empty()) found = Asset{assets.front(), url};
    }
    fnd::postMain([result = std::move(result), found = std::move(found)]() mutable {
        if (result) result(std::move(found));
    });
}

void AssetsLibrary::saveImage(const ui::ImagePtr& image, const std::string& album,
                              std::function<void(const std::string&, const std::string&)> completion) {
    auto created = std::make_shared<std::string>();
    PhotoLibrary::performChanges(
        [&](PhotoLibrary::ChangeRequest& request) {
            *created = request.createAssetFromImage(image);
            // Leaving before the album step means that a picture that could not be stored does not
            // leave a new, empty album behind.
            if (created->empty()) return;
            std::string albumId;
            for (const auto& c : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeAlbum, PhotoLibrary::kSubtypeUserLibrary))
                if (c->localizedTitle == album) {
                    albumId = c->localIdentifier;
                    break;
                }
            if (albumId.empty()) albumId = request.createAlbum(album);
            request.addAssets(albumId, {*created});
        },
        [created, completion = std::move(completion)](bool ok, const std::string& error) {
            // The asset is fetched again because its URL needs the media type. A change can
            // succeed without creating anything; the error is then empty and "no picture" is
            // answered.
            auto assets = ok && !created->empty() ? PhotoLibrary::fetchAssets(std::vector<std::string>{*created})
                                                  : std::vector<PhotoAssetPtr>{};
            if (!completion) return;
            if (assets.empty()) completion({}, error.empty() ? "no picture" : error);
            else completion(assetURL(*assets.front()), {});
        });
}

}  // namespace svc
