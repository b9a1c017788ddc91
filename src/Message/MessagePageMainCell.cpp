#include "Message/MessagePageMainCell.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<MessagePageMainCell> MessagePageMainCell::create(const std::string& icon, const std::string& title) {
    auto cell = std::make_shared<MessagePageMainCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::white());
    cell->leftImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 14, 35, 35});
    cell->leftImageView_->setImage(ui::Image::named(icon));
    content->addSubview(cell->leftImageView_);
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{62, 22, W - 120, 20});
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setFont(ui::Font::systemFont(15));
    cell->titleLab_->setTextColor(ui::Color::rgba(54 / 255.0, 54 / 255.0, 54 / 255.0));
    cell->titleLab_->setText(title);
    content->addSubview(cell->titleLab_);
    auto line = std::make_shared<ui::View>(ui::Rect{62, kHeight - 0.5, W - 62, 0.5});
    line->setBackgroundColor(ui::Color::rgba(226 / 255.0, 226 / 255.0, 226 / 255.0));
    content->addSubview(line);
    return cell;
}

MessagePageMainCell::MessagePageMainCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, "MessagePageMainCell") {}

const std::shared_ptr<QAVReadHintView>& MessagePageMainCell::hint() {
    if (!hint_) {
        hint_ = QAVReadHintView::readHintViewWithTopLeftPoint({ui::Screen::main().bounds().width() - 42, 22});
        hint_->setNumberInt(0);
        contentView()->addSubview(hint_);
    }
    return hint_;
}

}  // namespace zarv
