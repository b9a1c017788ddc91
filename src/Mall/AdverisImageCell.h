#pragma once

#include <functional>
#include <memory>

#include "Core/HomeBannerRecord.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One ad of a store page: its picture, inset 15 on each side; a tap hands the ad to the page.
class AdverisImageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AdverisImageCell";
    using AdAction = std::function<void(const HomeBannerRecord& ad)>;

    static std::shared_ptr<AdverisImageCell> create();
    AdverisImageCell();

    void setAdverisImageCellWithDict(const HomeBannerRecord& ad);
    // (W − 30) × 290 / 690 + 5.
    static double setAdverisImageCellHeight(double W);
    void setAdverisImageClick(AdAction action) { adverisImageClick_ = std::move(action); }
    void imageTapped();

private:
    std::shared_ptr<ui::ImageView> adverisImage_;
    HomeBannerRecord imgDict_;
    AdAction adverisImageClick_;
};

}  // namespace zarv
