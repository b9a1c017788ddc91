/*
 * Lays out the after-sales form in one scroll view and keeps the choices made on it. The build
 * methods run top to bottom when the view loads, and each button then updates its own piece of
 * state and its look. Photos come back from the picker through setPhotos, which rebuilds the grid
 * and moves the Next button and the scroll height along with it. Next checks the kind and the
 * description and passes all the entries to a new TuihuanController page.
 */
#include "Order/SHfuwuController.h"

#include <algorithm>
#include <cmath>

#include "Category/SafeAccess.h"
#include "Core/OrderLine.h"
#include "Order/OrderFormStyle.h"
#include "Order/TuihuanController.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Widgets/PassThroughTap.h"
#include "Widgets/TextViewHint.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// Top of the photo grid inside zhuView_, 5 below the end of its caption (385 + 20). The Next
// button's position is also counted from here.
constexpr double kSHfuwuGridTop = 410;

std::shared_ptr<ui::Label> shfuwuCaption(ui::View& parent, double y, const char* text) {
    return kitLabel(parent, {.frame = {15, y, 150, 20}, .size = 14, .color = Palette::body, .text = text});
}

}  // namespace

SHfuwuController::~SHfuwuController() = default;

// The 70 is kGridLeft on both sides and the 20 is two kGridGap, so a change to either constant
// must be repeated here. Rounding down keeps three tiles within the width: 375 gives 285 / 3 = 95,
// and 320 gives 230 / 3, cut to 76.
double SHfuwuController::tileSize(double screenWidth) { return std::floor((screenWidth - 70 - 20) / 3); }

// The goods line is copied into the labels here, so setMessageDic has to be called before the view
// loads; a later call would not refresh them.
void SHfuwuController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("售后服务", ui::Color::white());
    const ui::Rect bounds = view()->bounds();
    zhuView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 65, bounds.width(), bounds.height() - 65});
    zhuView_->setBackgroundColor(ui::Color::white());
    // Index 0 puts the form beneath what the view already holds, so the bar stays on top of it.
    view()->insertSubview(zhuView_, 0);
    buildGoodsRows();
    buildKindRows();
    buildDescriptionRows();

    const OrderLine& line = messageDic_;
    shangpinIcon_->setImageWithURL(line.pic().img(), ui::Image::named("默认图500.png"));
    shangpinTitle_->setText(line.title());
    descLabel_->setText(OrderFormStyle::standardsText(line.standards()));
    // Has to follow buildDescriptionRows, which creates the grid and the Next button. Even with no
    // photos this call is needed: it draws the add button and gives Next its real place.
    updataPhotoScrollView();

    addPassThroughTap(*view(), fnd::bindWeak(this, &SHfuwuController::tap));
    observe(ui::Keyboard::kWillShowNotification, &SHfuwuController::keyboardWillShow);
    observe(ui::Keyboard::kWillHideNotification, &SHfuwuController::keyboardWillHide);
}

void SHfuwuController::buildGoodsRows() {
    const double W = zhuView_->bounds().width();
    shangpinIcon_ = kitImageView(*zhuView_, {.frame = {15, 15, 60, 60}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .clips = true});
    shangpinTitle_ = kitLabel(*zhuView_, {.frame = {85, 15, W - 100, 36}, .size = 14, .color = Palette::body, .lines = 2,
                                          .id = "goods.heading"});
    descLabel_ = kitLabel(*zhuView_, {.frame = {85, 57, W - 100, 14}, .size = 12, .color = Palette::secondary});
    kitView(*zhuView_, {.frame = {0, 90, W, 10}, .background = Palette::pageBackground});
}

