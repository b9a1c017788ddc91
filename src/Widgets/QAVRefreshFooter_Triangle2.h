#pragma once

#include "Widgets/QAVRefreshFooter_Triangle.h"

namespace zarv {

// The footer of the home feed: the same footer with the light loading picture.
class QAVRefreshFooter_Triangle2 : public QAVRefreshFooter_Triangle {
protected:
    std::string frameBase() const override { return "缓冲"; }
};

}  // namespace zarv
