#include "Profile/MyShezhiCell.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

MyShezhiCell::MyShezhiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyShezhiCell> MyShezhiCell::myShezhiCell() {
    auto cell = std::make_shared<MyShezhiCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    cell->setBackgroundColor(ui::Color::rgba(241 / 255.0, 239 / 255.0, 239 / 255.0));
    cell->setSelectionStyle(SelectionStyle::None);
    // The white band under a 10-point gap.
    auto band = std::make_shared<ui::View>(ui::Rect{0, 10, W, kHeight - 10});
    band->setBackgroundColor(ui::Color::white());
    cell->contentView()->addSubview(band);
    cell->shezhiImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 0, 20, 20});
    cell->shezhiImage_->setAccessibilityIdentifier("shezhiImage");
    cell->shezhiImage_->setImage(ui::Image::named("设置Icon"));
    cell->contentView()->addSubview(cell->shezhiImage_);
    cell->shezhiLabel_ = std::make_shared<ui::Label>(ui::Rect{45, 0, 120, 20});
    cell->shezhiLabel_->setAccessibilityIdentifier("shezhiLabel");
    cell->shezhiLabel_->setFont(ui::Font::systemFont(15));
    cell->shezhiLabel_->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    cell->shezhiLabel_->setText("设置");
    cell->contentView()->addSubview(cell->shezhiLabel_);
    cell->jinruImage_ = std::make_shared<ui::ImageView>(ui::Rect{W - 23, 0, 8, 16});
    cell->jinruImage_->setAccessibilityIdentifier("jinruImage");
    cell->jinruImage_->setImage(ui::Image::named("右箭头进入"));
    cell->contentView()->addSubview(cell->jinruImage_);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    return cell;
}

void MyShezhiCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    contentView()->setFrame(bounds());
    for (ui::View* v : {static_cast<ui::View*>(shezhiLabel_.get()), static_cast<ui::View*>(shezhiImage_.get()),
                        static_cast<ui::View*>(jinruImage_.get())}) {
        ui::Rect f = v->frame();
        f.origin.y = 34.5 - f.height() / 2;
        v->setFrame(f);
    }
}

}  // namespace zarv
