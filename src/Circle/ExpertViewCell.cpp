#include "Circle/ExpertViewCell.h"

#include <algorithm>

#include "Category/ColorHex.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {
constexpr double kExpertViewCellHeadSide = 30;
}  // namespace

ExpertViewCell::ExpertViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ExpertViewCell> ExpertViewCell::create() {
    auto cell = makeScreenWideCell<ExpertViewCell>(setExpertCellHeight());
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->expertLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 14, 90, 20});
    cell->expertLabel_->setAccessibilityIdentifier("expertLabel");
    cell->expertLabel_->setFont(ui::Font::systemFont(14));
    cell->expertLabel_->setTextColor(rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->expertLabel_);
    cell->expertView_ = std::make_shared<ui::View>(ui::Rect{W - 30 - 230, 0, 230, setExpertCellHeight()});
    cell->expertView_->setAccessibilityIdentifier("expertView");
    cell->contentView()->addSubview(cell->expertView_);
    cell->enterImg_ = std::make_shared<ui::ImageView>(ui::Rect{W - 22, 17, 8, 14});
    cell->enterImg_->setImage(ui::Image::named("右箭头进入"));
    cell->enterImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->contentView()->addSubview(cell->enterImg_);
    return cell;
}

void ExpertViewCell::setExpertCellWithArray(const fnd::Value& users, const std::string& expertName) {
    const double W = ui::Screen::main().bounds().width();
    expertLabel_->setText(expertName + "达人");
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(expertView_->subviews())) v->removeFromSuperview();
    const bool narrow = W <= 320;
    const double viewWidth = narrow ? 190 : 230;
    expertView_->setFrame({W - 30 - viewWidth, 0, viewWidth, setExpertCellHeight()});
    const size_t limit = narrow ? 5 : 6;
    const size_t count = users.isArray() ? std::min(users.size(), limit) : 0;
    for (size_t i = 0; i < count; ++i) {
        auto head = std::make_shared<UserImageView>(ui::Rect{static_cast<double>(i) * 40,
                                                             (setExpertCellHeight() - kExpertViewCellHeadSide) / 2, kExpertViewCellHeadSide,
                                                             kExpertViewCellHeadSide});
        head->setDict(users.at(i));
        head->setCornerRadius(kExpertViewCellHeadSide / 2);
        head->setClipsToBounds(true);
        head->setUserInteractionEnabled(true);
        std::weak_ptr<UserImageView> weakHead = head;
        head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [weakHead](ExpertViewCell& self, ui::GestureRecognizer&) {
                if (auto h = weakHead.lock()) self.iViewClick(*h);
            })));
        expertView_->addSubview(head);
    }
}

void ExpertViewCell::iViewClick(UserImageView& head) {
    if (expertBlock_) expertBlock_(head);
}

}  // namespace zarv
