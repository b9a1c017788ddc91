/*
 * Checks the reply row: its computed height against the frames of a filled cell, its wording and
 * colours, and how taps, a long press and the more button reach the outside. The cases create
 * their own cells and fill them with setupTieZiReplyCell_2, whose arguments after the record are
 * first row, last row and the number of further replies. Several cases fill one cell twice, so a
 * refill has to undo what the earlier record left. The signed-in user is 7 at the start, and a
 * record with that uid is treated as the user's own.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "UIDriver.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/StatusBarNotice.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

// Builds the user part of a reply. The uid matters most: 7 is the signed-in user, other values are
// someone else.
fnd::Value user(int64_t uid, const std::string& nick) {
    return fnd::Value::dict({{"uid", uid}, {"nick", nick}, {"head", "http://127.0.0.1:1/h.png"}});
}

// Shown or not shown, as the case wants.
::testing::AssertionResult shownAs(const std::shared_ptr<ui::View>& root, const std::string& text, bool shown) {
    return shown ? isShown(root, text) : isNotShown(root, text);
}

// The count is part of the title, so a case that looks for this button has to fill the cell with
// 7.
constexpr const char* kMoreTitle = "打开更多回复 (7篇)";

class TieZiReplyCell_2Test : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
};

TEST_F(TieZiReplyCell_2Test, HeightsFollowTheFourSteps) {
    const std::string text = "这个颜色真好看，请问在哪里买的？";
    const auto plain = fnd::Value::dict({{"c", text}, {"user", user(3, "小白")}});
    // pid makes the row an answer to a reply, and tc is the text it quotes.
    const auto toReply = fnd::Value::dict(
        {{"c", text}, {"pid", 12}, {"tc", "淘宝"}, {"touser", user(9, "阿狸")}, {"user", user(3, "小白")}});
    // type 2 without a pid makes it an answer to a post, whose title comes from topicBeReplyModel.
    const auto toPost = fnd::Value::dict({{"c", text}, {"type", 2}, {"touser", user(9, "一个很长很长的名字的人")},
                                          {"topicBeReplyModel", fnd::Value::dict({{"title", "晒物"}})}});
    // Both kinds at once: the row shows the answer-to-a-reply box and is measured for it alone.
    const auto both = fnd::Value::dict({{"c", text}, {"pid", 12}, {"type", 2}, {"tc", "淘宝"},
                                        {"touser", user(9, "阿狸")}});
    struct Case {
        const char* name;
        fnd::Value record;
        bool first, last;
        int more, height;
    };
    // At width 375 the plain row is 78 high. The first-row heading adds 20 (98), the more button
    // 43 (121), the box of an answer to a reply 45 (123) and that of an answer to a post 90 (168).
    // The more count matters only on the last row and only above 0.
    const Case cases[] = {
        {"plain", plain, false, false, 0, 78},
        {"first row", plain, true, false, 0, 98},
        {"last row with 7 more", plain, false, true, 7, 121},
        {"more count on a row that is not last", plain, false, false, 7, 78},
        {"last row, nothing more", plain, false, true, 0, 78},
        {"answer to a reply", toReply, false, false, 0, 123},
        {"answer to a post", toPost, false, false, 0, 168},
        {"both kinds", both, false, false, 0, 123},
    };
    for (const auto& c : cases) {
        // Puts the case name into failure messages, since the cases share the same checks.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TieZiReplyCell_2::tieZiReplyCell_2Height(zarv::Reply(c.record), c.first, c.last, c.more, 375), c.height);
        // The filled row's content ends where the height says (within the hairline).
        auto cell = TieZiReplyCell_2::create();
        cell->setupTieZiReplyCell_2(zarv::Reply(c.record), c.first, c.last, c.more);
        // The more button needs both a last row and a count above 0. When it shows, the divider is
        // hidden, so one of the two marks the end of the content.
        const bool moreShown = c.last && c.more > 0;
        ASSERT_TRUE(shownAs(cell, kMoreTitle, moreShown));
        const double end = moreShown ? buttonTitled(cell, kMoreTitle)->frame().maxY() : findById(cell, "row.lastDivider")->frame().maxY();
        // This is an upper bound only; a height that is too large is caught by the exact
        // comparison above.
        EXPECT_LT(end, c.height + 1);
        EXPECT_TRUE(shownAs(cell, "全部回复", c.first));
        EXPECT_EQ(findById(cell, "row.lastDivider")->isHidden(), c.last && c.more > 0);
    }
}

TEST_F(TieZiReplyCell_2Test, AnswerLinesNameTheSignedInUserYou) {
    auto cell = TieZiReplyCell_2::create();
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "好"}, {"pid", 3}, {"tc", "在哪买"},
                                                  {"touser", user(7, "我自己")}, {"user", user(3, "小白")}})),
                                false, false, 0);
    // The answered person has uid 7, the stored user, so the line says 你 in place of the nick 我自己.
    const auto toYou = std::dynamic_pointer_cast<ui::Label>(findViewByText(cell, "回复了 你:在哪买"));
    ASSERT_TRUE(toYou) << ::testing::PrintToString(shownTexts(cell));
    ASSERT_TRUE(toYou->hasAttributedText());
    const auto line = toYou->attributedText();
    const auto grey = ui::Color::rgba(157 / 255.0, 157 / 255.0, 157 / 255.0);
    const auto red = ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0);
    // Positions count characters, not bytes. In "回复了 你:在哪买" position 0 is 回, 4 is the name and 6
    // is the first character of the quoted text, so only the name may be red there.
    EXPECT_EQ(line.attributesAt(0).color, grey);
    EXPECT_EQ(line.attributesAt(4).color, red);
    EXPECT_NE(line.attributesAt(6).color, red);
    EXPECT_FALSE(findById(cell, "reply.box")->isHidden());
    EXPECT_TRUE(findById(cell, "reply.postBox")->isHidden());
    // The post title takes taps only while its box is in use: off for this record, on after the
    // next fill.
    EXPECT_FALSE(findById<ui::Label>(cell, "reply.postTitle")->isUserInteractionEnabled());

    // An answer to someone else's post shows the post and the name.
    cell->setupTieZiReplyCell_2(
        zarv::Reply(fnd::Value::dict({{"c", "好"}, {"type", 2}, {"touser", user(9, "阿狸")},
                          {"topicBeReplyModel", fnd::Value::dict({{"title", "我的新包"}})}})),
        false, false, 0);
    const auto toPost = std::dynamic_pointer_cast<ui::Label>(findViewByText(cell, "回复了 阿狸 的晒物"));
    ASSERT_TRUE(toPost) << ::testing::PrintToString(shownTexts(cell));
    EXPECT_EQ(toPost->attributedText().attributesAt(4).color, red);
    // The post's box shows, with its title.
    ASSERT_TRUE(isShown(cell, "我的新包"));
    EXPECT_TRUE(findViewByText(cell, "我的新包")->isUserInteractionEnabled());

    // Signed out, an author without uid is nobody's own: the name stays and the avatar works.
    storeUser(0);
    // Neither user has a uid, and the stored id is now 0. If a missing uid were simply read as 0
    // and compared, both would pass for the signed-in user, giving 你 in the line and an avatar
    // that takes no taps.
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "好"}, {"pid", 3}, {"tc", "x"},
                                                  {"touser", fnd::Value::dict({{"nick", "无名"}})},
                                                  {"user", fnd::Value::dict({{"nick", "无名"}})}})),
                                false, false, 0);
    EXPECT_TRUE(isShown(cell, "回复了 无名:x"));
    EXPECT_TRUE(findById<ui::ImageView>(cell, "row.avatar")->isUserInteractionEnabled());
}

TEST_F(TieZiReplyCell_2Test, TapsReachTheHooksExceptOnTheOwnAvatar) {
    auto cell = TieZiReplyCell_2::create();
    window()->addSubview(cell);
    // The hooks write into one list, so a single comparison checks which hook ran, with which
    // record and in what order. The first two get a user, the last the whole reply.
    std::vector<std::string> calls;
    cell->setUserHeadAction([&](const fnd::Value& u) { calls.push_back("head " + u.get("nick").stringValue()); });
    cell->setToUserLabAction([&](const fnd::Value& u) { calls.push_back("to " + u.get("nick").stringValue()); });
    cell->setReplyAction([&](const fnd::Value& r) { calls.push_back("reply " + r.get("c").stringValue()); });
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "好看"}, {"pid", 3}, {"tc", "x"}, {"touser", user(9, "阿狸")},
                                                  {"user", user(3, "小白")}})),
                                false, false, 0);
    // The avatar: a picture only.
    auto avatar = findById<ui::ImageView>(cell, "row.avatar");
    ASSERT_TRUE(avatar);
    tap(avatar);
    tapText(cell, "回复了 阿狸:x");
    tapText(cell, "回复");
    EXPECT_EQ(calls, (std::vector<std::string>{"head 小白", "to 阿狸", "reply 好看"}));

    calls.clear();
    // The author is now user 7. The list was emptied before, so an entry in it could only come
    // from this tap.
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "我的"}, {"user", user(7, "我")}})), false, false, 0);
    tap(avatar);
    EXPECT_TRUE(calls.empty());
    cell->removeFromSuperview();
}

TEST_F(TieZiReplyCell_2Test, LongPressCopiesTheTextAfterTwoSeconds) {
    auto cell = TieZiReplyCell_2::create();
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "复制这句话"}, {"user", user(3, "小白")}})), false, false, 0);
    // A known text goes in first, to show that a press that is too short leaves the pasteboard
    // alone.
    ui::Pasteboard::general().setString("原来的");
    ASSERT_TRUE(isShown(cell, "复制这句话"));
    // The limit is 2 seconds: 1.9 is refused, exactly 2 is accepted.
    EXPECT_FALSE(longPress(findViewByText(cell, "复制这句话"), 1.9));
    EXPECT_EQ(ui::Pasteboard::general().string(), "原来的");
    EXPECT_FALSE(ui::StatusBarNotice::current());

    EXPECT_TRUE(longPress(findViewByText(cell, "复制这句话"), 2));
    EXPECT_EQ(ui::Pasteboard::general().string(), "复制这句话");
    auto notice = ui::StatusBarNotice::current();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "内容已复制到粘贴板");
    EXPECT_EQ(notice->style(), ui::StatusBarNotice::Style::Success);
    // The notice goes away by itself and is gone 1.6 seconds later.
    advance(std::chrono::milliseconds(1600));
    EXPECT_FALSE(ui::StatusBarNotice::current());

    // A row without text copies nothing.
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"user", user(3, "小白")}})), false, false, 0);
    // The change count also catches a write that would leave the same text in place.
    const int before = ui::Pasteboard::general().changeCount();
    longPress(findById<ui::Label>(cell, "row.body"), 2);
    EXPECT_EQ(ui::Pasteboard::general().changeCount(), before);
}

// Plays the list that owns the row and counts how often more replies are asked for.
struct MoreHost : TieZiReplyCell_2Protocol {
    int asked = 0;
    void tieZiReplyCell_2ActionMore(TieZiReplyCell_2&) override { ++asked; }
};

TEST_F(TieZiReplyCell_2Test, MoreButtonStartsTheSpinnerAndAsksTheHost) {
    auto cell = TieZiReplyCell_2::create();
    auto host = std::make_shared<MoreHost>();
    cell->setDelegate(host);
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "一行"}, {"user", user(3, "小白")}})), false, true, 7);
    const auto more = buttonTitled(cell, kMoreTitle);
    ASSERT_TRUE(more) << ::testing::PrintToString(shownTexts(cell));
    // The row's only spinner.
    const auto spinners = findAll<ui::ActivityIndicator>(cell);
    // The spinner is found by its type, so the count makes sure that it is the right one.
    ASSERT_EQ(spinners.size(), 1u);
    const auto spinner = spinners[0];
    EXPECT_TRUE(spinner->isHidden());
    // The spinner sits just left of the centred title.
    EXPECT_DOUBLE_EQ(spinner->center().x, 118.5);

    ASSERT_TRUE(tap(more));
    EXPECT_EQ(host->asked, 1);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    // The host's refill stops it.
    cell->setupTieZiReplyCell_2(zarv::Reply(fnd::Value::dict({{"c", "一行"}, {"user", user(3, "小白")}})), false, true, 2);
    // The row is still the last one with more to load, now 2, so the refill stops the spinner
    // although the button stays.
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
}

}  // namespace
}  // namespace zarv::test
