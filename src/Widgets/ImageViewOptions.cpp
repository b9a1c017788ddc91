/*
 * Turns an options value into a picture view; the image and content mode are set only when given,
 * which leaves the view's own defaults otherwise, and applyViewLook handles the shared look.
 */
#include "Widgets/ImageViewOptions.h"

#include "Widgets/ViewOptions.h"
#include "ui/ImageView.h"

namespace zarv {

std::shared_ptr<ui::ImageView> makeKitImageView(const ImageViewOptions& o) {
    auto view = std::make_shared<ui::ImageView>(o.frame);
    if (o.image) view->setImage(o.image);
    if (o.contentMode) view->setContentMode(*o.contentMode);
    applyViewLook(*view, o);
    return view;
}

std::shared_ptr<ui::ImageView> kitImageView(ui::View& parent, const ImageViewOptions& options) {
    return addedTo(parent, makeKitImageView(options));
}

}  // namespace zarv
