/*
 * Checks what the static VOZedorAnalytics senders hand to the shared svc::Analytics, which records
 * calls so they can be read back by kind or by event name. The tests of the senders call them
 * first, then compare the recorded names, attributes and counters. Because that recorder is one
 * shared instance, the exact counts and the [0] lookups hold only when a test begins with no
 * earlier events in it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Category/VOZedorAnalytics.h"
#include "ZarvTest.h"
#include "services/Analytics.h"

namespace zarv {
namespace {

using test::ZarvTest;
using Kind = svc::Analytics::CallKind;

class AnalyticsEventsTest : public ZarvTest {
protected:
    // Held by reference so that reads go to the same instance the static senders write to.
    svc::Analytics& analytics = svc::Analytics::shared();
};

TEST_F(AnalyticsEventsTest, PageSourceNames) {
    // The position in the list is the code, so inserting or removing an entry shifts those after
    // it. Codes 9 and 19 carry the same name as unknown codes.
    const std::vector<std::string> names = {
        "首页跳转",           "首页分类页面跳转",     "社区首页跳转",         "社区详情页跳转",
        "Zarv首页跳转",       "搜索页跳转",           "物品主页跳转",         "帖子专题页跳转",
        "商品专题页跳转",     "其他未统计页面",       "IOS系统搜索页跳转",    "Banner点击跳转",
        "推送点击跳转",       "收到的赞页面跳转",     "回帖页面跳转",         "我的面页跳转",
        "收藏页面跳转",       "我赞过的页面跳转",     "别人的个人主页跳转",   "其他未统计页面",
        "帖子详情内容点击跳转", "帖子详情底部相关跳转", "特价商品页跳转",       "商品页下方推荐跳转"};
    for (uint64_t code = 0; code < names.size(); ++code)
        EXPECT_EQ(VOZedorAnalytics::fromViewControllerType(code), names[code]) << code;
    // 24 is the first code past the table. A signed -1 converts to the largest uint64_t, so it
    // must take the fallback too.
    for (uint64_t code : {uint64_t{24}, uint64_t{1000}, std::numeric_limits<uint64_t>::max(),
                          static_cast<uint64_t>(int64_t{-1})})
        EXPECT_EQ(VOZedorAnalytics::fromViewControllerType(code), "其他未统计页面");
}

TEST_F(AnalyticsEventsTest, EventAttributesFromTheBlock) {
    VOZedorAnalytics::analyticsEventId("plain", nullptr);
    VOZedorAnalytics::analyticsEventId("empty", [](const fnd::Value&) {});
    bool called = false;
    // Without an event id nothing is recorded, and the block must not even run.
    VOZedorAnalytics::analyticsEventId(std::nullopt, [&](const fnd::Value&) { called = true; });
    VOZedorAnalytics::analyticsEventId(std::nullopt, nullptr, 5);
    VOZedorAnalytics::analyticsEventId(kTapAction, [](const fnd::Value& d) { d.set("title", "耳机"); }, 12);

    auto events = analytics.calls(Kind::Event);
    // Five calls leave three events, as both nullopt calls are dropped; stopping here on a
    // mismatch keeps the indexing below in range.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(called);
    EXPECT_EQ(events[0].name, "plain");
    // With no block, the event name serves as both key and value; a block that sets nothing gives
    // an empty dictionary instead.
    EXPECT_EQ(events[0].attributes, fnd::Value::dict({{"plain", "plain"}}));
    EXPECT_FALSE(events[0].counter);
    EXPECT_EQ(events[1].attributes, fnd::Value::dictionary());
    EXPECT_EQ(events[2].attributes, fnd::Value::dict({{"title", "耳机"}}));
    EXPECT_EQ(events[2].counter, 12);
}

TEST_F(AnalyticsEventsTest, SendersFillTheirAttributes) {
    VOZedorAnalytics::mainTabBarSelectEvent(1);
    VOZedorAnalytics::mainTabBarSelectEvent(7);
    VOZedorAnalytics::mainSearchSelectEvent(true);
    VOZedorAnalytics::subjectEvent(kCommoditySubject, fnd::Value::dict({{"title", "夏日"}, {"id", "42"}}));
    // The missing title and the numeric id 0 both stay out of the attributes.
    VOZedorAnalytics::subjectEvent(kTopicSubject, fnd::Value::dict({{"id", 0}}));
    VOZedorAnalytics::selfBuySelectEvent(2, "耳机", 4, 9001, 12999);
    VOZedorAnalytics::selfBuySelectEvent(9, "耳机", 30, 9002, 50);

    auto tabs = analytics.eventsNamed("mainTabBarSelect");
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].attributes, fnd::Value::dict({{"页面选择", "晒物"}}));
    EXPECT_EQ(tabs[1].attributes, fnd::Value::dict({{"页面选择", "其他位置页面"}}));
    EXPECT_EQ(analytics.eventsNamed("mainSearchSelect")[0].attributes, fnd::Value::dict({{"进入来源", "社区页面点击"}}));
    EXPECT_EQ(analytics.eventsNamed("commoditySubject")[0].attributes,
              fnd::Value::dict({{"专题名", "夏日"}, {"专题ID", "42"}}));
    EXPECT_EQ(analytics.eventsNamed("topicSubject")[0].attributes, fnd::Value::dictionary());

    auto buys = analytics.eventsNamed("selfBuySelect");
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(buys[0].attributes, fnd::Value::dict({{"支付渠道", "微信"},
                                                    {"商品名", "耳机"},
                                                    {"进入支付来源", "Zarv首页跳转"},
                                                    {"Zarv订单ID", 9001},
                                                    {"金额(分)", 12999}}));
    // The counter is the amount divided by 100 and cut, not rounded: 12999 gives 129, and 50 gives
    // 0 below.
    EXPECT_EQ(buys[0].counter, 129);
    // An unknown channel leaves its key out, while the unknown source 30 still gets the fallback
    // name.
    EXPECT_FALSE(buys[1].attributes.contains("支付渠道"));
    EXPECT_EQ(buys[1].attributes.get("进入支付来源"), fnd::Value("其他未统计页面"));
    EXPECT_EQ(buys[1].counter, 0);
}

TEST_F(AnalyticsEventsTest, ServiceRecordsStartAndPages) {
    analytics.startWithAppkey("5fa15fae77d7c5b80adc7c0d", 1, "zarv");
    analytics.beginLogPageView("A");
    analytics.beginLogPageView("B");
    analytics.endLogPageView("A");
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channel(), "zarv");
    // Pages close by name, not in stack order: ending A leaves the later B open.
    EXPECT_EQ(analytics.openPages(), std::vector<std::string>{"B"});
    // The recorded attributes are the service's own copy.
    auto attrs = fnd::Value::dict({{"k", "v"}});
    analytics.event("e", attrs);
    attrs.set("k", "changed");
    EXPECT_EQ(analytics.eventsNamed("e")[0].attributes.get("k"), fnd::Value("v"));
}

}  // namespace
}  // namespace zarv
