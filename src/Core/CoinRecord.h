#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// One entry of the signed-in user's coin history: coins earned or spent, why and when.
class CoinRecord : public RecordView {
public:
    using RecordView::RecordView;
    // `flag` of coins earned and of coins spent; other kinds are not shown.
    static constexpr int32_t kEarned = 1;
    static constexpr int32_t kSpent = 10;

    int32_t flag() const { return int32("flag"); }
    // The reason and the amount, as sent.
    std::string reason() const { return text("type"); }
    std::string amount() const { return text("amount"); }
    // When, as the server stamps its records.
    int64_t createdAt() const { return integer("ct"); }
};

}  // namespace zarv
