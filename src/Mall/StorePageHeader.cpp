/*
 * Builds the header from one page reply, keeping the struct's empty defaults where the reply has
 * no store or ads.
 */
#include "Mall/StorePageHeader.h"

namespace zarv {

StorePageHeader StorePageHeader::fromPage(const StorePageReply& page) {
    StorePageHeader header;
    if (const Store store = page.store(); store.exists()) header.store = store;
    if (const RecordList<HomeBannerRecord> ads = page.ads(); !ads.value().isNil()) header.ads = ads;
    header.shareTitle = header.store.name();
    return header;
}

}  // namespace zarv
