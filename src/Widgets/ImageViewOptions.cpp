#include "Widgets/ImageViewOptions.h"

#include "ui/ImageView.h"

namespace zarv {

std::shared_ptr<ui::ImageView> makeKitImageView(const ImageViewOptions& o) {
    auto view = std::make_shared<ui::ImageView>(o.frame);
    if (o.image) view->setImage(o.image);
    if (o.contentMode) view->setContentMode(*o.contentMode);
    if (o.background) view->setBackgroundColor(*o.background);
    if (o.cornerRadius > 0) view->setCornerRadius(o.cornerRadius);
    if (o.clips) view->setClipsToBounds(true);
    if (o.borderWidth > 0) view->setBorderWidth(o.borderWidth);
    if (o.borderColor) view->setBorderColor(*o.borderColor);
    if (!o.id.empty()) view->setAccessibilityIdentifier(o.id);
    return view;
}

std::shared_ptr<ui::ImageView> kitImageView(ui::View& parent, const ImageViewOptions& options) {
    auto view = makeKitImageView(options);
    parent.addSubview(view);
    return view;
}

}  // namespace zarv
