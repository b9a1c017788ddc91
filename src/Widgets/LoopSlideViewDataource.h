#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/ContentMode.h"
#include "ui/Image.h"

namespace zarv {

class LoopSlideView;

// One picture of the carousel: a picture to show as it is, a picture address, or nothing usable
// (the slot stays empty).
using LoopSlideItem = std::variant<std::monostate, ui::ImagePtr, std::string>;

// Gives the carousel its pictures. Slot indices count the continuous mode's copies: slot 0 is
// then the copy of the last item.
class LoopSlideViewDataource {
public:
    virtual ~LoopSlideViewDataource() = default;
    virtual std::vector<LoopSlideItem> numberOfLoopSlideView(LoopSlideView& view) = 0;
    virtual ui::ContentMode contentModeForImageIndex(size_t slot) = 0;
    // Optional: nothing means the data source does not answer.
    virtual std::optional<ui::ImagePtr> placeHolderImageOfZeroBannerView() { return std::nullopt; }
    virtual std::optional<ui::ImagePtr> placeHolderImageOfBannerView(LoopSlideView& view, size_t slot) {
        return std::nullopt;
    }
};

}  // namespace zarv
