#include "Item/JieguoCell.h"

#include <cstdio>

#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

JieguoCell::JieguoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<JieguoCell> JieguoCell::create() {
    auto cell = std::make_shared<JieguoCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setFrame(cell->bounds());
    cell->jieguoLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, W - 20, kHeight});
    cell->jieguoLabel_->setAccessibilityIdentifier("jieguoLabel");
    cell->jieguoLabel_->setFont(ui::Font::systemFont(13));
    cell->jieguoLabel_->setTextColor(ui::Color::rgba(0.6, 0.6, 0.6));
    cell->contentView()->addSubview(cell->jieguoLabel_);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeight - 0.5, W, 0.5});
    line->setBackgroundColor(ui::Color::rgba(242 / 255.0, 242 / 255.0, 242 / 255.0));
    cell->contentView()->addSubview(line);
    return cell;
}

void JieguoCell::setJieguoLabelWithNum(int64_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "共搜索出来%lld个商品", static_cast<long long>(count));
    jieguoLabel_->setText(text);
}

}  // namespace zarv
