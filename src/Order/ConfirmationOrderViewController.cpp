/*
 * Prices one product with the server, collects the address and a note, and turns them into an
 * order for the cashier. viewDidLoad builds the boxes first, then lays them out and asks for the
 * prices, since the reply writes into those views. Box heights are the shared layout state:
 * coInfoArrived and updateAddressMessage set them, and layoutContent stacks the boxes from them. A
 * submit passes through checkout_, which lets one order out at a time, until orderAnswered reopens
 * it on success or failure.
 */
#include "Order/ConfirmationOrderViewController.h"

#include <algorithm>

#include "Core/Address.h"
#include "Core/AppEnvironment.h"
#include "Core/CheckoutReply.h"
#include "Core/Goods.h"
#include "Core/Order.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/Sku.h"
#include "Order/CashierViewController.h"
#include "Order/OrderFormStyle.h"
#include "Core/QAVPayCommodityModel.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/VerticalStack.h"
#include "Widgets/ViewOptions.h"
#include "Order/SelectAddressViewController.h"
#include "foundation/UserDefaults.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kConfirmationOrderAddressBottom = 26;  // room under the address text in its box
constexpr double kConfirmationOrderNoteHeight = 90;

}  // namespace

// Gives zero to two lines, since an option that was not chosen adds none. With the count line that
// buildCommodityBox appends, they fit its three labels.
std::vector<std::string> ConfirmationOrderViewController::optionTexts() const {
    std::vector<std::string> texts;
    if (colorDic_.exists()) texts.push_back("颜色: " + colorDic_.text());
    if (styleDic_.exists()) texts.push_back("规格: " + styleDic_.text());
    return texts;
}

void ConfirmationOrderViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("确认订单");
    const ui::Rect bounds = view()->bounds();
    const double top = HeadNavigationView::barHeight();
    // Fills the space between the head bar and the submit bar, so the last box can be scrolled
    // clear of the button.
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, top, bounds.width(), bounds.height() - top - CheckoutSubmitBar::kHeight});
    scrollView_->setAccessibilityIdentifier("page.scroll");
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, ui::GestureRecognizer&) { self.hiddeKeyboard(); })));
    // Inserted below the head bar so that the bar stays on top of the scrolling content.
    if (auto bar = headNavigationView()) view()->insertSubviewBelow(scrollView_, bar);
    else view()->addSubview(scrollView_);

    buildBuyerAndAddress();
    buildCommodityBox();
    buildFeeRows();
    // The note.
    noteView_ = OrderFormStyle::whiteBox(scrollView_, bounds.width());
    otherTextView_ = std::make_shared<ui::TextView>(ui::Rect{10, 8, bounds.width() - 20, kConfirmationOrderNoteHeight - 16});
    otherTextView_->setAccessibilityIdentifier("checkout.note");
    otherTextView_->setFont(ui::Font::systemFont(14));
    otherTextView_->setPlaceholder("给卖家留言(选填)");
    noteView_->addSubview(otherTextView_);

    submitBar_ = CheckoutSubmitBar(*view(), fnd::bindWeak(this, &ConfirmationOrderViewController::gotoCashierVC));

    observe(ui::Keyboard::kWillShowNotification, &ConfirmationOrderViewController::keyboardWillShow);
    observe(ui::Keyboard::kWillHideNotification, &ConfirmationOrderViewController::keyboardWillHide);

    // Gives the address box its first height, the empty one as no address has arrived, and lays
    // the page out before the server answers.
    updateAddressMessage();
    layoutContent();
    loadMessage();
    observe(kReceivingAddressNSNotification, &ConfirmationOrderViewController::receivingAddressNSNotification);
}

void ConfirmationOrderViewController::buildBuyerAndAddress() {
    const double W = scrollView_->bounds().width();
    auto defaults = env().defaults();
    buyerView_ = OrderFormStyle::whiteBox(scrollView_, W);
    // A corner radius of 15 on a 30-point square makes the picture round.
    headImageView_ = kitImageView(*buyerView_, {.frame = {15, 10, 30, 30}, .cornerRadius = 15, .clips = true});
    headImageView_->setImageWithURL(defaults->stringForKey("selfhead"), ui::Image::named("默认图100.png"));
    nickLab_ = kitLabel(*buyerView_, {.frame = {55, 15, W - 70, 20}, .size = 14, .color = Palette::body,
                                      .text = defaults->stringForKey("selfnick")});

    addressView_ = OrderFormStyle::whiteBox(scrollView_, W);
    addressView_->setAccessibilityIdentifier("checkout.address");
    // Every change of the chosen address comes back to updateAddressMessage, which resizes
    // addressView_ and restacks the page.
    addressBox_ = CheckoutAddressBox::create(*this, addressView_, kEmptyAddressHeight, kConfirmationOrderAddressBottom,
                                             fnd::bindWeak(this, &ConfirmationOrderViewController::updateAddressMessage));
    kitLabel(*addressView_, {.frame = {W - 25, 0, 15, kEmptyAddressHeight}, .size = 15, .color = Palette::secondary,
                             .text = "›"});
}

