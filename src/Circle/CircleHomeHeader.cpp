/*
 * Copies a page's circle data into a new header and words its two totals for display.
 */
#include "Circle/CircleHomeHeader.h"

namespace zarv {

CircleHomeHeader CircleHomeHeader::fromPage(const CircleHomeReply& page) {
    CircleHomeHeader header;
    header.ranked = page.ranked();
    header.itemTotal = page.itemTotal();
    header.owners = page.owners();
    header.ownerTotal = page.ownerTotal();
    // A nil list would replace the empty array that is the default, so it is skipped.
    if (const RecordList<ZoomNotice> pinned = page.pinned(); !pinned.value().isNil()) header.pinned = pinned;
    return header;
}

std::string CircleHomeHeader::itemTotalText() const { return "本版共" + std::to_string(itemTotal) + "个Zarv"; }

// A total of 12 gives "认证已拥有(12)".
std::string CircleHomeHeader::ownersText() const {
    return ownerTotal != 0 ? "认证已拥有(" + std::to_string(ownerTotal) + ")" : "尚无人认证拥有";
}

}  // namespace zarv
