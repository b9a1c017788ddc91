#pragma once

#include <cstdint>
#include <string>

#include "Core/ActJoinSummary.h"
#include "Core/ActReply.h"
#include "Core/ActSummary.h"

namespace zarv {

// What the campaign home shows of its campaign above the entries, made from the campaign its
// opener handed and then from each first page of the entries, which replaces it whole:
// - the campaign's picture and description, and whether its entries are videos;
// - the signed-in user's own entry, first in the list, when the page holds one;
// - what a share carries (nothing before the first page).
struct CampaignHomeHeader {
    ActSummary act;
    bool isVideo = false;
    ActJoinSummary ownEntry;
    std::string shareTitle;
    std::string shareURL;

    static CampaignHomeHeader fromCampaign(const ActSummary& act);
    static CampaignHomeHeader fromPage(const ActReply& page);

    int64_t ownEntryRows() const { return ownEntry.exists() ? 1 : 0; }
};

}  // namespace zarv
