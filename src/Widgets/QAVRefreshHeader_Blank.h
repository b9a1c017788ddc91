#pragma once

#include "Widgets/RefreshHeader.h"

namespace zarv {

// A header that shows nothing while pulled but still refreshes (the home feed).
class QAVRefreshHeader_Blank : public RefreshHeader {
public:
    std::string className() const override { return "QAVRefreshHeader_Blank"; }

protected:
    void prepare() override {
        RefreshHeader::prepare();
        auto subviews = this->subviews();
        for (auto& v : subviews) v->removeFromSuperview();
    }
};

}  // namespace zarv
