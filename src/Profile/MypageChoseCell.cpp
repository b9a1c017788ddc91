#include "Profile/MypageChoseCell.h"

#include "Category/ColorHex.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

MypageChoseCell::MypageChoseCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MypageChoseCell> MypageChoseCell::create() {
    auto cell = std::make_shared<MypageChoseCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, 100});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 30, W, 40});
    cell->myScrollView_->setAccessibilityIdentifier("myScrollView");
    cell->myScrollView_->setShowsHorizontalScrollIndicator(false);
    cell->myScrollView_->setShowsVerticalScrollIndicator(false);
    cell->myScrollView_->setScrollsToTop(false);
    cell->contentView()->addSubview(cell->myScrollView_);
    return cell;
}

double MypageChoseCell::setMypageChoseCellHeightWithArray(const fnd::Value& array) {
    return array.isArray() && array.size() >= 2 ? 100 : 60;
}

void MypageChoseCell::markChosen(ChoseBtn& chip, bool chosen) {
    chip.setTitleColor(chosen ? rgb(23, 23, 23) : rgb(102, 102, 102), ui::Normal);
    if (chip.huaView()) chip.huaView()->setBackgroundColor(chosen ? rgb(237, 78, 23) : ui::Color::white());
}

void MypageChoseCell::setMypageChoseCellWithArray(const fnd::Value& array) {
    const size_t count = array.isArray() ? array.size() : 0;
    myScrollView_->setHidden(count < 2);
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(myScrollView_->subviews())) sub->removeFromSuperview();
    choseBtn_.reset();
    const double height = myScrollView_->frame().height();
    double right = 0;
    for (size_t i = 0; i < count; ++i) {
        auto chip = std::make_shared<ChoseBtn>(ui::Rect{13 + 72.0 * static_cast<double>(i), 0, 52, height});
        chip->setDict(array.at(i));
        markChosen(*chip, i == 0);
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
    if (auto previous = choseBtn_.lock()) markChosen(*previous, false);
    markChosen(sender, true);
    choseBtn_ = std::static_pointer_cast<ChoseBtn>(sender.shared_from_this());
    if (auto d = delegate()) d->mypageChoseCell(*this, *myScrollView_, sender);
}

}  // namespace zarv
