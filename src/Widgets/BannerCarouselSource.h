#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Widgets/LoopSlideViewDataource.h"
#include "Widgets/LoopSlideViewDelegate.h"
#include "ui/ContentMode.h"
#include "ui/Image.h"

namespace zarv {

// What a tab's banner carousel asks of its page, answered by a part the page owns: the banners'
// picture addresses (one empty slot while there are none), the picture mode, "默认图500.png"
// behind every slot, and the banner tapped. The carousel holds the part weakly: the page keeps it.
class BannerCarouselSource : public LoopSlideViewDataource, public LoopSlideViewDelegate {
public:
    using Pictures = std::function<std::vector<std::string>()>;
    using Tapped = std::function<void(size_t index)>;

    BannerCarouselSource(ui::ContentMode mode, Pictures pictures, Tapped tapped)
        : mode_(mode), pictures_(std::move(pictures)), tapped_(std::move(tapped)) {}

    std::vector<LoopSlideItem> numberOfLoopSlideView(LoopSlideView&) override {
        std::vector<LoopSlideItem> items;
        for (auto& address : pictures_()) items.emplace_back(std::move(address));
        if (items.empty()) items.emplace_back(std::string());
        return items;
    }
    ui::ContentMode contentModeForImageIndex(size_t) override { return mode_; }
    std::optional<ui::ImagePtr> placeHolderImageOfZeroBannerView() override { return ui::Image::named("默认图500.png"); }
    std::optional<ui::ImagePtr> placeHolderImageOfBannerView(LoopSlideView&, size_t) override {
        return ui::Image::named("默认图500.png");
    }
    void loopSlideViewDidSelectedAtIndex(LoopSlideView&, size_t index) override { tapped_(index); }

private:
    ui::ContentMode mode_;
    Pictures pictures_;
    Tapped tapped_;
};

}  // namespace zarv
