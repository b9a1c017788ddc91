/*
 * Builds a table cell with a title, a run of square pictures under it and an arrow at the right
 * edge. create() makes the title and the arrow; the array setter makes the pictures and the dict
 * setter only refills those already there. Views are created at provisional positions, and
 * layoutSubviews places the pictures and the arrow from the title's bottom edge. Both setters and
 * the layout use titleLabel_ unchecked, so a usable cell comes from create(), not from the bare
 * constructor.
 */
#include "Item/ZhongZarvCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ZhongZarvCell::ZhongZarvCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZhongZarvCell> ZhongZarvCell::create() {
    auto cell = makeScreenWideCell<ZhongZarvCell>(zhongZarvCellHeight());
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->titleLabel_ = kitLabel(*cell->contentView(), {.frame = {10, 10, W - 20, 18},
                                                        .size = 14,
                                                        .color = Palette::ink,
                                                        .id = "row.title"});
    cell->addZhongZarvImage();
    return cell;
}

void ZhongZarvCell::addZhongZarvImage() {
    auto arrow = ui::Image::named("右箭头进入");
    // A missing image gives a 0 × 0 frame; the origin is provisional either way, as layoutSubviews
    // sets it.
    padView_ = kitImageView(*contentView(), {.frame = {0, 0, arrow ? arrow->size().width : 0, arrow ? arrow->size().height : 0},
                                             .image = arrow,
                                             .id = "row.chevron"});
    setNeedsLayout();
}

void ZhongZarvCell::setUpZhongZarvCellWithArray(const RecordList<Item>& array, const std::string& str) {
    zhongZarvArr_ = array;
    // The old views must leave the content view before the list is cleared, or they would stay on
    // screen with nothing here to reach them.
    for (auto& view : imageViews_) view->removeFromSuperview();
    imageViews_.clear();
    for (const Item item : array) {
        auto picture = kitImageView(*contentView(), {.frame = {0, 0, 40, 40},
                                                     .contentMode = ui::ContentMode::ScaleAspectFill,
                                                     .clips = true});
        picture->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        imageViews_.push_back(picture);
    }
    titleLabel_->setText(str);
    setNeedsLayout();
    // New pictures all start at (0, 0), so the layout is run now rather than on a later pass.
    layoutIfNeeded();
}

// Adds and removes no pictures: before the array setter has run, only the title changes.
void ZhongZarvCell::setUpZhongZarvCellWithDict(const Item& dict, const std::string& str) {
    for (auto& picture : imageViews_) {
        picture->setBackgroundColor(ui::Color::black());
        picture->setImageWithURL(dict.head(), ui::Image::named("默认图500.png"));
    }
    titleLabel_->setText(str);
}

void ZhongZarvCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double top = titleLabel_->frame().maxY() + 8;
    // Pictures step by 50, leaving gaps of 10: x is 10, 60, 110 and so on. With the title ending
    // at 28, top is 36.
    for (size_t i = 0; i < imageViews_.size(); ++i)
        imageViews_[i]->setFrame({50.0 * static_cast<double>(i) + 10, top, 40, 40});
    if (padView_) {
        ui::Rect f = padView_->frame();
        // Centres the arrow on the 40-high pictures: with top at 36 its middle is at 56, whatever
        // the image's height.
        padView_->setFrame({bounds().width() - 10 - f.width(), top + 20 - f.height() / 2, f.width(), f.height()});
    }
}

}  // namespace zarv
