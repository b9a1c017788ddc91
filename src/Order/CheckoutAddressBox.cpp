/*
 * Holds a checkout's addresses together with the chosen one and draws that choice into a box owned
 * by the page. Server data enters through addressesArrived and a buyer's pick through choose; both
 * store the choice first and then call changed_. The page answers that call by running update,
 * which fills the labels and returns the height the box needs. The box is not resized here, so the
 * page has to apply that height itself.
 */
#include "Order/CheckoutAddressBox.h"

#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Core/CheckoutReply.h"
#include "Core/QAVBaseViewController.h"
#include "Order/SelectAddressViewController.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kAddressTop = 36;  // top offset of the address text in its box

}  // namespace

std::string CheckoutAddressBox::receiverText(const Address& address) { return "收货人: " + address.name(); }

std::string CheckoutAddressBox::addressText(const Address& address) { return "收货地址: " + address.address(); }

CheckoutAddressBox::CheckoutAddressBox(double emptyHeight, double bottomRoom, Changed changed)
    : emptyHeight_(emptyHeight), bottomRoom_(bottomRoom), changed_(std::move(changed)) {}

std::shared_ptr<CheckoutAddressBox> CheckoutAddressBox::create(QAVBaseViewController& page, const std::shared_ptr<ui::View>& box,
                                                               double emptyHeight, double bottomRoom, Changed changed) {
    // The constructor is private, which rules out make_shared. Building is a separate step because
    // the weak binding in build needs a shared_ptr that already owns the object, and inside the
    // constructor there is none.
    std::shared_ptr<CheckoutAddressBox> part(new CheckoutAddressBox(emptyHeight, bottomRoom, std::move(changed)));
    part->build(page, box);
    return part;
}

void CheckoutAddressBox::build(QAVBaseViewController& page, const std::shared_ptr<ui::View>& box) {
    // Held weakly because the page owns this object; a strong pointer would keep both alive for
    // good.
    page_ = fnd::weakSelfAs<QAVBaseViewController>(&page);
    const double W = box->bounds().width();
    box->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](CheckoutAddressBox& self, ui::GestureRecognizer&) { self.choose(); })));
    notAddressLab_ = kitLabel(*box, {.frame = {15, 0, W - 45, emptyHeight_}, .size = 15, .color = Palette::secondary,
                                     .text = "请添加收货地址", .id = "address.none"});
    receiptName_ = kitLabel(*box, {.frame = {15, 12, W / 2 - 15, 18}, .size = 15, .color = Palette::body, .id = "address.receiver"});
    receiptMobile_ = kitLabel(*box, {.frame = {W / 2, 12, W / 2 - 30, 18}, .size = 15, .color = Palette::body,
                                     .alignment = ui::TextAlignment::Right, .id = "address.receiverMobile"});
    // Starts with no height; update measures the text and sets the real one.
    receiptAddress_ = kitLabel(*box, {.frame = {15, kAddressTop, W - 45, 0}, .size = 13, .color = Palette::muted, .lines = 0});
}

// Switches between the hint and the three address labels. With a text 32 points high and a bottom
// room of 26, the answer is 32 + 36 + 26 = 94; without an address it is emptyHeight_.
double CheckoutAddressBox::update() {
    const bool has = hasAddress();
    notAddressLab_->setHidden(has);
    receiptName_->setHidden(!has);
    receiptMobile_->setHidden(!has);
    receiptAddress_->setHidden(!has);
    if (!has) return emptyHeight_;
    receiptName_->setText(receiverText(chosen_));
    receiptMobile_->setText(chosen_.mobile());
    const std::string text = addressText(chosen_);
    receiptAddress_->setText(text);
    const ui::Rect f = receiptAddress_->frame();
    // Measured with the label's own font and width, so the height matches the way the text wraps
    // there.
    const double textHeight = sizeWithFontByWidth(text, receiptAddress_->font(), f.width()).height;
    receiptAddress_->setFrame({f.x(), kAddressTop, f.width(), textHeight});
    return textHeight + kAddressTop + bottomRoom_;
}

// Replaces the whole list and goes back to its first entry, even if the buyer had picked another
// address before.
void CheckoutAddressBox::addressesArrived(const fnd::Value& data) {
    const RecordList<Address> to(CheckoutReply(data).addresses());
    addresses_.assign(to.begin(), to.end());
    chosen_ = to.at(0);
    chosenIndex_ = 0;
    // Comes last, because the page's handler reads the new choice through update.
    if (changed_) changed_();
}

void CheckoutAddressBox::choose() {
    auto page = page_.lock();
    if (!page) return;
    auto choice = std::make_shared<SelectAddressViewController>();
    // Gives the choice page the current index, which goes with the list handed over next.
    choice->setSelectCount(chosenIndex_);
    // The picked address and its index are stored together before the page is told, so update
    // never draws a half-changed choice.
    choice->setupAddress(addresses_, fnd::bindWeak(this, [](CheckoutAddressBox& self, const Address& address, int64_t index) {
                             self.chosen_ = address;
                             self.chosenIndex_ = index;
                             if (self.changed_) self.changed_();
                         }));
    page->push(choice);
}

void CheckoutAddressBox::addressListChanged(const fnd::Notification& notification) {
    const fnd::Value& info = notification.userInfo;
    const fnd::Value added = safeObjectForKey(info, "add");
    if (added.isDictionary()) {
        // Appending leaves the indexes of the earlier addresses, chosenIndex_ among them,
        // unchanged.
        addresses_.emplace_back(added);
        return;
    }
    const fnd::Value removed = safeObjectForKey(info, "sub");
    if (removed.isNumber()) {
        const int64_t index = removed.intValue();
        // With three addresses, 0 to 2 are accepted; erasing outside that range would be undefined
        // behaviour.
        if (index >= 0 && index < static_cast<int64_t>(addresses_.size())) addresses_.erase(addresses_.begin() + index);
    }
}

}  // namespace zarv
