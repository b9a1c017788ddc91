/*
 * Builds the header's carousel, strip and missed counts from a feed page, and works out how many
 * rows of tiles the strip takes.
 */
#include "Home/HomeFeedHeader.h"

namespace zarv {

HomeFeedHeader HomeFeedHeader::fromPage(const HomeFeedReply& page, bool answered, const HomeFeedHeader& held) {
    HomeFeedHeader header;
    auto banners = fnd::Value::array();
    for (const HomeBannerRecord ad : page.ads())
        if (ad.hasPictureText()) banners.append(ad.value());
    header.banners = RecordList<HomeBannerRecord>(banners);
    header.cards = page.cards();
    header.missed = answered ? MissedPosts{page.misstopic(), page.missdate()} : held.missed;
    return header;
}

// Unfolded, ten cards take (10 + 1 + 4) / 5 = 3 rows; five cards stay at one row.
int64_t HomeFeedHeader::stripRows(bool unfolded) const {
    const auto cards = static_cast<int64_t>(this->cards.size());
    if (cards == 0) return 0;
    if (!unfolded || !foldsStrip()) return 1;
    // Every card, then the << place, five to a row.
    return (cards + 1 + 4) / 5;
}

}  // namespace zarv
