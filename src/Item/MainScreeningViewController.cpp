#include "Item/MainScreeningViewController.h"

#include <cmath>

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/Tag.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/ZoomRankViewController.h"
#include "Core/BarImage.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The light navigation bar's grey, under the page's own bar.
const ui::Color kMainScreeningBarColor = ui::Color::rgba(246 / 255.0, 246 / 255.0, 246 / 255.0);

ui::Color greyShade(double v) { return ui::Color::rgba(v, v, v); }

constexpr double kMainScreeningBarHeight = 65;
constexpr double kTagLabTop = 15;
constexpr double kTagLabHeight = 20;
constexpr double kTagViewGap = 15;

}  // namespace

void MainScreeningViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    VOZedorAnalytics::mainSearchSelectEvent(onlyScreeningTopic_);
    if (auto bar = headNavigationView()) {
        bar->setHidden(true);
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    view()->setBackgroundColor(ui::Color::white());
    buildViews();
    paihangLab_->setFont(ui::Font::systemFont(12));
    tagLab_->setFont(ui::Font::systemFont(16));
    paihangViewHeight_ = isShopping_ ? 0 : kBannerHeight;
    layoutScrollContent();

    if (onlyScreeningTopic_) {
        myScrollView_->setHidden(true);
        searchBar_->becomeFirstResponder();
        return;
    }
    myScrollView_->setHidden(false);
    loadServerMessage();
}

void MainScreeningViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    searchBar_->resignFirstResponder();
}

void MainScreeningViewController::buildViews() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const double W = screen.width();
    topBar_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kMainScreeningBarHeight});
    topBar_->setBackgroundColor(kMainScreeningBarColor);
    backButton_ = std::make_shared<ui::Button>(ui::Rect{0, 20, 44, 44}, ui::ButtonType::Custom);
    backButton_->setImage(backArrowImage(kHeadNavigationStyleLight));
    backButton_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MainScreeningViewController& self, ui::Control&) {
                               self.backBtn();
                           }));
    topBar_->addSubview(backButton_);
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{44, 20, W - 54, 44});
    searchBar_->setAccessibilityIdentifier("searchBar");
    searchBar_->setBarTintColor(kMainScreeningBarColor);
    searchBar_->searchField()->setBackgroundColor(ui::Color::white());
    searchBar_->setPlaceholder("搜索晒物、商品");
    searchBar_->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    topBar_->addSubview(searchBar_);
    auto line = std::make_shared<ui::View>(ui::Rect{0, kMainScreeningBarHeight - 0.5, W, 0.5});
    line->setBackgroundColor(greyShade(0.89));
    topBar_->addSubview(line);
    view()->addSubview(topBar_);

    myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kMainScreeningBarHeight, W, screen.height() - kMainScreeningBarHeight});
    myScrollView_->setAccessibilityIdentifier("myScrollView");
    myScrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(myScrollView_);

    paihangView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kBannerHeight});
    paihangView_->setAccessibilityIdentifier("paihangView");
    paihangView_->setClipsToBounds(true);
    paihangImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, W - 20, kBannerHeight - 10});
    paihangImageView_->setAccessibilityIdentifier("paihangImageView");
    paihangImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    paihangImageView_->setClipsToBounds(true);
    paihangImageView_->setCornerRadius(4);
    paihangView_->addSubview(paihangImageView_);
    paihangLab_ = std::make_shared<ui::Label>(ui::Rect{20, kBannerHeight - 26, W - 40, 14});
    paihangLab_->setText("本周Zarv排行 · 看看大家都中了什么");
    paihangLab_->setTextColor(ui::Color::white());
    paihangView_->addSubview(paihangLab_);
    paihangView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainScreeningViewController& self, ui::GestureRecognizer&) { self.gotoZoomRankViewController(); })));
    myScrollView_->addSubview(paihangView_);

    tagLab_ = std::make_shared<ui::Label>(ui::Rect{20, 0, W - 40, kTagLabHeight});
    tagLab_->setAccessibilityIdentifier("tagLab");
    tagLab_->setText("热门标签");
    tagLab_->setTextColor(greyShade(0.2));
    myScrollView_->addSubview(tagLab_);
    tagView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kTagHeight});
    tagView_->setAccessibilityIdentifier("tagView");
    myScrollView_->addSubview(tagView_);
}

