#pragma once

#include "ui/Geometry.h"
#include "ui/View.h"

// Frame accessors on every view, in points. Getters read the frame (or the centre); each setter
// changes one quantity and keeps the others.
namespace zarv {

double left(const ui::View& view);
double top(const ui::View& view);
double right(const ui::View& view);   // left edge + width
double bottom(const ui::View& view);  // top edge + height
inline double x(const ui::View& view) { return left(view); }
inline double y(const ui::View& view) { return top(view); }
double centerX(const ui::View& view);
double centerY(const ui::View& view);
double width(const ui::View& view);
double height(const ui::View& view);
ui::Point origin(const ui::View& view);
ui::Size size(const ui::View& view);

// Moving an edge keeps the size.
void setLeft(ui::View& view, double left);
void setTop(ui::View& view, double top);
inline void setX(ui::View& view, double x) { setLeft(view, x); }
inline void setY(ui::View& view, double y) { setTop(view, y); }
// Moves the view so that its right (bottom) edge is at the value; the size is kept.
void setRight(ui::View& view, double right);
void setBottom(ui::View& view, double bottom);
void setCenterX(ui::View& view, double centerX);
void setCenterY(ui::View& view, double centerY);
// Changing one dimension keeps the origin and the other dimension.
void setWidth(ui::View& view, double width);
void setHeight(ui::View& view, double height);
void setOrigin(ui::View& view, ui::Point origin);
void setSize(ui::View& view, ui::Size size);

// Centres the view in its superview horizontally (vertically); a view without a superview stays
// where it is.
void alignHorizontal(ui::View& view);
void alignVertical(ui::View& view);

}  // namespace zarv
