#include "Item/ClassifyViewCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Item/MyClassView1.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

constexpr double kClassifyViewCellGridTop = 20;
constexpr double kMoreHeight = 40;

}  // namespace

ClassifyViewCell::ClassifyViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ClassifyViewCell> ClassifyViewCell::create() {
    auto cell = std::make_shared<ClassifyViewCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, 153});
    cell->setSelectionStyle(SelectionStyle::None);
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    cell->fatherView_ = std::make_shared<ui::View>(ui::Rect{15, kClassifyViewCellGridTop, W - 30, 110});
    cell->fatherView_->setAccessibilityIdentifier("fatherView");
    content->addSubview(cell->fatherView_);
    cell->moreView_ = std::make_shared<ui::View>(ui::Rect{0, 153 - kMoreHeight, W, kMoreHeight});
    cell->moreView_->setAccessibilityIdentifier("moreView");
    cell->allBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 120) / 2, 5, 100, 30});
    cell->allBtn_->setAccessibilityIdentifier("allBtn");
    cell->allBtn_->setTitle("全部分类");
    cell->allBtn_->setTitleColor(ui::Color::rgba(0.4, 0.4, 0.4));
    cell->allBtn_->titleLabel()->setFont(ui::Font::systemFont(12));
    cell->allBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](ClassifyViewCell& self, ui::Control&) {
                                 self.allBtnClick();
                             }));
    cell->moreView_->addSubview(cell->allBtn_);
    cell->xiaLaImage_ = std::make_shared<ui::ImageView>(ui::Rect{(W - 120) / 2 + 100, 15, 10, 6});
    cell->xiaLaImage_->setAccessibilityIdentifier("xiaLaImage");
    cell->xiaLaImage_->setImage(ui::Image::named("弹窗三角"));
    cell->moreView_->addSubview(cell->xiaLaImage_);
    content->addSubview(cell->moreView_);
    return cell;
}

void ClassifyViewCell::setClassifyViewCellWithArray(const fnd::Value& items, bool showMore) {
    const size_t n = items.isArray() ? items.size() : 0;
    for (auto& v : subViewsM_) v->removeFromSuperview();
    subViewsM_.clear();
    size_t shown = n;
    if (n <= kCollapsedCount) {
        moreView_->setHidden(true);
        fatherViewBottom_ = -40;
    } else {
        moreView_->setHidden(false);
        allBtn_->setTitle(showMore_ ? "收回" : "全部分类");
        xiaLaImage_->setTransform(showMore_ ? ui::AffineTransform::scale(1, -1) : ui::AffineTransform::identity());
        fatherViewBottom_ = 0;
        if (!showMore) shown = kCollapsedCount;
    }
    for (size_t i = 0; i < shown; ++i) addEntry(i, items.at(i));
    setNeedsLayout();
}

void ClassifyViewCell::addEntry(size_t index, const fnd::Value& item) {
    auto entry = MyClassView1::create();
    entry->shuxianView()->setHidden(index % 4 == 0);
    entry->titleLabel()->setText(stringValueForKey(item, "name"));
    entry->desLabel()->setText(stringValueForKey(item, "des"));
    entry->setDict(item);
    entry->setUserInteractionEnabled(true);
    entry->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ClassifyViewCell& self, ui::GestureRecognizer& g) { self.tap(g); })));
    fatherView_->addSubview(entry);
    subViewsM_.push_back(entry);
}

double ClassifyViewCell::setClassifyViewCellHeightWithArray(const fnd::Value& items, bool showMore) {
    const size_t n = items.isArray() ? items.size() : 0;
    if (n <= kCollapsedCount) return 153;
    if (!showMore) return 183;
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
    const double screenW = ui::Screen::main().bounds().width();
    const double W = (screenW - 30) / 4;
    const double h = bounds().height();
    contentView()->setFrame(bounds());
    // The grid ends above the more row, or 40 lower (over it) when there is none.
    const double gridBottom = h - kMoreHeight - fatherViewBottom_;
    fatherView_->setFrame({15, kClassifyViewCellGridTop, screenW - 30, std::max(0.0, gridBottom - kClassifyViewCellGridTop)});
    moreView_->setFrame({0, h - kMoreHeight, screenW, kMoreHeight});
    for (size_t i = 0; i < subViewsM_.size(); ++i)
        subViewsM_[i]->setFrame({W * static_cast<double>(i % 4), kRowStep * static_cast<double>(i / 4), W, kEntryHeight});
}

}  // namespace zarv
