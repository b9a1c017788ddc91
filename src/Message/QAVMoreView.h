#pragma once

#include "ui/View.h"

namespace zarv {

// The chat bar's panel of action keys, under the bar; the bar puts no keys on it and keeps it
// hidden.
class QAVMoreView : public ui::View {};

}  // namespace zarv
