/*
 * Saves a picture as a photo library asset and keeps a list of what was saved. saveImage first
 * settles the failures it can see itself, then leaves the storing to PhotoLibrary::performChanges
 * and adds to the list when that change reports back. The list, the forced error and the attempt
 * count share one state without a lock, which a process reset empties.
 */
#include "services/PhotoAlbum.h"

#include <mutex>

#include "foundation/Files.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "services/MediaAuthorization.h"
#include "services/PhotoLibrary.h"

namespace svc {

namespace {

struct PhotoAlbumState {
    std::vector<PhotoAlbum::Saved> saved;
    std::string failure;
    int attempts = 0;
};

PhotoAlbumState& photoAlbumState() {
    static PhotoAlbumState* s = [] {
        auto* created = new PhotoAlbumState;
        fnd::ProcessState::addResetHook([created] { *created = PhotoAlbumState(); });
        return created;
    }();
    return *s;
}

}  // namespace

void PhotoAlbum::saveImage(const ui::ImagePtr& image, Completion completion) {
    // Counted before any check, so saveCount() includes the attempts that fail.
    ++photoAlbumState().attempts;
    std::string error = photoAlbumState().failure;
    // A forced failure comes first: with one set, a missing picture is reported with the forced
    // error and not as "no picture".
    if (error.empty() && (!image || image->empty())) error = "no picture";
    if (!error.empty()) {
        fnd::postMain([completion = std::move(completion), error = std::move(error)] {
            if (completion) completion(error);
        });
        return;
    }
    // The change block runs within performChanges, but the completion runs after this method has
    // returned, so the identifier is held in shared storage.
    auto created = std::make_shared<std::string>();
    PhotoLibrary::performChanges(
        [&](PhotoLibrary::ChangeRequest& request) { *created = request.createAssetFromImage(image); },
        [created, completion = std::move(completion)](bool ok, const std::string& why) {
            auto assets = ok && !created->empty() ? PhotoLibrary::fetchAssets(std::vector<std::string>{*created})
                                                  : std::vector<PhotoAssetPtr>{};
            if (assets.empty()) {
                if (completion) completion(why.empty() ? "cannot write the album" : why);
                return;
            }
            const auto& asset = *assets.front();
            // Recorded before the completion is called, so the completion already finds the
            // picture in savedImages().
            photoAlbumState().saved.push_back({PhotoLibrary::folder() / asset.fileName, asset.pixelWidth, asset.pixelHeight});
            if (completion) completion({});
        });
}

std::vector<PhotoAlbum::Saved> PhotoAlbum::savedImages() { return photoAlbumState().saved; }

std::filesystem::path PhotoAlbum::folder() { return PhotoLibrary::folder(); }

void PhotoAlbum::setFailure(const std::string& error) { photoAlbumState().failure = error; }

int PhotoAlbum::saveCount() { return photoAlbumState().attempts; }

}  // namespace svc
