/*
 * Builds a row with two tabs and turns a tap on either into a call to the delegate. `create` lays
 * out the strip and sends taps to `fatieClick` or `huitieBtn`, each of which moves the selection
 * and then tells the owner. The counts in the titles come separately, through
 * `setUpXuanzeCellWithNum1`.
 */
#include "Profile/XuanzeView.h"

#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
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
    // The strip starts under the 10-point band, and the marker sits right below the titles: 10 +
    // 44 = 54. Two tabs share the width, hence a marker of W / 2.
    cell->tabs_.build(content,
                      {.top = 10,
                       .height = 44,
                       .titleSize = 15,
                       .title = Palette::secondary,
                       .chosenTitle = Palette::plum,
                       .markWidth = W / 2,
                       .markHeight = 5,
                       .markTop = 54,
                       .drawMark = TabStrip::underline(W / 2)},
                      {{"", "user.postsTab"}, {"", "user.repliesTab"}},
                      fnd::bindWeak(cell.get(), [](XuanzeView& self, int64_t tab) {
                          if (tab == 0) self.fatieClick();
                          else self.huitieBtn();
                      }));
    // The tabs were built with empty titles, so this gives them their first text, with zero
    // counts.
    cell->setUpXuanzeCellWithNum1(0, 0);
    cell->tabs_.mark();
    return cell;
}

void XuanzeView::setUpXuanzeCellWithNum1(int64_t posts, int64_t replies) {
    tabs_.button(0)->setTitle("晒物 · " + std::to_string(posts));
    tabs_.button(1)->setTitle("回帖 · " + std::to_string(replies));
}

void XuanzeView::fatieClick() {
    // The selection moves whether or not a delegate is there to hear of it.
    tabs_.select(0);
    if (auto d = delegate()) d->xuanzeViewfatieButtonDidClick(*this);
}

void XuanzeView::huitieBtn() {
    tabs_.select(1);
    if (auto d = delegate()) d->xuanzeViewhuitieButtonDidClick(*this);
}

}  // namespace zarv
