/*
 * Draws the kit's controls, pop-ups and paged container with the real renderer and samples single
 * pixels where a control's own colour has to show. Views are put on the fixture's page or window,
 * animations are finished, then shoot lays out, renders and saves a picture. The sample points are
 * worked out from the frames given here, so moving a control means moving its points too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KitFixture.h"
#include "foundation/Files.h"
#include "render/Renderer.h"
#include "Widgets/ChoseBtn.h"
#include "Widgets/ContainerViewController.h"
#include "Widgets/CustomAlertView.h"
#include "Widgets/EqualSpaceFlowLayout.h"
#include "Widgets/MyOrderTopTabBar.h"
#include "Widgets/QAVHeadButton.h"
#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/SecondPageTbar.h"
#include "Widgets/TabButton.h"
#include "Widgets/TagView.h"
#include "Widgets/TitleButton.h"
#include "Widgets/UserImageView.h"
#include "Widgets/ZCTradeView.h"
#include "ui/CollectionViewCell.h"
#include "ui/Label.h"

namespace zarv::test {
namespace {

// Serves as both data source and layout delegate, so that the layout's item size and the tag drawn
// inside it come from the same sizeOf.
class Tags : public EqualSpaceFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    std::vector<std::string> names{"数码", "美妆", "家居", "美食", "穿搭", "露营", "耳机", "机械键盘", "相机"};
    int64_t numberOfItems(ui::CollectionView&, int64_t) override { return static_cast<int64_t>(names.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& cv, ui::IndexPath p) override {
        auto cell = cv.dequeueReusableCell("tag", p);
        auto tag = std::make_shared<TagView>(ui::Rect{{0, 0}, sizeOf(p)});
        tag->setBackgroundColor(ui::Color::rgba(0.93, 0.93, 0.93));
        tag->setDict(Tag(fnd::Value::dict({{"name", names[static_cast<size_t>(p.row)]}})));
        cell->contentView()->addSubview(tag);
        return cell;
    }
    ui::Size sizeForItem(ui::CollectionView&, const ui::CollectionViewFlowLayout&, ui::IndexPath p) override { return sizeOf(p); }
    // Each of these characters takes three bytes in UTF-8, so size() / 3 counts characters: 数码 is
    // 6 bytes, 2 characters and 24 + 28 = 52 wide; 机械键盘 is 12 bytes, 4 characters and 80 wide. A
    // name with Latin letters would come out too narrow.
    ui::Size sizeOf(ui::IndexPath p) const { return {24.0 + 14.0 * static_cast<double>(names[static_cast<size_t>(p.row)].size() / 3), 28}; }
};

// Every control of the kit drawn by the renderer: each scene is rendered and checked where its
// own colours must show.
class KitGalleryTest : public KitTest {
protected:
    // Takes window points and turns them into pixels by the picture's scale, rounding down: at
    // scale 2, y 343.5 is pixel row 687.
    ui::Image::Pixel at(const ui::Image& shot, double x, double y) {
        const double s = shot.scale();
        return shot.pixel(static_cast<int>(std::floor(x * s)), static_cast<int>(std::floor(y * s)));
    }
    ui::ImagePtr shoot(const std::string& name) {
        // Frames set since the last layout pass would otherwise be missing from the picture.
        window->layoutIfNeeded();
        auto shot = render::Renderer().renderWindow(*window);
        // The file is for looking at; the tests read the picture in memory. A failed render is
        // handed on as null, so callers have to assert it before sampling.
        if (shot) fnd::Files::writeFileAtomically(tempDir() / (name + ".png"), shot->pngData());
        return shot;
    }
    // Allows 3 steps per channel for rounding: a grey of 0.93 is 237.15 out of 255 and is compared
    // with 237.
    static bool near(ui::Image::Pixel p, int r, int g, int b) {
        return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
    }
};

TEST_F(KitGalleryTest, BarsButtonsTagsAndAvatarsDraw) {
    auto root = page->view();
    auto bar = SecondPageTbar::initWithArray({"商品", "详情", "评价"});
    bar->setFrame({0, 65, 375, 44});
    root->addSubview(bar);
    auto orderBar = MyOrderTopTabBar::initWithArray({"全部", "待付款", "待收货", "待评价"});
    orderBar->setFrame({0, 115, 375, 40});
    root->addSubview(orderBar);
    auto title = std::make_shared<TitleButton>(ui::Rect{10, 165, 100, 40});
    title->setDict(fnd::Value::dict({{"name", "商品详情"}}));
    title->huaView()->setBackgroundColor(ui::Color::rgba(237 / 255.0, 87 / 255.0, 43 / 255.0));
    root->addSubview(title);
    auto chip = std::make_shared<ChoseBtn>(ui::Rect{120, 165, 80, 40});
    chip->setDict(fnd::Value::dict({{"name", "数码"}}));
    chip->huaView()->setBackgroundColor(ui::Color::black());
    root->addSubview(chip);
    auto tabButton = std::make_shared<TabButton>(ui::Rect{210, 165, 80, 40});
    tabButton->setTitle("待发货", ui::Normal);
    tabButton->setTitleColor(ui::Color::black(), ui::Normal);
    root->addSubview(tabButton);
    auto head = QAVHeadButton::awakeFromNib({20, 215, 50, 50});
    head->setImage(ui::Image::named("默认图100.png"), ui::Normal);
    root->addSubview(head);
    auto avatar = std::make_shared<UserImageView>(ui::Rect{80, 215, 50, 50});
    avatar->setDict(User(fnd::Value::dict({{"nick", "阿橙"}})));
    root->addSubview(avatar);
    auto tags = std::make_shared<Tags>();
    auto layout = std::make_shared<EqualSpaceFlowLayout>();
    layout->setDelegate(tags);
    auto cloud = std::make_shared<ui::CollectionView>(ui::Rect{0, 280, 375, 200}, layout);
    cloud->setBackgroundColor(ui::Color::white());
    // Registered before the data source is set, because cellForItem dequeues by this name.
    cloud->registerCellClass("tag", [](const std::string&) { return std::make_shared<ui::CollectionViewCell>(); });
    cloud->setDataSource(tags);
    cloud->setCollectionDelegate(tags);
    root->addSubview(cloud);
    finishAnimations();

    auto shot = shoot("controls");
    ASSERT_TRUE(shot);
    // The bar ends at 65 + 44 = 109, so y 108 lies in its last point. Three titles share 375, and
    // x 60 is within the first 125.
    EXPECT_TRUE(near(at(*shot, 60, 65 + 43), 237, 87, 43));    // the goods bar's underline under 商品
    // 115 + 40 = 155, so 154 is again the last point; with four titles the first reaches to 93.75.
    EXPECT_TRUE(near(at(*shot, 40, 115 + 39), 0, 162, 154));   // the order bar's underline under 全部
    EXPECT_TRUE(near(at(*shot, 60, 165 + 39), 237, 87, 43));   // the title's underline
    // The button's centre is (45, 240) and its radius 25. This point is 24 away both ways, about
    // 34 in all, so it lies outside the circle and shows the page behind.
    EXPECT_TRUE(near(at(*shot, 21, 216), 240, 239, 239));      // the round avatar is clipped to its circle
    // 20 left of the centre (105, 240), inside the radius of 25; the next point is the corner
    // outside the disc.
    EXPECT_TRUE(near(at(*shot, 85, 240), 226, 226, 226));      // the placeholder's disc
    EXPECT_TRUE(near(at(*shot, 81, 216), 240, 239, 239));
    EXPECT_TRUE(near(at(*shot, 21, 281), 237, 237, 237));      // the first tag, 20 in from the edge
    // Left of the first tag the collection view's white shows, which together with the point
    // before fixes the tag's edge between 18 and 21.
    EXPECT_TRUE(near(at(*shot, 18, 281), 255, 255, 255));
}

TEST_F(KitGalleryTest, MenuCardSheetPadAndContainerDraw) {
    // Each scene gives a way to show something, a point in the window and the colour expected
    // there. The sums keep a panel's top apart from the distance into it: 283.5 + 60 is 60 below
    // the menu's top.
    struct Scene {
        const char* name;
        std::function<void()> show;
        double x, y;
        int r, g, b;
    } scenes[] = {
        {"menu",
         [&] { CustomAlertView::initWithBtnMessage({"编辑", "删除"}, nullptr, nullptr)->showViewInView(page->view()); },
         110, 283.5 + 60, 23, 23, 23},
        {"card",
         [] { CustomAlertView::popViewWithBool(true, true, "举报", "分享", "删除", nullptr, nullptr, nullptr, nullptr); },
         110, 233.5 + 60, 23, 23, 23},
        {"sheet",
         [&] {
             QAVSheetAlertView::initBtnMessage({"查看原文", "去解Zarv", "取消中Zarv"}, nullptr, nullptr)->showInView(page->view());
         },
         110, 333.5 - 97 + 60, 23, 23, 23},
        {"trade", [] { ZCTradeView::tradeView()->show(); }, 10, 667 - 230, 244, 244, 244},
    };
    // All scenes share one window, so whatever a scene leaves behind would cover the next one's
    // sample point.
    for (const auto& scene : scenes) {
        // Puts the scene's name into failure messages, which would otherwise look alike for every
        // round.
        SCOPED_TRACE(scene.name);
        scene.show();
        // Sampling during the entrance animation would find a panel still moving or half
        // transparent.
        finishAnimations();
        auto shot = shoot(scene.name);
        ASSERT_TRUE(shot);
        EXPECT_TRUE(near(at(*shot, scene.x, scene.y), scene.r, scene.g, scene.b));
        // Everything shown goes again.
        for (auto& v : findAll<CustomAlertView>(window)) v->removeFromSuperview();
        // Searched from the window, since the scenes keep no pointer to what they showed and not
        // all of them name the page's view as the parent.
        for (auto& v : findAll<QAVSheetAlertView>(window)) v->removeFromSuperview();
        for (auto& v : findAll<ZCTradeView>(window)) v->removeFromSuperview();
    }

    auto container = std::make_shared<ContainerViewController>();
    nav->pushViewController(container, false);
    finishAnimations();
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (const char* t : {"全部", "待付款", "待收货", "待评价"}) {
        auto child = std::make_shared<HostPage>();
        child->setTitle(t);
        pages.push_back(child);
    }
    // No layout call is needed here, as shoot lays the window out before rendering.
    container->setViewControllers(pages);
    auto shot = shoot("container");
    ASSERT_TRUE(shot);
    // Four titles are 93.75 wide, so x 40 is under the first. The bar spans y 65 to 115 and the
    // marker its last 2 points, so 114 is inside the marker.
    EXPECT_TRUE(near(at(*shot, 40, 65 + 49), 23, 23, 23));    // the marker under 全部
    // x 140 is under the second title, where no marker covers the rule. The rule is thin, so the
    // point is close to the bar's end: at scale 2, 114.8 falls in pixel row 229, the last before
    // 115.
    EXPECT_TRUE(near(at(*shot, 140, 65 + 49.8), 226, 226, 226));  // the bottom rule beside it
}

}  // namespace
}  // namespace zarv::test
