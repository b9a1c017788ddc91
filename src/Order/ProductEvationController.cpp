/*
 * Collects a rating and a text for each goods line of an order and sends them in one request. The
 * records in reviews_ run parallel to the goods lines, and cells write into them by row number, so
 * a cell can be reused without losing input. Submitting checks the records, locks the button and
 * sends; success shows a message, tells the order lists to reload and leaves the page after a
 * delay. Keyboard notifications shift the whole view so that the edited text stays visible. The
 * goods lines must be set before the view loads, as the records are made from them then.
 */
#include "Order/ProductEvationController.h"

#include <cstdio>

#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Core/OrderLine.h"
#include "Category/StringExtension.h"
#include "Order/MyOrderFatherController.h"
#include "Order/ProductEvationCell.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "Widgets/PassThroughTap.h"
#include "Widgets/TableOptions.h"
#include "Widgets/ShowConfirm.h"

namespace zarv {

namespace {

// Section 0 holds the goods lines; the other section is a single blank spacer row below them.
constexpr int64_t kLinesSection = 0;
constexpr double kKeyboardSeconds = 0.25;

}  // namespace

std::string ProductEvationController::propertisText(const std::vector<Review>& reviews) {
    std::string text;
    for (size_t i = 0; i < reviews.size(); ++i) {
        const Review& r = reviews[i];
        if (i > 0) text += ",";
        // A line reads {star:5,c:"ok",productid:12,skuId:34}. The keys carry no quotes, so this is
        // not strict JSON and a JSON writer would not give the same text.
        text += "{star:" + std::to_string(r.star) + ",c:\"" + escapeJSONString(r.text) + "\",productid:" + std::to_string(r.productId) +
                ",skuId:" + std::to_string(r.skuId) + "}";
    }
    return text;
}

void ProductEvationController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("评价", ui::Color::white());
    reviews_.clear();
    // Record i belongs to goods line i. A star of 0 means not rated yet, which getEvationBtn
    // relies on.
    for (const OrderLine line : productArray_) reviews_.push_back({line.id(), line.skuId(), 0, {}});

    const double W = view()->bounds().width(), H = view()->bounds().height();
    submitButton_ = kitButton(*view(), {.frame = {0, H - 50, W, 50}, .title = "提交评价", .titleColor = ui::Color::white(),
                                        .size = 16, .background = Palette::brand,
                                        .action = fnd::bindWeak(this, &ProductEvationController::getEvationBtn),
                                        .id = "form.send"});

    // The bottom inset of 60 is 10 more than the submit button's height, so the last row can
    // scroll clear of it.
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = ui::Rect{0, 0, W, H}, .insetTop = 65, .insetBottom = 60,
                                     .coversUnderControls = true, .startAtTop = true});
    myTableView_->registerCell<ProductEvationCell>();
    myTableView_->reloadData();

    // Despite their names, these two handlers answer the keyboard: textViewClick runs when it is
    // about to show, textViewDidClick when it is about to hide.
    observe(ui::Keyboard::kWillShowNotification, &ProductEvationController::textViewClick);
    observe(ui::Keyboard::kWillHideNotification, &ProductEvationController::textViewDidClick);
    addPassThroughTap(*view(), fnd::bindWeak(this, &ProductEvationController::tap));
}

void ProductEvationController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    // Leaving goes through the back button and its question.
    if (auto nav = navigationController())
        if (auto swipe = nav->interactivePopGestureRecognizer()) swipe->setEnabled(false);
}

void ProductEvationController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // The gesture belongs to the navigation controller and not to this page, so it has to be
    // switched on again for the pages that follow.
    if (auto nav = navigationController())
        if (auto swipe = nav->interactivePopGestureRecognizer()) swipe->setEnabled(true);
}

int64_t ProductEvationController::numberOfRows(ui::TableView&, int64_t section) {
    return section == kLinesSection ? static_cast<int64_t>(reviews_.size()) : 1;
}

double ProductEvationController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    return indexPath.section == kLinesSection ? ProductEvationCell::setupProductEvationCellHeight() : kSpacerHeight;
}

