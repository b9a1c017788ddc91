/*
 * Builds a plain view in two steps, frame first and then the shared look; kitView also adds it to
 * a parent.
 */
#include "Widgets/ViewOptions.h"

#include "ui/View.h"

namespace zarv {

std::shared_ptr<ui::View> makeKitView(const ViewOptions& o) {
    auto view = std::make_shared<ui::View>(o.frame);
    applyViewLook(*view, o);
    return view;
}

std::shared_ptr<ui::View> kitView(ui::View& parent, const ViewOptions& options) {
    return addedTo(parent, makeKitView(options));
}

}  // namespace zarv
