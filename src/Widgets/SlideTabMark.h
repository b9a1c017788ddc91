#pragma once

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// Slides a tab bar's mark (the thin view under the chosen tab) to x in its superview, keeping its
// y and size: a 0.4 s ease-in spring (damping 0.6, velocity 0.6), as every tab bar of the app
// moves its mark. The mark is held weakly; call it only while the mark is held by a shared_ptr.
void slideTabMark(ui::View& mark, double x);

}  // namespace zarv
