#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace zarv {

// Which page opened a post, video post or purchase page; handed on to the buy sheets, the order
// confirmation and the payment, and reported by name when a payment starts.
using FromViewControllerType = uint64_t;

// Analytics event identifiers.
inline constexpr const char* kMainSearchSelect = "mainSearchSelect";
inline constexpr const char* kMainTabBarSelect = "mainTabBarSelect";
inline constexpr const char* kTypeMainSelect = "typeMainSelect";
inline constexpr const char* kCommoditySubject = "commoditySubject";
inline constexpr const char* kTopicSubject = "topicSubject";
inline constexpr const char* kMessagePageSelect = "messagePageSelect";
inline constexpr const char* kSelfBuySelect = "selfBuySelect";
inline constexpr const char* kTapAction = "tapAction";

// Page-source names and the analytics event calls of the app's utility hub.
class VOZedorAnalytics {
public:
    // Fills the empty attribute dictionary it is handed (string keys; string or number values).
    using AttributeBlock = std::function<void(const fnd::Value& attributes)>;

    // The name of a page-source code; every code without a page of its own is "其他未统计页面".
    static std::string fromViewControllerType(FromViewControllerType type);

    // Sends one event. No identifier: nothing is sent and the block is not called. No block: the
    // single attribute identifier → identifier is sent.
    static void analyticsEventId(const std::optional<std::string>& eventId, const AttributeBlock& setAttractive);
    // The same with a counter value.
    static void analyticsEventId(const std::optional<std::string>& eventId, const AttributeBlock& setAttractive,
                                 int32_t number);

    // The senders' attribute rules, shared by the pages that send these events.
    static void mainSearchSelectEvent(bool communityTopicsOnly);
    static void mainTabBarSelectEvent(int64_t tabIndex);
    // "commoditySubject" or "topicSubject" for a special topic dictionary ("title", "id").
    static void subjectEvent(const std::string& eventId, const fnd::Value& topic);
    // A payment start: channel 1 Alipay, 2 WeChat Pay; the counter is the amount in yuan, truncated.
    static void selfBuySelectEvent(int64_t payChannel, const std::string& productName, FromViewControllerType fromType,
                                   int64_t orderId, int64_t amountFen);
};

}  // namespace zarv
