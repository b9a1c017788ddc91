/*
 * Builds an address row with the name and mobile side by side above a two-line address, then fills
 * it from an Address.
 */
#include "Order/AddressCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

AddressCell::AddressCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// Rows must come from here, as the constructor leaves the three labels null. For W = 375, the name
// spans 15 to 187.5 and the mobile 187.5 to 360; the divider takes the last half point of the
// height.
std::shared_ptr<AddressCell> AddressCell::create() {
    auto cell = makeWhiteScreenWideCell<AddressCell>(kHeight);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    cell->receiptName_ = kitLabel(content, {.frame = {15, 12, W / 2 - 15, 18}, .size = 15, .color = Palette::body,
                                            .id = "address.receiver"});
    cell->receiptMobile_ = kitLabel(content, {.frame = {W / 2, 12, W / 2 - 15, 18}, .size = 15, .color = Palette::body,
                                              .alignment = ui::TextAlignment::Right, .id = "address.receiverMobile"});
    cell->receiptAddress_ = kitLabel(content, {.frame = {15, 36, W - 30, 30}, .size = 13, .color = Palette::muted, .lines = 2});
    kitView(content, {.frame = {0, kHeight - 0.5, W, 0.5}, .background = Palette::divider});
    return cell;
}

// Sets all three labels on each call, so a reused row keeps nothing of its former address.
void AddressCell::setupAddressCell(const Address& address) {
    receiptName_->setText(address.name());
    receiptMobile_->setText(address.mobile());
    receiptAddress_->setText(address.address());
}

}  // namespace zarv
