/*
 * Lays a hint label over a text view and toggles it from the platform's text-change notice,
 * observed for this view alone.
 */
#include "Widgets/XYTextView.h"

#include "Core/AppEnvironment.h"
#include "Widgets/TextViewHint.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"

namespace zarv {

std::shared_ptr<XYTextView> XYTextView::create(ui::Rect frame) {
    auto view = std::make_shared<XYTextView>(frame);
    // Runs after make_shared because a weak reference to the view needs a shared_ptr that already
    // owns it.
    view->awakeFromNib();
    return view;
}

XYTextView::XYTextView(ui::Rect frame) : TextView(frame) {}

void XYTextView::awakeFromNib() {
    // A second call stops here, so there is one label and one observer.
    if (placeHolder_) return;
    placeHolder_ = addTextViewHint(*this, "输入10-200字的文字评价", ui::Color::gray());
    // The text view's notice comes from the platform, on its own centre.
    textObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kTextDidChangeNotification, fnd::bindWeak(this, [](XYTextView& self, const fnd::Notification&) { self.textChanged(); }),
        static_cast<ui::View*>(this));
}

void XYTextView::textChanged() {
    if (placeHolder_) placeHolder_->setHidden(!text().empty());
}

}  // namespace zarv
