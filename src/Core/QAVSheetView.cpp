/*
 * Shows a panel of choices that slides up from the bottom edge, as a list of rows or a grid of
 * share icons, above a separate cancel bar. The views are built out of sight first, entries are
 * then appended, and showing the sheet attaches it and animates it into place. An entry's tag is
 * its index in btnActionArray_, which is how a tap finds its action. The first tap on an entry or
 * on cancel sets closing_, after which further taps do nothing while the sheet fades and removes
 * itself.
 */
#include "Core/QAVSheetView.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVSNSUtil.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/VisualEffectView.h"

namespace zarv {

namespace {

constexpr double kIcon = 43;
const ui::Color kLineColor = rgb(144, 140, 157);

std::shared_ptr<ui::Label> whiteLabel(const ui::Rect& frame, double size, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::View> qavSheetViewSeparator(double panelWidth, double y) {
    auto line = lineViewForColor(kLineColor, {(panelWidth - 160) / 2, y, 160, 0.5});
    line->setAlpha(0.3);
    return line;
}

}  // namespace

std::shared_ptr<QAVSheetView> QAVSheetView::initWithFrame(const ui::Rect& frame, const std::string& titleStr,
                                                          SheetEnum sheetEnum) {
    // Building is a separate step because build() binds weak callbacks to the sheet, and inside
    // the constructor no shared_ptr owns it yet.
    auto sheet = std::make_shared<QAVSheetView>(frame, sheetEnum);
    sheet->build(titleStr);
    return sheet;
}

QAVSheetView::QAVSheetView(const ui::Rect& frame, SheetEnum sheetEnum)
    : ui::View(frame), mySheetEnum_(sheetEnum) {}

void QAVSheetView::build(const std::string& titleStr) {
    // A second run would add another set of views on top of the first.
    if (built_) return;
    built_ = true;
    const double W = ui::Screen::main().bounds().width();
    // The bottom edge of the sheet. Panel and cancel bar both start with their tops here, just out
    // of view, and showSelfInView moves them up.
    const double B = frame().maxY();
    setAlpha(0);
    // The page under the sheet dims as the sheet fades in.
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));

    mainView_ = std::make_shared<ui::View>(ui::Rect{10, B, W - 20, 45});
    mainView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));
    mainView_->setCornerRadius(10);
    mainView_->setClipsToBounds(true);
    addSubview(mainView_);

    mainBackGroundView_ = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Dark, mainView_->bounds());
    mainView_->addSubview(mainBackGroundView_);

    const double panelWidth = mainView_->frame().width();
    if (mySheetEnum_ == kSheetList) {
        titleLab_ = whiteLabel({0, 15, panelWidth, 15}, 16, titleStr);
        mainView_->addSubview(titleLab_);
        lastLine_ = qavSheetViewSeparator(panelWidth, 0);
        lastLine_->setAccessibilityIdentifier("sheet.lastDivider");
        // Each row carries the separator at its top; one under the last row would close the list
        // off as if another row were missing.
        lastLine_->setHidden(true);
        mainView_->addSubview(lastLine_);
    } else if (mySheetEnum_ == kSheetShare) {
        // The share panel has a fixed height with room for two rows of three. With a title the
        // second row ends at 65 + 82 + 67 = 214 of 230, without one at 20 + 82 + 67 = 169 of 186.
        if (!titleStr.empty()) {
            titleLab_ = whiteLabel({0, 15, panelWidth, 15}, 16, titleStr);
            mainView_->addSubview(titleLab_);
            lastLine_ = qavSheetViewSeparator(panelWidth, 45);
            lastLine_->setAccessibilityIdentifier("sheet.lastDivider");
            mainView_->addSubview(lastLine_);
            setHeight(*mainView_, 230);
        } else {
            setHeight(*mainView_, 186);
        }
    }

    closeView_ = std::make_shared<ui::View>(ui::Rect{10, B, W - 20, 50});
    closeView_->setAccessibilityIdentifier("sheet.cancel");
    // Opaque, so that nothing of the page or the tab bar shows through "取消".
    closeView_->setBackgroundColor(rgb(28, 28, 28));
    closeView_->setCornerRadius(10);
    closeView_->setClipsToBounds(true);
    closeView_->addSubview(whiteLabel({0, 16, closeView_->frame().width(), 19}, 19, "取消"));
    closeView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](QAVSheetView& self, ui::GestureRecognizer&) { self.closeSelf(); })));
    addSubview(closeView_);
    updataMainView();
}

