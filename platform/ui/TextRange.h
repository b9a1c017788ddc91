#pragma once

#include "foundation/Utf16.h"

namespace ui {

// Text ranges of fields, text views and attributed texts, in UTF-16 units.
using fnd::TextRange;

}  // namespace ui
