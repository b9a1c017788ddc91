#include "Order/AddressCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<AddressCell> AddressCell::create() { return std::make_shared<AddressCell>(); }

AddressCell::AddressCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setFrame({0, 0, W, kHeight});
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    receiptName_ = kitLabel(*contentView(), {.frame = {15, 12, W / 2 - 15, 18}, .size = 15, .color = Palette::body,
                                             .id = "receiptName"});
    receiptMobile_ = kitLabel(*contentView(), {.frame = {W / 2, 12, W / 2 - 15, 18}, .size = 15, .color = Palette::body,
                                               .alignment = ui::TextAlignment::Right, .id = "receiptMobile"});
    receiptAddress_ = kitLabel(*contentView(), {.frame = {15, 36, W - 30, 30}, .size = 13, .color = Palette::muted, .lines = 2});
    kitView(*contentView(), {.frame = {0, kHeight - 0.5, W, 0.5}, .background = Palette::divider});
}

void AddressCell::setupAddressCell(const Address& address) {
    receiptName_->setText(address.name());
    receiptMobile_->setText(address.mobile());
    receiptAddress_->setText(address.address());
}

}  // namespace zarv