void MainScreeningViewController::layoutScrollContent() {
    const double W = ui::Screen::main().bounds().width();
    paihangView_->setFrame({0, 0, W, paihangViewHeight_});
    paihangView_->setHidden(paihangViewHeight_ <= 0);
    const double labTop = paihangViewHeight_ + kTagLabTop;
    tagLab_->setFrame({20, labTop, W - 40, kTagLabHeight});
    const double tagTop = labTop + kTagLabHeight + kTagViewGap;
    tagView_->setFrame({0, tagTop, W, tagViewHeight_});
    myScrollView_->setContentSize({W, tagTop + tagViewHeight_ + 20});
}

void MainScreeningViewController::loadServerMessage() {
    QAVNetworkUtil::sharedInstance()->seachTagPage(
        isShopping_ ? 2 : 1,
        fnd::bindWeak(this, [](MainScreeningViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.tagsArray_ = arrayForKey(data, "tags");
            if (!self.tagsArray_.isArray()) self.tagsArray_ = fnd::Value::array();
            if (!self.isShopping_)
                self.paihangImageView_->setImageWithURL(stringValueForKey(data, "rankpic"), ui::Image::named("默认图500.png"));
            self.setupTagViews();
        }),
        {});
}

void MainScreeningViewController::setupTagViews() {
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(tagView_->subviews())) sub->removeFromSuperview();
    tagView_->setUserInteractionEnabled(true);
    const double W = ui::Screen::main().bounds().width();
    double x = 20, y = 0;
    for (size_t i = 0; i < tagsArray_.size(); ++i) {
        auto btn = setTagViewMessage(tagsArray_.at(i));
        btn->setTag(static_cast<int64_t>(i));
        const double w = btn->frame().width();
        if (x + w + 20 > W) {
            y += kRowStep;
            x = 20;
        }
        btn->setFrame({x, y, w, kTagHeight});
        x = std::trunc(x + w + 15);
        tagView_->addSubview(btn);
    }
    tagViewHeight_ = y + kTagHeight;
    layoutScrollContent();
}

std::shared_ptr<ui::Button> MainScreeningViewController::setTagViewMessage(const fnd::Value& tag) {
    const double W = ui::Screen::main().bounds().width();
    const std::string name = Tag(tag).name();
    const ui::Font font = ui::Font::systemFont(14);
    const double textWidth = sizeWithFontByWidth(name, font, W - 70).width;
    auto btn = std::make_shared<ui::Button>(ui::Rect{0, 0, std::max(textWidth + 30, 70.0), kTagHeight});
    btn->setTitle(name);
    btn->titleLabel()->setFont(font);
    btn->setTitleColor(greyShade(0.6));
    btn->setBorderWidth(0.5);
    btn->setBorderColor(greyShade(0.6));
    btn->setCornerRadius(13.5);
    btn->setClipsToBounds(true);
    btn->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()), ui::Normal);
    btn->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::rgba(228 / 255.0, 228 / 255.0, 228 / 255.0)),
                            ui::Highlighted);
    btn->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MainScreeningViewController& self, ui::Control& c) {
                       self.actionTagBtn(c);
                   }));
    return btn;
}

void MainScreeningViewController::backBtn() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void MainScreeningViewController::gotoZoomRankViewController() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<ZoomRankViewController>(), true);  // all circles
}

void MainScreeningViewController::actionTagBtn(ui::Control& sender) {
    if (sender.tag() < 0 || static_cast<size_t>(sender.tag()) >= tagsArray_.size()) return;
    const int64_t tagId = Tag(tagsArray_.at(static_cast<size_t>(sender.tag()))).id();
    pushResults([tagId](MainScreeningResultViewController& page) { page.setTagId(tagId); });
}

void MainScreeningViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
    const std::string text = bar.text();
    pushResults([text](MainScreeningResultViewController& page) { page.setScreeningStr(text); });
}

void MainScreeningViewController::pushResults(const std::function<void(MainScreeningResultViewController&)>& configure) {
    auto page = std::make_shared<MainScreeningResultViewController>();
    page->setShowLeft(!isShopping_);
    configure(*page);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

}  // namespace zarv
