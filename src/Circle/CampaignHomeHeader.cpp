/*
 * Builds the header afresh from a campaign or a page; fromPage goes through fromCampaign, so
 * isVideo is derived in one place.
 */
#include "Circle/CampaignHomeHeader.h"

namespace zarv {

CampaignHomeHeader CampaignHomeHeader::fromCampaign(const ActSummary& act) {
    CampaignHomeHeader header;
    header.act = act;
    header.isVideo = act.isVideo();
    return header;
}

CampaignHomeHeader CampaignHomeHeader::fromPage(const ActReply& page) {
    CampaignHomeHeader header = fromCampaign(page.act());
    // Without an own entry the default stays.
    if (const ActJoinSummary own = page.me(); own.exists()) header.ownEntry = own;
    header.shareTitle = page.shareTitle();
    header.shareURL = page.share();
    return header;
}

}  // namespace zarv
