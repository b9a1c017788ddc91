#pragma once

#include <string>

#include "Core/RecordView.h"

namespace zarv {

// The head of the hooked-items tab: its picture, which the server sends under the empty key (it
// has not named the key yet).
class HookedItemsHead : public RecordView {
public:
    using RecordView::RecordView;

    // The picture's address ("" for none).
    std::string picture() const { return text(""); }
};

}  // namespace zarv
