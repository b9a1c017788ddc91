#include "Order/AddressCell.h"

#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<AddressCell> AddressCell::create() { return std::make_shared<AddressCell>(); }

AddressCell::AddressCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setFrame({0, 0, W, kHeight});
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto make = [this](ui::Rect frame, double size, ui::Color color) {
        auto label = std::make_shared<ui::Label>(frame);
        label->setFont(ui::Font::systemFont(size));
        label->setTextColor(color);
        contentView()->addSubview(label);
        return label;
    };
    const ui::Color dark = ui::Color::hex(0x333333);
    receiptName_ = make({15, 12, W / 2 - 15, 18}, 15, dark);
    receiptName_->setAccessibilityIdentifier("receiptName");
    receiptMobile_ = make({W / 2, 12, W / 2 - 15, 18}, 15, dark);
    receiptMobile_->setAccessibilityIdentifier("receiptMobile");
    receiptMobile_->setTextAlignment(ui::TextAlignment::Right);
    receiptAddress_ = make({15, 36, W - 30, 30}, 13, ui::Color::hex(0x666666));
    receiptAddress_->setNumberOfLines(2);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeight - 0.5, W, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xdadada));
    contentView()->addSubview(line);
}

void AddressCell::setupAddressCell(const Address& address) {
    receiptName_->setText(address.name());
    receiptMobile_->setText(address.mobile());
    receiptAddress_->setText(address.address());
}

}  // namespace zarv
