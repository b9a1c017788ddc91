/*
 * Fills a strip with one chip per category and tracks which one is chosen.
 * setMypageChoseCellWithArray() discards the old chips and marks the first new one; btnClick()
 * moves the mark and then tells the delegate. The cell holds the chosen chip weakly and leaves
 * ownership to the strip, so every use has to lock the reference first.
 */
#include "Profile/MypageChoseCell.h"

#include "Category/ViewAddition.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/SidewaysStrip.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

MypageChoseCell::MypageChoseCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MypageChoseCell> MypageChoseCell::create() {
    auto cell = makeWhiteScreenWideCell<MypageChoseCell>(100);
    const double W = cell->bounds().width();
    cell->myScrollView_ = addSidewaysStrip(*cell->contentView(), {0, 30, W, 40});
    cell->myScrollView_->setAccessibilityIdentifier("me.categoryStrip");
    return cell;
}

double MypageChoseCell::setMypageChoseCellHeightWithArray(const RecordList<TopicCategory>& categories) {
    return categories.size() >= 2 ? 100 : 60;
}

void MypageChoseCell::setMypageChoseCellWithArray(const RecordList<TopicCategory>& categories) {
    const size_t count = categories.size();
    myScrollView_->setHidden(count < 2);
    removeAllSubviews(*myScrollView_);
    choseBtn_.reset();
    const double height = myScrollView_->frame().height();
    double right = 0;
    for (size_t i = 0; i < count; ++i) {
        // The step of 72 is a 52-point chip plus a 20-point gap. Three chips start at x 13, 85 and
        // 157; the last ends at 209, which makes the content 224 wide with the 15-point tail.
        auto chip = std::make_shared<ChoseBtn>(ui::Rect{13 + 72.0 * static_cast<double>(i), 0, 52, height});
        chip->setDict(categories.value().at(i));
        chip->markChosen(i == 0);
        if (i == 0) choseBtn_ = chip;
        myScrollView_->addSubview(chip);
        chip->setTag(static_cast<int64_t>(i));
        chip->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MypageChoseCell& self, ui::Control& sender) {
                            if (auto* c = dynamic_cast<ChoseBtn*>(&sender)) self.btnClick(*c);
                        }));
        right = chip->frame().maxX();
    }
    myScrollView_->setContentSize({right + 15, 0});
}

void MypageChoseCell::btnClick(ChoseBtn& sender) {
    // Unmarking comes before marking because both can be the same chip: tapping the chosen one
    // again would otherwise leave it unmarked.
    if (auto previous = choseBtn_.lock()) previous->markChosen(false);
    sender.markChosen(true);
    choseBtn_ = std::static_pointer_cast<ChoseBtn>(sender.shared_from_this());
    if (auto d = delegate()) d->mypageChoseCell(*this, *myScrollView_, sender);
}

}  // namespace zarv
