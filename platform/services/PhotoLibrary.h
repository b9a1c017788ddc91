#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Image.h"

namespace svc {

// One picture or video of the device's photo library. A value handed out by a fetch: it does not
// change when the library does (fetch again for the news).
struct PhotoAsset {
    std::string localIdentifier;
    int mediaType = 0;  // PhotoLibrary::kMediaImage or kMediaVideo
    int pixelWidth = 0;
    int pixelHeight = 0;
    int64_t creationDate = 0;      // ms since 1970
    int64_t modificationDate = 0;  // ms since 1970
    double duration = 0;           // seconds, videos only
    std::string fileName;          // inside PhotoLibrary::folder()
};
using PhotoAssetPtr = std::shared_ptr<const PhotoAsset>;

// One album: a smart album the system keeps, or an album of the user's.
struct PhotoCollection {
    std::string localIdentifier;
    std::string localizedTitle;
    int type = 0;     // kTypeAlbum or kTypeSmartAlbum
    int subtype = 0;  // kSubtypeAlbumRegular (smart albums) or kSubtypeUserLibrary (user albums)
};
using PhotoCollectionPtr = std::shared_ptr<const PhotoCollection>;

// The device's photo library, kept in the folder "PhotoLibrary" of the sandbox (the media files and
// an index), so that identifiers found in one launch find the same assets in the next.
//
// Smart albums: "相机胶卷" (every asset, oldest first) and "视频" (the videos). User albums in the
// order they were made, each with its assets in the order they were added. Fetches answer at
// once; picture, data and video requests and change completions answer later on the main run loop;
// change observers are told on the main run loop after a change was written. Access follows
// MediaAuthorization: while the photo library is denied or restricted, fetches find nothing and
// changes fail. Fetches and identifier look-ups may be made from any thread; requests and changes
// from the main thread.
class PhotoLibrary {
public:
    static constexpr int kMediaImage = 1;
    static constexpr int kMediaVideo = 2;
    static constexpr int kTypeAlbum = 1;
    static constexpr int kTypeSmartAlbum = 2;
    static constexpr int kSubtypeAlbumRegular = 2;
    static constexpr int kSubtypeUserLibrary = 209;
    // Pictures larger than this many pixels are refused when they are added.
    static constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

    static std::filesystem::path folder();

    // Albums of that type and subtype (any other pair finds nothing), in the library's order.
    static std::vector<PhotoCollectionPtr> fetchAssetCollections(int type, int subtype);
    // The album's assets in its own order, or newest modification first.
    static std::vector<PhotoAssetPtr> fetchAssets(const PhotoCollection& album, bool newestModifiedFirst = false);
    // The assets of those identifiers that the library still has, in the order given.
    static std::vector<PhotoAssetPtr> fetchAssets(const std::vector<std::string>& localIdentifiers);
    // Smart albums take no content from the app.
    static bool canAddContent(const PhotoCollection& album);

    // The asset's file as stored; nothing when it is gone or unreadable.
    static void requestImageData(const PhotoAssetPtr& asset, std::function<void(std::optional<std::string>)> handler);
    // An upright picture (of a video: its first frame) that covers target (pixels) with the asset's
    // aspect kept (aspect fill), never larger than the asset; a small cache keeps recent answers
    // (a large picture only while something else holds it). nullptr when it cannot be read.
    static void requestImage(const PhotoAssetPtr& asset, ui::Size target, std::function<void(ui::ImagePtr)> handler);
    // The same at once, on the calling thread (benchmarks, and the requests themselves).
    static ui::ImagePtr imageNow(const PhotoAsset& asset, ui::Size target);
    // A video asset's file; nothing for a picture or a missing file.
    static void requestVideo(const PhotoAssetPtr& asset, std::function<void(std::optional<std::filesystem::path>)> handler);

    // The changes of one performChanges block. Creations answer the new asset's identifier (the
    // placeholder's), or "" when the source is no picture or video.
    class ChangeRequest {
    public:
        std::string createAssetFromImage(const ui::ImagePtr& image);
        std::string createAssetFromImageFile(const std::filesystem::path& file);
        // The picture file's bytes as they are (no re-encoding); "" when they are no picture.
        std::string createAssetFromImageData(const std::string& bytes);
        std::string createAssetFromVideoFile(const std::filesystem::path& file);
        std::string createAlbum(const std::string& title);
        void addAssets(const std::string& albumIdentifier, const std::vector<std::string>& assetIdentifiers);
        void deleteAssets(const std::vector<std::string>& assetIdentifiers);

    private:
        friend class PhotoLibrary;
        ChangeRequest() = default;
        bool changed_ = false;
    };
    // Runs changes at once; the change is written and, when anything changed, the observers are
    // told; completion(success, error) follows on the main run loop. Fails as a whole (nothing
    // written) while access is denied or a test asks it to fail.
    static void performChanges(const std::function<void(ChangeRequest&)>& changes,
                               std::function<void(bool, const std::string&)> completion = {});

    // Saves a picture file's bytes as they are, or a picture, into the user album of that title
    // (made when there is none) and answers on the main run loop: the new asset's identifier, or
    // "" and why it failed (no bytes or not a picture, access denied, a test's failure).
    using SaveCompletion = std::function<void(const std::string& identifier, const std::string& error)>;
    static void saveImageData(const std::string& bytes, const std::string& album, SaveCompletion completion);
    static void saveImage(const ui::ImagePtr& image, const std::string& album, SaveCompletion completion);
    // The identifier of the user album of that title, or "".
    static std::string albumIdentifier(const std::string& title);

    // Observers are told of every written change, on the main run loop, until removed.
    static int addChangeObserver(std::function<void()> observer);
    static void removeChangeObserver(int id);

    // For tests and the simulator: while non-empty, every change fails with this error.
    static void setChangeFailure(const std::string& error);
    // Drops the cached pictures (memory warnings, benchmarks).
    static void purgeImageCache();
    // Number of pictures the cache made (not answered from the cache), for benchmarks and tests.
    static int64_t imageDecodeCount();

private:
    static void notifyObservers();
};

}  // namespace svc
