/*
 * Checks a paged container of child pages whose titles sit in a bar above a scroll view. The show
 * helper pushes the container into the fixture's navigation stack, gives it titled children and
 * lays out the window. Each test then swipes or taps and compares the page number, the marker, the
 * selected title, the posted page notes and the children's own counts, which all have to agree on
 * the same page.
 */
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "Widgets/ContainerViewController.h"
#include "Widgets/ViewWillShow.h"
#include "foundation/NotificationCenter.h"

namespace zarv::test {
namespace {

class Child : public QAVBaseViewController, public ViewWillShow {
public:
    // Counts calls, so a test can tell being told twice from being told once.
    int shown = 0;
    void viewWillShow() override { ++shown; }
};

// Has no ViewWillShow, so the container has to manage a page that cannot be told it is shown.
class PlainChild : public QAVBaseViewController {};

class ContainerTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // Listens before any container is on screen, so a page posted during setup would show up
        // in posted and fail the exact comparisons.
        pageNotes = fnd::NotificationCenter::defaultCenter().addObserver(
            ContainerViewController::kScrollViewDidEnd,
            [this](const fnd::Notification& n) { posted.push_back(n.userInfo.get("page").stringValue()); });
    }
    void TearDown() override {
        // The container goes before its children and before the base fixture takes the navigation
        // stack and window down.
        container.reset();
        children.clear();
        KitTest::TearDown();
    }
    // The container pushed with children titled by titles ("" for none).
    void show(const std::vector<std::string>& titles) {
        std::vector<std::shared_ptr<ui::ViewController>> pages;
        for (const auto& t : titles) {
            auto child = std::make_shared<Child>();
            child->setTitle(t);
            children.push_back(child);
            pages.push_back(child);
        }
        // The push and its animations finish first, so the children are set on a container already
        // in the window; the layout pass afterwards gives the frames the tests read.
        nav->pushViewController(container, false);
        finishAnimations();
        container->setViewControllers(pages);
        window->layoutIfNeeded();
    }
    // The titles' bar at the top of the container.
    std::shared_ptr<Topbar> topbar() { return findAll<Topbar>(container->view()).at(0); }
    std::shared_ptr<ui::Button> selectedTitle() {
        for (auto& b : topbar()->buttons())
            if (b->isSelected()) return b;
        return nullptr;
    }

    std::shared_ptr<ContainerViewController> container = std::make_shared<ContainerViewController>();
    std::vector<std::shared_ptr<Child>> children;
    std::vector<std::string> posted;
    fnd::ObserverToken pageNotes;
};

TEST_F(ContainerTest, ThreeChildrenShareTheWidthAndASwipeToTheLastPageTellsTwo) {
    show({"全部", "待付款", "待收货"});
    auto bar = topbar();
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 65, 375, 50}));
    ASSERT_EQ(bar->buttons().size(), 3u);
    // 375 shared by three titles is 125 each, so they start at 0, 125 and 250.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bar->buttons()[i]->frame(), (ui::Rect{125.0 * static_cast<double>(i), 0, 125, 50}));
    EXPECT_EQ(bar->markView()->frame(), (ui::Rect{0, 48, 125, 2}));
    EXPECT_EQ(selectedTitle(), bar->buttons()[0]);
    EXPECT_EQ(children[1]->view()->frame(), (ui::Rect{375, 50, 375, 667}));
    EXPECT_EQ(children[0]->parentViewController(), container);

    auto sv = container->scrollView();
    // Page 2 starts at 2 * 375 = 750. The marker moves by the offset divided by the number of
    // children: 750 / 3 = 250.
    scrollTo(*sv, {750, 0});
    endDeceleration(*sv);
    EXPECT_EQ(posted, (std::vector<std::string>{"2"}));
    EXPECT_EQ(container->currentPage(), 2);
    EXPECT_DOUBLE_EQ(bar->markView()->frame().x(), 250);
    EXPECT_EQ(selectedTitle(), bar->buttons()[2]);
    EXPECT_EQ(children[2]->shown, 1);
    // Page 1 is passed on the way but never told; only the page the swipe ends on is.
    EXPECT_EQ(children[0]->shown + children[1]->shown, 0);
}

TEST_F(ContainerTest, HalfWayThroughASwipeTheMarkerIsHalfWayAndTheFirstTitleStays) {
    show({"全部", "待付款", "待收货", "待评价"});
    auto sv = container->scrollView();
    sv->beginDragging();
    // The offset is 187.5, and with four children the marker stands at 187.5 / 4 = 46.875, half of
    // one 93.75 title width.
    sv->dragBy(375.0 / 2, 0);
    EXPECT_DOUBLE_EQ(topbar()->markView()->frame().x(), 375.0 / 8);
    EXPECT_EQ(selectedTitle(), topbar()->buttons()[0]);
    // The marker follows the finger, but the page is posted only once the scroll has ended.
    EXPECT_TRUE(posted.empty());
    // Ends the gesture so that no drag or animation is left running when the fixture is torn down.
    sv->endDragging(true);
    endDeceleration(*sv);
    finishAnimations();
}

TEST_F(ContainerTest, TappingATitleJumpsThereAndTheCurrentTitleTellsAgain) {
    show({"全部", "待付款", "待收货", "待评价"});
    ASSERT_TRUE(tapText(window, "待收货"));
    EXPECT_EQ(posted, (std::vector<std::string>{"2"}));
    EXPECT_EQ(container->scrollView()->contentOffset().x, 750);
    EXPECT_DOUBLE_EQ(topbar()->markView()->frame().x(), 750.0 / 4);
    EXPECT_EQ(children[2]->shown, 1);
    // The offset does not change on this tap, so the second note and the second call cannot depend
    // on the scroll view moving.
    ASSERT_TRUE(tapText(window, "待收货"));
    EXPECT_EQ(posted, (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(children[2]->shown, 2);
    finishAnimations();
}

TEST_F(ContainerTest, AChildWithoutATitleLeavesAGapThatMovesNoOtherTitlesPage) {
    show({"全部", "", "待收货"});
    ASSERT_EQ(topbar()->buttons().size(), 2u);
    // Slots are counted by child, not by button: the second button belongs to child 2 and sits at
    // 2 * 125 = 250. Taking the button's index as the page would open page 1.
    EXPECT_EQ(topbar()->buttons()[1]->frame().x(), 250);
    ASSERT_TRUE(tapText(window, "待收货"));
    EXPECT_EQ(container->currentPage(), 2);
    EXPECT_EQ(children[2]->shown, 1);
    EXPECT_EQ(children[1]->shown, 0);
    EXPECT_EQ(selectedTitle()->currentTitle(), "待收货");
    finishAnimations();
}

TEST_F(ContainerTest, AChildThatDoesNotListenIsShownAllTheSame) {
    auto plain = std::make_shared<PlainChild>();
    plain->setTitle("全部");
    auto listening = std::make_shared<Child>();
    listening->setTitle("待付款");
    nav->pushViewController(container, false);
    finishAnimations();
    container->setViewControllers({plain, listening});
    window->layoutIfNeeded();
    ASSERT_TRUE(tapText(window, "待付款"));
    // Going back to the page that does not listen still posts "0", and the listening page keeps
    // its count of 1.
    ASSERT_TRUE(tapText(window, "全部"));
    EXPECT_EQ(posted, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(container->currentPage(), 0);
    EXPECT_EQ(listening->shown, 1);
    finishAnimations();
}

}  // namespace
}  // namespace zarv::test
