#pragma once

#include "Widgets/RefreshBackFooter.h"
#include "Widgets/RefreshTriangleGif.h"

namespace zarv {

// The pull-up footer of every list, with the dark loading picture.
class QAVRefreshFooter_Triangle : public RefreshTriangleGif<RefreshBackFooter> {};

}  // namespace zarv
