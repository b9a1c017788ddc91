#include "Widgets/DimBackdrop.h"

#include "Widgets/ViewOptions.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

std::shared_ptr<ui::View> addDimBackdrop(ui::View& parent, ui::Rect frame, std::function<void()> dismiss) {
    auto backdrop = kitView(parent, {.frame = frame, .background = ui::Color::black()});
    backdrop->setAlpha(0);
    backdrop->setUserInteractionEnabled(true);
    backdrop->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([dismiss = std::move(dismiss)](ui::GestureRecognizer&) {
        if (dismiss) dismiss();
    }));
    return backdrop;
}

}  // namespace zarv
