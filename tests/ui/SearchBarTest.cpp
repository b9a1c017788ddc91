/*
 * Drives a SearchBar through taps, typing and direct calls, and checks what it reports to its
 * delegate, which view becomes first responder and where its inner field sits. SetUp puts the bar
 * in a key window and gives it a probe that records each callback as a string, so comparing one
 * list checks both content and order. The last test builds its own bar with neither window nor
 * delegate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/SearchBar.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using namespace ui;

// Writes down what the bar tells it; may refuse to begin editing.
class SearchProbe : public SearchBarDelegate {
public:
    bool allowBegin = true;
    std::vector<std::string> calls;
    bool searchBarShouldBeginEditing(SearchBar&) override {
        calls.push_back("shouldBegin");
        // The call is recorded before the answer is given, so a refusal leaves an entry too.
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("didBegin"); }
    void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("didEnd"); }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { calls.push_back("change " + text); }
    void searchBarSearchButtonClicked(SearchBar& bar) override { calls.push_back("search " + bar.text()); }
};

class SearchBarTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        bar = std::make_shared<SearchBar>(Rect{0, 20, 375, 44});
        window->addSubview(bar);
        bar->setDelegate(probe);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // The fixture lets go of the bar, then the window, before the base class tears down.
        bar.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<SearchProbe> probe = std::make_shared<SearchProbe>();
};

TEST_F(SearchBarTest, ATapTypingAndTheSearchKeyReachTheDelegateInOrder) {
    bar->setPlaceholder("搜索晒物、商品");
    EXPECT_EQ(bar->placeholder(), "搜索晒物、商品");
    EXPECT_EQ(bar->searchField()->superview(), bar);
    ASSERT_TRUE(zarv::test::tap(bar->searchField()));
    EXPECT_TRUE(bar->isEditing());
    // Both characters arrive as one change, hence the single "change" entry below.
    ASSERT_TRUE(zarv::test::typeText("耳机"));
    bar->pressSearch();
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_EQ(bar->text(), "耳机");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 耳机", "search 耳机", "didEnd"}));

    // Text set in code tells nobody.
    probe->calls.clear();
    bar->setText("香水");
    EXPECT_EQ(bar->text(), "香水");
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(SearchBarTest, TheDelegateMayKeepTheKeyboardAway) {
    probe->allowBegin = false;
    EXPECT_FALSE(bar->becomeFirstResponder());
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(View::firstResponder(), nullptr);
    // The same bar is asked again, so an earlier refusal must not stick. The responder is then the
    // inner field, not the bar.
    probe->allowBegin = true;
    EXPECT_TRUE(bar->becomeFirstResponder());
    EXPECT_EQ(View::firstResponder(), bar->searchField());
}

TEST_F(SearchBarTest, ABarMadeOutsideAnyViewGetsItsFieldOnceItIsShown) {
    auto loose = std::make_shared<SearchBar>(Rect{0, 0, 320, 44});
    EXPECT_TRUE(loose->becomeFirstResponder());  // with no delegate, it may begin
    EXPECT_EQ(loose->searchField()->superview(), loose);
    EXPECT_TRUE(loose->resignFirstResponder());
    loose->layoutIfNeeded();
    // The field is inset by 8 on each side: 320 - 16 = 304 wide, 44 - 16 = 28 high.
    EXPECT_EQ(loose->searchField()->frame(), (Rect{8, 8, 304, 28}));
}

}  // namespace
