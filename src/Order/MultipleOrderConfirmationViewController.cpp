#include "Order/MultipleOrderConfirmationViewController.h"

#include <algorithm>

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Order/CashierViewController.h"
#include "Order/MultipleOrderCell.h"
#include "Order/QAVPayCommodityModel.h"
#include "Order/SelectAddressViewController.h"
#include "Widgets/QAVTableView.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kBottomBarHeight = 50;
constexpr double kAddressTop = 36;  // top offset of the address text in the header
constexpr double kAddressBottom = 16;
constexpr double kErrorPopSeconds = 1.5;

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

}  // namespace

std::optional<std::string> MultipleOrderConfirmationViewController::orderPropertis(const fnd::Value& stores) {
    if (!stores.isArray()) return std::nullopt;
    // Compact: no whitespace between tokens, while texts (a buyer's note) keep theirs.
    const std::string text = stores.toJSON(false);
    if (text.size() <= 2) return std::nullopt;  // no store object between the brackets
    return text.substr(1, text.size() - 2);
}

fnd::Value MultipleOrderConfirmationViewController::getPayJsonStr() const {
    fnd::Value stores = fnd::Value::array();
    for (size_t i = 0; i < storeArray_.size(); ++i) {
        const fnd::Value row = storeArray_.at(i);
        fnd::Value products = fnd::Value::array();
        const fnd::Value lines = arrayForKey(row, "products");
        for (size_t j = 0; j < lines.size(); ++j)
            products.append(fnd::Value::dict({{"skuId", static_cast<long long>(longlongForKey(lines.at(j), "skuId"))},
                                              {"pnum", static_cast<long long>(longlongForKey(lines.at(j), "pnum"))}}));
        fnd::Value store = fnd::Value::dict({{"storeId", static_cast<long long>(longlongForKey(safeObjectForKey(row, "store"), "id"))},
                                             {"products", products}});
        const fnd::Value note = safeObjectForKey(row, "postscript");
        if (note.isString()) store.set("postscript", note);
        stores.append(store);
    }
    return stores;
}

void MultipleOrderConfirmationViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("确认订单");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    const double W = ui::Screen::main().bounds().width(), H = ui::Screen::main().bounds().height();
    const ui::Color dark = rgb(51, 51, 51);

    tableHeadView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kEmptyHeaderHeight});
    tableHeadView_->setBackgroundColor(ui::Color::white());
    tableHeadView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, ui::GestureRecognizer&) { self.gotoSelectAddressVC(); })));
    notAddressLab_ = label(tableHeadView_, {15, 0, W - 45, kEmptyHeaderHeight}, 15, rgb(153, 153, 153), "请添加收货地址");
    receiptName_ = label(tableHeadView_, {15, 12, W / 2 - 15, 18}, 15, dark);
    receiptMobile_ = label(tableHeadView_, {W / 2, 12, W / 2 - 30, 18}, 15, dark);
    receiptMobile_->setTextAlignment(ui::TextAlignment::Right);
    receiptAddress_ = label(tableHeadView_, {15, kAddressTop, W - 45, 0}, 13, rgb(102, 102, 102));
    receiptAddress_->setNumberOfLines(0);

    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setFrame({0, 0, W, H - kBottomBarHeight});
    myTableView_->setBackgroundColor(ui::Color::clear());
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->registerCellClass(MultipleOrderCell::kReuseIdentifier,
                                    [](const std::string&) { return MultipleOrderCell::create(); });
    myTableView_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    myTableView_->setTableDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    myTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, W, 0}));
    myTableView_->setQAVContentInsetForTop(65);
    myTableView_->setContentOffset(myTableView_->minimumContentOffset());
    if (auto bar = headNavigationView()) view()->insertSubviewBelow(myTableView_, bar);
    else view()->addSubview(myTableView_);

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
    nextBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, ui::Control&) {
                            self.gotoCashierVC();
                        }));
    bottom->addSubview(nextBtn_);

    updateTableHeadViewAddressMessage();
    setupParams();
}

void MultipleOrderConfirmationViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    keyboardObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::kWillShowNotification, fnd::bindWeak(this, &MultipleOrderConfirmationViewController::keyboardWillShow));
}

void MultipleOrderConfirmationViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    keyboardObserver_.reset();
}

void MultipleOrderConfirmationViewController::orderInformationError() {
    editProgressViewForText("订单信息错误", kProgressError);
    removeProgressViewForAfterDelay(kErrorPopSeconds, fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self) {
                                        if (auto nav = self.navigationController()) nav->popViewController(true);
                                    }));
}

void MultipleOrderConfirmationViewController::setupParams() {
    fnd::Value stores = fnd::Value::array();
    for (const auto& m : buyMessageArray_) stores.append(m.toValue());
    const auto propertis = orderPropertis(stores);
    if (!propertis) {
        orderInformationError();
        return;
    }
    insertProgressViewForText("正在获取订单信息");
    QAVNetworkUtil::sharedInstance()->orderSorderCoInfoPropertis(
        fnd::Value(*propertis),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.coInfoArrived(data);
        }),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.removeProgressView();
        }));
    observe(kReceivingAddressNSNotification, &MultipleOrderConfirmationViewController::receivingAddressNSNotification);
}

void MultipleOrderConfirmationViewController::coInfoArrived(const fnd::Value& data) {
    const fnd::Value to = arrayForKey(data, "to");
    addressArray_ = to.isArray() ? to.mutableCopy() : fnd::Value::array();
    addressMessageDic_ = safeObjectAtIndex(addressArray_, 0);
    addressCount_ = 0;
    updateTableHeadViewAddressMessage();
    const fnd::Value datas = arrayForKey(data, "datas");
    storeArray_ = datas.isArray() ? datas.mutableCopy() : fnd::Value::array();
    totalfee_ = longlongForKey(data, "totalfee");
    totalPriceLab_->setText("总计: " + QAVPayCommodityModel::yuanText(totalfee_));
    myTableView_->reloadData();
    removeProgressView();
}

void MultipleOrderConfirmationViewController::updateTableHeadViewAddressMessage() {
    const double W = ui::Screen::main().bounds().width();
    const bool has = addressMessageDic_.isDictionary();
    notAddressLab_->setHidden(has);
    receiptName_->setHidden(!has);
    receiptMobile_->setHidden(!has);
    receiptAddress_->setHidden(!has);
    double height = kEmptyHeaderHeight;
    if (has) {
        receiptName_->setText("收货人: " + stringValueForKey(addressMessageDic_, "name"));
        receiptMobile_->setText(stringValueForKey(addressMessageDic_, "mobile"));
        const std::string text = "收货地址: " + stringValueForKey(addressMessageDic_, "adress");
        receiptAddress_->setText(text);
        const double textHeight = sizeWithFontByWidth(text, receiptAddress_->font(), W - 45).height;
        ui::Rect f = receiptAddress_->frame();
        receiptAddress_->setFrame({f.x(), kAddressTop, f.width(), textHeight});
        height = textHeight + kAddressTop + kAddressBottom;
    }
    tableHeadView_->setFrame({0, 0, W, height});
    myTableView_->setTableHeaderView(tableHeadView_);  // laid out anew
}

void MultipleOrderConfirmationViewController::gotoSelectAddressVC() {
    auto choice = std::make_shared<SelectAddressViewController>();
    choice->setSelectCount(addressCount_);
    choice->setupAddress(addressArray_, fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self,
                                                               const fnd::Value& address, int64_t index) {
                             self.addressMessageDic_ = address;
                             self.addressCount_ = index;
                             self.updateTableHeadViewAddressMessage();
                         }));
    if (auto nav = navigationController()) nav->pushViewController(choice, true);
}

