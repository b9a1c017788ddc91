#pragma once

#include <cstdint>

#include "foundation/Value.h"
#include "ui/Font.h"

namespace zarv {

// The height of VOZedorEmotion::tuwenhunpai's view for the content (no prefix), laid out the same
// way without making its views or loading its pictures: what a row's height needs. Main thread
// only.
double tuwenhunpaiHeight(const fnd::Value& content, int32_t width, const ui::Font& font);

}  // namespace zarv
