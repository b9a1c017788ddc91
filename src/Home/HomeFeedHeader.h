#pragma once

#include <cstdint>

#include "Core/HomeBannerRecord.h"
#include "Core/HomeCategoryCard.h"
#include "Core/HomeFeedReply.h"
#include "Core/RecordView.h"

namespace zarv {

// What the home feed's table header shows, made from a page of the feed. Its rules:
// - the carousel shows the ads whose picture address is a text, in the server's order; with none,
//   the carousel is hidden;
// - the category strip shows five places folded; with six cards or more the fifth place is the
//   "更多分类" toggle, and unfolded every card shows, followed by the "<<" place that folds it;
// - the missed-posts prompt is due only when both its counts (posts picked, days away) are set; a
//   page that failed leaves the counts that were held, and a prompt shown spends them.
struct HomeFeedHeader {
    struct MissedPosts {
        int32_t posts = 0;
        int32_t days = 0;
        bool due() const { return posts != 0 && days != 0; }
    };

    RecordList<HomeBannerRecord> banners{fnd::Value::array()};
    RecordList<HomeCategoryCard> cards{fnd::Value::array()};
    MissedPosts missed;

    // The header a page of the feed sets; `held` is the header shown before it.
    static HomeFeedHeader fromPage(const HomeFeedReply& page, bool answered, const HomeFeedHeader& held);

    // Whether the strip has the 更多分类/<< toggles: more cards than one folded row shows.
    bool foldsStrip() const { return cards.size() > kFoldedPlaces; }
    // The rows of tiles the strip shows, folded or not (0 with no cards).
    int64_t stripRows(bool unfolded) const;

    static constexpr size_t kFoldedPlaces = 5;
};

}  // namespace zarv