void ConfirmationOrderViewController::buildCommodityBox() {
    const double W = scrollView_->bounds().width();
    commodityView_ = OrderFormStyle::whiteBox(scrollView_, W);
    commodityHeadImageView_ = kitImageView(*commodityView_, {.frame = {15, 10, 80, 80},
                                                             .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    commodityNameLab_ = kitLabel(*commodityView_, {.frame = {105, 10, W - 120, 36}, .size = 14, .color = Palette::body, .lines = 2});
    // Each initialiser also assigns its member, so the array is a second way to the same three
    // labels, used by the loop below.
    const std::shared_ptr<ui::Label> labs[3] = {
        commodityMessageLab1_ = kitLabel(*commodityView_, {.frame = {105, 48, W - 120, 14}, .size = 12, .color = Palette::secondary}),
        commodityMessageLab2_ = kitLabel(*commodityView_, {.frame = {105, 62, W - 120, 14}, .size = 12, .color = Palette::secondary}),
        commodityMessageLab3_ = kitLabel(*commodityView_, {.frame = {105, 76, W - 120, 14}, .size = 12, .color = Palette::secondary})};
    // Without a product the labels stay empty and productID_ keeps the value it had.
    if (!productMessage_.exists()) return;
    const Goods& goods = productMessage_;
    productID_ = goods.id();
    commodityHeadImageView_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图100.png"));
    commodityNameLab_->setText(goods.title());
    std::vector<std::string> lines = optionTexts();
    lines.push_back("x " + std::to_string(buyCount_));
    // Lines move up when an option is missing: with a colour alone, the colour takes the first
    // label, the count the second, and the third stays empty.
    for (size_t i = 0; i < lines.size() && i < 3; ++i) labs[i]->setText(lines[i]);
}

// Freight, transport and the goods total.
void ConfirmationOrderViewController::buildFeeRows() {
    const double W = scrollView_->bounds().width();
    // Takes the box by reference because it creates the view and stores it in the caller's member;
    // the returned label is the one that shows the row's value.
    auto row = [&](std::shared_ptr<ui::View>& box, const char* caption) {
        box = OrderFormStyle::whiteBox(scrollView_, W);
        auto value = OrderFormStyle::valueRow(box, caption, kOptionalRowHeight);
        kitView(*box, {.frame = {15, 0, W - 15, 0.5}, .background = rgb(230, 230, 230)});
        return value;
    };
    messageLab1_ = row(yunfeiView_, "运费");
    messageLab1_->setAccessibilityIdentifier("checkout.shippingFee");
    yunfeiView_->setAccessibilityIdentifier("checkout.shippingRow");
    messageLab2_ = row(yunshuView_, "配送方式");
    yunshuView_->setAccessibilityIdentifier("checkout.deliveryRow");
    messageLab3_ = row(totalView_, "商品合计");
    messageLab3_->setAccessibilityIdentifier("checkout.goodsTotal");
    messageLab3_->setTextColor(Palette::brand);
}

// Restacks everything from the top. The address, freight and transport boxes keep the height their
// frames hold now, while the other boxes have fixed ones, so a caller sets a changed height first
// and then calls this. It needs all seven boxes to exist.
void ConfirmationOrderViewController::layoutContent() {
    VerticalStack stack({0, 0, scrollView_->bounds().width(), 0});
    stack.place(buyerView_, 50, 10)
        .place(addressView_, addressView_->frame().height(), 10)
        .place(commodityView_, 100)
        .place(yunfeiView_, yunfeiView_->frame().height())
        .place(yunshuView_, yunshuView_->frame().height())
        .place(totalView_, kOptionalRowHeight, 10)
        .place(noteView_, kConfirmationOrderNoteHeight, 10);
    // Follows the stack's final position, so the scrolling range grows and shrinks with the
    // address and the optional rows.
    scrollView_->setContentSize({stack.width(), stack.y()});
}

// Uses the productID_ that buildCommodityBox took from the product, so it has to run after that.
void ConfirmationOrderViewController::loadMessage() {
    env().network()->orderCoInfoProductid(
        productID_, buyCount_,
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.coInfoArrived(data);
        }),
        nullptr);
}

