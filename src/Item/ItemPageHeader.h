#pragma once

#include <cstdint>

#include "Core/Item.h"
#include "Core/ItemPageReply.h"
#include "Core/ZoomSummary.h"

namespace zarv {

// What the item page shows of its item above the lists, made from each first page, which replaces
// it whole: the item (its name titles the page; a page without it leaves the title and the head
// as they were), its circle (none unless the page sends one), and its hooked state: 0 before a
// first page tells it, when there is nothing to toggle, then 1 not hooked or 2 hooked. A hook the
// user toggles changes the state until the next first page.
struct ItemPageHeader {
    Item item;
    ZoomSummary community;
    int32_t flag = 0;

    static ItemPageHeader fromPage(const ItemPageReply& page);

    bool hooked() const { return flag == 2; }
    bool canHook() const { return flag != 0; }
};

}  // namespace zarv
