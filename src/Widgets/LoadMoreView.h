#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace zarv {

// A "load more" strip: a 44-point row with a centred grey text.
class LoadMoreView : public ui::View {
public:
    static std::shared_ptr<LoadMoreView> loadMoreView();
    using ui::View::View;
};

}  // namespace zarv
