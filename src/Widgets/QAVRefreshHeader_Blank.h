#pragma once

#include "Widgets/RefreshHeader.h"

namespace zarv {

// A header that shows nothing while pulled but still refreshes (the home feed).
class QAVRefreshHeader_Blank : public RefreshHeader {
protected:
    void prepare() override {
        RefreshHeader::prepare();
        auto subviews = this->subviews();
        for (auto& v : subviews) v->removeFromSuperview();
    }
};

}  // namespace zarv
