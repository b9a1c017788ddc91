#pragma once

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace zarv {

// The grey hint label that a text view shows while it holds no text, where its typed text starts
// (at (5, 5) with the default container inset; a box that keeps its text further in, off a drawn
// border, keeps its hint there too), in the view's font (identifier "text.placeholder"). It keeps
// as far off the right edge, and a hint longer than that width wraps onto further lines instead
// of running into the edge; the label is 20 points high for one line. The owner shows and hides it.
std::shared_ptr<ui::Label> addTextViewHint(ui::TextView& box, const std::string& text, ui::Color color);

}  // namespace zarv
