#include "Profile/XuanzeView.h"

#include "Category/ColorHex.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

XuanzeView::XuanzeView() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<XuanzeView> XuanzeView::create() {
    auto cell = makeScreenWideCell<XuanzeView>(xuanzeViewCellHeight());
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
    band->setBackgroundColor(rgb(240, 239, 239));
    cell->contentView()->addSubview(band);
    cell->fatieBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 10, W / 2, 44});
    cell->fatieBtn_->setAccessibilityIdentifier("fatieBtn");
    cell->huitieBtn_ = std::make_shared<ui::Button>(ui::Rect{W / 2, 10, W / 2, 44});
    cell->huitieBtn_->setAccessibilityIdentifier("huitieBtn");
    for (const auto& b : {cell->fatieBtn_, cell->huitieBtn_}) {
        b->titleLabel()->setFont(ui::Font::systemFont(15));
        cell->contentView()->addSubview(b);
    }
    cell->fatieBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](XuanzeView& self, ui::Control&) { self.fatieClick(); }));
    cell->huitieBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](XuanzeView& self, ui::Control&) { self.huitieBtn(); }));
    cell->setUpXuanzeCellWithNum1(0, 0);
    cell->updateSelectLine(true);
    cell->colour(true);
    return cell;
}

void XuanzeView::setUpXuanzeCellWithNum1(int64_t posts, int64_t replies) {
    fatieBtn_->setTitle("晒物 · " + std::to_string(posts));
    huitieBtn_->setTitle("回帖 · " + std::to_string(replies));
}

const std::shared_ptr<ui::View>& XuanzeView::selectLine() {
    if (!selectLine_) {
        const double W = ui::Screen::main().bounds().width();
        selectLine_ = std::make_shared<ui::View>(ui::Rect{0, 54, W / 2, 5});
        auto thin = std::make_shared<ui::View>(ui::Rect{0, 0, W / 2, 1});
        thin->setBackgroundColor(ui::Color::black());
        selectLine_->addSubview(thin);
        auto thick = std::make_shared<ui::View>(ui::Rect{0, 2, W / 2, 3});
        thick->setBackgroundColor(ui::Color::black());
        selectLine_->addSubview(thick);
        contentView()->addSubview(selectLine_);
    }
    return selectLine_;
}

void XuanzeView::updateSelectLine(bool posts) {
    const double W = ui::Screen::main().bounds().width();
    auto line = selectLine();
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionCurveEaseIn, [line, posts, W] {
        auto f = line->frame();
        line->setFrame({posts ? 0 : W / 2, f.y(), f.width(), f.height()});
    });
}

void XuanzeView::colour(bool posts) {
    fatieBtn_->setTitleColor(posts ? rgb(74, 69, 89) : rgb(153, 153, 153));
    huitieBtn_->setTitleColor(posts ? rgb(153, 153, 153) : rgb(74, 69, 89));
}

void XuanzeView::fatieClick() {
    updateSelectLine(true);
    if (auto d = delegate()) d->xuanzeViewfatieButtonDidClick(*this);
    colour(true);
}

void XuanzeView::huitieBtn() {
    updateSelectLine(false);
    if (auto d = delegate()) d->xuanzeViewhuitieButtonDidClick(*this);
    colour(false);
}

}  // namespace zarv
