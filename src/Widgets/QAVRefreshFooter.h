#pragma once

#include "Widgets/RefreshAutoFooter.h"

namespace zarv {

// An automatically loading footer on a red background.
class QAVRefreshFooter : public RefreshAutoFooter {
protected:
    void prepare() override {
        RefreshAutoFooter::prepare();
        setBackgroundColor(ui::Color::red());
    }
};

}  // namespace zarv
