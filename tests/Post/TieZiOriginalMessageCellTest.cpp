/*
 * Checks two author cards. The first is tested through its height function and a filled cell, the
 * second through a fixture that puts a fresh cell in the window and gives follow requests a canned
 * answer. The cases fill a cell with a User built from a dictionary, then read frames, texts and
 * sent requests. The follow case holds the server's answer so that it can look at the card between
 * tap and reply, then releases it and looks again.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "Post/TieZiOriginalMessageCell.h"
#include "Post/TieZiOriginalMessageCell2.h"
#include "UIDriver.h"
#include "Core/QAVLoginUtil.h"
#include "Core/RemoteLoading.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

class TieZiOriginalMessageCellTest : public AppTest {};

TEST_F(TieZiOriginalMessageCellTest, WriterCardHeights) {
    const std::string des = "爱生活，爱收藏";
    // The height depends on what the record holds: a nick alone gives 159, a des alone 177, and an
    // empty User gives 0, so a missing author takes no space.
    EXPECT_EQ(TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(User(fnd::Value::dict({{"nick", "小白"}})), 375), 159);
    EXPECT_EQ(TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(User(fnd::Value::dict({{"des", des}})), 375), 177);
    EXPECT_EQ(TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(User(), 375), 0);

    auto cell = TieZiOriginalMessageCell::create();
    cell->setupTieZiOriginalMessageCell(
        User(fnd::Value::dict({{"nick", "小白"}, {"append", "资深玩家"}, {"des", des}})));
    ASSERT_TRUE(isShown(cell, "·  资深玩家"));
    ASSERT_TRUE(isShown(cell, "小白"));
    EXPECT_DOUBLE_EQ(findViewByText(cell, "·  资深玩家")->frame().minX(), findViewByText(cell, "小白")->frame().maxX() + 5);
    EXPECT_DOUBLE_EQ(findById(cell, "row.author")->center().x, 375.0 / 2);
    EXPECT_TRUE(isShown(cell, des));
    // The content must end within the height worked out from des alone, so nick and append may not
    // push the card past it.
    EXPECT_LE(findById(cell, "author.footDivider")->frame().maxY(),
              TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(User(fnd::Value::dict({{"des", des}})), cell->bounds().width()));
}

class FollowCardTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Authors of the tests' own making, whom the server does not know.
        answerAsCanned("care/edit.json");
        // The stored user and the login flag are set separately: the signed-out case below clears
        // the flag while user 7 stays stored.
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        RemoteLoading::install();
        cell = TieZiOriginalMessageCell2::create();
        window()->addSubview(cell);
    }
    void TearDown() override {
        cell->removeFromSuperview();
        cell.reset();
        AppTest::TearDown();
    }
    std::string levelURL(const std::string& name) { return server.urlFor("pic/level/" + name); }
    std::shared_ptr<TieZiOriginalMessageCell2> cell;
};

TEST_F(FollowCardTest, NameAndLevelBadge) {
    EXPECT_EQ(TieZiOriginalMessageCell2::tieZiOriginalMessageCellHeight2(), 205);
    // A long name is narrowed to W − 100 and the badge follows it.
    const std::string longName = "一个名字非常非常非常非常非常非常非常非常长的Zarv友";
    cell->setupTieZiOriginalMessageCell2(User(fnd::Value::dict(
        {{"uid", 9}, {"nick", longName}, {"levelpic", levelURL("lv_18.png")}})));
    const auto name = findViewByText(cell, longName);
    ASSERT_TRUE(name) << ::testing::PrintToString(shownTexts(cell));
    // The cell is 375 wide, so the limit is 375 − 100 = 275.
    EXPECT_DOUBLE_EQ(name->frame().width(), 275);
    // The level badge: a picture only.
    const auto badge = findById<ui::ImageView>(cell, "user.levelBadge");
    ASSERT_TRUE(badge);
    EXPECT_DOUBLE_EQ(badge->frame().minX(), name->frame().maxX() + 10);
    // The picture arrives after the fill has returned, so the size is read once the image is
    // there.
    runUntil([&] { return badge->image() != nullptr; });
    EXPECT_DOUBLE_EQ(badge->frame().height(), 18);
    EXPECT_DOUBLE_EQ(badge->frame().width(), 36);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_DOUBLE_EQ(findById(cell, "row.author")->frame().width(), badge->frame().maxX());

    // Texts of five characters or fewer, and other kinds, show no badge.
    for (const auto& levelpic : {fnd::Value("a.png"), fnd::Value(12345678)}) {
        // "a.png" has exactly five characters, the edge of the rule. The number has eight digits,
        // so its kind alone rules it out.
        cell->setupTieZiOriginalMessageCell2(User(fnd::Value::dict({{"uid", 9}, {"nick", "小白"}, {"levelpic", levelpic}})));
        EXPECT_DOUBLE_EQ(badge->frame().width(), 0);
        ASSERT_TRUE(isShown(cell, "小白"));
        // Without a badge the gap of 10 goes too, and the empty badge starts right at the name's
        // end.
        EXPECT_DOUBLE_EQ(badge->frame().minX(), findViewByText(cell, "小白")->frame().maxX());
    }

    // A badge whose picture does not load is hidden.
    cell->setupTieZiOriginalMessageCell2(
        User(fnd::Value::dict({{"uid", 9}, {"nick", "小白"}, {"levelpic", levelURL("lv_99.png")}})));
    // The load has not failed yet at this point, so the badge is still visible; the failure hides
    // it later.
    EXPECT_FALSE(badge->isHidden());
    runUntil([&] { return badge->isHidden(); });
}

TEST_F(FollowCardTest, FollowWaitsForTheReplyAndRestoresAfterAFailure) {
    cell->setupTieZiOriginalMessageCell2(User(fnd::Value::dict({{"uid", 9}, {"nick", "小白"}, {"isCare", 0}})));
    EXPECT_TRUE(isShown(cell, "关注"));

    // Holding the answer keeps the request in flight, so the state between tap and reply can be
    // checked.
    server.hold("care/edit.json");
    ASSERT_TRUE(tapText(cell, "关注"));
    ASSERT_EQ(sentCount("care/edit.json"), 1u);
    // The request names the card's user and the wanted state: status 1 follows, 0 unfollows.
    EXPECT_EQ(lastSent("care/edit.json")->param("touid"), "9");
    EXPECT_EQ(lastSent("care/edit.json")->param("status"), "1");
    EXPECT_EQ(cell->isCare(), 1);
    EXPECT_TRUE(isShown(cell, "关注"));  // the look waits for the reply
    // A second tap while the first is out sends nothing.
    tapText(cell, "关注");
    EXPECT_EQ(sentCount("care/edit.json"), 1u);
    server.release("care/edit.json");
    runUntil([&] { return !cell->followInFlight(); });
    EXPECT_TRUE(isShown(cell, "已关注"));

    // Unfollowing fails: state and look come back.
    server.reply("care/edit.json", Reply::httpError(500));
    ASSERT_TRUE(tapText(cell, "已关注"));
    EXPECT_EQ(lastSent("care/edit.json")->param("status"), "0");
    // The state turns at the tap here as well. It is 0 until the error has been handled, then 1
    // again.
    EXPECT_EQ(cell->isCare(), 0);
    runUntil([&] { return !cell->followInFlight(); });
    EXPECT_EQ(cell->isCare(), 1);
    EXPECT_TRUE(isShown(cell, "已关注"));
}

TEST_F(FollowCardTest, SignedOutFollowSendsNothingAndNameOpensTheUser) {
    cell->setupTieZiOriginalMessageCell2(User(fnd::Value::dict({{"uid", 9}, {"nick", "小白"}})));
    std::vector<int64_t> opened;
    cell->setUserAction([&](const User& u) { opened.push_back(u.uid()); });
    tap(findById(cell, "row.author"));
    EXPECT_EQ(opened, std::vector<int64_t>{9});
    QAVLoginUtil::setLoginState(false);
    tapText(cell, "关注");
    // Pending work runs out first, so a request sent late would be counted too.
    runUntilIdle();
    EXPECT_EQ(sentCount("care/edit.json"), 0u);
    EXPECT_EQ(cell->isCare(), 0);
    EXPECT_TRUE(isShown(cell, "关注"));
}

}  // namespace
}  // namespace zarv::test
