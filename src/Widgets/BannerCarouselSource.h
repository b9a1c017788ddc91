#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/HomeBannerRecord.h"
#include "Core/RecordView.h"
#include "Widgets/LoopSlideViewDataource.h"
#include "Widgets/LoopSlideViewDelegate.h"
#include "ui/ContentMode.h"
#include "ui/Image.h"

namespace zarv {

// What a tab's banner carousel asks of its page, answered by a part the page owns from the page's
// banners: their pictures (one empty slot while there are none), the picture mode, "默认图500.png"
// behind every slot, and the banner tapped (a tap past the list's end is dropped). The carousel
// holds the part weakly: the page keeps it.
class BannerCarouselSource : public LoopSlideViewDataource, public LoopSlideViewDelegate {
public:
    using Banners = std::function<const RecordList<HomeBannerRecord>&()>;
    using Tapped = std::function<void(const HomeBannerRecord& banner)>;

    BannerCarouselSource(ui::ContentMode mode, Banners banners, Tapped tapped)
        : mode_(mode), banners_(std::move(banners)), tapped_(std::move(tapped)) {}

    std::vector<LoopSlideItem> numberOfLoopSlideView(LoopSlideView&) override {
        std::vector<LoopSlideItem> items;
        for (const HomeBannerRecord banner : banners_()) items.emplace_back(banner.pic().img());
        if (items.empty()) items.emplace_back(std::string());
        return items;
    }
    ui::ContentMode contentModeForImageIndex(size_t) override { return mode_; }
    std::optional<ui::ImagePtr> placeHolderImageOfZeroBannerView() override { return ui::Image::named("默认图500.png"); }
    std::optional<ui::ImagePtr> placeHolderImageOfBannerView(LoopSlideView&, size_t) override {
        return ui::Image::named("默认图500.png");
    }
    void loopSlideViewDidSelectedAtIndex(LoopSlideView&, size_t index) override {
        const auto& banners = banners_();
        if (index < banners.size()) tapped_(banners.at(index));
    }

private:
    ui::ContentMode mode_;
    Banners banners_;
    Tapped tapped_;
};

}  // namespace zarv
