/*
 * Checks the level page, the coin records page with its rules page, and the record row against a
 * fake server whose replies each test sets before it opens a page. The fixture waits for an answer
 * by request path, then reads positions and texts from the real view tree. Expected positions are
 * worked out from measured label sizes plus fixed distances, so they don't depend on font metrics.
 * The row test at the end fills a cell directly and needs no server.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScreenFinders.h"
#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "Profile/LevelRuleViewController.h"
#include "Profile/ZarvbiGuizeController.h"
#include "Profile/ZarvbiHeadViewCell.h"
#include "Profile/ZarvbiViewCell.h"
#include "Profile/ZarvbiViewController.h"
#include "ProfileTestSupport.h"
#include "Widgets/QAVTableView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace zarv::test {
namespace {

using demo::Reply;
using namespace std::chrono_literals;

// Owns the pages a test opens, so they stay alive between helper calls and are let go in a fixed
// order.
class CoinsAndLevelsTest : public AppTest {
protected:
    // The controllers go before the base class tears down, so they are released while what it set
    // up still exists.
    void TearDown() override {
        level.reset();
        coins.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // Waits for the latest request to path to be answered, then drains the work that answer
    // started, so views can be read straight after. With no request sent yet, lastSent gives
    // nothing and the wait goes on.
    void answered(const char* path) {
        runUntil([&] {
            auto s = lastSent(path);
            return s && s->answered;
        });
        runUntilIdle();
    }
    // The user id is set before the page is shown, because the request sent on showing carries it
    // as touid.
    void openLevel(int64_t touid) {
        level = std::make_shared<LevelRuleViewController>();
        level->setTouid(touid);
        nav = showInNavigation(level, true);
        answered("user/levelRule.json");
    }
    // The level page's scrolling content.
    std::shared_ptr<ui::ScrollView> content() { return findById<ui::ScrollView>(level->view(), "page.scroll"); }
    // Tops of the scroll view's plain views of a height (bands 10, hairlines 0.5), in order.
    std::vector<double> topsOfHeight(double h) {
        // The class name test leaves out labels and image views that happen to have the same
        // height. Heights are compared exactly, which works for 10 and 0.5 because both are exact
        // in binary.
        std::vector<double> tops;
        for (auto& v : content()->subviews())
            if (v->className() == "View" && v->frame().height() == h) tops.push_back(v->frame().y());
        return tops;
    }
    // Gives -1 for a text that isn't found, so a comparison with an expected position fails
    // instead of reading a null view.
    double topOfText(const std::string& text) {
        auto v = findViewByText(content(), text);
        return v ? v->frame().y() : -1;
    }

    std::shared_ptr<LevelRuleViewController> level;
    std::shared_ptr<ZarvbiViewController> coins;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(CoinsAndLevelsTest, TheLevelPageLaysOutScoreLadderRulesAndNotes) {
    storeUser(5);
    RemoteLoading::install();
    server.reply("user/levelRule.json",
                 Reply::envelope(200, "", {{"score", 2360},
                                           {"levelpic", server.urlFor("pic/level/lv6_30.png")},
                                           {"level", {{{"c", "新人"}, {"levelpic", ""}}, {{"c", "大师"}, {"levelpic", ""}}}},
                                           {"rules", {{{"c", "每日登录"}, {"score", "+2"}}}},
                                           {"ps", {"每天最多200分"}}}));
    openLevel(5);
    EXPECT_EQ(lastSent("user/levelRule.json")->param("touid"), "5");
    auto score = std::dynamic_pointer_cast<ui::Label>(findViewByText(content(), "我的Zarv分: 2360"));
    ASSERT_TRUE(score);
    EXPECT_DOUBLE_EQ(score->frame().y(), 22);
    auto current = findViewByText(content(), "目前等级");
    ASSERT_TRUE(current);
    EXPECT_DOUBLE_EQ(current->frame().x(), score->frame().maxX() + 25);
    // The first band starts 22 points under the "目前等级" label, rounded down: a label 20.5 high
    // would give 22 + 20.5 + 22 = 64.5, so 64.
    const double y0 = std::floor(22 + current->frame().height() + 22);
    // A section is a 71-point head plus 50 points a row. Two levels make 71 + 2 * 50 = 171, where
    // the second band starts. Hairlines open the rows: 71 and 121 for the levels, then 171 + 71 =
    // 242 for the rule and 292 after it.
    EXPECT_EQ(topsOfHeight(10), (std::vector<double>{y0, y0 + 171}));
    EXPECT_EQ(topsOfHeight(0.5), (std::vector<double>{y0 + 71, y0 + 121, y0 + 242, y0 + 292}));
    EXPECT_DOUBLE_EQ(topOfText("升级指南"), y0 + 32);
    EXPECT_DOUBLE_EQ(topOfText("如何获得Zarv分?"), y0 + 203);
    EXPECT_DOUBLE_EQ(topOfText("每天最多200分"), y0 + 308);
    auto name = findViewByText(content(), "大师");
    ASSERT_TRUE(name);
    // Level names end 35 points left of the middle of the 375-point screen, at 152.5. The second
    // name sits 18 points under its row's hairline at y0 + 121.
    EXPECT_DOUBLE_EQ(name->frame().maxX(), 375 / 2.0 - 35);
    EXPECT_DOUBLE_EQ(name->frame().y(), y0 + 121 + 18);

    // The current badge: 30 high from its name, centred on "目前等级" and 1 point higher.
    std::shared_ptr<ui::ImageView> badge;
    // The badge is recognised by its left edge, 8 points right of the label.
    for (auto& v : content()->subviews())
        if (auto iv = std::dynamic_pointer_cast<ui::ImageView>(v); iv && iv->frame().minX() == current->frame().maxX() + 8) badge = iv;
    ASSERT_TRUE(badge);
    // The picture arrives after the page's own answer, so the badge's height has to be waited for
    // separately.
    runUntil([&] { return badge->frame().height() == 30; });
    EXPECT_FALSE(badge->isHidden());
    EXPECT_DOUBLE_EQ(badge->frame().y(), current->frame().y() + current->frame().height() / 2 - 15 - 1);
}

TEST_F(CoinsAndLevelsTest, TheLevelPageSaysTAForOthersAndKeepsItsFrameWithEmptyLists) {
    storeUser(5);
    // Besides the empty level list, the reply has no rules, no notes and no badge picture. User 9
    // differs from the stored user 5, which turns "我的" into "TA的".
    server.reply("user/levelRule.json", Reply::envelope(200, "", {{"score", 7}, {"level", json::array()}}));
    openLevel(9);
    EXPECT_TRUE(findViewByText(content(), "TA的Zarv分: 7"));
    auto current = findViewByText(content(), "目前等级");
    ASSERT_TRUE(current);
    const double y0 = std::floor(22 + current->frame().height() + 22);
    // Without rows a section is just its 71-point head, so the second band is at 71 and the
    // closing hairline at 142. The content ends 16 points below that plus a 15-point margin.
    EXPECT_EQ(topsOfHeight(10), (std::vector<double>{y0, y0 + 71}));
    EXPECT_EQ(topsOfHeight(0.5), (std::vector<double>{y0 + 142}));
    EXPECT_DOUBLE_EQ(topOfText("如何获得Zarv分?"), y0 + 103);
    EXPECT_DOUBLE_EQ(content()->contentSize().height, y0 + 158 + 15);
}

TEST_F(CoinsAndLevelsTest, CoinRecordsPageTwentyThenTenAndTheRulesAreNumbered) {
    storeUser(5);
    // Serves a slice of 45 records: start 40 with size 10 stops at 45 and gives five. The total is
    // sent with each page.
    server.onRequest("user/coinDetail.json", [](const demo::Request& r) {
        const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size"));
        json datas = json::array();
        for (int i = start; i < std::min(start + size, 45); ++i)
            datas.push_back({{"flag", i % 2 ? 10 : 1}, {"type", "事" + std::to_string(i)}, {"amount", i}, {"ct", 1765500000000}});
        return Reply::envelope(200, "", {{"datas", datas}, {"total", 45}});
    });
    coins = std::make_shared<ZarvbiViewController>();
    coins->setCoinNum(120);
    nav = showInNavigation(coins, true);
    auto& table = *shownTable(coins->view());
    runUntil([&] { return table.numberOfRows(1) == 20; });
    advance(500ms);
    auto head = std::dynamic_pointer_cast<ZarvbiHeadViewCell>(cellAt(table, 0, 0));
    ASSERT_TRUE(head);
    EXPECT_TRUE(isShown(head, "120"));
    EXPECT_DOUBLE_EQ(rowHeight(table, 0, 0), 90);
    EXPECT_DOUBLE_EQ(rowHeight(table, 1, 0), 40);
    std::vector<std::pair<std::string, std::string>> asked;
    // Three pulls go from 20 rows to 30, 40 and 45. Each start equals the row count before the
    // pull, and the size stays 10 even for the short last page.
    for (size_t expected : {30u, 40u, 45u}) {
        pullUp(table);
        runUntil([&] { return table.numberOfRows(1) == static_cast<int64_t>(expected); });
        advance(500ms);
        auto s = lastSent("user/coinDetail.json");
        asked.push_back({s->param("start"), s->param("size")});
    }
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"20", "10"}, {"30", "10"}, {"40", "10"}}));
    // The first load and three pulls make four requests. With all 45 records in, the footer may be
    // missing or hidden; both count as no further page.
    EXPECT_EQ(sent().count("user/coinDetail.json"), 4u);
    EXPECT_EQ(table.numberOfRows(1), 45);
    const auto footer = onlyOne<RefreshBackFooter>(table.shared_from_this());
    EXPECT_FALSE(footer && !footer->isHidden());

    // The rules page from the bar's right button.
    server.reply("user/coinRule.json", Reply::envelope(200, "", json::array({"每日登录", "发布晒物", "晒物被加精"})));
    ASSERT_TRUE(tap(findById<ui::Button>(coins->view(), "nav.action")));
    finishAnimations();
    auto rules = std::dynamic_pointer_cast<ZarvbiGuizeController>(nav->topViewController());
    ASSERT_TRUE(rules);
    answered("user/coinRule.json");
    EXPECT_TRUE(isShown(rules->view(), "Zarv币攻略"));
    std::vector<std::pair<std::string, double>> lines;
    // Rule lines start at 120 and step by 40 points, with numbers counted from 1 in the order of
    // the reply.
    for (auto& v : rules->contentView()->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) lines.push_back({l->text(), l->frame().y()});
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, double>>{{"1 : 每日登录", 120}, {"2 : 发布晒物", 160}, {"3 : 晒物被加精", 200}}));
    nav->popViewController(false);
    finishAnimations();
}

TEST(CoinRecordRowTest, TheFlagDecidesTextsAndColours) {
    auto cell = ZarvbiViewCell::create();
    struct Case {
        int flag;
        const char* type;
        const char* amount;
        bool red;
    };
    // Flag 10 is spending, in red, and flag 1 is earning. Flag 7 still gets a type and an amount
    // in its record, so its blank texts come from the flag and not from absent data. The time is
    // filled in for all three.
    for (const Case c : {Case{10, "因为抽奖", "花费了20", true}, Case{1, "通过签到", "得到了2", false}, Case{7, "", "", false}}) {
        SCOPED_TRACE(c.flag);
        cell->setZarvbiViewCellWithDict(CoinRecord(fnd::Value::dict({{"flag", c.flag},
                                                                     {"type", c.flag == 10 ? "抽奖" : "签到"},
                                                                     {"amount", c.flag == 10 ? 20 : 2},
                                                                     {"ct", 1765500000000}})));
        auto type = findById<ui::Label>(cell, "coin.kind");
        EXPECT_EQ(type->text(), c.type);
        EXPECT_EQ(findById<ui::Label>(cell, "coin.amount")->text(), c.amount);
        EXPECT_EQ(type->textColor() == ui::Color::red(), c.red);
        EXPECT_FALSE(findById<ui::Label>(cell, "row.when")->text().empty());
    }
}

}  // namespace
}  // namespace zarv::test
