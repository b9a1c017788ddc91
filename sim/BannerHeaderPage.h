#pragma once

#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/LoopSlideView.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace sim {

// The carousel as the feature pages will hold it: at the origin of a list's header, as wide as
// the screen, continuous, switching every 9 seconds, with the banners (`ads`) of the home feed's
// first page, over that page's posts (title, author and circle). Remote pictures show a plain
// placeholder until they load.
class BannerHeaderPage : public zarv::QAVBaseViewController,
                         public zarv::LoopSlideViewDataource,
                         public zarv::LoopSlideViewDelegate,
                         public ui::TableViewDataSource {
public:
    void viewDidLoad() override;

    std::vector<zarv::LoopSlideItem> numberOfLoopSlideView(zarv::LoopSlideView&) override { return items_; }
    ui::ContentMode contentModeForImageIndex(size_t) override { return ui::ContentMode::ScaleAspectFill; }
    std::optional<ui::ImagePtr> placeHolderImageOfBannerView(zarv::LoopSlideView&, size_t) override;

    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(posts_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;

    const std::shared_ptr<zarv::LoopSlideView>& carousel() const { return carousel_; }

private:
    void homeLoaded(int64_t code, const std::string& message, const fnd::Value& data);

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<zarv::LoopSlideView> carousel_;
    std::vector<zarv::LoopSlideItem> items_;
    std::vector<fnd::Value> posts_;
};

}  // namespace sim
