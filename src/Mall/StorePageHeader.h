#pragma once

#include <cstdint>
#include <string>

#include "Core/HomeBannerRecord.h"
#include "Core/RecordView.h"
#include "Core/Store.h"
#include "Core/StorePageReply.h"

namespace zarv {

// What the store page shows of its store above the goods, made from each first page of the goods,
// which replaces it whole: the store (an empty record when the page sends none), its ads, and the
// title a share carries, the store's name. The ads take a spacer above and below them, and no rows
// at all when there are none.
struct StorePageHeader {
    Store store{fnd::Value::dict({})};
    RecordList<HomeBannerRecord> ads{fnd::Value::array()};
    std::string shareTitle;

    static StorePageHeader fromPage(const StorePageReply& page);

    int64_t adRows() const { return ads.empty() ? 0 : static_cast<int64_t>(ads.size()) + 2; }
};

}  // namespace zarv
