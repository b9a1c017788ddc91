/*
 * Wraps the photo library for the app: it fetches albums and assets, turns them into pictures, and
 * saves new ones. Most calls are static and keep nothing; only the camera and save paths use the
 * instance. A capture stores its blocks, shows the picker, and on a finished pick hands picture
 * and blocks to willSaveSoure. That makes the asset and, if needed, the album in one change, then
 * looks the asset up again by identifier for the success block. Null assets are turned away before
 * most requests, often without calling the block.
 */
#include "Widgets/PhotokitController.h"

#include <atomic>

#include "Category/ImageExtension.h"

#include "Core/AppEnvironment.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

namespace zarv {

using svc::PhotoLibrary;

std::shared_ptr<PhotokitController> AppEnvironment::photokit() { return store<PhotokitController>(); }

PhotokitController::PhotokitController() {
    // The library tells its observers on the main loop; the token ends with this instance.
    observer_ = PhotoLibrary::addChangeObserver([this] { photoLibraryDidChange(); });
}

// The observer holds a plain `this`, so it must be removed before the instance goes, or the
// library would call into freed memory.
PhotokitController::~PhotokitController() { PhotoLibrary::removeChangeObserver(observer_); }

void PhotokitController::getAllGroupsWithPHAssetMediaType(int mediaType, const GroupsBlock& success, const FailedBlock&) {
    std::vector<AlbumGroup> groups;
    for (const auto& album : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeSmartAlbum, PhotoLibrary::kSubtypeAlbumRegular)) {
        const auto assets = PhotoLibrary::fetchAssets(*album);
        // A smart album's cover is its last asset of the type.
        for (auto it = assets.rbegin(); it != assets.rend(); ++it) {
            // For assets image A, video B, image C and the image type, the walk from the end picks
            // C. An album without a match adds no group.
            if ((*it)->mediaType != mediaType) continue;
            groups.push_back({album, *it});
            break;
        }
    }
    // User albums are appended after the smart ones, so the list order shows which kind comes
    // first.
    auto user = getAlbumUserLibraryWithPHAssetMediaType(mediaType);
    groups.insert(groups.end(), user.begin(), user.end());
    if (success) success(groups);
}

std::vector<AlbumGroup> PhotokitController::getAlbumUserLibraryWithPHAssetMediaType(int mediaType) {
    std::vector<AlbumGroup> groups;
    for (const auto& album : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeAlbum, PhotoLibrary::kSubtypeUserLibrary)) {
        // A user album's cover is its first asset of the type.
        for (const auto& asset : PhotoLibrary::fetchAssets(*album)) {
            if (asset->mediaType != mediaType) continue;
            groups.push_back({album, asset});
            break;
        }
    }
    return groups;
}

void PhotokitController::getAllPHAssetMediaType(int mediaType, const PHAssetCollection& group, const AssetsBlock& success,
                                                const FailedBlock&) {
    std::vector<PHAsset> assets;
    // A null group is not an error here: success still gets an empty list.
    if (group)
        for (const auto& asset : PhotoLibrary::fetchAssets(*group, true))
            if (asset->mediaType == mediaType) assets.push_back(asset);
    if (success) success(assets);
}

void PhotokitController::getPHAssetImage(const PHAsset& asset, ImageBlock success) {
    // A zero size sets no bound, so the file is decoded at its full size.
    getPHAssetImage(asset, ui::Size{}, std::move(success));
}

void PhotokitController::getPHAssetImage(const PHAsset& asset, ui::Size pixels, ImageBlock success) {
    if (!asset || !success) return;
    // Missing bytes and a failed decode both end in success(nullptr), so a caller has one failure
    // case to handle. Orientation is fixed after decoding and only on a real picture.
    PhotoLibrary::requestImageData(asset, [pixels, success = std::move(success)](std::optional<std::string> bytes) {
        ui::ImagePtr picture = bytes ? ui::Image::decodeToCover(*bytes, pixels) : nullptr;
        success(picture ? fixOrientation(picture) : nullptr);
    });
}

void PhotokitController::requestImageForAsset(const PHAsset& asset, ui::Size targetSize, ImageBlock resultHandler) {
    PhotoLibrary::requestImage(asset, targetSize, std::move(resultHandler));
}

