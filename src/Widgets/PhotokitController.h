#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Value.h"
#include "services/PhotoLibrary.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ImagePickerController.h"

namespace ui {
class ImageView;
class ViewController;
}  // namespace ui

namespace zarv {

using PHAsset = svc::PhotoAssetPtr;
using PHAssetCollection = svc::PhotoCollectionPtr;

// One album of the photo library with its cover: one asset of the asked media type.
struct AlbumGroup {
    PHAssetCollection collection;
    PHAsset asset;
};

// The app's one way into the device's photo library: album lists with covers, album contents
// newest first, upright full pictures, thumbnails in image views, assets found again by their
// identifier, the camera, and saves into the app's album. Every callback runs on the main run loop.
// Main thread only, except getAssetFromlocalIdentifier, which any thread may call.
class PhotokitController : public ui::ImagePickerControllerDelegate,
                           public std::enable_shared_from_this<PhotokitController> {
public:
    static constexpr int kMediaTypeImage = svc::PhotoLibrary::kMediaImage;
    static constexpr int kMediaTypeVideo = svc::PhotoLibrary::kMediaVideo;
    static constexpr const char* kSaveFailedMessage = "获取内容源失败";
    static constexpr const char* kPlaceholderImageName = "默认图500.png";

    using GroupsBlock = std::function<void(const std::vector<AlbumGroup>&)>;
    using AssetsBlock = std::function<void(const std::vector<PHAsset>&)>;
    using FailedBlock = std::function<void()>;
    using ImageBlock = std::function<void(ui::ImagePtr)>;
    using MessageBlock = std::function<void(const std::string&)>;
    // What can be saved: a picture, or a file (a picture file with save type 1, a video with 2).
    using SaveSource = std::variant<std::monostate, ui::ImagePtr, std::filesystem::path>;

    // The environment's (AppEnvironment::photokit()), made on first use; it watches the library
    // from then on.
    PhotokitController();
    ~PhotokitController() override;
    PhotokitController(const PhotokitController&) = delete;
    PhotokitController& operator=(const PhotokitController&) = delete;

    // Smart albums, then the user's albums, leaving out albums without an asset of that type;
    // success is called before returning, failed never.
    static void getAllGroupsWithPHAssetMediaType(int mediaType, const GroupsBlock& success, const FailedBlock& failed);
    static std::vector<AlbumGroup> getAlbumUserLibraryWithPHAssetMediaType(int mediaType);
    // The album's assets of the type, newest modification first; called before returning.
    static void getAllPHAssetMediaType(int mediaType, const PHAssetCollection& group, const AssetsBlock& success,
                                       const FailedBlock& failed);
    // The asset's whole file as an upright picture of full pixel size; nil when there is none.
    static void getPHAssetImage(const PHAsset& asset, ImageBlock success);
    // The same for a picture that is to cover at most `pixels` (either way round): a JPEG is
    // decoded at the smallest scale that still covers them, not whole.
    static void getPHAssetImage(const PHAsset& asset, ui::Size pixels, ImageBlock success);
    // A picture of about the size (aspect fill).
    static void requestImageForAsset(const PHAsset& asset, ui::Size targetSize, ImageBlock resultHandler);
    // Options of a picture request: synchronous answers before the call returns.
    struct PHImageRequestOptions {
        bool synchronous = false;
    };
    // The block gets the picture and the request's info: "PHImageResultRequestIDKey" (the id the
    // call returned), "PHImageResultIsDegradedKey" (false) and, without a picture,
    // "PHImageErrorKey".
    using ImageInfoBlock = std::function<void(ui::ImagePtr, const fnd::Value& info)>;
    // As getPHAssetImage, with the info; the request id, 0 when nothing was asked.
    static int32_t requestImageForAsset(const PHAsset& asset, ImageInfoBlock maxSizeResultHandler);
    // A picture of about the size (aspect fill) with the given options; the request id.
    static int32_t requestImageForAsset(const PHAsset& asset, ui::Size targetSize, const PHImageRequestOptions& options,
                                        ImageInfoBlock resultHandler);
    // Makes the pictures of those assets at that size ahead of their requests (the library's cache).
    static void cachingImagesForAssets(const std::vector<PHAsset>& assets, ui::Size targetSize);
    // The asset's video file.
    static void getPHAssetVideo(const PHAsset& asset, std::function<void(std::optional<std::filesystem::path>)> success);
    // Shows the asset in the view: the placeholder first, then a picture of the size (the view's
    // own for a zero size), or the full picture when big. Nothing without a view or an asset.
    static void imageView(const std::shared_ptr<ui::ImageView>& view, const PHAsset& asset, bool bigImg);
    static void imageView(const std::shared_ptr<ui::ImageView>& view, ui::Size size, const PHAsset& asset, bool bigImg);
    static void imageView(const std::shared_ptr<ui::ImageView>& view, const std::string& localIdentifier, bool bigImg);
    // The asset of the identifier; nil for an empty or unknown identifier.
    static PHAsset getAssetFromlocalIdentifier(const std::string& localIdentifier);

    // The camera: the picture taken is saved into the app's album, and success gets the saved asset
    // once; a cancel drops the pending blocks; a failed save calls failed.
    void getPHAssetByCameraFromViewController(const std::weak_ptr<ui::ViewController>& page, AssetsBlock success,
                                              MessageBlock failed);
    // Saves into the album of that title (the bundle name when empty); saveType 1 image file,
    // 2 video file (ignored for a picture). success gets the asset once the save is written.
    void willSaveSoure(const SaveSource& source, int saveType, const std::string& albumName, AssetsBlock success,
                       MessageBlock failed);

    void imagePickerControllerDidFinishPicking(ui::ImagePickerController& picker, const ui::ImagePtr& originalImage) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    const std::shared_ptr<ui::ImagePickerController>& ipc() const { return ipc_; }
    const std::string& savelocalIdentifier() const { return savelocalIdentifier_; }

private:
    void photoLibraryDidChange();
    void dismissCamera();

    std::shared_ptr<ui::ImagePickerController> ipc_;
    std::weak_ptr<ui::ViewController> showPickerVC_;
    // The camera's blocks wait for the save that the picture starts.
    AssetsBlock cameraSuccess_;
    MessageBlock cameraFailed_;
    std::string savelocalIdentifier_;
    int observer_ = 0;
};

}  // namespace zarv
