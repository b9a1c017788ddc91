#pragma once

#include "Widgets/RefreshHeader.h"
#include "Widgets/RefreshTriangleGif.h"

namespace zarv {

// The pull-down header of every list: the loading picture follows the pull and cycles while
// refreshing.
class QAVRefreshHeader_Triangle : public RefreshTriangleGif<RefreshHeader> {};

}  // namespace zarv