namespace {

// Counts up before returning, so the first id is 1 and the next 2; 0 stays free to mean that
// nothing was asked.
int32_t nextRequestId() {
    static std::atomic<int32_t> last{0};
    return ++last;
}

// The error key is present only when the picture is null, so callers can test for the key or for
// the picture.
fnd::Value requestInfo(int32_t id, const ui::ImagePtr& picture) {
    auto info = fnd::Value::dictionary();
    info.set("PHImageResultRequestIDKey", id);
    info.set("PHImageResultIsDegradedKey", false);
    if (!picture) info.set("PHImageErrorKey", "no picture for the asset");
    return info;
}

}  // namespace

int32_t PhotokitController::requestImageForAsset(const PHAsset& asset, ImageInfoBlock maxSizeResultHandler) {
    if (!asset || !maxSizeResultHandler) return 0;
    // The id is drawn before the request, because the block must carry the same number that the
    // call returns.
    const int32_t id = nextRequestId();
    getPHAssetImage(asset, [id, handler = std::move(maxSizeResultHandler)](ui::ImagePtr picture) {
        handler(picture, requestInfo(id, picture));
    });
    return id;
}

int32_t PhotokitController::requestImageForAsset(const PHAsset& asset, ui::Size targetSize,
                                                 const PHImageRequestOptions& options, ImageInfoBlock resultHandler) {
    if (!asset || !resultHandler) return 0;
    const int32_t id = nextRequestId();
    // Here the handler runs before the caller has the returned id, so code inside it must take the
    // id from the info.
    if (options.synchronous) {
        auto picture = PhotoLibrary::imageNow(*asset, targetSize);
        resultHandler(picture, requestInfo(id, picture));
        return id;
    }
    PhotoLibrary::requestImage(asset, targetSize, [id, handler = std::move(resultHandler)](ui::ImagePtr picture) {
        handler(picture, requestInfo(id, picture));
    });
    return id;
}

// The pictures returned are dropped; the calls are made for what the library keeps. The size
// should match that of the later requests.
void PhotokitController::cachingImagesForAssets(const std::vector<PHAsset>& assets, ui::Size targetSize) {
    for (const auto& asset : assets)
        if (asset) PhotoLibrary::imageNow(*asset, targetSize);
}

void PhotokitController::getPHAssetVideo(const PHAsset& asset,
                                         std::function<void(std::optional<std::filesystem::path>)> success) {
    if (!asset || !success) return;
    PhotoLibrary::requestVideo(asset, std::move(success));
}

void PhotokitController::imageView(const std::shared_ptr<ui::ImageView>& view, const PHAsset& asset, bool bigImg) {
    imageView(view, ui::Size{}, asset, bigImg);
}

void PhotokitController::imageView(const std::shared_ptr<ui::ImageView>& view, ui::Size size, const PHAsset& asset, bool bigImg) {
    if (!view || !asset) return;
    // Either side at zero or below selects the view's own frame size, so the view should be laid
    // out first. The size matters only for the thumbnail, not for the big picture.
    if (size.width <= 0 || size.height <= 0) size = view->frame().size;
    view->setImage(ui::Image::named(kPlaceholderImageName));
    // Bound weakly, so a pending request does not keep the view alive. A null picture leaves the
    // placeholder in place.
    auto show = fnd::bindWeak(view.get(), [](ui::ImageView& v, ui::ImagePtr picture) {
        if (picture) v.setImage(picture);
    });
    if (bigImg) getPHAssetImage(asset, show);
    else PhotoLibrary::requestImage(asset, size, show);
}

void PhotokitController::imageView(const std::shared_ptr<ui::ImageView>& view, const std::string& localIdentifier, bool bigImg) {
    imageView(view, getAssetFromlocalIdentifier(localIdentifier), bigImg);
}

PHAsset PhotokitController::getAssetFromlocalIdentifier(const std::string& localIdentifier) {
    if (localIdentifier.empty()) return nullptr;
    auto found = PhotoLibrary::fetchAssets(std::vector<std::string>{localIdentifier});
    return found.empty() ? nullptr : found.front();
}

