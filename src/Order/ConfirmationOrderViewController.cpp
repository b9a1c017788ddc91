#include "Order/ConfirmationOrderViewController.h"

#include <algorithm>

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Order/CashierViewController.h"
#include "Order/QAVPayCommodityModel.h"
#include "Order/SelectAddressViewController.h"
#include "foundation/UserDefaults.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kBottomBarHeight = 50;
constexpr double kAddressTop = 36;     // top offset of the address text in its box
constexpr double kAddressBottom = 26;  // room under it
constexpr double kNoteHeight = 90;

ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0); }

std::shared_ptr<ui::Label> label(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame, double size,
                                 const ui::Color& color, const std::string& text = {}) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    l->setText(text);
    parent->addSubview(l);
    return l;
}

std::shared_ptr<ui::View> whiteBox(const std::shared_ptr<ui::View>& parent, double width) {
    auto box = std::make_shared<ui::View>(ui::Rect{0, 0, width, 0});
    box->setBackgroundColor(ui::Color::white());
    box->setClipsToBounds(true);
    parent->addSubview(box);
    return box;
}

}  // namespace

std::vector<std::string> ConfirmationOrderViewController::optionTexts() const {
    std::vector<std::string> texts;
    if (colorDic_.isDictionary()) texts.push_back("颜色: " + stringValueForKey(colorDic_, "c"));
    if (styleDic_.isDictionary()) texts.push_back("规格: " + stringValueForKey(styleDic_, "c"));
    return texts;
}

std::string ConfirmationOrderViewController::receiverText(const fnd::Value& address) {
    return "收货人: " + stringValueForKey(address, "name");
}

std::string ConfirmationOrderViewController::addressText(const fnd::Value& address) {
    return "收货地址: " + stringValueForKey(address, "adress");
}

void ConfirmationOrderViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("确认订单");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    const double W = ui::Screen::main().bounds().width(), H = ui::Screen::main().bounds().height();
    const double top = HeadNavigationView::barHeight();
    const ui::Color dark = rgb(51, 51, 51), grey = rgb(153, 153, 153);
    const auto placeholder = ui::Image::named("默认图100.png");

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, top, W, H - top - kBottomBarHeight});
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, ui::GestureRecognizer&) { self.hiddeKeyboard(); })));
    if (auto bar = headNavigationView()) view()->insertSubviewBelow(scrollView_, bar);
    else view()->addSubview(scrollView_);

    // The buyer.
    auto defaults = fnd::UserDefaults::standard();
    buyerView_ = whiteBox(scrollView_, W);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 30, 30});
    headImageView_->setCornerRadius(15);
    headImageView_->setClipsToBounds(true);
    headImageView_->setImageWithURL(defaults->stringForKey("selfhead"), placeholder);
    buyerView_->addSubview(headImageView_);
    nickLab_ = label(buyerView_, {55, 15, W - 70, 20}, 14, dark, defaults->stringForKey("selfnick"));

    // The address box.
    addressView_ = whiteBox(scrollView_, W);
    addressView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, ui::GestureRecognizer&) { self.gotoSelectAddressVC(); })));
    notAddressLab_ = label(addressView_, {15, 0, W - 45, kEmptyAddressHeight}, 15, grey, "请添加收货地址");
    receiptName_ = label(addressView_, {15, 12, W / 2 - 15, 18}, 15, dark);
    receiptMobile_ = label(addressView_, {W / 2, 12, W / 2 - 30, 18}, 15, dark);
    receiptMobile_->setTextAlignment(ui::TextAlignment::Right);
    receiptAddress_ = label(addressView_, {15, kAddressTop, W - 45, 0}, 13, rgb(102, 102, 102));
    receiptAddress_->setNumberOfLines(0);
    label(addressView_, {W - 25, 0, 15, kEmptyAddressHeight}, 15, grey, "›");

    // The goods.
    commodityView_ = whiteBox(scrollView_, W);
    commodityHeadImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 80, 80});
    commodityHeadImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    commodityHeadImageView_->setClipsToBounds(true);
    commodityView_->addSubview(commodityHeadImageView_);
    commodityNameLab_ = label(commodityView_, {105, 10, W - 120, 36}, 14, dark);
    commodityNameLab_->setNumberOfLines(2);
    commodityMessageLab1_ = label(commodityView_, {105, 48, W - 120, 14}, 12, grey);
    commodityMessageLab2_ = label(commodityView_, {105, 62, W - 120, 14}, 12, grey);
    commodityMessageLab3_ = label(commodityView_, {105, 76, W - 120, 14}, 12, grey);
    if (productMessage_.isDictionary()) {
        productID_ = longlongForKey(productMessage_, "id");
        commodityHeadImageView_->setImageWithURL(stringValueForKey(safeObjectForKey(productMessage_, "pic"), "img"),
                                                 placeholder);
        commodityNameLab_->setText(stringValueForKey(productMessage_, "title"));
        std::vector<std::string> lines = optionTexts();
        lines.push_back("x " + std::to_string(buyCount_));
        const std::shared_ptr<ui::Label> labs[3] = {commodityMessageLab1_, commodityMessageLab2_, commodityMessageLab3_};
        for (size_t i = 0; i < lines.size() && i < 3; ++i) labs[i]->setText(lines[i]);
    }

    // Freight, transport and the goods total.
    auto row = [&](std::shared_ptr<ui::View>& box, const char* caption) {
        box = whiteBox(scrollView_, W);
        label(box, {15, 0, 80, kOptionalRowHeight}, 14, dark, caption);
        auto value = label(box, {95, 0, W - 110, kOptionalRowHeight}, 14, grey);
        value->setTextAlignment(ui::TextAlignment::Right);
        auto line = std::make_shared<ui::View>(ui::Rect{15, 0, W - 15, 0.5});
        line->setBackgroundColor(rgb(230, 230, 230));
        box->addSubview(line);
        return value;
    };
    messageLab1_ = row(yunfeiView_, "运费");
    messageLab2_ = row(yunshuView_, "配送方式");
    messageLab3_ = row(totalView_, "商品合计");
    messageLab3_->setTextColor(rgb(237, 78, 23));

    // The note.
    noteView_ = whiteBox(scrollView_, W);
    otherTextView_ = std::make_shared<ui::TextView>(ui::Rect{10, 8, W - 20, kNoteHeight - 16});
    otherTextView_->setFont(ui::Font::systemFont(14));
    otherTextView_->setPlaceholder("给卖家留言(选填)");
    noteView_->addSubview(otherTextView_);

    // The bottom bar.
    auto bottom = std::make_shared<ui::View>(ui::Rect{0, H - kBottomBarHeight, W, kBottomBarHeight});
    bottom->setBackgroundColor(ui::Color::white());
    view()->addSubview(bottom);
    totalPriceLab_ = label(bottom, {15, 0, W - 140, kBottomBarHeight}, 16, rgb(237, 78, 23));
    nextBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    nextBtn_->setFrame({W - 115, 0, 115, kBottomBarHeight});
    nextBtn_->setBackgroundColor(rgb(237, 78, 23));
    nextBtn_->setTitle("提交订单");
    nextBtn_->setTitleColor(ui::Color::white());
    nextBtn_->titleLabel()->setFont(ui::Font::systemFont(16));
    nextBtn_->addAction(ui::TouchUpInside,
                        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, ui::Control&) { self.gotoCashierVC(); }));
    bottom->addSubview(nextBtn_);

    observe(ui::Keyboard::kWillShowNotification, &ConfirmationOrderViewController::keyboardWillShow);
    observe(ui::Keyboard::kWillHideNotification, &ConfirmationOrderViewController::keyboardWillHide);

    updateAddressMessage();
    layoutContent();
    loadMessage();
    observe(kReceivingAddressNSNotification, &ConfirmationOrderViewController::receivingAddressNSNotification);
}

