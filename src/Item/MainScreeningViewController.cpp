/*
 * Stacks a ranking banner, a heading and a flow of tag buttons in a scroll view under a search
 * bar, and opens the results for a tapped tag or an entered text. viewDidLoad() builds the views,
 * settles the banner height for the mode and lays them out before it asks for the tags. The reply
 * fills the buttons and runs the layout again. The banner height and the tag strip height are the
 * two values that layoutScrollContent() works from, so a change to either must be followed by a
 * call to it.
 */
#include "Item/MainScreeningViewController.h"


#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/Tag.h"
#include "Core/TagPageReply.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/SearchTopBar.h"
#include "Item/ZoomRankViewController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/TagButtonFlow.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kMainScreeningBarHeight = SearchTopBar::kHeight;
constexpr double kTagLabTop = 15;
constexpr double kTagLabHeight = 20;
constexpr double kTagViewGap = 15;

}  // namespace

void MainScreeningViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    VOZedorAnalytics::mainSearchSelectEvent(onlyScreeningTopic_);
    hideLightBar();
    view()->setBackgroundColor(ui::Color::white());
    buildViews();
    // A height of 0 stands for no banner. It has to be set before layoutScrollContent(), which
    // hides the banner and moves the tags up by it.
    paihangViewHeight_ = isShopping_ ? 0 : kBannerHeight;
    layoutScrollContent();

    // The early return skips the request, so in this mode the tag list stays empty behind the
    // hidden scroll view.
    if (onlyScreeningTopic_) {
        myScrollView_->setHidden(true);
        topBar_.searchBar->becomeFirstResponder();
        return;
    }
    myScrollView_->setHidden(false);
    loadServerMessage();
}

void MainScreeningViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // Drops the focus so that the keyboard does not stay up over the next page.
    topBar_.searchBar->resignFirstResponder();
}

void MainScreeningViewController::buildViews() {
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width();
    topBar_ = SearchTopBar::make(W, "搜索晒物、商品", "search.bar", fnd::bindWeak(this, &MainScreeningViewController::backBtn));
    topBar_.searchBar->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    // A line half a point high along the bar's lower edge, where the scroll view begins.
    kitView(*topBar_.view, {.frame = {0, kMainScreeningBarHeight - 0.5, W, 0.5}, .background = ui::Color::white(0.89)});
    view()->addSubview(topBar_.view);

    myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kMainScreeningBarHeight, W, bounds.height() - kMainScreeningBarHeight});
    myScrollView_->setAccessibilityIdentifier("page.scroller");
    myScrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(myScrollView_);

    paihangView_ = kitView(*myScrollView_, {.frame = {0, 0, W, kBannerHeight}, .clips = true, .id = "screening.ranking"});
    // Inset by 10 at the left, top and right, and level with the banner's bottom: 10 + 75 = 85.
    paihangImageView_ = kitImageView(*paihangView_, {.frame = {10, 10, W - 20, kBannerHeight - 10},
                                                     .contentMode = ui::ContentMode::ScaleAspectFill,
                                                     .cornerRadius = 4,
                                                     .clips = true,
                                                     .id = "screening.rankingPicture"});
    // Lies from 59 to 73 in the banner, over the lower part of the picture.
    paihangLab_ = kitLabel(*paihangView_, {.frame = {20, kBannerHeight - 26, W - 40, 14},
                                           .size = 12,
                                           .color = ui::Color::white(),
                                           .text = "本周Zarv排行 · 看看大家都中了什么"});
    // The page owns this view and so the recognizer; a strong reference back to the page would
    // keep both alive for good.
    paihangView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainScreeningViewController& self, ui::GestureRecognizer&) { self.gotoZoomRankViewController(); })));

    tagLab_ = kitLabel(*myScrollView_, {.frame = {20, 0, W - 40, kTagLabHeight},
                                        .size = 16,
                                        .color = Palette::body,
                                        .text = "热门标签",
                                        .id = "screening.tagsHeading"});
    tagView_ = kitView(*myScrollView_, {.frame = {0, 0, W, kTagHeight}, .id = "tags.strip"});
}

// Places everything from the top down. With the 85 banner the heading lands at 85 + 15 = 100 and
// the tags at 100 + 20 + 15 = 135; without it they land at 15 and 50. The content ends 20 below
// the tags, so the strip's height decides how far the page scrolls.
void MainScreeningViewController::layoutScrollContent() {
    const double W = myScrollView_->bounds().width();
    paihangView_->setFrame({0, 0, W, paihangViewHeight_});
    paihangView_->setHidden(paihangViewHeight_ <= 0);
    const double labTop = paihangViewHeight_ + kTagLabTop;
    tagLab_->setFrame({20, labTop, W - 40, kTagLabHeight});
    const double tagTop = labTop + kTagLabHeight + kTagViewGap;
    tagView_->setFrame({0, tagTop, W, tagViewHeight_});
    myScrollView_->setContentSize({W, tagTop + tagViewHeight_ + 20});
}

void MainScreeningViewController::loadServerMessage() {
    env().network()->seachTagPage(
        isShopping_ ? 2 : 1,
        fnd::bindWeak(this, [](MainScreeningViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            const TagPageReply reply(data);
            // Stored before setupTagViews(), which makes one button for each entry.
            self.tagsArray_ = reply.tags();
            if (!self.isShopping_) self.paihangImageView_->setImageWithURL(reply.rankPicture(), ui::Image::named("默认图500.png"));
            self.setupTagViews();
        }),
        {});
}

void MainScreeningViewController::setupTagViews() {
    // The fill returns the height the wrapped rows take up. It is kept in the member because the
    // layout below reads it for the strip and for the content size.
    tagViewHeight_ =
        TagButtonFlow::fill(*tagView_, tagsArray_.size(), [this](size_t i) { return setTagViewMessage(tagsArray_.at(i)); });
    layoutScrollContent();
}

std::shared_ptr<ui::Button> MainScreeningViewController::setTagViewMessage(const Tag& tag) {
    return TagButtonFlow::button(tag.name(), tagView_->bounds().width(),
                                 fnd::bindWeak(this, &MainScreeningViewController::actionTagBtn));
}

void MainScreeningViewController::backBtn() {
    pop();
}

void MainScreeningViewController::gotoZoomRankViewController() {
    push(std::make_shared<ZoomRankViewController>());  // all circles
}

void MainScreeningViewController::actionTagBtn(ui::Control& sender) {
    // The button's tag is used as an index into tagsArray_. A value outside the list is ignored,
    // and a negative one is caught before the cast would turn it into a huge number.
    if (sender.tag() < 0 || static_cast<size_t>(sender.tag()) >= tagsArray_.size()) return;
    // The second argument chooses the opening tab: posts normally, goods in shopping mode.
    push(MainScreeningResultViewController::forTag(tagsArray_.at(static_cast<size_t>(sender.tag())).id(), !isShopping_));
}

void MainScreeningViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
    // The text is passed on unaltered, an empty one included.
    push(MainScreeningResultViewController::forText(bar.text(), !isShopping_));
}

}  // namespace zarv
