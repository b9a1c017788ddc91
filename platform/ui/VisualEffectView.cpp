/*
 * Paints a blurred, tinted panel and keeps its content view at the size of its bounds.
 */
#include "ui/VisualEffectView.h"

#include "ui/Painter.h"

namespace ui {

namespace {

constexpr double kBlurRadius = 20;  // points

}  // namespace

VisualEffectView::VisualEffectView(BlurEffectStyle style, Rect frame) : View(frame), style_(style) {}

std::shared_ptr<View> VisualEffectView::contentView() {
    // Made on first use, so a panel without content has no subview; later calls return the same
    // view.
    if (!content_) {
        content_ = std::make_shared<View>(bounds());
        addSubview(content_);
    }
    return content_;
}

void VisualEffectView::layoutSubviews() {
    if (content_) content_->setFrame(bounds());
}

void VisualEffectView::paint(Painter& painter) const {
    Color tint = style_ == BlurEffectStyle::Dark ? Color::white(0.11, 0.73)
                 : style_ == BlurEffectStyle::ExtraLight ? Color::white(0.97, 0.8)
                                                         : Color::white(0.97, 0.6);
    // The blur goes first: it works on what is already painted, and the tint must lie over it.
    painter.blurBackdrop(bounds(), kBlurRadius, cornerRadius());
    painter.fillRect(bounds(), tint, cornerRadius());
}

}  // namespace ui
