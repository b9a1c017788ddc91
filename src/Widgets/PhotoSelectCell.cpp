/*
 * Lays out three tiles in a row and ties each to a place from 0 to 2. The tiles are built once and
 * then refilled, and a tap finds its asset by place when it happens, so it reports what the row
 * holds at that time.
 */
#include "Widgets/PhotoSelectCell.h"

#include "Category/ScreenSize.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

std::shared_ptr<PhotoSelectCell> PhotoSelectCell::create() {
    return makeLaidOutCell(phtotSelectCellHeight(screenWidth()), &PhotoSelectCell::awakeFromNib);
}

// A grid 320 wide has tiles of 93 and rows of 103; the 10 extra points are the gap above the
// tiles.
int PhotoSelectCell::phtotSelectCellHeight(double W) { return PhotoSelectView::tileSide(W) + 10; }

PhotoSelectCell::PhotoSelectCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

void PhotoSelectCell::awakeFromNib() {
    const double side = PhotoSelectView::tileSide(bounds().width());
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    for (size_t i = 0; i < photoViews_.size(); ++i) {
        // With a side of 93 the tiles start at x = 10, 113 and 216.
        photoViews_[i] =
            PhotoSelectView::initWithLiftTopPoint({10 + (side + 10) * static_cast<double>(i), 10}, side, needAnimate_);
        photoViews_[i]->setHidden(true);
        contentView()->addSubview(photoViews_[i]);
    }
}

void PhotoSelectCell::setNeedAnimate(bool needAnimate) {
    needAnimate_ = needAnimate;
    // The tiles must already exist, so this is called after awakeFromNib().
    for (auto& tile : photoViews_) tile->setNeedAnimate(needAnimate);
}

void PhotoSelectCell::setupPlace(size_t place, const PHAsset& asset, bool isSelect) {
    auto& tile = photoViews_[place];
    albumAssets_[place] = asset;
    if (asset) {
        tile->setHidden(false);
        tile->setPhotoMessage(asset);
        tile->setIsSelect(isSelect);
    } else {
        // The hidden tile keeps its old photo and state until the next asset replaces them.
        tile->setHidden(true);
    }
    tile->setActionPhotoSelectView(
        fnd::bindWeak(this, [place](PhotoSelectCell& self, bool state) {
            // The block may refill this row: it gets its own copies.
            auto block = self.actionPhoto_;
            auto asset = self.albumAssets_[place];
            if (block) block(state, asset);
        }),
        fnd::bindWeak(this, [place](PhotoSelectCell& self, bool state) {
            auto block = self.actionShow_;
            auto asset = self.albumAssets_[place];
            if (block) block(state, asset);
        }));
}

}  // namespace zarv