// No kind is chosen at the start: typeNum_ stays 0, which Next refuses, so the user must pick one.
// The report question does start with an answer, "no report".
void SHfuwuController::buildKindRows() {
    const double W = zhuView_->bounds().width();
    shfuwuCaption(*zhuView_, 112, "服务类型");
    auto kindButton = [&](double x, const char* title, void (SHfuwuController::*action)(), const char* id) {
        return kitButton(*zhuView_, {.frame = {x, 140, 80, 30}, .title = title, .titleColor = Palette::body, .size = 14,
                                     .borderWidth = 1, .borderColor = Palette::hairline, .plain = true,
                                     .action = fnd::bindWeak(this, action), .id = id});
    };
    tuihuoBtn_ = kindButton(15, "退货", &SHfuwuController::tuihuoBtnClick, "afterSales.return");
    huanhuoBtn_ = kindButton(105, "换货", &SHfuwuController::huanhuoBtnClick, "afterSales.exchange");

    shfuwuCaption(*zhuView_, 185, "检测报告");
    auto reportButton = [&](double x, const char* title, void (SHfuwuController::*action)(), const char* id) {
        auto button = makeKitButton({.frame = {x, 210, W / 2, 30}, .title = title, .titleColor = Palette::body, .size = 14,
                                     .plain = true, .action = fnd::bindWeak(this, action), .id = id});
        button->setTitle(title, ui::Selected);
        // The mark and its text from the left, in line with the captions: centred with the
        // insets of the phone's layout, the left mark would reach past the screen's edge.
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setContentEdgeInsets({0, 15, 0, 0});
        button->setTitleEdgeInsets({0, 5, 0, 0});
        zhuView_->addSubview(button);
        return button;
    };
    haveBtn_ = reportButton(0, " 已有检测报告", &SHfuwuController::haveBtnClick, "afterSales.hasReport");
    havenoBtn_ = reportButton(W / 2, " 没有检测报告", &SHfuwuController::havenoBtnClick, "afterSales.noReport");
    // Sets the images of both report buttons, so it can only run once both exist.
    chooseReport(0);
}

// The grid's zero height and the Next button's y of 0 are provisional; updataPhotoScrollView sets
// both from the number of photos.
void SHfuwuController::buildDescriptionRows() {
    const double W = zhuView_->bounds().width();
    shfuwuCaption(*zhuView_, 255, "问题描述");
    miaoshuText_ = std::make_shared<ui::TextView>(ui::Rect{15, 282, W - 30, 90});
    miaoshuText_->setAccessibilityIdentifier("afterSales.description");
    miaoshuText_->setFont(ui::Font::systemFont(14));
    miaoshuText_->setBorderWidth(0.5);
    miaoshuText_->setBorderColor(Palette::hairline);
    miaoshuText_->setDelegate(fnd::weakSelfAs<ui::TextViewDelegate>(this));
    zhuView_->addSubview(miaoshuText_);
    placeHolder_ = addTextViewHint(*miaoshuText_, kPlaceholder, Palette::secondary);

    shfuwuCaption(*zhuView_, 385, "上传图片");
    imgScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kSHfuwuGridTop, W, 0});
    imgScrollView_->setAccessibilityIdentifier("afterSales.pictures");
    zhuView_->addSubview(imgScrollView_);
    nextBtn_ = kitButton(*zhuView_, {.frame = {15, 0, W - 30, 40}, .title = "下一步", .titleColor = ui::Color::white(),
                                     .background = Palette::brand, .cornerRadius = 1, .clips = true, .plain = true,
                                     .action = fnd::bindWeak(this, &SHfuwuController::xiabuClick), .id = "form.next"});
}

// Kind 1 is a return and 2 an exchange. The pair works like radio buttons: the chosen one gets the
// grey fill and dark border, and the other is reset in the same call, so two can't look chosen at
// once.
void SHfuwuController::chooseKind(int32_t kind) {
    typeNum_ = kind;
    auto chosen = kind == 1 ? tuihuoBtn_ : huanhuoBtn_, other = kind == 1 ? huanhuoBtn_ : tuihuoBtn_;
    chosen->setBackgroundImage(ui::Image::solid(Palette::pageBackground, {1, 1}), ui::Normal);
    chosen->setBorderColor(Palette::ink);
    other->setBackgroundImage(ui::Image::solid(ui::Color::white(), {1, 1}), ui::Normal);
    other->setBorderColor(Palette::hairline);
}

