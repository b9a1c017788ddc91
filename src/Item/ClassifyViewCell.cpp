/*
 * Fills a table row with a grid of category entries, four to a line, above a row whose button asks
 * for more or fewer of them. A fill throws the old entries away, builds new ones and requests
 * layout; layoutSubviews then places them from the cell's current size. The static height function
 * has to be given the same items and showMore as the fill, or the height will not match the
 * entries built. The cell does not flip its own state: taps go out through a weakly held delegate.
 */
#include "Item/ClassifyViewCell.h"

#include <algorithm>

#include "Item/MyClassView1.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

namespace {

constexpr double kClassifyViewCellGridTop = 20;
constexpr double kMoreHeight = 40;

}  // namespace

ClassifyViewCell::ClassifyViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ClassifyViewCell> ClassifyViewCell::create() {
    auto cell = makeScreenWideCell<ClassifyViewCell>(153);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    // These frames are starting values; layoutSubviews works them out again from the cell's real
    // size.
    cell->fatherView_ = kitView(content, {.frame = {15, kClassifyViewCellGridTop, W - 30, 110}, .id = "category.tiles"});
    cell->moreView_ = kitView(content, {.frame = {0, 153 - kMoreHeight, W, kMoreHeight}, .id = "category.more"});
    // Button and mark are placed from a centred width of 120: at W 320 the button runs from 100 to
    // 200 and the mark from 200 to 210.
    cell->allBtn_ = kitButton(*cell->moreView_, {.frame = {(W - 120) / 2, 5, 100, 30},
                                                 .title = "全部分类",
                                                 .titleColor = Palette::muted,
                                                 .size = 12,
                                                 .action = fnd::bindWeak(cell.get(), &ClassifyViewCell::allBtnClick),
                                                 .id = "category.all"});
    cell->xiaLaImage_ = kitImageView(*cell->moreView_, {.frame = {(W - 120) / 2 + 100, 15, 10, 6},
                                                        .image = ui::Image::named("弹窗三角"),
                                                        .id = "category.dropMark"});
    return cell;
}

void ClassifyViewCell::setClassifyViewCellWithArray(const RecordList<TopicCategory>& items, bool showMore) {
    const size_t n = items.size();
    // The last fill's entries must leave both the view and subViewsM_, or a cell filled again
    // would show them among the new ones.
    for (auto& v : subViewsM_) v->removeFromSuperview();
    subViewsM_.clear();
    size_t shown = n;
    if (n <= kCollapsedCount) {
        moreView_->setHidden(true);
        fatherViewBottom_ = -40;
    } else {
        moreView_->setHidden(false);
        // Caption and mark follow showMore_, while the number of entries follows the argument, so
        // setShowMore has to be called with the same value before the fill.
        allBtn_->setTitle(showMore_ ? "收回" : "全部分类");
        xiaLaImage_->setTransform(showMore_ ? ui::AffineTransform::scale(1, -1) : ui::AffineTransform::identity());
        fatherViewBottom_ = 0;
        if (!showMore) shown = kCollapsedCount;
    }
    for (size_t i = 0; i < shown; ++i) addEntry(i, items.at(i));
    setNeedsLayout();
}

void ClassifyViewCell::addEntry(size_t index, const TopicCategory& item) {
    auto entry = MyClassView1::create();
    // Indexes 0, 4, 8 and so on start a line, and there shuxianView is hidden.
    entry->shuxianView()->setHidden(index % 4 == 0);
    entry->titleLabel()->setText(item.name());
    entry->desLabel()->setText(item.des());
    entry->setDict(item);
    entry->setUserInteractionEnabled(true);
    entry->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ClassifyViewCell& self, ui::GestureRecognizer& g) { self.tap(g); })));
    fatherView_->addSubview(entry);
    subViewsM_.push_back(entry);
}

double ClassifyViewCell::setClassifyViewCellHeightWithArray(const RecordList<TopicCategory>& items, bool showMore) {
    const size_t n = items.size();
    if (n <= kCollapsedCount) return 153;
    if (!showMore) return 183;
    // Rounds up to whole lines: 9 items give 12 / 4 = 3, so the height is 75 + 60 + 103 = 238. A
    // further line adds 55, which has to stay equal to kRowStep.
    const double rows = static_cast<double>((n + 3) / 4);
    return 25 * rows + (30 * rows - 30) + 103;
}

void ClassifyViewCell::tap(ui::GestureRecognizer& recognizer) {
    auto entry = std::dynamic_pointer_cast<MyClassView1>(recognizer.view());
    if (!entry) return;
    if (auto d = delegate()) d->classViewClicked(*entry);
}

void ClassifyViewCell::allBtnClick() {
    if (auto d = delegate()) d->classifyViewCellShowMoreButtonClicked(*this);
}

void ClassifyViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double cellW = bounds().width();
    const double W = (cellW - 30) / 4;
    const double h = bounds().height();
    contentView()->setFrame(bounds());
    // The grid ends above the more row, or 40 lower (over it) when there is none.
    const double gridBottom = h - kMoreHeight - fatherViewBottom_;
    fatherView_->setFrame({15, kClassifyViewCellGridTop, cellW - 30, std::max(0.0, gridBottom - kClassifyViewCellGridTop)});
    moreView_->setFrame({0, h - kMoreHeight, cellW, kMoreHeight});
    for (size_t i = 0; i < subViewsM_.size(); ++i)
        subViewsM_[i]->setFrame({W * static_cast<double>(i % 4), kRowStep * static_cast<double>(i / 4), W, kEntryHeight});
}

}  // namespace zarv
