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

void setLeft(ui::View& view, double left) {
    ui::Rect f = view.frame();
    f.origin.x = left;
    view.setFrame(f);
}

void setTop(ui::View& view, double top) {
    ui::Rect f = view.frame();
    f.origin.y = top;
    view.setFrame(f);
}

void setRight(ui::View& view, double right) {
    ui::Rect f = view.frame();
    f.origin.x = right - f.size.width;
    view.setFrame(f);
}

void setBottom(ui::View& view, double bottom) {
    ui::Rect f = view.frame();
    f.origin.y = bottom - f.size.height;
    view.setFrame(f);
}

void setCenterX(ui::View& view, double centerX) { view.setCenter({centerX, view.center().y}); }
void setCenterY(ui::View& view, double centerY) { view.setCenter({view.center().x, centerY}); }

void setWidth(ui::View& view, double width) {
    ui::Rect f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}

void setHeight(ui::View& view, double height) {
    ui::Rect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

void setOrigin(ui::View& view, ui::Point origin) {
    ui::Rect f = view.frame();
    f.origin = origin;
    view.setFrame(f);
}

void setSize(ui::View& view, ui::Size size) {
    ui::Rect f = view.frame();
    f.size = size;
    view.setFrame(f);
}

void alignHorizontal(ui::View& view) {
    if (auto parent = view.superview()) setLeft(view, (width(*parent) - width(view)) / 2);
}

void alignVertical(ui::View& view) {
    if (auto parent = view.superview()) setTop(view, (height(*parent) - height(view)) / 2);
}

}  // namespace zarv
