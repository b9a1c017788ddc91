/*
 * Builds a bar with three fixed sort buttons on the left and a changeable row of buttons, one per
 * entry, on the right. A sort tap recolours the buttons and passes the pressed one to the
 * delegate; an entry tap is turned back into a record through the button's tag. messageArray_ and
 * the buttons in rightView_ are replaced together, so a tag can be looked up in the list it came
 * from.
 */
#include "Circle/TableChoseView.h"

#include <algorithm>
#include <cmath>

#include "Category/ViewAddition.h"
#include "Core/TableChoseEntry.h"
#include "Category/ColorHex.h"
#include "Category/VOZedorLabel.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"

namespace zarv {

namespace {

void addSeparator(ui::View& parent, double x) { kitView(parent, {.frame = {x, 15, 0.5, 17}, .background = Palette::ink}); }

// The sort buttons' title colours.
ui::Color sortColor(bool chosen) { return chosen ? rgb(235, 78, 23) : Palette::muted; }

}  // namespace

std::shared_ptr<TableChoseView> TableChoseView::tableChoseView(double W) {
    auto bar = std::make_shared<TableChoseView>(ui::Rect{0, 0, W, kHeight});
    bar->setBackgroundColor(ui::Color::white());
    const char* titles[] = {"热门", "最新", "最Zarv"};
    std::shared_ptr<ui::Button>* slots[] = {&bar->reMenBtn_, &bar->zuiXinBtn_, &bar->zuiZarvBtn_};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = kitButton(*bar, {.frame = {5.0 + i * 50.0, 0, 50, 47}, .title = titles[i], .titleColor = sortColor(i == 0), .size = 14,
                                     .action = fnd::bindWeak(bar.get(), [i](TableChoseView& self) {
                                         // The action keeps the index and reads the buttons from
                                         // the bar when tapped, as the later ones do not exist yet
                                         // while this loop runs.
                                         const std::shared_ptr<ui::Button> buttons[] = {self.reMenBtn_, self.zuiXinBtn_, self.zuiZarvBtn_};
                                         self.sortPressed(buttons[i]);
                                     })});
    }
    // The right part starts with no width at the bar's right edge and stays invisible until
    // entries are set.
    bar->rightView_ = kitView(*bar, {.frame = {W, 0, 0, 47}, .background = ui::Color::white()});
    return bar;
}

// The colours change before the delegate is told, and they change even when there is no delegate.
void TableChoseView::sortPressed(const std::shared_ptr<ui::Button>& pressed) {
    for (const auto& b : {reMenBtn_, zuiXinBtn_, zuiZarvBtn_})
        b->setTitleColor(sortColor(b == pressed));
    if (auto d = delegate()) d->tableChoseViewZiXinBtnClick(*this, *pressed);
}

// Replaces the earlier buttons completely; an empty list shrinks the right part to nothing.
void TableChoseView::setTableChoseViewWithArray(const RecordList<TableChoseEntry>& entries) {
    removeAllSubviews(*rightView_);
    messageArray_ = entries;
    if (entries.empty()) {
        rightWidth_ = 0;
        layoutRightView();
        return;
    }
    addSeparator(*rightView_, 0);
    double x = 1;
    const auto font = ui::Font::systemFont(14);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TableChoseEntry entry = entries.at(i);
        const std::string name = entry.name();
        const double textWidth = VOZedorLabel::labSizeWithStr(fnd::Value(name), font, 100).width;
        // A button is its text plus 18, but at least 55. Texts 30 and 60 wide give buttons of 55
        // and 78; x runs from 1 to 57 to 136, and 136 becomes the width of the right part.
        const double width = std::max(textWidth + 18, 55.0);
        auto b = kitButton(*rightView_, {.frame = {x, 0, width, 47}, .title = name, .titleColor = Palette::ink, .size = 14,
                                         .background = ui::Color::white()});
        // The tag is the button's sole link to its record, and actionBtn() searches by it.
        b->setTag(entry.type());
        b->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TableChoseView& self, ui::Control& control) {
                         self.actionBtn(static_cast<ui::Button&>(control));
                     }));
        addSeparator(*b, width);
        x = std::trunc(x + width + 1);
    }
    rightWidth_ = x;
    layoutRightView();
}

// The right part is held to the bar's right edge and grows leftwards: a width of 136 in a bar of
// 320 starts at 184.
void TableChoseView::layoutRightView() {
    rightView_->setFrame({bounds().width() - rightWidth_, 0, rightWidth_, 47});
}

// Without a delegate or entries the tap is dropped. The search runs through the whole list without
// stopping at the first match.
void TableChoseView::actionBtn(ui::Button& button) {
    auto d = delegate();
    if (!d || messageArray_.empty()) return;
    // Of entries of one kind, the last one counts.
    int64_t contentId = 0;
    int32_t type = 0;
    for (size_t i = 0; i < messageArray_.size(); ++i) {
        const TableChoseEntry entry = messageArray_.at(i);
        if (entry.type() == button.tag()) {
            contentId = entry.c();
            type = entry.type();
        }
    }
    d->tableChoseViewContentId(contentId, type);
}

}  // namespace zarv
