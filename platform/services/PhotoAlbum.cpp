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

struct State {
    std::vector<PhotoAlbum::Saved> saved;
    std::string failure;
    int attempts = 0;
};

State& state() {
    static State* s = [] {
        auto* created = new State;
        fnd::ProcessState::addResetHook([created] { *created = State(); });
        return created;
    }();
    return *s;
}

}  // namespace

void PhotoAlbum::saveImage(const ui::ImagePtr& image, Completion completion) {
    ++state().attempts;
    std::string error = state().failure;
    if (error.empty() && (!image || image->empty())) error = "no picture";
    if (!error.empty()) {
        fnd::postMain([completion = std::move(completion), error = std::move(error)] {
            if (completion) completion(error);
        });
        return;
    }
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
            state().saved.push_back({PhotoLibrary::folder() / asset.fileName, asset.pixelWidth, asset.pixelHeight});
            if (completion) completion({});
        });
}

std::vector<PhotoAlbum::Saved> PhotoAlbum::savedImages() { return state().saved; }

std::filesystem::path PhotoAlbum::folder() { return PhotoLibrary::folder(); }

void PhotoAlbum::setFailure(const std::string& error) { state().failure = error; }

int PhotoAlbum::saveCount() { return state().attempts; }

}  // namespace svc
