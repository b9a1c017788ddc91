/*
 * Reads and changes single quantities of a view's frame. Edge, origin and size setters copy the
 * frame, change it and set it back in one call, while the centre setters go through the view's
 * centre. The align functions build on these, using the superview's size.
 */
#include "Category/ViewFrame.h"

namespace zarv {

double left(const ui::View& view) { return view.frame().origin.x; }
double top(const ui::View& view) { return view.frame().origin.y; }
double right(const ui::View& view) { return view.frame().origin.x + view.frame().size.width; }
double bottom(const ui::View& view) { return view.frame().origin.y + view.frame().size.height; }
double centerX(const ui::View& view) { return view.center().x; }
double centerY(const ui::View& view) { return view.center().y; }
double width(const ui::View& view) { return view.frame().size.width; }
double height(const ui::View& view) { return view.frame().size.height; }
ui::Point origin(const ui::View& view) { return view.frame().origin; }
ui::Size size(const ui::View& view) { return view.frame().size; }

namespace {

// Changes one quantity of the view's frame and sets the frame back.
template <class Change>
void editFrame(ui::View& view, Change change) {
    ui::Rect f = view.frame();
    change(f);
    view.setFrame(f);
}

}  // namespace

void setLeft(ui::View& view, double left) { editFrame(view, [left](ui::Rect& f) { f.origin.x = left; }); }
void setTop(ui::View& view, double top) { editFrame(view, [top](ui::Rect& f) { f.origin.y = top; }); }
// The origin is derived from the current width: right 300 with width 100 gives x 200. Set the
// width first, because a later setWidth keeps the left edge and so moves the right one.
void setRight(ui::View& view, double right) { editFrame(view, [right](ui::Rect& f) { f.origin.x = right - f.size.width; }); }
void setBottom(ui::View& view, double bottom) { editFrame(view, [bottom](ui::Rect& f) { f.origin.y = bottom - f.size.height; }); }
// The other coordinate is read back from the view, so only one axis moves.
void setCenterX(ui::View& view, double centerX) { view.setCenter({centerX, view.center().y}); }
void setCenterY(ui::View& view, double centerY) { view.setCenter({view.center().x, centerY}); }
void setWidth(ui::View& view, double width) { editFrame(view, [width](ui::Rect& f) { f.size.width = width; }); }
void setHeight(ui::View& view, double height) { editFrame(view, [height](ui::Rect& f) { f.size.height = height; }); }
void setOrigin(ui::View& view, ui::Point origin) { editFrame(view, [origin](ui::Rect& f) { f.origin = origin; }); }
void setSize(ui::View& view, ui::Size size) { editFrame(view, [size](ui::Rect& f) { f.size = size; }); }

void alignHorizontal(ui::View& view) {
    // The parent's origin plays no part, as a frame is in its superview's coordinates. A width of
    // 100 in a parent of 320 gives left 110; a view wider than its parent gets a negative left.
    if (auto parent = view.superview()) setLeft(view, (width(*parent) - width(view)) / 2);
}

void alignVertical(ui::View& view) {
    if (auto parent = view.superview()) setTop(view, (height(*parent) - height(view)) / 2);
}

}  // namespace zarv
