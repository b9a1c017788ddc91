/*
 * Shows a small panel of choice buttons in the middle of the screen over a dimmed backdrop.
 * initBtnMessage stores the callbacks and builds the views hidden; showInView then attaches the
 * sheet to a host and animates it in. A tap on a choice reports its tag and title and closes the
 * sheet, while the close button and the backdrop go straight to dismissSelf. The dismissing_ flag
 * is shared by these paths, so a sheet closes once.
 */
#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/DimBackdrop.h"

#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<QAVSheetAlertView> QAVSheetAlertView::initBtnMessage(const std::vector<std::string>& titles,
                                                                     ActionBlock actionBlock, Block dismissBlock) {
    auto sheet = std::make_shared<QAVSheetAlertView>(ui::Screen::main().bounds());
    sheet->actionBlock_ = std::move(actionBlock);
    sheet->dismissBlock_ = std::move(dismissBlock);
    // Runs on an object a shared_ptr already owns, which the weakly bound actions inside need.
    sheet->build(titles);
    return sheet;
}

QAVSheetAlertView::QAVSheetAlertView(ui::Rect frame) : ui::View(frame) {}

void QAVSheetAlertView::build(const std::vector<std::string>& titles) {
    const ui::Rect screen = bounds();  // the sheet covers the screen
    // Stays hidden until showInView has put it into a host.
    setHidden(true);
    // Bound weakly because the sheet holds the backdrop; a strong reference in the action would
    // form a cycle.
    bgView_ = addDimBackdrop(*this, screen, fnd::bindWeak(this, &QAVSheetAlertView::dismissSelf));
    bgView_->setAccessibilityIdentifier("sheet.backdrop");

    mainView_ = kitView(*this, {.frame = {(screen.width() - kPanelWidth) / 2, 0, kPanelWidth, 100},
                                .background = ui::Color::white(),
                                .id = "panel.body"});
    mainView_->setAlpha(0);
    closeBtn_ = kitButton(*mainView_, {.frame = {200, 0, 30, 30}, .background = ui::Color::white(),
                                       .image = ui::Image::named("弹窗关闭"),
                                       .action = fnd::bindWeak(this, &QAVSheetAlertView::dismissSelf), .id = "sheet.close"});
    kitImageView(*mainView_, {.frame = {(kPanelWidth - 28) / 2, 15, 28, 24}, .image = ui::Image::named("弹窗三角"),
                              .background = ui::Color::white()});

    setupBtn(titles);
}

void QAVSheetAlertView::setupBtn(const std::vector<std::string>& titles) {
    auto made = addPopupChoices(
        *mainView_, titles,
        [](ui::Rect frame, const std::string& title) {
            auto button = makeKitButton({.frame = frame, .title = title, .titleColor = ui::Color::white(), .size = 13,
                                         .cornerRadius = 2.5, .clips = true});
            button->setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::ink), ui::Normal);
            return button;
        },
        fnd::bindWeak(this, &QAVSheetAlertView::btnAction));
    buttons_.insert(buttons_.end(), made.begin(), made.end());
    // Done last, since the panel was placed at y 0 and centring has to use the height it has once
    // the choices are in.
    setCenterY(*mainView_, bounds().height() / 2);
}

void QAVSheetAlertView::showInView(const std::shared_ptr<ui::View>& host) {
    if (!host) return;
    // The host becomes an owner here, so the caller needn't keep the sheet; without a host nothing
    // is shown.
    host->addSubview(shared_from_this());
    setHidden(false);
    popInOverBackdrop(*bgView_, *mainView_, 0.7);
}

void QAVSheetAlertView::btnAction(ui::Button& button) {
    // Ignores taps on a choice while the panel is fading out.
    if (dismissing_) return;
    // Calls a copy, and an empty callback is skipped. The action runs before dismissing_ is set,
    // so if it closes the sheet itself, the dismissSelf call below does nothing.
    if (auto action = actionBlock_) action(button.tag(), button.currentTitle());
    dismissSelf();
}

void QAVSheetAlertView::dismissSelf() {
    if (dismissing_) return;
    dismissing_ = true;
    // The host holds the sheet until it has faded and removed itself.
    fadeOutOverBackdrop(*this, *bgView_, *mainView_, {}, dismissBlock_);
}

}  // namespace zarv