void SHfuwuController::tuihuoBtnClick() { chooseKind(1); }
void SHfuwuController::huanhuoBtnClick() { chooseKind(2); }

// Report 1 means the buyer has one and 0 means not. Both marks are redrawn on each call, which
// keeps exactly one of them selected.
void SHfuwuController::chooseReport(int32_t report) {
    reportNum_ = report;
    haveBtn_->setImage(ui::Image::named(report == 1 ? "售后服务选中" : "售后服务"), ui::Normal);
    havenoBtn_->setImage(ui::Image::named(report == 1 ? "售后服务" : "售后服务选中"), ui::Normal);
}

void SHfuwuController::haveBtnClick() { chooseReport(1); }
void SHfuwuController::havenoBtnClick() { chooseReport(0); }

void SHfuwuController::textViewDidBeginEditing(ui::TextView&) { placeHolder_->setText(""); }

// The hint was blanked when editing began, so it is put back here if nothing was typed. reasonStr_
// changes only at this point and lags behind the view while the user is still typing.
void SHfuwuController::textViewDidEndEditing(ui::TextView& textView) {
    reasonStr_ = textView.text();
    placeHolder_->setText(reasonStr_.empty() ? kPlaceholder : "");
}

// Scrolls the form up on screens at most 568 high; taller ones are left alone. With H = 568 and a
// keyboard of 253 the offset is 253 + 381.5 - 568 = 66.5. A keyboard of 180 gives -6.5, and
// nothing moves.
void SHfuwuController::keyboardWillShow(const fnd::Notification& notification) {
    const double H = ui::Screen::main().bounds().height();
    if (H > 568) return;
    const double keyboard = notification.userInfo.get("frameEnd").get("height").doubleValue();
    const double down = keyboard + 381.5 - H;
    if (down <= 0) return;
    ui::Animation::animateWithDuration(0.5, fnd::bindWeak(zhuView_.get(), [down](ui::ScrollView& v) { v.setContentOffset({0, down}); }));
}

// Goes back to the top, not to the position the form had before the keyboard came.
void SHfuwuController::keyboardWillHide(const fnd::Notification&) {
    ui::Animation::animateWithDuration(0.5, fnd::bindWeak(zhuView_.get(), [](ui::ScrollView& v) { v.setContentOffset({0, 0}); }));
}

void SHfuwuController::tap() { view()->endEditing(true); }

// Rebuilds the grid from selectPhotoArray_: the photos in rows of three, then the add button in
// the next free cell. Everything below the grid is placed again, since its height depends on the
// photo count.
void SHfuwuController::updataPhotoScrollView() {
    const double W = imgScrollView_->bounds().width();
    // Walks a copy of the list, because removing a view changes the original during the loop. The
    // old add button and hint go too.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(imgScrollView_->subviews())) sub->removeFromSuperview();
    photoTiles_.clear();
    const double t = tileSize(W), pitch = t + kGridGap;
    const size_t n = selectPhotoArray_.size();
    // Column is i % 3 and row is i / 3. At width 375 the pitch is 95 + 10 = 105, so cell 4 lands
    // at x = 35 + 105 = 140, y = 105.
    auto cellFrame = [&](size_t i) {
        return ui::Rect{kGridLeft + pitch * static_cast<double>(i % 3), pitch * static_cast<double>(i / 3), t, t};
    };
    for (size_t i = 0; i < n; ++i) {
        auto tile = kitImageView(*imgScrollView_, {.frame = cellFrame(i), .contentMode = ui::ContentMode::ScaleAspectFill,
                                                   .clips = true});
        PhotokitController::imageView(tile, selectPhotoArray_[i], false);
        photoTiles_.push_back(tile);
    }
    addButton_ = kitButton(*imgScrollView_, {.frame = cellFrame(n), .background = ui::Color::clear(),
                                             .action = fnd::bindWeak(this, &SHfuwuController::shangchuanImage),
                                             .id = "form.addPicture"});
    addButton_->setBackgroundImage(ui::Image::named("售后服务添加"), ui::Normal);

    // The n + 1 counts the add button. At width 375, no photos need one row, 105 + 30 = 135; three
    // photos push the button to a second row, 210 + 30 = 240. The cast keeps the division from
    // truncating before ceil.
    const double height = pitch * std::ceil(static_cast<double>(n + 1) / 3) + 30;
    imgScrollView_->setFrame({0, kSHfuwuGridTop, W, height});
    if (n > 0) {
        imgScrollView_->setContentSize({W, height});
    } else {
        // The hint is shown only while the grid is empty, in the space to the right of the add
        // button.
        const ui::Rect b = addButton_->frame();
        photoHint_ = kitLabel(*imgScrollView_, {.frame = {b.maxX() + 10, b.midY() - 5, W - b.maxX() - 20, 14}, .size = 14,
                                                .color = Palette::secondary, .text = "请上传说明图片"});
        imgScrollView_->setContentSize({W, imgScrollView_->frame().height()});
    }
    // For an empty grid at width 375 the button sits at 410 + 135 + 10 = 555, and the content ends
    // 30 below it, at 625.
    nextBtn_->setFrame({15, kSHfuwuGridTop + height + 10, W - 30, 40});
    zhuView_->setContentSize({W, nextBtn_->frame().maxY() + 30});
}

