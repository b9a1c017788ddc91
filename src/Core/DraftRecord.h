#pragma once

#include <vector>

#include "Core/ComposerBlock.h"
#include "foundation/Value.h"

namespace zarv {

// A backup copy as the store hands it out: every column of its DraftTopicTable row in row, and
// its blocks in imageText (the cover picture first when DraftFile holds one, then the kept blocks
// in their order).
struct DraftRecord {
    fnd::Value row = fnd::Value::dictionary();
    std::vector<ComposerBlock> imageText;
};

}  // namespace zarv