bool QAVSheetView::addActionBtnTitle(const std::string& title, const ui::ImagePtr& image, EntryAction action) {
    // An entry without an action is refused before anything is added, so views, tags and actions
    // stay in step.
    if (!action) return false;
    const double W = ui::Screen::main().bounds().width();
    // The new entry's index, read before the action is stored. It sets both the position and the
    // tag.
    const auto n = static_cast<int64_t>(btnActionArray_.size());
    std::shared_ptr<ui::View> entry;
    if (mySheetEnum_ == kSheetShare) {
        // Three icons of 43 points share the panel's width with four equal gaps.
        const double gap = std::trunc((W - 20 - 3 * kIcon) * 0.25);
        // 65 clears the title and the divider at 45; without a title the icons move up.
        const double top = titleLab_ ? 65 : 20;
        // Column is n % 3 and row is n / 3. On a screen 375 wide the gap is (355 - 129) / 4 =
        // 56.5, cut to 56, so with a title entry 4 sits at x = 56 + 99 = 155 and y = 82 + 65 =
        // 147.
        entry = std::make_shared<ui::View>(
            ui::Rect{gap + (gap + kIcon) * static_cast<double>(n % 3), 82.0 * static_cast<double>(n / 3) + top, kIcon, 67});
        auto icon = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kIcon, kIcon});
        icon->setImage(image);
        entry->addSubview(icon);
        // The caption is wider than its icon: 63 points from -10 keep it centred on the 43-point
        // icon, with 10 points over on each side.
        entry->addSubview(whiteLabel({-10, kIcon + 10, 63, 13}, 13, title));
    } else {
        // Rows are 60 high under a 45-point title area, so the third row (n = 2) starts at 165.
        entry = std::make_shared<ui::View>(ui::Rect{0, 45 + 60.0 * static_cast<double>(n), W - 20, 60});
        entry->setBackgroundColor(ui::Color::clear());
        entry->addSubview(qavSheetViewSeparator(W - 20, 0));
        // With an image the caption is left-aligned beside it; without one it is centred across
        // the row and dimmed.
        if (image) {
            auto icon = std::make_shared<ui::ImageView>(ui::Rect{W * 0.25, 10, 40, 40});
            icon->setImage(image);
            entry->addSubview(icon);
            auto label = whiteLabel({icon->frame().maxX() + 10, 25, 105, 13}, 13, title);
            label->setTextAlignment(ui::TextAlignment::Left);
            entry->addSubview(label);
        } else {
            auto label = whiteLabel({0, 25, W - 20, 13}, 13, title);
            label->setAlpha(0.5);
            entry->addSubview(label);
            if (lastLine_) lastLine_->setHidden(true);
        }
    }
    entry->setTag(n);
    entry->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](QAVSheetView& self, ui::GestureRecognizer& g) { self.actionSelectBtn(g); })));
    mainView_->addSubview(entry);
    entryViews_.push_back(entry);
    // Stored before updataMainView, which derives the list's height from the number of actions.
    btnActionArray_.push_back(std::move(action));
    updataMainView();
    return true;
}

std::shared_ptr<QAVSheetView> QAVSheetView::showShareSheet(AppEnvironment& env, ShareAction action) {
    auto window = ui::Application::shared().keyWindow();
    // Without a key window there is nothing to attach to: the caller gets null and the action is
    // never called.
    if (!window) return nullptr;
    auto sheet = initWithFrame(ui::Screen::main().bounds(), "分享到", kSheetShare);
    sheet->addAllShareBtnAction(env, std::move(action));
    sheet->showSelfInView(window);
    return sheet;
}