// The one place where the photo list changes, so the limit and the redraw hold for every source.
// Photos past the sixth are dropped from the end. The view must be loaded, as the rebuild uses its
// subviews.
void SHfuwuController::setPhotos(std::vector<PHAsset> photos) {
    if (photos.size() > static_cast<size_t>(kMaxPhotos)) photos.resize(kMaxPhotos);
    selectPhotoArray_ = std::move(photos);
    updataPhotoScrollView();
}

// Removes whatever lies above this page, however many pages the picker has opened.
void SHfuwuController::popToSelf() {
    if (auto nav = navigationController()) nav->popToViewController(shared_from_this(), true);
}

void SHfuwuController::shangchuanImage() {
    view()->endEditing(true);
    auto picker = std::make_shared<PhotoSelectViewController>();
    picker->setMaxSelectCount(kMaxPhotos);
    picker->setSelectedAssets(selectPhotoArray_);
    picker->setPhotoSelectViewControllerSuccessAsset(
        // A camera photo joins the list; only the picker goes.
        fnd::bindWeak(this, [](SHfuwuController& self, ui::ImagePtr, const PHAsset& asset) {
            // An empty asset or a full list leaves the photos as they were; the picker is closed
            // either way.
            if (asset && self.selectPhotoArray_.size() < static_cast<size_t>(kMaxPhotos)) {
                auto photos = self.selectPhotoArray_;
                photos.push_back(asset);
                self.setPhotos(std::move(photos));
            }
            self.popToSelf();
        }),
        fnd::bindWeak(this, [](SHfuwuController& self) { self.popToSelf(); }),
        fnd::bindWeak(this, [](SHfuwuController& self, const std::vector<PHAsset>& assets) {
            // Replaces the list instead of adding to it. The picker was opened with the current
            // photos, so appending could show them twice.
            self.setPhotos(assets);
            self.popToSelf();
        }));
    push(picker);
}

void SHfuwuController::xiabuClick() {
    // The description checked is the one handed on.
    view()->endEditing(true);
    // Only the description and the kind are required; a request without photos, or with the report
    // answer untouched, goes on. If one is missing, the page stays as it is and shows the error.
    if (miaoshuText_->text().empty() || typeNum_ == 0) return showProgressViewWithText(kIncomplete, kProgressError);
    auto page = std::make_shared<TuihuanController>();
    const OrderLine& line = messageDic_;
    page->setProductid(line.id());
    page->setOrderId(orderid_);
    page->setSkuid(line.skuId());
    page->setTypeNum(typeNum_);
    page->setReportNum(reportNum_);
    page->setReasonStr(miaoshuText_->text());
    page->setMidsArray(selectPhotoArray_);
    push(page);
}

}  // namespace zarv