void MultipleOrderConfirmationViewController::receivingAddressNSNotification(const fnd::Notification& notification) {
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

std::shared_ptr<ui::TableViewCell> MultipleOrderConfirmationViewController::cellForRow(ui::TableView& tableView,
                                                                                       ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<MultipleOrderCell>(tableView.dequeueReusableCell(MultipleOrderCell::kReuseIdentifier));
    if (!cell) cell = MultipleOrderCell::create();
    cell->setupMultipleOrderCell(safeObjectAtIndex(storeArray_, static_cast<size_t>(indexPath.row)), indexPath.row);
    cell->setupShowKeyboard(fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, MultipleOrderCell& editing) {
        self.textCell_ = std::static_pointer_cast<MultipleOrderCell>(editing.shared_from_this());
        if (self.isKeyboardShow_) self.scrollToEditingCell();
    }));
    cell->setupHiddenKeyboard(fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t position,
                                                      const std::string& text) { self.setupPostscriptIndex(position, text); }));
    return cell;
}

double MultipleOrderConfirmationViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    return MultipleOrderCell::multipleOrderCellHeight(safeObjectAtIndex(storeArray_, static_cast<size_t>(indexPath.row)));
}

void MultipleOrderConfirmationViewController::setupPostscriptIndex(int64_t index, const std::string& content) {
    if (index < 0 || index >= static_cast<int64_t>(storeArray_.size())) return;
    fnd::Value row = storeArray_.at(static_cast<size_t>(index)).mutableCopy();
    if (content.empty())
        row.erase("postscript");
    else
        row.set("postscript", content);
    storeArray_.mutableItems()[static_cast<size_t>(index)] = row;
}

void MultipleOrderConfirmationViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    auto cell = textCell_.lock();
    if (!isKeyboardShow_ || !cell) return;
    isKeyboardShow_ = false;
    cell->hiddenKeyboard();
}

void MultipleOrderConfirmationViewController::keyboardWillShow(const fnd::Notification& notification) {
    isKeyboardShow_ = true;
    keyboardHeight_ = static_cast<int32_t>(doubleValueForKey(safeObjectForKey(notification.userInfo, "frameEnd"), "height"));
    scrollToEditingCell();
}

void MultipleOrderConfirmationViewController::scrollToEditingCell() {
    auto cell = textCell_.lock();
    if (!cell || !cell->userTextView()->isEditing()) return;
    const ui::Rect f = cell->frame();
    const double offset = f.y() + f.height() - (myTableView_->frame().height() - keyboardHeight_) - 50;
    myTableView_->setContentOffset({0, std::max(myTableView_->minimumContentOffset().y, offset)}, true);
}

void MultipleOrderConfirmationViewController::gotoCashierVC() {
    if (ordering_) return;
    if (!addressMessageDic_.isDictionary()) {
        showProgressViewWithText("未填写收货地址");
        return;
    }
    // A note still being typed goes into the order.
    if (auto cell = textCell_.lock()) cell->hiddenKeyboard();
    editProgressViewForText("订单生成中", kProgressSuccess);
    const auto propertis = orderPropertis(getPayJsonStr());
    if (!propertis) {
        orderInformationError();
        return;
    }
    ordering_ = true;
    nextBtn_->setEnabled(false);
    QAVNetworkUtil::sharedInstance()->sorderAffirmPropertis(
        fnd::Value(*propertis), longlongForKey(addressMessageDic_, "id"),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.ordering_ = false;
            self.nextBtn_->setEnabled(true);
            self.removeProgressView();
            auto cashier = std::make_shared<CashierViewController>();
            const auto& request = cashier->commodityModel();
            request->setOrderId(longlongForKey(data, "orderid"));
            request->setOrderNO(stringValueForKey(data, "orderno"));
            request->setPrice(longlongForKey(data, "totalfee"));
            const std::string pdes = stringValueForKey(data, "pdes");
            request->setProductName(pdes);
            request->setProductDescription(pdes);
            request->setPayProcessType(QAVPayCommodityModel::kProcessStoreOrder);
            request->setFromType(kStoreOrderFromType);
            if (auto nav = self.navigationController()) nav->pushViewController(cashier, true);
        }),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.ordering_ = false;
            self.nextBtn_->setEnabled(true);
            self.removeProgressView();
        }));
}

}  // namespace zarv