void QAVSheetView::addAllShareBtnAction(AppEnvironment& env, ShareAction action) {
    auto glue = env.sns();
    auto add = [this, &action](const char* title, const char* image, int64_t type) {
        // Each entry keeps its own copy of the action, as the parameter is gone by the time of a
        // tap. It passes on the channel code and ignores the index, which shifts with the
        // installed apps: with QQ but no WeChat, QQ has index 0 but still reports 1.
        addActionBtnTitle(title, ui::Image::named(image), [action, type](int64_t) {
            if (action) action(type);
        });
    };
    // One check serves both WeChat entries, because SNSAppInstalled answers false for the Moments
    // code.
    if (glue->SNSAppInstalled(QAVSNSUtil::kSNSTypeWeChat)) {
        add("微信", "share_微信", QAVSNSUtil::kSNSTypeWeChat);
        add("朋友圈", "share_朋友圈", QAVSNSUtil::kSNSTypeWeChatMoments);
    }
    if (glue->SNSAppInstalled(QAVSNSUtil::kSNSTypeQQ)) add("QQ", "share_QQ", QAVSNSUtil::kSNSTypeQQ);
    // Offered without an install check: for Weibo, the report to the server is itself the share,
    // so no app is needed.
    add("新浪微博", "share_新浪微博", QAVSNSUtil::kSNSTypeWeibo);
}

void QAVSheetView::updataMainView() {
    if (mySheetEnum_ == kSheetList) {
        // Three rows give 240: 45 for the title area, 180 for the rows and 15 below them. The
        // share panel keeps the height set in build().
        setHeight(*mainView_, 60.0 * static_cast<double>(btnActionArray_.size()) + 60);
        if (lastLine_) setBottom(*lastLine_, mainView_->frame().height() - 15);
    }
    // The blur does not follow the panel by itself, so its height is copied after every change, in
    // both styles.
    setHeight(*mainBackGroundView_, mainView_->frame().height());
}

void QAVSheetView::showSelfInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // From here the superview owns the sheet, so the caller need not keep it.
    view->addSubview(shared_from_this());
    const double H = ui::Screen::main().bounds().height();
    // The three animations overlap: the dimming starts at once, the panel after 0.1 seconds and
    // the cancel bar after 0.2. The bar, 50 high, ends at H - 10 and so starts at H - 60, which
    // leaves 10 points below the panel's edge at H - 70.
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [](QAVSheetView& self) { self.setAlpha(1); }));
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, ui::AnimationOptionNone,
                                       fnd::bindWeak(this, [H](QAVSheetView& self) { setBottom(*self.mainView_, H - 70); }));
    ui::Animation::animateWithDuration(0.3, 0.2, 0.6, 0.6, ui::AnimationOptionNone,
                                       fnd::bindWeak(this, [H](QAVSheetView& self) { setBottom(*self.closeView_, H - 10); }));
}

void QAVSheetView::closeSelf() {
    // A repeated cancel tap must not start the animations again.
    if (closing_) return;
    closing_ = true;
    const double H = ui::Screen::main().bounds().height();
    // The superview holds the sheet until it has faded and removed itself.
    ui::Animation::animateWithDuration(
        0.3, 0.1, 1, 1, ui::AnimationOptionNone, fnd::bindWeak(this, [](QAVSheetView& self) { self.setAlpha(0); }),
        fnd::bindWeak(this, [](QAVSheetView& self, bool) { self.removeFromSuperview(); }));
    // Both parts slide until their tops reach the screen's bottom edge, whatever their heights.
    ui::Animation::animateWithDuration(0.5, 0, 0.6, 0.6, ui::AnimationOptionNone, fnd::bindWeak(this, [H](QAVSheetView& self) {
                                           setTop(*self.mainView_, H);
                                           setTop(*self.closeView_, H);
                                       }));
}

void QAVSheetView::actionSelectBtn(ui::GestureRecognizer& recognizer) {
    // While the sheet fades its entries can still be tapped; this keeps a second tap from running
    // another action.
    if (closing_) return;
    auto view = recognizer.view();
    closeSelf();
    // Checked after closeSelf, so the sheet closes even when the tap leads to no action.
    if (!view || view->tag() < 0 || static_cast<size_t>(view->tag()) >= btnActionArray_.size()) return;
    const int64_t index = view->tag();
    // A copy: the action may outlive what it belongs to.
    auto action = btnActionArray_[static_cast<size_t>(index)];
    if (action) action(index);
}

}  // namespace zarv
