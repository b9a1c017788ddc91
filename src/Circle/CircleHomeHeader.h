#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "Core/CircleHomeReply.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/ZoomNotice.h"
#include "Core/ZoomRankedItem.h"

namespace zarv {

// What the circle home shows above and before its posts, made from each first page of the posts,
// which replaces it whole:
// - the first three ranked items, and "本版共N个Zarv" of all the circle's items;
// - "认证已拥有(N)" of the verified owners, or "尚无人认证拥有" with none, and the owners' heads;
// - the pinned posts, each a row (none for a page without them).
struct CircleHomeHeader {
    RecordList<ZoomRankedItem> ranked;
    int64_t itemTotal = 0;
    RecordList<User> owners;
    int64_t ownerTotal = 0;
    RecordList<ZoomNotice> pinned{fnd::Value::array()};

    static constexpr size_t kRankedShown = 3;

    static CircleHomeHeader fromPage(const CircleHomeReply& page);

    size_t rankedShown() const { return std::min(ranked.size(), kRankedShown); }
    std::string itemTotalText() const;
    std::string ownersText() const;
};

}  // namespace zarv
