#pragma once

#include <cstdint>

#include "Core/HomeBannerRecord.h"
#include "Core/HomeCategoryCard.h"
#include "Core/RecordView.h"

namespace zarv {

// A page of the home feed ("home/home101.json") as the page's header reads it: the carousel's
// banners, the category strip, and the counts of the missed-posts prompt (the posts picked for a
// returning user, the days away). The feed's rows and total are the pager's.
class HomeFeedReply : public RecordView {
public:
    using RecordView::RecordView;

    RecordList<HomeBannerRecord> ads() const { return RecordList<HomeBannerRecord>(object("ads")); }
    RecordList<HomeCategoryCard> cards() const { return RecordList<HomeCategoryCard>(object("cards")); }
    int32_t misstopic() const { return int32("misstopic"); }
    int32_t missdate() const { return int32("missdate"); }
};

}  // namespace zarv
