/*
 * Builds attribute dictionaries for analytics events and passes them to the shared svc::Analytics
 * object. The event-specific senders each wrap their attribute rules in a lambda and go through an
 * analyticsEventId overload to send, which fills a fresh dictionary and reports it with or without
 * a counter. The only state kept here is constant name tables, so calls need no particular order.
 */
#include "Category/VOZedorAnalytics.h"

#include <array>

#include "Category/SafeAccess.h"
#include "services/Analytics.h"

namespace zarv {

namespace {

constexpr const char* kUncountedPage = "其他未统计页面";

void send(const std::optional<std::string>& eventId, const VOZedorAnalytics::AttributeBlock& block,
          std::optional<int32_t> number) {
    if (!eventId) return;
    auto attributes = fnd::Value::dictionary();
    if (block) {
        // The block runs before send returns, which lets the senders' lambdas capture their
        // parameters by reference; storing it for later would leave those references dangling.
        block(attributes);
    } else {
        safeSetObject(attributes, fnd::Value(*eventId), *eventId);
    }
    // Tests whether a counter was given, not its value, so a counter of 0 is still sent as one.
    if (number)
        svc::Analytics::shared().event(*eventId, attributes, *number);
    else
        svc::Analytics::shared().event(*eventId, attributes);
}

}  // namespace

std::string VOZedorAnalytics::fromViewControllerType(FromViewControllerType type) {
    // The code is the position in this list, so an entry added or removed in the middle renames
    // every code after it. The fallback name holds places 9 and 19.
    static const std::array<const char*, 24> names = {
        "首页跳转",             "首页分类页面跳转",     "社区首页跳转",       "社区详情页跳转",
        "Zarv首页跳转",         "搜索页跳转",           "物品主页跳转",       "帖子专题页跳转",
        "商品专题页跳转",       kUncountedPage,         "IOS系统搜索页跳转",  "Banner点击跳转",
        "推送点击跳转",         "收到的赞页面跳转",     "回帖页面跳转",       "我的面页跳转",
        "收藏页面跳转",         "我赞过的页面跳转",     "别人的个人主页跳转", kUncountedPage,
        "帖子详情内容点击跳转", "帖子详情底部相关跳转", "特价商品页跳转",     "商品页下方推荐跳转",
    };
    // The type is unsigned, so a negative number converted to it becomes huge and also ends at the
    // fallback, as 24 does.
    return type < names.size() ? names[type] : kUncountedPage;
}

void VOZedorAnalytics::analyticsEventId(const std::optional<std::string>& eventId,
                                        const AttributeBlock& setAttractive) {
    send(eventId, setAttractive, std::nullopt);
}

void VOZedorAnalytics::analyticsEventId(const std::optional<std::string>& eventId,
                                        const AttributeBlock& setAttractive, int32_t number) {
    send(eventId, setAttractive, number);
}

void VOZedorAnalytics::mainSearchSelectEvent(bool communityTopicsOnly) {
    analyticsEventId(kMainSearchSelect, [&](const fnd::Value& dic) {
        safeSetObject(dic, communityTopicsOnly ? "社区页面点击" : "首页页面点击", "进入来源");
    });
}

void VOZedorAnalytics::mainTabBarSelectEvent(int64_t tabIndex) {
    static const std::array<const char*, 4> pages = {"首页", "晒物", "商城", "我的"};
    analyticsEventId(kMainTabBarSelect, [&](const fnd::Value& dic) {
        // Both bounds are checked while the index is still signed: -1 and 4 get the fallback name.
        bool known = tabIndex >= 0 && tabIndex < static_cast<int64_t>(pages.size());
        safeSetObject(dic, known ? pages[static_cast<size_t>(tabIndex)] : "其他位置页面", "页面选择");
    });
}

void VOZedorAnalytics::subjectEvent(const std::string& eventId, const fnd::Value& topic) {
    analyticsEventId(eventId, [&](const fnd::Value& dic) {
        fnd::Value title = safeObjectForKey(topic, "title");
        if (!title.isNil()) safeSetObject(dic, title, "专题名");
        int64_t topicId = longlongForKey(topic, "id");
        // An id of zero or less is left out; with no title either, the event still goes out with
        // empty attributes.
        if (topicId > 0) safeSetObject(dic, std::to_string(topicId), "专题ID");
    });
}

void VOZedorAnalytics::selfBuySelectEvent(int64_t payChannel, const std::string& productName,
                                          FromViewControllerType fromType, int64_t orderId, int64_t amountFen) {
    analyticsEventId(
        kSelfBuySelect,
        [&](const fnd::Value& dic) {
            // For a channel other than 1 or 2 the channel attribute is absent, but the event is
            // still sent.
            if (payChannel == 1) safeSetObject(dic, "支付宝", "支付渠道");
            if (payChannel == 2) safeSetObject(dic, "微信", "支付渠道");
            safeSetObject(dic, productName, "商品名");
            safeSetObject(dic, fromViewControllerType(fromType), "进入支付来源");
            safeSetObject(dic, fnd::Value(static_cast<long long>(orderId)), "Zarv订单ID");
            // The attribute keeps the exact fen while the counter loses the remainder: 1999 is
            // sent as 1999 here and counted as 19.
            safeSetObject(dic, fnd::Value(static_cast<long long>(amountFen)), "金额(分)");
        },
        static_cast<int32_t>(amountFen / 100));
}

}  // namespace zarv
