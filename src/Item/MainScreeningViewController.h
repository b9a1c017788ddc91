#pragma once

#include <cstdint>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/Tag.h"
#include "Item/SearchTopBar.h"
#include "Widgets/TagButtonFlow.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"

namespace zarv {

// Where a search starts: a search bar, the tags the server proposes as a flow of round buttons
// and the banner of the weekly item ranking. A tag or a text opens the results: on the posts tab,
// or on the goods tab in the mall's shopping mode. The community's topic-only mode shows the
// search bar alone, with the keyboard up, and loads nothing.
class MainScreeningViewController : public QAVBaseViewController, public ui::SearchBarDelegate {
public:
    static constexpr double kTagHeight = TagButtonFlow::kTagHeight;
    static constexpr double kRowStep = TagButtonFlow::kRowStep;
    static constexpr double kBannerHeight = 85;

    // Read once, when the view loads.
    void setOnlyScreeningTopic(bool v) { onlyScreeningTopic_ = v; }
    bool isShopping() const { return isShopping_; }
    void setIsShopping(bool v) { isShopping_ = v; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void loadServerMessage();
    void setupTagViews();
    std::shared_ptr<ui::Button> setTagViewMessage(const Tag& tag);

    // The interface's actions.
    void backBtn();
    void gotoZoomRankViewController();
    void actionTagBtn(ui::Control& sender);

    bool searchBarShouldBeginEditing(ui::SearchBar&) override { return true; }
    void searchBarSearchButtonClicked(ui::SearchBar&) override;

    const RecordList<Tag>& tagsArray() const { return tagsArray_; }
    double tagViewHeight() const { return tagViewHeight_; }

private:
    void buildViews();
    void layoutScrollContent();

    bool onlyScreeningTopic_ = false;
    bool isShopping_ = false;
    RecordList<Tag> tagsArray_;
    double paihangViewHeight_ = kBannerHeight;
    double tagViewHeight_ = kTagHeight;

    SearchTopBar topBar_;
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::View> paihangView_, tagView_;
    std::shared_ptr<ui::ImageView> paihangImageView_;
    std::shared_ptr<ui::Label> paihangLab_, tagLab_;
};

}  // namespace zarv
