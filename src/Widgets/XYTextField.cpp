#include "Widgets/XYTextField.h"

#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

namespace zarv {

XYTextField::XYTextField(ui::Rect frame) : TextField(frame) {
    addAction(ui::EditingDidEndOnExit, [](ui::Control& sender) { sender.endEditing(true); });
}

void XYTextField::adjustTextFieldFrameWhenBeginEdtingWithView(const std::shared_ptr<ui::View>& host, double keyBoardHeight) {
    if (!host) return;
    adjustView_ = host;
    // In the host's own coordinates, so a second call while the host is moved gives the same place.
    const ui::Rect r = convertRectTo(bounds(), host.get());
    const double overlap = r.maxY() + 10 - (ui::Screen::main().bounds().height() - keyBoardHeight);
    const double y = overlap > 0 ? -overlap : 0;
    ui::Animation::animateWithDuration(kAnimationSeconds, 0, ui::AnimationOptionNone,
                                       fnd::bindWeak(host.get(), [y](ui::View& h) { setY(h, y); }));
}

}  // namespace zarv
