/*
 * Builds the item page's header values from one reply, leaving community at its default when none
 * exists.
 */
#include "Item/ItemPageHeader.h"

namespace zarv {

ItemPageHeader ItemPageHeader::fromPage(const ItemPageReply& page) {
    ItemPageHeader header;
    header.item = page.item();
    if (const ZoomSummary community = page.community(); community.exists()) header.community = community;
    header.flag = page.flag();
    return header;
}

}  // namespace zarv
