/*
 * Checks that a topic cell's layout agrees with the height computed for it apart from the cell.
 * The first test runs a table of posts through one cell, each time asking the static height rule
 * and then filling the cell with the same arguments, so the two can be compared. The second fills
 * one cell twice with the same post, outside and then inside a circle, and fires its tap handlers
 * in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Widgets/ZoomTopicCell.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

class ZoomTopicCellTest : public ZarvTest {};

// Builds n pictures with distinct addresses. The post's picnum is set apart from this, so a case
// can claim more pictures than it carries.
fnd::Value topicPics(int n) {
    auto list = fnd::Value::array();
    for (int i = 0; i < n; ++i) list.append(fnd::Value::dict({{"img", "http://127.0.0.1/p" + std::to_string(i) + ".jpg"}}));
    return list;
}

TEST_F(ZoomTopicCellTest, HeightsAndPictureRowFollowThePicturesAndTheFlags) {
    ASSERT_EQ(ui::Screen::main().bounds().width(), 375);
    struct Case {
        fnd::Value post;
        bool bottomLine;
        uint64_t more;
        int32_t height;
        size_t shown;
        std::string count;  // "" when the count label is hidden
    };
    // A bare row is 122 high; the line adds 10 and the picture strip 126 whatever the number of
    // pictures: 122 + 126 + 10 = 258. The last row is 122 + 126 + 43 = 291. The count shows for 5
    // of 5 pictures, but not for 2 of 5 or 3 of 3.
    const std::vector<Case> cases = {
        {fnd::Value::dict({{"title", "无图"}}), true, 0, 132, 0, ""},
        {fnd::Value::dict({{"pics", fnd::Value::array()}}), false, 0, 122, 0, ""},
        {fnd::Value::dict({{"pics", topicPics(5)}, {"picnum", 5}}), true, 0, 258, 3, "5张"},
        {fnd::Value::dict({{"pics", topicPics(2)}, {"picnum", 5}}), false, 0, 248, 2, ""},
        {fnd::Value::dict({{"pics", topicPics(3)}, {"picnum", 3}}), true, 0, 258, 3, ""},
        // The more button wins over the line: +43, not +53.
        {fnd::Value::dict({{"pics", topicPics(1)}}), true, 4, 291, 1, ""},
    };
    // One cell serves all the cases, so anything left from the case before shows up: the count
    // label of the third must be hidden again in the fourth.
    auto cell = ZoomTopicCell::create();
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(ZoomTopicCell::zoomTopicCellHeight(Post(c.post), false, c.bottomLine, c.more, cell->bounds().width()), c.height);
        cell->setupZoomTopicCell(Post(c.post), false, c.bottomLine, c.more);
        size_t shown = 0;
        for (const auto& v : cell->imgViews()) shown += v->isHidden() ? 0 : 1;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(findById(cell, "card.pictureStrip")->isHidden(), c.shown == 0);
        EXPECT_EQ(cell->imageCountLab()->isHidden() ? "" : cell->imageCountLab()->text(), c.count);
        const auto more = buttonTitled(cell, "查看更多");
        EXPECT_EQ(more == nullptr, c.more == 0);
        EXPECT_EQ(cell->bottomLineView()->isHidden(), c.more != 0 || !c.bottomLine);
        // The separator or the more button ends the row: inside its height, with no strip below.
        if (more || c.bottomLine) {
            EXPECT_EQ(more ? more->frame().maxY() : cell->bottomLineView()->frame().maxY(), c.height);
        }
        // With neither line nor button, as in the fourth case, the hidden line's frame still
        // bounds the strip.
        if (c.shown > 0) {
            EXPECT_LE(findById(cell, "card.pictureStrip")->frame().maxY(),
                      (more ? more->frame() : cell->bottomLineView()->frame()).y());
        }
    }
}

TEST_F(ZoomTopicCellTest, SourceBadgesCountsAndTapsOfOneRow) {
    auto cell = ZoomTopicCell::create();
    // There is no praise count here, which is why the label is expected to read "0".
    const auto post = fnd::Value::dict({{"id", 9},
                                        {"video", fnd::Value::null()},
                                        {"reply", 1234},
                                        {"user", fnd::Value::dict({{"uid", 7}, {"nick", "阿青"}})},
                                        {"community", fnd::Value::dict({{"id", 3}, {"nick", "摄影器材圈"}})},
                                        {"append", fnd::Value::array({"http://127.0.0.1/a.png", "http://127.0.0.1/b.png"})}});
    cell->setupZoomTopicCell(Post(post));
    EXPECT_FALSE(findById<ui::ImageView>(cell, "card.videoMark")->isHidden());  // a null video still counts
    EXPECT_EQ(cell->fromContentLab()->text(), "摄影器材圈");
    EXPECT_TRUE(cell->hotView()->isHidden());
    EXPECT_EQ(cell->replyLab()->frame().width(), 32);
    EXPECT_EQ(cell->praiseLab()->text(), "0");

    std::vector<int64_t> heads, circles;
    cell->setUserHeadImageViewAction([&](const User& user) { heads.push_back(user.uid()); });
    cell->setFromLabAction([&](const ZoomSummary& circle) { circles.push_back(circle.id()); });
    cell->headTapped();
    cell->fromViewTapped();
    EXPECT_EQ(heads, (std::vector<int64_t>{7}));
    EXPECT_EQ(circles, (std::vector<int64_t>{3}));

    // Inside a circle: the badges, all of them, and no source line.
    cell->setupZoomTopicCell(Post(post), true);
    EXPECT_TRUE(cell->fromView()->isHidden());
    // One badge for each of the two append entries. The first fill had the same entries and kept
    // them hidden.
    ASSERT_EQ(cell->hotView()->subviews().size(), 2u);
    EXPECT_EQ(cell->hotView()->subviews()[1]->frame().x(), 16);
}

}  // namespace
}  // namespace zarv::test
