#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Widgets/PhotokitController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One video of an album as the picker lists it: its asset and its duration in seconds as "%.2f".
struct AlbumVideo {
    PHAsset url;
    std::string time;
};

// One row of the album video picker: three square thumbnails 2 points apart, each with its
// duration in its lower edge. A place without a video is empty. Tapping a thumbnail with a video
// hands its asset to the row's block. Make it with create() (its layout is built in code).
class VideoSelectCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VideoSelectCell";
    using ActionBlock = std::function<void(const PHAsset& asset)>;

    static std::shared_ptr<VideoSelectCell> create();
    // The thumbnail's side in a list W wide, (W − 4) / 3 in single precision, and the row's
    // height, that plus 2 in whole points.
    static double thumbnailSide(double W);
    static int videoSelectCellHeight(double W);

    VideoSelectCell();

    void setupVideoSelectCellDic1(const std::optional<AlbumVideo>& dic1, const std::optional<AlbumVideo>& dic2,
                                  const std::optional<AlbumVideo>& dic3, ActionBlock action);
    void setupDic(const std::optional<AlbumVideo>& dic, const std::shared_ptr<ui::ImageView>& imageView,
                  const std::shared_ptr<ui::Label>& lab);

    const std::optional<AlbumVideo>& albumDic(size_t place) const { return albumDics_[place]; }
    const std::shared_ptr<ui::ImageView>& videoView(size_t place) const { return videoViews_[place]; }
    const std::shared_ptr<ui::Label>& videoLab(size_t place) const { return videoLabs_[place]; }

private:
    void awakeFromNib();
    void tapped(size_t place);

    std::array<std::optional<AlbumVideo>, 3> albumDics_;
    std::array<std::shared_ptr<ui::ImageView>, 3> videoViews_;
    std::array<std::shared_ptr<ui::Label>, 3> videoLabs_;
    ActionBlock actionVideo_;
};

}  // namespace zarv
