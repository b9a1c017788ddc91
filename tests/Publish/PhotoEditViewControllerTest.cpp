/*
 * Drives the photo editor from a tap on the picture to the data it hands over. A tap opens a tag
 * search as a child page and puts a marker on the photo; choosing a name there places a tag or
 * renames an existing one, and cancelling leaves no trace. The next button passes the photo, a tag
 * string and a list of records to the block set in SetUp, which stores them, while the page itself
 * stays open. The search fills and fades over time, so the helpers run the clock before a test
 * looks at the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "MediaFixtures.h"
#include "Publish/PhotoEditViewController.h"
#include "Publish/PhotoTagEditView.h"
#include "Publish/TagScreeningViewController.h"
#include "UIDriver.h"
#include "Reply.h"
#include "ui/GestureDispatcher.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

// The editor on a 600 × 400 photo: on the 375-point screen its tag area is 375 × 250.
class PhotoEditViewControllerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        photo = quadrantPhoto(600, 400);
        page = std::make_shared<PhotoEditViewController>();
        page->setSourceImage(photo);
        page->setPhotoEditViewControllerCommid(
            12,
            [this](ui::ImagePtr image, const std::string& tags, const fnd::Value& records) {
                handed.push_back({image, tags, records});
            },
            [this] { ++cancels; });
        nav = showInNavigation(page, true);
    }
    void TearDown() override {
        handed.clear();
        page.reset();
        nav.reset();
        photo.reset();
        AppTest::TearDown();
    }
    // A tap on the photo at percent of the tag area; waits for the search's names.
    std::shared_ptr<TagScreeningViewController> tapPhoto(double leftPercent, double topPercent) {
        // Percentages become points of the tag area: (25, 40) on 375 × 250 is (93.75, 100). The
        // dispatcher takes window coordinates, which converting to a null view gives.
        const auto area = findById<ui::ScrollView>(page->view(), "photoEdit.tagArea");
        const ui::Point p{area->bounds().width() * leftPercent / 100, area->bounds().height() * topPercent / 100};
        EXPECT_TRUE(ui::GestureDispatcher::tapAt(*window(), area->convertPointTo(p, nullptr)));
        return waitForSearch();
    }
    // The tags on the photo, in the order they were placed.
    std::vector<std::shared_ptr<PhotoTagEditView>> tags() {
        // The view search lists the tag placed last first, so the list is turned round to make
        // index 0 the first one placed.
        auto all = findAll<PhotoTagEditView>(findById<ui::ScrollView>(page->view(), "photoEdit.tagArea"));
        std::reverse(all.begin(), all.end());
        return all;
    }
    // The tag search open over the page, if any.
    std::shared_ptr<TagScreeningViewController> openSearch() {
        for (const auto& child : page->childViewControllers())
            if (auto search = std::dynamic_pointer_cast<TagScreeningViewController>(child)) return search;
        return nullptr;
    }
    static std::vector<std::string> names(TagScreeningViewController& search) {
        return rowsShown(*shownTable(search.view()), TagScreeningViewController::kResultsSection);
    }
    std::shared_ptr<TagScreeningViewController> waitForSearch() {
        // EXPECT_TRUE only records a missing search, so null is returned before it can be used; a
        // test that goes on to use the result has to check it.
        auto search = openSearch();
        EXPECT_TRUE(search);
        if (!search) return nullptr;
        runUntil([&] { return !names(*search).empty(); });
        advance(300ms);  // faded in
        return search;
    }
    // Chooses name on the open search and lets it fade out.
    void choose(const std::string& name) {
        // Needs a search already open with the row listed. Once it has faded out, the page has no
        // child left, so openSearch finds none until the next tap.
        auto search = openSearch();
        ASSERT_TRUE(search);
        ASSERT_TRUE(tapRowShowing(*shownTable(search->view()), name)) << name;
        advance(300ms);
    }
    // The search's field: the one search bar on it.
    static std::shared_ptr<ui::SearchBar> searchBar(TagScreeningViewController& search) {
        const auto bars = findAll<ui::SearchBar>(search.view());
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    }
    // Clears the open search's text with the field's clear button: "删除标签" takes the top row.
    void clearSearch() {
        auto search = openSearch();
        ASSERT_TRUE(search);
        ASSERT_TRUE(searchBar(*search)->searchField()->clearText());
    }
    void next() {
        ASSERT_TRUE(tapText(page->view(), "下一步"));
    }
    struct Handed {
        ui::ImagePtr image;
        std::string tags;
        fnd::Value records;
    };

    ui::ImagePtr photo;
    std::shared_ptr<PhotoEditViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<Handed> handed;
    int cancels = 0;
};

TEST_F(PhotoEditViewControllerTest, NextWithoutTagsHandsBackThePhotoAndNothingElse) {
    EXPECT_TRUE(isShown(page->view(), "点击图片添加标签"));
    next();
    ASSERT_EQ(handed.size(), 1u);
    // Pointer equality: the same picture comes back, neither copied nor drawn on.
    EXPECT_EQ(handed[0].image, photo);
    EXPECT_EQ(handed[0].tags, "");
    EXPECT_TRUE(handed[0].records.isArray());
    EXPECT_EQ(handed[0].records.size(), 0u);
    EXPECT_EQ(nav->topViewController(), page);  // the page does not close itself
}

TEST_F(PhotoEditViewControllerTest, TwoTagsBecomeTheStringAndTheRecords) {
    tapPhoto(25, 40);
    // Holding the marker here lets the test see that it has no superview once the page has removed
    // it.
    auto marker = findById<ui::View>(page->view(), "photoEdit.touchPoint");
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->superview());  // the marker while the search is open
    choose("手冲咖啡");
    EXPECT_FALSE(marker->superview());
    EXPECT_TRUE(page->childViewControllers().empty());
    EXPECT_TRUE(isNotShown(page->view(), "点击图片添加标签"));
    tapPhoto(70.4, 10.6);
    choose("露营");
    ASSERT_EQ(tags().size(), 2u);
    EXPECT_TRUE(isShown(tags()[0], "手冲咖啡"));
    EXPECT_TRUE(tags()[0]->pointIsLeft());   // left half of the screen
    EXPECT_FALSE(tags()[1]->pointIsLeft());  // right half
    next();
    ASSERT_EQ(handed.size(), 1u);
    // A tag is written as name_left_top_type with percentages rounded to whole numbers: 70.4
    // becomes 70 and 10.6 becomes 11. Type 1 goes with a tag whose point is on the left, 2 with
    // the other kind.
    EXPECT_EQ(handed[0].tags, "手冲咖啡_25_40_1,露营_70_11_2");
    const fnd::Value& records = handed[0].records;
    ASSERT_EQ(records.size(), 2u);
    struct Expect {
        std::string name;
        double left, top;
        int64_t type;
    };
    // The records keep fractions. One point is 100 / 375 = 0.267 percent of the width, hence the
    // 0.27 allowed for left: 93.75 points cut to 93 read back as 24.8, not 25. The top is not cut
    // and has to match.
    const std::vector<Expect> expected = {{"手冲咖啡", 25, 40, 1}, {"露营", 70.4, 10.6, 2}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const fnd::Value r = records.at(i);
        EXPECT_EQ(r.get("name").stringValue(), expected[i].name);
        // Within the whole-point cut of the tag's frame (1 point of 375).
        EXPECT_NEAR(r.get("left").doubleValue(), expected[i].left, 0.27);
        EXPECT_DOUBLE_EQ(r.get("top").doubleValue(), expected[i].top);
        EXPECT_EQ(r.get("type").intValue(), expected[i].type);
        EXPECT_TRUE(r.get("id").isNil());
    }
}

TEST_F(PhotoEditViewControllerTest, OnANarrowPhotoTagsOpenTowardsThePhotosMiddle) {
    // A tall photo is narrower than the screen: a tag right of the photo's middle but left of the
    // screen's opens to the left, and stays on the photo.
    page = std::make_shared<PhotoEditViewController>();
    // This page gets no blocks, which is enough here because the test taps neither next nor back.
    page->setSourceImage(quadrantPhoto(300, 900));
    nav = showInNavigation(page, true);
    const auto area = findById<ui::ScrollView>(page->view(), "photoEdit.tagArea");
    // 375 / 2 is a whole-number division, 187, so the area must be under 233.75 points wide. The
    // tap at 80 percent then lies less than half a screen from the area's left edge, and comparing
    // that distance with the screen's middle would give the wrong side.
    ASSERT_LT(area->bounds().width() * 0.8, 375 / 2);
    tapPhoto(20, 50);
    choose("手冲咖啡");
    tapPhoto(80, 50);
    choose("露营");
    ASSERT_EQ(tags().size(), 2u);
    EXPECT_TRUE(tags()[0]->pointIsLeft());
    EXPECT_FALSE(tags()[1]->pointIsLeft());
    for (const auto& tag : tags()) {
        EXPECT_GE(tag->frame().minX(), 0);
        EXPECT_LE(tag->frame().maxX(), area->bounds().width());
    }
}

TEST_F(PhotoEditViewControllerTest, ATagsSearchRenamesOrDeletesIt) {
    tapPhoto(25, 40);
    choose("手冲咖啡");
    tapPhoto(60, 60);
    choose("复古相机");
    auto first = tags()[0];

    ASSERT_TRUE(tap(first));
    auto search = waitForSearch();
    ASSERT_TRUE(search);
    // A search opened from a tag starts with the tag's name, which is why the field is cleared
    // before typing.
    EXPECT_EQ(searchBar(*search)->text(), "手冲咖啡");
    clearSearch();
    ASSERT_TRUE(typeText("山里"));
    // Names from the earlier search may still be listed, so this waits for the exact list rather
    // than for some row to appear.
    runUntil([&] { return names(*search) == std::vector<std::string>{"山里的小店"}; });
    choose("山里的小店");
    // Renaming works in place: the view taken before the search now shows the new name.
    EXPECT_TRUE(isShown(first, "山里的小店"));

    ASSERT_TRUE(tap(first));
    waitForSearch();
    clearSearch();
    choose("删除标签");
    // The test still owns the deleted view, so its state can be read after it has left the page.
    EXPECT_FALSE(first->superview());
    EXPECT_TRUE(first->willDelete());
    ASSERT_EQ(tags().size(), 1u);
    next();
    ASSERT_EQ(handed.size(), 1u);
    // rfind from position 0 matches at the start of the string only. The type digit is left open,
    // so the check rests on the surviving tag's name and place.
    EXPECT_EQ(handed[0].tags.rfind("复古相机_60_60_", 0), 0u) << handed[0].tags;
    EXPECT_EQ(handed[0].records.size(), 1u);

    // Deleting the last tag shows the hint again.
    ASSERT_TRUE(tap(tags()[0]));
    waitForSearch();
    clearSearch();
    choose("删除标签");
    EXPECT_TRUE(tags().empty());
    EXPECT_TRUE(isShown(page->view(), "点击图片添加标签"));
}

TEST_F(PhotoEditViewControllerTest, ACancelledSearchRemovesTheMarkerAndAddsNothing) {
    auto search = tapPhoto(50, 50);
    ASSERT_TRUE(search);
    auto marker = findById<ui::View>(page->view(), "photoEdit.touchPoint");
    ASSERT_TRUE(marker);
    ASSERT_TRUE(tapText(search->view(), "取消"));
    // Drops the test's own reference, so it does not keep the cancelled search alive.
    search.reset();
    advance(300ms);
    EXPECT_FALSE(marker->superview());
    // Neither a tag nor the marker may remain in the area.
    EXPECT_TRUE(findById<ui::ScrollView>(page->view(), "photoEdit.tagArea")->subviews().empty());
    EXPECT_TRUE(isShown(page->view(), "点击图片添加标签"));
    EXPECT_FALSE(openSearch());
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(PhotoEditViewControllerTest, TitlesCannotBreakTheTagString) {
    // The reply is set before the tap, since the search that the tap opens is what asks for the
    // names.
    server.reply("tag/official.json",
                 demo::Reply::envelopeText(200, "", R"({"total": 1, "ts": [{"id": 9, "name": "a_b,c"}]})"));
    tapPhoto(25, 40);
    choose("a_b,c");
    next();
    ASSERT_EQ(handed.size(), 1u);
    // An underscore separates a tag's fields and a comma separates tags, so in the string both
    // become their full-width forms; otherwise this one title would read as two tags. A record
    // holds its fields apart, so it keeps the title unchanged.
    EXPECT_EQ(handed[0].tags, "a＿b，c_25_40_1");
    EXPECT_EQ(handed[0].records.at(0).get("name").stringValue(), "a_b,c");
}

TEST_F(PhotoEditViewControllerTest, BackRunsTheCancelBlockOnly) {
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
    EXPECT_EQ(cancels, 1);
    // Leaving is up to the cancel block; the one set here counts but does not pop, so the page
    // stays on top.
    EXPECT_EQ(nav->topViewController(), page);
}

}  // namespace
}  // namespace zarv::test
