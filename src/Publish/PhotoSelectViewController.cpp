/*
 * Shows the pictures of the first album as a grid of tiles and reports the one tapped. Loading the
 * view asks for the albums, then for the first album's assets, whose arrival builds the tiles. A
 * tap then takes one of two paths, depending on maxSelectCount_: the loaded image goes to the
 * success callback, or the asset itself to the next action.
 */
#include "Publish/PhotoSelectViewController.h"

#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr int kColumns = 3;
constexpr double kGap = 10;

}  // namespace

void PhotoSelectViewController::setPhotoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel,
                                                                    NextAction next) {
    success_ = std::move(success);
    cancel_ = std::move(cancel);
    next_ = std::move(next);
}

void PhotoSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(titleString_.empty() ? "选择图片" : titleString_);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    const auto albums = PhotokitController::getAlbumUserLibraryWithPHAssetMediaType(PhotokitController::kMediaTypeImage);
    // Without an album the page stays empty, and front() below needs at least one.
    if (albums.empty()) return;
    PhotokitController::getAllPHAssetMediaType(
        PhotokitController::kMediaTypeImage, albums.front().collection,
        fnd::bindWeak(this, [](PhotoSelectViewController& self, const std::vector<PHAsset>& assets) { self.showAssets(assets); }),
        {});
}

// Rebuilds the grid from nothing, so a second call leaves no old tiles behind.
void PhotoSelectViewController::showAssets(const std::vector<PHAsset>& assets) {
    for (auto& tile : tiles_) tile->removeFromSuperview();
    tiles_.clear();
    assets_ = assets;
    const double W = ui::Screen::main().bounds().width();
    // Three columns need four gaps: a width of 375 gives (375 - 40) / 3 = 111.67. Tile 4 is then
    // in column 1 of row 1, at x = 10 + 121.67 = 131.67.
    const double side = (W - kGap * (kColumns + 1)) / kColumns;
    const double top = HeadNavigationView::barHeight() + kGap;
    for (size_t i = 0; i < assets_.size(); ++i) {
        const double x = kGap + static_cast<double>(i % kColumns) * (side + kGap);
        const double y = top + static_cast<double>(i / kColumns) * (side + kGap);
        auto tile = std::make_shared<ui::ImageView>(ui::Rect{x, y, side, side});
        tile->setContentMode(ui::ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setUserInteractionEnabled(true);
        PhotokitController::imageView(tile, assets_[i], false);
        // The tap keeps its own copy of the asset, so it does not depend on an index into assets_.
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [asset = assets_[i]](PhotoSelectViewController& self, ui::GestureRecognizer&) {
                self.selectAsset(asset);
            })));
        view()->addSubview(tile);
        tiles_.push_back(tile);
    }
}

// With a limit of exactly 1 the image is fetched first, and a null image is dropped without a
// callback. With other limits no image is fetched here.
void PhotoSelectViewController::selectAsset(const PHAsset& asset) {
    if (maxSelectCount_ != 1) {
        if (next_) next_({asset});
        return;
    }
    PhotokitController::getPHAssetImage(asset, fnd::bindWeak(this, [](PhotoSelectViewController& self, ui::ImagePtr image) {
                                             if (image && self.success_) self.success_(std::move(image));
                                         }));
}

void PhotoSelectViewController::btnLeft() {
    // Copied before the pop, which may release the page and cancel_ with it.
    auto cancel = cancel_;
    if (auto nav = navigationController()) nav->popViewController(true);
    if (cancel) cancel();
}

}  // namespace zarv
