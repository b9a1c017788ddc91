#include "Message/MessagePageMainCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Image.h"

namespace zarv {

std::shared_ptr<MessagePageMainCell> MessagePageMainCell::create(const std::string& icon, const std::string& title) {
    auto cell = makeScreenWideCell<MessagePageMainCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = cell->contentView();
    content->setBackgroundColor(ui::Color::white());
    cell->leftImageView_ = kitImageView(*content, {.frame = {15, 14, 35, 35}, .image = ui::Image::named(icon)});
    cell->titleLab_ = kitLabel(*content, {.frame = {62, 22, W - 120, 20},
                                          .size = 15,
                                          .color = Palette::dark,
                                          .text = title,
                                          .id = "row.title"});
    kitView(*content, {.frame = {62, kHeight - 0.5, W - 62, 0.5}, .background = Palette::hairline});
    return cell;
}

MessagePageMainCell::MessagePageMainCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, "MessagePageMainCell") {}

const std::shared_ptr<QAVReadHintView>& MessagePageMainCell::hint() {
    if (!hint_) {
        hint_ = QAVReadHintView::readHintViewWithTopLeftPoint({bounds().width() - 42, 22});
        hint_->setNumberInt(0);
        contentView()->addSubview(hint_);
    }
    return hint_;
}

}  // namespace zarv
