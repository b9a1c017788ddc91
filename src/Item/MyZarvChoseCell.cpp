/*
 * Fills a sideways strip with one button per category record and keeps track of the chosen one.
 * Each setup call rebuilds the buttons from nothing; a tap runs through btnClick, which recolours
 * the old and new choice and then tells the delegate. The strip is made in create(), so setup
 * needs a cell that came from there.
 */
#include "Item/MyZarvChoseCell.h"

#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/SidewaysStrip.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

MyZarvChoseCell::MyZarvChoseCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyZarvChoseCell> MyZarvChoseCell::create() {
    auto cell = makeWhiteScreenWideCell<MyZarvChoseCell>(100);
    const double W = cell->bounds().width();
    cell->mySrollView_ = addSidewaysStrip(*cell->contentView(), {0, 30, W, 40});
    cell->mySrollView_->setAccessibilityIdentifier("hooked.categoryStrip");
    return cell;
}

void MyZarvChoseCell::setupMyZarvChoseCellWithArray(const RecordList<TopicCategory>& array) {
    // The strip holds the old chips as subviews too, so clearing the array alone would leave them
    // on screen under the new ones.
    for (auto& btn : btnArray_) btn->removeFromSuperview();
    btnArray_.clear();
    selectedBtn_.reset();
    const double height = mySrollView_->frame().height();
    double right = 0;
    int64_t index = 0;
    for (const TopicCategory record : array) {
        // Three records give chips at 13 to 93, 113 to 165 and 185 to 237, and a content width of
        // 237 + 15 = 252.
        const double x = index == 0 ? 13 : right + 20;
        const double width = index == 0 ? 80 : 52;
        auto btn = std::make_shared<ChoseBtn>(ui::Rect{x, 0, width, height});
        btn->setTag(index);
        btn->setDict(record.value());
        // Bound weakly because the cell owns the button, and a strong capture would make the two
        // keep each other alive.
        btn->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MyZarvChoseCell& self, ui::Control& sender) {
                           if (auto* chip = dynamic_cast<ChoseBtn*>(&sender)) self.btnClick(*chip);
                       }));
        if (index == 0) {
            btn->setTitleColor(Palette::ink, ui::Normal);
            selectedBtn_ = btn;
        }
        mySrollView_->addSubview(btn);
        btnArray_.push_back(btn);
        right = x + width;
        ++index;
    }
    mySrollView_->setContentSize({btnArray_.empty() ? 0 : right + 15, height});
}

double MyZarvChoseCell::setMyZarvChoseCellHeightWithArray(const RecordList<TopicCategory>&) { return 100; }

void MyZarvChoseCell::btnClick(ChoseBtn& sender) {
    // The old choice is muted before the new one is coloured, so a second tap on the chosen chip
    // still ends in the brand colour.
    if (auto previous = selectedBtn_.lock()) {
        previous->setTitleColor(Palette::muted, ui::Normal);
        if (previous->huaView()) previous->huaView()->setBackgroundColor(ui::Color::white());
    }
    sender.setTitleColor(Palette::brand, ui::Normal);
    if (sender.huaView()) sender.huaView()->setBackgroundColor(ui::Color::white());
    // The sender is a plain reference, so its shared pointer is looked up in the array to store a
    // weak one.
    for (auto& btn : btnArray_)
        if (btn.get() == &sender) selectedBtn_ = btn;
    if (auto d = delegate_.lock()) d->myZarvChoseCellDelegate(*this, *mySrollView_, sender);
}

}  // namespace zarv
