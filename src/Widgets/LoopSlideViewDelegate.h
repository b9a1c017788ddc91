#pragma once

#include <cstddef>

namespace zarv {

class LoopSlideView;

// Told about the carousel's page changes and taps (item indices); both optional.
class LoopSlideViewDelegate {
public:
    virtual ~LoopSlideViewDelegate() = default;
    virtual void loopSlideViewDidScrollToIndex(LoopSlideView& view, size_t index) {}
    virtual void loopSlideViewDidSelectedAtIndex(LoopSlideView& view, size_t index) {}
};

}  // namespace zarv