std::shared_ptr<ui::TableViewCell> ProductEvationController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    // The spacer section and a row outside the records both get a blank cell, so the lookups below
    // work with a valid row.
    if (indexPath.section != kLinesSection || indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(reviews_.size())) {
        auto spacer = std::make_shared<ui::TableViewCell>();
        spacer->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return spacer;
    }
    const auto row = static_cast<size_t>(indexPath.row);
    auto cell = table.dequeue<ProductEvationCell>(indexPath);
    cell->setupProductEvationCellWithDict(productArray_.at(row));
    // The row shows its own line's entry, whatever line it showed before.
    const Review& review = reviews_[row];
    // The tag tells textViewDidChange which record the typed text belongs to, so it is renewed
    // whenever the cell is given a row.
    cell->evationInputView()->setTag(indexPath.row);
    cell->evationInputView()->setDelegate(fnd::weakSelfAs<ui::TextViewDelegate>(this));
    cell->evationInputView()->setText(review.text);
    cell->starView()->showRating(review.star);
    // The callback holds its own copy of the row number and replaces the one from the cell's
    // former line, so a tap changes the record now shown.
    cell->starView()->setChangeBlock(fnd::bindWeak(this, [row](ProductEvationController& self, int rating) {
        if (row < self.reviews_.size()) self.reviews_[row].star = rating;
    }));
    return cell;
}

void ProductEvationController::textViewDidChange(ui::TextView& textView) {
    const int64_t row = textView.tag();
    if (row >= 0 && row < static_cast<int64_t>(reviews_.size())) reviews_[static_cast<size_t>(row)].text = textView.text();
}

void ProductEvationController::textViewDidBeginEditing(ui::TextView& textView) {
    // Held weakly, since the text view belongs to a cell that the table may let go.
    textView_ = std::static_pointer_cast<ui::TextView>(textView.shared_from_this());
    // The bottom edge of the text view, which textViewClick compares with the top of the keyboard.
    textViewY_ = textView.convertRectTo(textView.bounds(), nullptr).maxY();
}

void ProductEvationController::textViewClick(const fnd::Notification& notification) {
    const fnd::Value end = notification.userInfo.get("frameEnd");
    keyboardRect_ = {end.get("x").doubleValue(), end.get("y").doubleValue(), end.get("width").doubleValue(),
                     end.get("height").doubleValue()};
    if (textView_.expired()) return;
    const double d = keyboardRect_.y() - textViewY_;
    // With the keyboard's top at 400 and the text's bottom at 460, d is -60 and the view moves to
    // -75, leaving a gap of 15. A text ending at 380 gives d = 20 and nothing moves.
    if (d < 0) moveView(d - 15);
}

void ProductEvationController::textViewDidClick(const fnd::Notification&) { moveView(0); }

void ProductEvationController::moveView(double y) {
    // y is the view's new top and not a step, so moveView(0) puts the page back however far it was
    // shifted.
    ui::Animation::animateWithDuration(kKeyboardSeconds, fnd::bindWeak(view().get(), [y](ui::View& v) { setY(v, y); }));
}

void ProductEvationController::tap() { view()->endEditing(true); }

void ProductEvationController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

void ProductEvationController::setSending(bool sending) {
    sending_ = sending;
    // The button is null until viewDidLoad has made it; sending_ is kept either way.
    if (submitButton_) submitButton_->setEnabled(!sending);
}

void ProductEvationController::getEvationBtn() {
    if (sending_) return;
    view()->endEditing(true);
    evationStr_ = propertisText(reviews_);
    for (const Review& review : reviews_) {
        // A single line without text or rating stops the whole order. The text built above is then
        // not sent and is built afresh on the next try.
        if (review.text.empty() || review.star == 0) {
            showProgressViewWithText(kIncomplete, kProgressError);
            return;
        }
    }
    // Set before the request goes out, so a second tap is turned away by the sending_ check at the
    // top.
    setSending(true);
    env().network()->newEvaluationOrderid(
        orderId_, fnd::Value(evationStr_),
        fnd::bindWeak(this, [](ProductEvationController& self, int64_t, const std::string&, const fnd::Value&) { self.sent(); }),
        fnd::bindWeak(this, [](ProductEvationController& self, int64_t, const std::string&, const fnd::Value&) {
            // The records are left as they are, so the buyer can send the same reviews again.
            self.setSending(false);
        }));
}

// sending_ stays true here, so the button remains off during the kPopDelay seconds before the page
// closes.
void ProductEvationController::sent() {
    showProgressViewWithText(kDone, kProgressSuccess);
    postSafeNotification(env().notifications(), kShuaxinjiemian);
    after(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kPopDelay)), &ProductEvationController::back);
}

void ProductEvationController::btnLeft() {
    view()->endEditing(true);
    // Asks even if nothing was entered. Only the first choice has an action, which is to go back.
    showConfirm("", kLeaveQuestion, "离开", fnd::bindWeak(this, &ProductEvationController::back), "继续");
}

void ProductEvationController::back() {
    pop();
}

}  // namespace zarv