void PhotokitController::getPHAssetByCameraFromViewController(const std::weak_ptr<ui::ViewController>& page,
                                                               AssetsBlock success, MessageBlock failed) {
    ui::Application::shared().setStatusBarHidden(true);
    // The picker is made once and reused for later captures. The delegate comes from
    // weak_from_this, so this instance must be owned by a shared_ptr to receive the answers.
    if (!ipc_) {
        ipc_ = ui::ImagePickerController::create();
        ipc_->setSourceType(ui::ImagePickerController::SourceType::Camera);
        ipc_->setModalPresentationStyle(ui::ViewController::ModalPresentationStyle::OverCurrentContext);
        ipc_->setDelegate(weak_from_this());
    }
    // A new capture replaces blocks still waiting from an earlier one.
    cameraSuccess_ = std::move(success);
    cameraFailed_ = std::move(failed);
    showPickerVC_ = page;
    if (auto shown = page.lock()) shown->presentViewController(ipc_, true);
}

void PhotokitController::dismissCamera() {
    // The presenting page closes the picker; if that page is gone, the picker closes itself.
    if (auto page = showPickerVC_.lock()) page->dismissViewController(true);
    else if (ipc_) ipc_->dismissViewController(true);
    showPickerVC_.reset();
}

void PhotokitController::imagePickerControllerDidFinishPicking(ui::ImagePickerController&, const ui::ImagePtr& originalImage) {
    dismissCamera();
    // This save's own completion answers the capture's blocks, once.
    willSaveSoure(originalImage ? fixOrientation(originalImage) : nullptr, 1, std::string(), std::move(cameraSuccess_),
                  std::move(cameraFailed_));
    // A moved-from std::function has an unspecified state, so both are emptied explicitly.
    cameraSuccess_ = nullptr;
    cameraFailed_ = nullptr;
}

void PhotokitController::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    dismissCamera();
    cameraSuccess_ = nullptr;
    cameraFailed_ = nullptr;
}

// Runs in two stages: the change block creates the asset and files it in the album, and the
// completion reports the result. The completion captures no `this`, so the answer does not depend
// on the instance living that long.
void PhotokitController::willSaveSoure(const SaveSource& source, int saveType, const std::string& albumName,
                                       AssetsBlock success, MessageBlock failed) {
    const std::string title = albumName.empty() ? fnd::Bundle::main().bundleName() : albumName;
    // Shared between the stages: the change block writes the new identifier, the completion reads
    // it. An empty string there means that nothing was created.
    auto created = std::make_shared<std::string>();
    PhotoLibrary::performChanges(
        [&](PhotoLibrary::ChangeRequest& request) {
            std::string id;
            if (auto* image = std::get_if<ui::ImagePtr>(&source)) {
                id = request.createAssetFromImage(*image);
            } else if (auto* file = std::get_if<std::filesystem::path>(&source)) {
                // Only a file looks at saveType. Any other number, like an empty source, leaves
                // the id empty and ends as a failed save.
                if (saveType == 2) id = request.createAssetFromVideoFile(*file);
                else if (saveType == 1) id = request.createAssetFromImageFile(*file);
            }
            if (id.empty()) return;  // nothing to save: no album is made either
            // The app's album is found by its title, whatever it holds, so there is never a second.
            std::string album;
            for (const auto& c : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeAlbum, PhotoLibrary::kSubtypeUserLibrary)) {
                // The title alone is not enough: an album that refuses new content is passed over,
                // and one with the same title is then created.
                if (c->localizedTitle == title && PhotoLibrary::canAddContent(*c)) {
                    album = c->localIdentifier;
                    break;
                }
            }
            if (album.empty()) album = request.createAlbum(title);
            request.addAssets(album, {id});
            *created = id;
        },
        [created, success = std::move(success), failed = std::move(failed)](bool ok, const std::string& error) {
            // A change can succeed and still have created nothing, so the identifier is checked as
            // well as the flag. The caller gets the fixed message; the library's own error goes to
            // the log.
            if (!ok || created->empty()) {
                if (!error.empty()) fnd::Log::warn("save into the photo library failed: " + error);
                if (failed) failed(kSaveFailedMessage);
                return;
            }
            // Success needs the stored asset, so one that can't be found again counts as a
            // failure.
            auto asset = getAssetFromlocalIdentifier(*created);
            if (!asset) {
                if (failed) failed(kSaveFailedMessage);
                return;
            }
            if (success) success({asset});
        });
    // Read straight after the call, which again relies on the change block having run by then. An
    // attempt that created nothing keeps the previous identifier.
    if (!created->empty()) savelocalIdentifier_ = *created;
}

void PhotokitController::photoLibraryDidChange() { fnd::Log::debug("photoLibraryDidChange"); }

}  // namespace zarv
