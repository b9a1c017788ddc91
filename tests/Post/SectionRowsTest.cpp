/*
 * Checks rows that show avatars, section titles and related posts, reading the results back from
 * the view tree by type, id or text. Each test fills a cell through its setup method and compares
 * positions, texts and hidden flags. Three of the four tests refill a cell they have already
 * filled, so anything left over from the earlier record would show up. The main screen's size is
 * shared state: the first test changes it, and the fixture puts it back.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Post/TieZiSplitLine2Cell.h"
#include "Widgets/TieZiSplitLineCell.h"
#include "Widgets/VideoGouZarvCell.h"
#include "UIDriver.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>

namespace zarv::test {
namespace {

// Builds a record with its users under "users", their uids counting from 1 and their head
// addresses empty. The total is not part of it: callers pass that to the cell separately.
fnd::Value praise(int users) {
    auto list = fnd::Value::array();
    for (int i = 0; i < users; ++i) list.append(fnd::Value::dict({{"uid", i + 1}, {"head", ""}}));
    return fnd::Value::dict({{"users", list}});
}

class SectionRowsTest : public AppTest {
protected:
    // The screen outlives a single test, so its size goes back to 375 x 667 here, even after a
    // failed assertion. Otherwise a later test would lay out at the last width tried, 60.
    void TearDown() override {
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }
};

TEST_F(SectionRowsTest, HookedStripSpreadsItsSlotsOverTheWidth) {
    struct Case {
        double width;
        int users;
        std::vector<double> xs;
    };
    // The slots lie one avatar plus one gap apart. At 375 the step is 40, so a 30-point avatar and
    // a gap of 10, with the eighth slot starting at 280. At 320 the gap shrinks to 7 and the step
    // to 37.
    const Case cases[] = {
        {375, 3, {0, 40, 80}},                                // 8 slots, gap 10
        {375, 20, {0, 40, 80, 120, 160, 200, 240, 280}},      // only 8 shown
        {320, 3, {0, 37, 74}},                                // 7 slots, gap 7
        {110, 4, {0}},                                        // one slot: gap 0, no division by zero
        {60, 4, {}},                                          // no slot at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The width is set before the cell is created and filled, so the layout under test sees it
        // from the start.
        ui::Screen::main().setSize({c.width, 667});
        auto cell = VideoGouZarvCell::create();
        cell->setVideoGouZarvCellWithDict(PraiseInfo(praise(c.users)), c.users);
        auto avatars = findAll<ui::ImageView>(cell->gouZarvView());
        std::vector<double> xs;
        for (auto& a : avatars) xs.push_back(a->frame().minX());
        // Sorting makes the comparison independent of the order in which the search returns the
        // avatars.
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.xs);
        // The label shows the total handed over, not the number of avatars that fit: with 20 users
        // at width 375 it reads 20 beside 8 pictures.
        EXPECT_EQ(cell->gouZarvNum()->text(), std::to_string(c.users));
    }
}

TEST_F(SectionRowsTest, HookedRowWithoutUsersAndRefills) {
    auto cell = VideoGouZarvCell::create();
    cell->setVideoGouZarvCellWithDict(PraiseInfo(praise(3)), 3);
    cell->setVideoGouZarvCellWithDict(PraiseInfo(fnd::Value::dictionary()), 0);
    EXPECT_EQ(cell->gouZarvNum()->text(), "0");
    // One subview means the three avatars of the first fill are gone and only the placeholder text
    // is left.
    ASSERT_EQ(cell->gouZarvView()->subviews().size(), 1u);
    auto text = findViewByText(cell->gouZarvView(), "暂无人对此贴中Zarv");
    ASSERT_TRUE(text);
    EXPECT_DOUBLE_EQ(text->center().y, cell->gouZarvView()->bounds().height() / 2);
    cell->setVideoGouZarvCellWithDict(PraiseInfo(praise(2)), 2);
    // Exactly two subviews again: the avatars replace the placeholder instead of being added to
    // it.
    EXPECT_EQ(cell->gouZarvView()->subviews().size(), 2u);
    EXPECT_FALSE(findViewByText(cell->gouZarvView(), "暂无人对此贴中Zarv"));
    EXPECT_DOUBLE_EQ(VideoGouZarvCell::setVideoGouZarvCellHeight(), 58);
}

TEST_F(SectionRowsTest, TitleRows) {
    auto cell = TieZiSplitLineCell::create();
    cell->setupTieZiSplitLineCell("Zarv超值购");
    // The title's icon: a picture only.
    const auto icon = findById<ui::ImageView>(cell, "row.titleIcon");
    ASSERT_TRUE(icon);
    // Without a picture the icon stays in the tree but hidden, with a negative left value. The
    // second setup must show this same view again, since the pointer found above is reused for the
    // check.
    EXPECT_TRUE(icon->isHidden());
    EXPECT_DOUBLE_EQ(cell->titleImageViewLeft(), -8);
    EXPECT_TRUE(isShown(cell, "Zarv超值购"));
    cell->setupTieZiSplitLineCell("他中Zarv的", ui::Image::solid(ui::Color::red(), {16, 16}));
    EXPECT_FALSE(icon->isHidden());
    EXPECT_DOUBLE_EQ(cell->titleImageViewLeft(), 10);
    EXPECT_DOUBLE_EQ(TieZiSplitLineCell::tieZiSplitLineCellHeight(), 36);

    auto large = TieZiSplitLine2Cell::create();
    large->setupTieZiSplitLine2Cell("相关推荐");
    ASSERT_TRUE(isShown(large, "相关推荐"));
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<ui::Label>(findViewByText(large, "相关推荐"))->font().pointSize(), 16);
    EXPECT_DOUBLE_EQ(TieZiSplitLine2Cell::tieZiSplitLine2CellHeight(), 60);
}

TEST_F(SectionRowsTest, RelatedPairRow) {
    // The expected heights are whole numbers for the width passed in, so no cell has to exist to
    // ask for them.
    for (auto [width, height] : {std::pair{375.0, 182}, {320.0, 155}, {414.0, 202}})
        EXPECT_EQ(TieZiOtherTopicCell::tieZiOtherTopicCellHeight(width), height) << width;
    auto cell = TieZiOtherTopicCell::create();
    window()->addSubview(cell);
    std::vector<int64_t> opened;
    // Stores the id of the record reported by each tap, so one list shows both which card was
    // tapped and in what order.
    cell->setActionOtherTopicBtn([&](const Post& r) { opened.push_back(r.id()); });
    // Carries two different pictures, so the check on picture1 can tell them apart: the video's
    // own cover.png must win over the record's other.png.
    const Post video(fnd::Value::dict(
        {{"id", 5}, {"type", 4}, {"title", "开箱视频"},
         {"video", fnd::Value::dict({{"url", "v.mp4"}, {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/cover.png"}})}})},
         {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/other.png"}})}}));
    // With neither a type nor a video, this record takes its own picture and leaves the video mark
    // hidden.
    const Post post(fnd::Value::dict(
        {{"id", 6}, {"title", "桌面改造"}, {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/desk.png"}})}}));
    cell->setupTieZiOtherTopicCellDic1(video, post);
    EXPECT_FALSE(findById<ui::ImageView>(cell, "otherTopic.videoMark1")->isHidden());
    EXPECT_EQ(findById<ui::ImageView>(cell, "otherTopic.picture1")->imageURL(), "http://127.0.0.1:1/cover.png");
    EXPECT_TRUE(findById<ui::ImageView>(cell, "otherTopic.videoMark2")->isHidden());
    EXPECT_EQ(findById<ui::ImageView>(cell, "otherTopic.picture2")->imageURL(), "http://127.0.0.1:1/desk.png");
    // The right card: its picture and title.
    const auto right = findById(cell, "post.otherTopic");
    ASSERT_TRUE(right);
    EXPECT_FALSE(right->isHidden());
    tapText(cell, "开箱视频");
    tapText(cell, "桌面改造");
    EXPECT_EQ(opened, (std::vector<int64_t>{5, 6}));

    // No right record: the right card hides and its tap does nothing.
    cell->setupTieZiOtherTopicCellDic1(post, Post());
    EXPECT_TRUE(right->isHidden());
    // Calls the tap handler directly, as the card is hidden. The list must stay at the two ids
    // from before.
    cell->actionTopic2();
    EXPECT_EQ(opened.size(), 2u);
    cell->removeFromSuperview();
}

}  // namespace
}  // namespace zarv::test
