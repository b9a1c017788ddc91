#include "Widgets/ViewOptions.h"

#include "ui/View.h"

namespace zarv {

std::shared_ptr<ui::View> makeKitView(const ViewOptions& o) {
    auto view = std::make_shared<ui::View>(o.frame);
    if (o.background) view->setBackgroundColor(*o.background);
    if (o.cornerRadius > 0) view->setCornerRadius(o.cornerRadius);
    if (o.clips) view->setClipsToBounds(true);
    if (o.borderWidth > 0) view->setBorderWidth(o.borderWidth);
    if (o.borderColor) view->setBorderColor(*o.borderColor);
    if (!o.id.empty()) view->setAccessibilityIdentifier(o.id);
    return view;
}

std::shared_ptr<ui::View> kitView(ui::View& parent, const ViewOptions& options) {
    auto view = makeKitView(options);
    parent.addSubview(view);
    return view;
}

}  // namespace zarv
