#include "Profile/MyRenzhengCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Core/VerificationItem.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

MyRenzhengCell::MyRenzhengCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

double MyRenzhengCell::myRenzhengCellHeight() { return ui::Screen::main().bounds().width() * 0.375; }

std::shared_ptr<MyRenzhengCell> MyRenzhengCell::create() {
    auto cell = makeScreenWideCell<MyRenzhengCell>(myRenzhengCellHeight());
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 10, W - 30, 20});
    cell->titleLabel_->setFont(ui::Font::systemFont(15));
    cell->contentView()->addSubview(cell->titleLabel_);
    cell->renZhengLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 34, W - 30, 18});
    cell->renZhengLabel_->setAccessibilityIdentifier("renZhengLabel");
    cell->renZhengLabel_->setFont(ui::Font::systemFont(12));
    cell->contentView()->addSubview(cell->renZhengLabel_);
    const double side = (W - 30 - 3 * 8) / 4;
    for (size_t i = 0; i < 4; ++i) {
        auto v = std::make_shared<ui::ImageView>(ui::Rect{15 + static_cast<double>(i) * (side + 8), 58, side, side});
        v->setContentMode(ui::ContentMode::ScaleAspectFill);
        v->setClipsToBounds(true);
        cell->contentView()->addSubview(v);
        cell->imageViews_[i] = v;
    }
    return cell;
}

void MyRenzhengCell::setUpMyRenZhengWithDict(const fnd::Value& item) {
    const VerificationItem shown(item);
    titleLabel_->setText(shown.title());
    renZhengLabel_->setText(shown.textImg());
    const RecordList<Picture> pics = shown.pics();
    const size_t count = pics.size();
    renZhengLabel_->setNumberOfLines(count < 2 ? 5 : 1);
    for (size_t i = 0; i < 4; ++i) {
        imageViews_[i]->setHidden(i > 0 && count < i + 1);
        if (i < std::min<size_t>(count, 4))
            imageViews_[i]->setImageWithURL(pics.at(i).img(), ui::Image::named("默认图500.png"));
    }
}

void MyRenzhengCell::setUpMyRenZhengWithArray(const fnd::Value& items) {
    for (size_t k = 0; items.isArray() && k < items.size(); ++k) {
        const VerificationItem item(items.at(k));
        const RecordList<Picture> pics = item.pics();
        if (pics.empty()) continue;
        for (size_t p = 0; p < pics.size(); ++p)
            for (size_t i = 0; i < std::min<size_t>(pics.size(), 4); ++i)
                imageViews_[i]->setImageWithURL(pics.at(p).img(), ui::Image::named("默认图500.png"));
        titleLabel_->setText(item.title());
        renZhengLabel_->setText(item.textImg());
    }
}

}  // namespace zarv
