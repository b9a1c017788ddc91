#include "services/PhotoAlbum.h"

#include <mutex>

#include "foundation/Files.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "services/MediaAuthorization.h"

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

std::string trySave(const ui::ImagePtr& image) {
    if (!state().failure.empty()) return state().failure;
    if (!image || image->empty()) return "no picture";
    const auto access = MediaAuthorization::status(MediaAuthorization::Medium::PhotoLibrary);
    if (access == MediaAuthorization::Denied || access == MediaAuthorization::Restricted) return "access denied";
    const auto dir = PhotoAlbum::folder();
    if (!fnd::Files::ensureDirectory(dir)) return "cannot write the album";
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04zu.png", state().saved.size() + 1);
    const auto file = dir / name;
    if (!fnd::Files::writeFileAtomically(file, image->pngData())) return "cannot write the album";
    state().saved.push_back({file, image->pixelWidth(), image->pixelHeight()});
    return {};
}

}  // namespace

void PhotoAlbum::saveImage(const ui::ImagePtr& image, Completion completion) {
    ++state().attempts;
    std::string error = trySave(image);
    fnd::postMain([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

std::vector<PhotoAlbum::Saved> PhotoAlbum::savedImages() { return state().saved; }

std::filesystem::path PhotoAlbum::folder() { return fnd::Sandbox::home() / "PhotoAlbum"; }

void PhotoAlbum::setFailure(const std::string& error) { state().failure = error; }

int PhotoAlbum::saveCount() { return state().attempts; }

}  // namespace svc
