/*
 * Checks two hand-overs around the composer with real view controllers: which page finishing a
 * post returns to, and which part of a photo the crop page gives back. The first builds a
 * navigation stack for each case and compares its depth after finishing; the second compares the
 * size of the cut image.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AppTest.h"
#include "Circle/NewCommunityViewController.h"
#include "Home/TopicListViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Publish/DraftViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "Publish/SendTopicViewController.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

class ComposerSeamsTest : public AppTest {};

// The composer returns to the topmost page a post can be written from, never past it.
TEST_F(ComposerSeamsTest, FinishingReturnsToTheTopmostPageThatOpensTheComposer) {
    using Page = std::shared_ptr<ui::ViewController>;
    struct Case {
        std::vector<Page> below;  // above a plain root page, bottom first
        size_t expectedDepth;     // stack size after finishing
    };
    auto detail = [] { return Page(std::make_shared<TieZiDetailViewController>()); };
    // Same class, other arguments: the return stops at a list made with (7, 0) but passes over one
    // made with (3, 5).
    auto drafts = [] { return Page(std::make_shared<TopicListViewController>(7, 0, fnd::Value())); };
    auto tagList = [] { return Page(std::make_shared<TopicListViewController>(3, 5, fnd::Value())); };
    // With detail, drafts and tagList over the root, finishing removes the composer and tagList,
    // leaving root, detail and drafts: depth 3. If no page qualifies, the root alone remains.
    const std::vector<Case> cases = {
        {{}, 1},
        {{detail()}, 2},
        {{detail(), tagList()}, 2},
        {{detail(), drafts(), tagList()}, 3},
        {{std::make_shared<NewCommunityViewController>(), tagList()}, 2},
        {{detail(), std::make_shared<DraftViewController>(), tagList()}, 3},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto nav = showInNavigation(std::make_shared<QAVBaseViewController>());
        for (const auto& p : cases[i].below) nav->pushViewController(p, false);
        auto composer = std::make_shared<SendTopicViewController>();
        nav->pushViewController(composer, false);
        runUntilIdle();
        composer->finishComposing();
        runUntilIdle();
        EXPECT_EQ(nav->viewControllers().size(), cases[i].expectedDepth);
        // Empties the stack so that this case's pages are gone before the next one starts.
        nav->setViewControllers({}, false);
        runUntilIdle();
    }
}

TEST_F(ComposerSeamsTest, TheCropHandsBackTheCentredBandOfItsRatio) {
    struct Case {
        ui::Size source, cut;
    };
    // Both cuts have the same ratio, about 1.172 to 1. The tall photo keeps its full width and the
    // wide one its full height.
    for (const Case& c : {Case{{3000, 4000}, {3000, 2559}}, Case{{4000, 1000}, {1172, 1000}}}) {
        auto page = std::make_shared<PhotoCutViewController>();
        page->setSourceImage(ui::Image::solid(ui::Color::white(), c.source));
        ui::ImagePtr got;
        page->setPhotoCutViewControllerSuccess([&](ui::ImagePtr, ui::ImagePtr cut) { got = cut; }, {});
        ASSERT_TRUE(tapText(page->view(), "确定"));
        ASSERT_TRUE(got);
        // One pixel of tolerance allows for rounding of the cut side.
        EXPECT_NEAR(got->size().width, c.cut.width, 1);
        EXPECT_NEAR(got->size().height, c.cut.height, 1);
    }
}

}  // namespace
}  // namespace zarv::test
