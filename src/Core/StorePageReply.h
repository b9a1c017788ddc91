#pragma once

#include "Core/HomeBannerRecord.h"
#include "Core/RecordView.h"
#include "Core/Store.h"

namespace zarv {

// A page of a store's goods ("store/home.json") as the store page's header reads it: the store and
// its ads. The goods and their total are the pager's.
class StorePageReply : public RecordView {
public:
    using RecordView::RecordView;

    Store store() const { return Store(object("store")); }
    RecordList<HomeBannerRecord> ads() const { return RecordList<HomeBannerRecord>(object("ads")); }
};

}  // namespace zarv
