/*
 * Checks the post detail page, the video page and the picture view with tags. The page tests push
 * a page onto a fresh navigation stack and then compare what it asked the demo server for, or how
 * its state changed. The tag view is tested alone, without server or window, by reading back its
 * labels and inner image view.
 */
#include <gmock/gmock.h>

#include "AppTestSupport.h"
#include "Post/TagImageView.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "UIDriver.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

using demo::Reply;

class PostPagesTest : public AppServerTest {
protected:
    // Shows page on a navigation stack in the window, as the app pushes it.
    void show(const std::shared_ptr<ui::ViewController>& page) {
        // An empty root page lies underneath, so the tested page is a pushed one and not the
        // bottom of the stack.
        nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        finishAnimations();
    }
    void TearDown() override {
        // The fixture lets go of the stack and its pages before the base takes down what they were
        // shown with.
        nav.reset();
        AppServerTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PostPagesTest, DetailPageLoadsItsPostWithThePushMarkerOnlyFromAPush) {
    server.reply("topic/info.json", Reply::envelope(200, "", {{"id", 31}, {"title", "帖子"}}));
    struct Case {
        uint64_t fromType;
        std::string banner;
    };
    // Only origin 12 counts as a push; its neighbours 10 and 11 must send banner 0.
    for (const Case& c : {Case{12, "1"}, Case{10, "0"}, Case{11, "0"}}) {
        auto page = TieZiDetailViewController::initWithNibName("TieZiDetailViewController");
        page->setFromType(c.fromType);
        page->setTopicNumbel(31);
        const size_t before = server.requestCount("topic/info.json");
        show(page);
        // Both conditions are needed: the count rises when the request reaches the server, while
        // topicMessage() is filled only once the answer has been handled.
        runUntil([&] { return server.requestCount("topic/info.json") == before + 1 && page->topicMessage().isDictionary(); });
        auto request = server.lastRequest("topic/info.json");
        EXPECT_EQ(request->param("tid"), "31");
        EXPECT_EQ(request->param("banner"), c.banner) << c.fromType;
        EXPECT_EQ(page->topicMessage().get("title").stringValue(), "帖子");
    }
    // A summary handed over gives the id to load.
    auto summary = std::make_shared<TieZiDetailViewController>();
    summary->setPassTopicMessage(fnd::Value::dict({{"id", 44}}));
    EXPECT_EQ(summary->topicNumbel(), 44);
    // No post id: nothing is asked.
    auto empty = std::make_shared<TieZiDetailViewController>();
    show(empty);
    EXPECT_EQ(empty->loadCount(), 0);
}

TEST_F(PostPagesTest, DetailPageHoldsTheNormalPopOnlyWhileScrolledPastThePicture) {
    auto page = std::make_shared<TieZiDetailViewController>();
    page->setNeedHidden(true);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    show(page);
    ASSERT_TRUE(page->tableView());
    EXPECT_FALSE(page->normalPOP());
    // 0.853125 × 375 = 319.92 points.
    for (auto [y, held] : {std::pair{319.0, false}, {320.0, true}, {600.0, true}, {0.0, false}}) {
        // The last step returns to 0 after 600, which shows that the hold follows the offset and
        // is released again.
        scrollTo(*page->tableView(), {0, y});
        EXPECT_EQ(page->normalPOP(), held) << y;
    }
}

TEST_F(PostPagesTest, VideoPageTakesPartInTheTagMoveWithoutHoldingThePop) {
    auto page = std::make_shared<VideoShowController>();
    page->setTopicNumbel(77);
    page->setFromType(11);
    TagMoveTransitionProtocol& mover = *page;
    EXPECT_FALSE(mover.normalPOP());
    show(page);
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->topicNumbel(), 77);
    EXPECT_EQ(page->fromType(), 11u);
}

TEST(TagImageViewTest, PictureAndTagRecordsAsTheTagMoveCopiesThem) {
    auto view = TagImageView::create({0, 0, 200, 100});
    // left is a percentage of the width: 50 of 200 points gives x 100, and the text "10" is read
    // as a number and gives 20. At a height of 100, top gives the same figure in points.
    auto tags = fnd::Value::array({fnd::Value::dict({{"name", "包"}, {"left", 50}, {"top", 20}}),
                                   fnd::Value::dict({{"name", "鞋"}, {"left", "10"}, {"top", 90}})});
    view->setTagModels(tags);
    ASSERT_EQ(view->tagLabels().size(), 2u);
    EXPECT_EQ(view->tagLabels()[0]->frame().origin, (ui::Point{100, 20}));
    EXPECT_EQ(view->tagLabels()[1]->frame().origin, (ui::Point{20, 90}));
    // The records are shared and not copied, so handing them from view to view stays cheap.
    EXPECT_TRUE(view->tagModels().sharesStorageWith(tags));

    // A new picture fills the view and drops the labels.
    auto picture = ui::Image::solid(ui::Color::white(), {10, 10});
    view->setImage(picture);
    EXPECT_EQ(view->showImg(), picture);
    EXPECT_TRUE(view->tagLabels().empty());
    auto inner = findAll<ui::ImageView>(view);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->frame(), (ui::Rect{0, 0, 200, 100}));
    // Clipping hides whatever part of the picture would be drawn outside the 200 by 100 frame.
    EXPECT_TRUE(inner[0]->clipsToBounds());
}

}  // namespace
}  // namespace zarv::test
