#include "Profile/XuanzeView.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/SlideTabMark.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

XuanzeView::XuanzeView() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<XuanzeView> XuanzeView::create() {
    auto cell = makeScreenWideCell<XuanzeView>(xuanzeViewCellHeight());
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    kitView(content, {.frame = {0, 0, W, 10}, .background = Palette::groupBackground});
    cell->fatieBtn_ = kitButton(content, {.frame = {0, 10, W / 2, 44}, .size = 15,
                                          .action = fnd::bindWeak(cell.get(), &XuanzeView::fatieClick), .id = "circle.post"});
    cell->huitieBtn_ = kitButton(content, {.frame = {W / 2, 10, W / 2, 44}, .size = 15,
                                           .action = fnd::bindWeak(cell.get(), &XuanzeView::huitieBtn), .id = "post.replyButton"});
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
        const double W = bounds().width();
        selectLine_ = std::make_shared<ui::View>(ui::Rect{0, 54, W / 2, 5});
        kitView(*selectLine_, {.frame = {0, 0, W / 2, 1}, .background = ui::Color::black()});
        kitView(*selectLine_, {.frame = {0, 2, W / 2, 3}, .background = ui::Color::black()});
        contentView()->addSubview(selectLine_);
    }
    return selectLine_;
}

void XuanzeView::updateSelectLine(bool posts) {
    slideTabMark(*selectLine(), posts ? 0 : bounds().width() / 2);
}

void XuanzeView::colour(bool posts) {
    fatieBtn_->setTitleColor(posts ? Palette::plum : Palette::secondary);
    huitieBtn_->setTitleColor(posts ? Palette::secondary : Palette::plum);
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
