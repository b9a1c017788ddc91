#pragma once

#include <cstdint>
#include <string>

#include "Core/ActJoinSummary.h"
#include "Core/ActReply.h"
#include "Core/User.h"

namespace zarv {

// What the campaign entry page shows of its entry, made by pure functions: the entry its opener
// handed (shown at once), then each reply of the entry's page (the cached copy, then the server's).
//
// - A reply that holds the entry replaces the entry shown; one without keeps it.
// - The author whose page the head picture opens, the like count and whether the user liked the
//   entry come with a reply (none, 0 and no before it); the page then counts the user's likes.
struct CampaignEntryModel {
    ActJoinSummary entry;
    User author;
    int64_t praiseTotal = 0;
    bool praised = false;
    // What a share carries: the title and the address.
    std::string shareTitle;
    std::string shareURL;

    static CampaignEntryModel fromSummary(const ActJoinSummary& entry);
    static CampaignEntryModel fromReply(const ActReply& reply, const CampaignEntryModel& shown);
};

}  // namespace zarv
