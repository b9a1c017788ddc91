#include "Item/RenZhengCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The caption's bottom; the heads start 8 below it.
constexpr double kCaptionBottom = 30;

}  // namespace

RenZhengCell::RenZhengCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

double RenZhengCell::renZhengCellHeight() { return (screenWidth() - 78) / 5 + 58; }

std::shared_ptr<RenZhengCell> RenZhengCell::create() {
    auto cell = makeScreenWideCell<RenZhengCell>(renZhengCellHeight());
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);

    cell->taoLunView_ = std::make_shared<ui::View>(cell->bounds());
    cell->taoLunView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](RenZhengCell& self, ui::GestureRecognizer&) {
            if (auto d = self.delegate_.lock()) d->renZhengCell(self, *self.taoLunView_);
        })));
    cell->contentView()->addSubview(cell->taoLunView_);

    cell->renZhengLabel_ = std::make_shared<ui::Label>(ui::Rect{7, 8, W - 14, kCaptionBottom - 8});
    cell->renZhengLabel_->setAccessibilityIdentifier("renZhengLabel");
    cell->renZhengLabel_->setFont(ui::Font::systemFont(14));
    cell->renZhengLabel_->setTextColor(ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0));
    cell->taoLunView_->addSubview(cell->renZhengLabel_);

    const double s = (W - 28 - 50) / 5;
    for (size_t i = 0; i < kHeads; ++i) {
        auto head = std::make_shared<ui::ImageView>(
            ui::Rect{7 + static_cast<double>(i) * (s + 7), kCaptionBottom + 8, s, s});
        head->setContentMode(ui::ContentMode::ScaleAspectFill);
        head->setClipsToBounds(true);
        cell->userHeadArr_.push_back(head);
        cell->taoLunView_->addSubview(head);
    }
    cell->padView_ = std::make_shared<ui::ImageView>(ui::Image::named("更多icon"));
    cell->padView_->setAccessibilityIdentifier("padView");
    const ui::Size icon = cell->padView_->frame().size;
    cell->padView_->setFrame({W - 10 - icon.width, kCaptionBottom + 8 + (s - icon.height) / 2, icon.width, icon.height});
    cell->taoLunView_->addSubview(cell->padView_);
    return cell;
}

void RenZhengCell::setUpRenZhengCell(const Goods& goods) {
    renZhengLabel_->setText(goods.verifiedText());
    const RecordList<User> users = goods.verifiedUsers();
    for (size_t i = 0; i < userHeadArr_.size(); ++i) {
        auto& head = userHeadArr_[i];
        head->setBackgroundColor(ui::Color::black());
        head->setHidden(i >= users.size());
        if (i < users.size())
            head->setImageWithURL(users.at(i).head(), ui::Image::named("默认图100.png"));
    }
}

}  // namespace zarv
