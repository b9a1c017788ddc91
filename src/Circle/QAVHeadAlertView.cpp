/*
 * Creates the bubble folded to nothing, unfolds it with an animation and folds it again on
 * closing. Both states are plain frame settings in one method, so the animation just switches from
 * the closed layout to the open one. The panel base supplies the container and the row handling.
 */
#include "Circle/QAVHeadAlertView.h"

#include <vector>

#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVHeadAlertView> QAVHeadAlertView::initWithClickBlock(ActionBlock action, DismissBlock dismiss) {
    auto view = std::make_shared<QAVHeadAlertView>(ui::Screen::main().bounds());
    view->setUpPanel(std::move(action), std::move(dismiss), {.background = ui::Color::clear()});
    // Added before the rows and the line, so that it lies behind them.
    view->imagView_ = kitImageView(*view->btnView_, {.image = ui::Image::named("搜索晒物_达人下拉浮层"),
                                                     .background = ui::Color::rgba(0.1, 0.1, 0.1, 0.85), .cornerRadius = 4});
    view->setBtnWithBool();
    view->lineView_ = kitView(*view->btnView_, {.background = ui::Color::white()});
    view->lineView_->setAlpha(0.9);
    view->setSubViews(true);
    return view;
}

void QAVHeadAlertView::setBtnWithBool() {
    const char* titles[] = {"晒物", "达人"};
    for (int i = 0; i < 2; ++i) {
        // The title is also the name of the row's image, so renaming a row needs an image of the
        // new name.
        auto b = kitButton(*btnView_, {.title = titles[i], .titleColor = ui::Color::white(1, 0.9), .size = 13,
                                       .image = ui::Image::named(titles[i])});
        b->setTag(i);
        addRow(*b);
        (i == 0 ? btn1_ : btn2_) = b;
    }
}

void QAVHeadAlertView::setSubViews(bool closed) {
    if (closed) {
        // The closed point at x 56 is the middle of the open width of 112, so the bubble grows
        // from its top centre.
        btnView_->setFrame({56, 58, 0, 0});
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{imagView_, btn1_, btn2_, lineView_})
            if (v) v->setFrame({0, 0, 0, 0});
        for (const auto& b : {btn1_, btn2_})
            if (b) {
                b->setImageEdgeInsets({});
                b->setTitleEdgeInsets({});
            }
        return;
    }
    btnView_->setFrame({0, 58, 112, 85});
    const double w = btnView_->frame().width(), h = btnView_->frame().height();
    imagView_->setFrame({7, 0, w - 14, h});
    // The two rows of 38 fill 9 to 47 and 47 to 85, the full height, and the dividing line lies on
    // their border at 47.
    btn1_->setFrame({7, 9, w - 14, 38});
    btn2_->setFrame({7, 47, w - 14, 38});
    for (const auto& b : {btn1_, btn2_}) {
        // In a row of 98 by 38 these insets leave a square of 14 for the image: 98 - 22 - 62 and
        // 38 - 12 - 12.
        b->setImageEdgeInsets({12, 22, 12, 62});
        b->setTitleEdgeInsets({0, 10, 0, 0});
    }
    lineView_->setFrame({7, 47, imagView_->frame().width(), 0.5});
}

void QAVHeadAlertView::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    appearIn(*view, 0.1);
    // The bubble is put into the view in its closed layout first, which gives the animation its
    // starting point.
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, 0, fnd::bindWeak(this, [](QAVHeadAlertView& self) {
                                           self.setSubViews(false);
                                       }));
}

void QAVHeadAlertView::fold() {
    // The rows leave the container here and nothing puts them back, so a folded bubble can't be
    // opened again; the search page creates a new one for each tap.
    btn1_->removeFromSuperview();
    btn2_->removeFromSuperview();
    setSubViews(true);
}

}  // namespace zarv
