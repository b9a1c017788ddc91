#pragma once

#include <string>
#include <vector>

#include "AppTest.h"
#include "MediaFixtures.h"
#include "UIDriver.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotokitController.h"
#include "foundation/Files.h"
#include "services/PhotoLibrary.h"
#include "ui/AlertController.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {

// The photo tiles a picker shows, as a person counts them: the newest photo first, beside the
// camera, then row by row.
inline std::vector<std::shared_ptr<PhotoSelectView>> photosShown(const std::shared_ptr<ui::View>& root) {
    return shownInReadingOrder<PhotoSelectView>(root);
}
// A tile's selection mark: the circle in its corner, showing the marked or the unmarked picture.
inline std::shared_ptr<ui::ImageView> markOf(const std::shared_ptr<ui::View>& tile) {
    for (const auto& view : findAll<ui::ImageView>(tile)) {
        const auto image = view->image();
        if (image && (image->name() == PhotoSelectView::kUnmarkedImageName || image->name() == PhotoSelectView::kMarkedImageName))
            return view;
    }
    return nullptr;
}
// Taps the mark of the photo shown at place n (0: the newest); false when there is none.
inline bool markPhoto(const std::shared_ptr<ui::View>& root, size_t n) {
    const auto tiles = photosShown(root);
    const auto mark = n < tiles.size() ? markOf(tiles[n]) : nullptr;
    return mark && tap(mark);
}

// The photo pages against a photo library filled by the test: photos added one a second (each
// its own modification time), optionally into a user album.
class PhotoPageTest : public AppTest {
protected:
    std::string addPhoto(const std::string& jpeg, const std::string& album = {}) {
        advance(1s);
        const auto file = tempDir() / ("photo" + std::to_string(++made_) + ".jpg");
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpeg));
        std::string id;
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& request) {
            id = request.createAssetFromImageFile(file);
            if (!album.empty()) request.addAssets(album, {id});
        });
        runUntilIdle();
        EXPECT_FALSE(id.empty());
        return id;
    }
    std::vector<std::string> addPhotos(int n, const std::string& album = {}, int width = 40, int height = 30) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back(addPhoto(jpegPhoto(width, height, 0), album));
        return ids;
    }
    std::string makeAlbum(const std::string& title) {
        std::string id;
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { id = r.createAlbum(title); });
        runUntilIdle();
        return id;
    }
    static std::vector<std::string> ids(const std::vector<PHAsset>& assets) {
        std::vector<std::string> out;
        for (const auto& a : assets) out.push_back(a ? a->localIdentifier : std::string("nil"));
        return out;
    }
    // The alert presented over the window's root, if any.
    std::shared_ptr<ui::AlertController> alertShown() {
        auto root = window()->rootViewController();
        return root ? std::dynamic_pointer_cast<ui::AlertController>(root->topPresentedViewController()) : nullptr;
    }
    void dismissAlert() {
        if (alertShown()) pressAlertButton("取消");
        finishAnimations();
    }

    int made_ = 0;
};

}  // namespace zarv::test
