/*
 * Animates the mark's left edge alone, through a weak binding, so the animation does not keep the
 * mark alive.
 */
#include "Widgets/SlideTabMark.h"

#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"

namespace zarv {

void slideTabMark(ui::View& mark, double x) {
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionCurveEaseIn,
                                       fnd::bindWeak(&mark, [x](ui::View& m) { setLeft(m, x); }));
}

}  // namespace zarv
