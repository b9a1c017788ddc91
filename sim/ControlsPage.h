#pragma once

#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/ChoseBtn.h"
#include "Widgets/EqualSpaceFlowLayout.h"
#include "foundation/Value.h"
#include "ui/CollectionView.h"
#include "ui/ScrollView.h"

namespace sim {

// The small controls with demo data, for `open "controls"`: a strip of category chips (the Me
// page's categories of the signed-in user; a tapped chip is underlined), a tag cloud of the top tags in
// the category page's layout, and the round avatars of the demo experts, which open their pages.
class ControlsPage : public zarv::QAVBaseViewController {
public:
    static constexpr int64_t kDemoUid = 1001;

    void viewDidLoad() override;
    void btnLeft() override;

    const std::vector<std::shared_ptr<zarv::ChoseBtn>>& chips() const { return chips_; }
    const std::shared_ptr<ui::CollectionView>& tagCloud() const { return cloud_; }

private:
    class Tags;
    void showCategories(const fnd::Value& data);
    void showTags(const fnd::Value& data);
    void showExperts(const fnd::Value& data);
    void choose(zarv::ChoseBtn& chip);

    std::shared_ptr<ui::ScrollView> strip_;
    std::vector<std::shared_ptr<zarv::ChoseBtn>> chips_;
    std::shared_ptr<Tags> tags_;
    std::shared_ptr<ui::CollectionView> cloud_;
    std::shared_ptr<ui::View> experts_;
};

}  // namespace sim