void ConfirmationOrderViewController::layoutContent() {
    const double W = ui::Screen::main().bounds().width();
    double y = 0;
    auto place = [&](const std::shared_ptr<ui::View>& box, double height, double gap) {
        box->setFrame({0, y, W, height});
        y += height + gap;
    };
    place(buyerView_, 50, 10);
    place(addressView_, addressView_->frame().height(), 10);
    place(commodityView_, 100, 0);
    place(yunfeiView_, yunfeiView_->frame().height(), 0);
    place(yunshuView_, yunshuView_->frame().height(), 0);
    place(totalView_, kOptionalRowHeight, 10);
    place(noteView_, kNoteHeight, 10);
    scrollView_->setContentSize({W, y});
}

void ConfirmationOrderViewController::loadMessage() {
    QAVNetworkUtil::sharedInstance()->orderCoInfoProductid(
        productID_, buyCount_,
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.coInfoArrived(data);
        }),
        nullptr);
}

void ConfirmationOrderViewController::coInfoArrived(const fnd::Value& data) {
    const fnd::Value to = arrayForKey(data, "to");
    addressArray_ = to.isArray() ? to.mutableCopy() : fnd::Value::array();
    addressMessageDic_ = safeObjectAtIndex(addressArray_, 0);
    addressCount_ = 0;
    updateAddressMessage();

    const std::string freight = stringValueForKey(data, "freight");
    const std::string ex = stringValueForKey(data, "ex");
    messageLab1_->setText(freight);
    messageLab2_->setText(ex);
    const double W = ui::Screen::main().bounds().width();
    yunfeiView_->setFrame({0, 0, W, freight.empty() ? 0 : kOptionalRowHeight});
    yunshuView_->setFrame({0, 0, W, ex.empty() ? 0 : kOptionalRowHeight});

    totalfee_ = longlongForKey(data, "totalfee");
    const std::string amount = QAVPayCommodityModel::yuanText(totalfee_) + " 元";
    messageLab3_->setText(amount);
    totalPriceLab_->setText("总计: " + amount);
    layoutContent();
}