void ConfirmationOrderViewController::coInfoArrived(const fnd::Value& data) {
    // This already lays the page out once through updateAddressMessage, still with the old fee
    // rows; the call at the end of this method places the new ones.
    addressBox_->addressesArrived(data);

    const CheckoutReply reply(data);
    const std::string freight = reply.freight();
    const std::string ex = reply.ex();
    messageLab1_->setText(freight);
    messageLab2_->setText(ex);
    const double W = scrollView_->bounds().width();
    // An empty text gives its row no height, so the rows below move up. The zero origin does not
    // matter, as layoutContent places the box again.
    yunfeiView_->setFrame({0, 0, W, freight.empty() ? 0 : kOptionalRowHeight});
    yunshuView_->setFrame({0, 0, W, ex.empty() ? 0 : kOptionalRowHeight});

    // The total stays in fen inside checkout_ and becomes text once, so the goods row and the
    // submit bar show the same amount: 129800 gives "1298.00 元" in both.
    checkout_.setTotalfee(reply.totalFee());
    const std::string amount = checkout_.totalYuan() + " 元";
    messageLab3_->setText(amount);
    submitBar_.setTotalText("总计: " + amount);
    layoutContent();
}

// Serves both the first layout and each later change of address. The frame keeps its y, and the
// new height takes effect for the boxes below through layoutContent.
void ConfirmationOrderViewController::updateAddressMessage() {
    const double height = addressBox_->update();
    addressView_->setFrame({0, addressView_->frame().y(), addressView_->bounds().width(), height});
    if (buyerView_) layoutContent();
}

void ConfirmationOrderViewController::gotoCashierVC() {
    // Busy and NoAddress both end here, but just the missing address is explained to the buyer; a
    // tap while an order is out passes silently.
    const auto turn = checkout_.check(addressBox_->hasAddress());
    if (turn == CheckoutModel::Submit::NoAddress) showProgressViewWithText(CheckoutModel::kNoAddressText);
    if (turn != CheckoutModel::Submit::Send) return;
    hiddeKeyboard();  // a note being typed is committed first
    editProgressViewForText("订单生成中", kProgressSuccess);
    // Marked before the request goes out, so a second tap in the meantime finds checkout_ busy and
    // cannot create another order.
    orderSent();
    env().network()->orderAffirmProductID(
        productID_, buyCount_, addressBox_->chosen().id(), colorDic_.id(), styleDic_.id(),
        otherTextView_->text(),
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            // The page stays in the stack below the cashier, so its button and overlay are
            // restored before the push.
            self.orderAnswered();
            // The cashier works with the order from this reply, whose totalFee is what will be
            // paid, and not with the total shown here.
            self.push(CashierViewController::forOrder(Order(data), self.productMessage_.title(),
                                                      QAVPayCommodityModel::kProcessSingleOrder, static_cast<uint64_t>(self.fromType_)));
        }),
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // The note, the options and the address are untouched, so the buyer can submit again.
            self.orderAnswered();
        }));
}

// The flag in checkout_ and the button's state change together here and in orderAnswered; setting
// one alone would leave a live button that does nothing or a dead one with no order out.
void ConfirmationOrderViewController::orderSent() {
    checkout_.orderSent();
    submitBar_.setBusy(true);
}

void ConfirmationOrderViewController::orderAnswered() {
    checkout_.orderAnswered();
    submitBar_.setBusy(false);
    removeProgressView();
}

void ConfirmationOrderViewController::hiddeKeyboard() {
    // Only an active edit is ended, so the tap on the page and the submit can both call this at
    // any time.
    if (otherTextView_ && otherTextView_->isEditing()) otherTextView_->resignFirstResponder();
}

void ConfirmationOrderViewController::keyboardWillShow(const fnd::Notification& notification) {
    // Keyboard notifications are not tied to this page; without a window it is off screen and must
    // not scroll.
    if (!view()->window()) return;
    isKeyboardShow_ = true;
    const double keyboard = doubleValueForKey(safeObjectForKey(notification.userInfo, "frameEnd"), "height");
    const ui::Rect note = noteView_->frame();
    // The keyboard height minus the room below the note. With a keyboard of 300, a scroll view of
    // 600 and the note ending at 490, the offset is 300 - 110 = 190.
    const double offset = keyboard - (scrollView_->frame().height() - (note.y() + note.height()));
    // A note ending at 250 would give 300 - 350 = -50; the clamp keeps the content from being
    // pushed down.
    scrollView_->setContentOffset({0, std::max(0.0, offset)}, true);
}

void ConfirmationOrderViewController::keyboardWillHide(const fnd::Notification&) {
    if (!view()->window()) return;
    isKeyboardShow_ = false;
    // Returns to the top of the page, not to the position it had before the keyboard came.
    scrollView_->setContentOffset({0, 0}, true);
}

}  // namespace zarv