void ConfirmationOrderViewController::updateAddressMessage() {
    const double W = ui::Screen::main().bounds().width();
    const bool has = addressMessageDic_.isDictionary();
    notAddressLab_->setHidden(has);
    receiptName_->setHidden(!has);
    receiptMobile_->setHidden(!has);
    receiptAddress_->setHidden(!has);
    double height = kEmptyAddressHeight;
    if (has) {
        receiptName_->setText(receiverText(addressMessageDic_));
        receiptMobile_->setText(stringValueForKey(addressMessageDic_, "mobile"));
        const std::string text = addressText(addressMessageDic_);
        receiptAddress_->setText(text);
        const double textHeight = sizeWithFontByWidth(text, receiptAddress_->font(), W - 45).height;
        ui::Rect f = receiptAddress_->frame();
        receiptAddress_->setFrame({f.x(), kAddressTop, f.width(), textHeight});
        height = textHeight + kAddressTop + kAddressBottom;
    }
    addressView_->setFrame({0, addressView_->frame().y(), W, height});
    if (buyerView_) layoutContent();
}

void ConfirmationOrderViewController::gotoSelectAddressVC() {
    auto choice = std::make_shared<SelectAddressViewController>();
    choice->setSelectCount(addressCount_);
    choice->setupAddress(addressArray_, fnd::bindWeak(this, [](ConfirmationOrderViewController& self,
                                                               const fnd::Value& address, int64_t index) {
                             self.addressMessageDic_ = address;
                             self.addressCount_ = index;
                             self.updateAddressMessage();
                         }));
    if (auto nav = navigationController()) nav->pushViewController(choice, true);
}

void ConfirmationOrderViewController::receivingAddressNSNotification(const fnd::Notification& notification) {
    const fnd::Value& info = notification.userInfo;
    const fnd::Value added = safeObjectForKey(info, "add");
    if (added.isDictionary()) {
        addressArray_.append(added);
        return;
    }
    const fnd::Value removed = safeObjectForKey(info, "sub");
    if (removed.isNumber()) {
        const int64_t index = removed.intValue();
        if (index >= 0 && index < static_cast<int64_t>(addressArray_.size())) addressArray_.removeAt(static_cast<size_t>(index));
    }
}

void ConfirmationOrderViewController::gotoCashierVC() {
    if (ordering_) return;
    if (!addressMessageDic_.isDictionary()) {
        showProgressViewWithText("未填写收货地址");
        return;
    }
    hiddeKeyboard();  // a note being typed is committed first
    editProgressViewForText("订单生成中", kProgressSuccess);
    ordering_ = true;
    nextBtn_->setEnabled(false);
    QAVNetworkUtil::sharedInstance()->orderAffirmProductID(
        productID_, buyCount_, longlongForKey(addressMessageDic_, "id"), longlongForKey(colorDic_, "id"),
        longlongForKey(styleDic_, "id"), otherTextView_->text(),
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.ordering_ = false;
            self.nextBtn_->setEnabled(true);
            self.removeProgressView();
            auto cashier = std::make_shared<CashierViewController>();
            const auto& request = cashier->commodityModel();
            request->setOrderId(longlongForKey(data, "orderid"));
            request->setOrderNO(stringValueForKey(data, "orderno"));
            const std::string title = stringValueForKey(self.productMessage_, "title");
            request->setProductName(title);
            request->setProductDescription(title);
            request->setPrice(longlongForKey(data, "totalfee"));
            request->setFromType(static_cast<uint64_t>(self.fromType_));
            request->setPayProcessType(QAVPayCommodityModel::kProcessSingleOrder);
            if (auto nav = self.navigationController()) nav->pushViewController(cashier, true);
        }),
        fnd::bindWeak(this, [](ConfirmationOrderViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.ordering_ = false;
            self.nextBtn_->setEnabled(true);
            self.removeProgressView();
        }));
}

void ConfirmationOrderViewController::hiddeKeyboard() {
    if (otherTextView_ && otherTextView_->isEditing()) otherTextView_->resignFirstResponder();
}

void ConfirmationOrderViewController::keyboardWillShow(const fnd::Notification& notification) {
    if (!view()->window()) return;
    isKeyboardShow_ = true;
    const double keyboard = doubleValueForKey(safeObjectForKey(notification.userInfo, "frameEnd"), "height");
    const ui::Rect note = noteView_->frame();
    const double offset = keyboard - (scrollView_->frame().height() - (note.y() + note.height()));
    scrollView_->setContentOffset({0, std::max(0.0, offset)}, true);
}

void ConfirmationOrderViewController::keyboardWillHide(const fnd::Notification&) {
    if (!view()->window()) return;
    isKeyboardShow_ = false;
    scrollView_->setContentOffset({0, 0}, true);
}

}  // namespace zarv
