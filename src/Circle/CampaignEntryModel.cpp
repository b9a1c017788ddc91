/*
 * Builds a new model for each source, so of the earlier state only the entry can carry over.
 */
#include "Circle/CampaignEntryModel.h"

namespace zarv {

CampaignEntryModel CampaignEntryModel::fromSummary(const ActJoinSummary& entry) {
    CampaignEntryModel model;
    model.entry = entry;
    return model;
}

CampaignEntryModel CampaignEntryModel::fromReply(const ActReply& reply, const CampaignEntryModel& shown) {
    CampaignEntryModel model;
    const ActJoinSummary info = reply.info();
    // Only entry falls back to what was shown; author and praiseTotal are read from info in either
    // case.
    model.entry = info.exists() ? info : shown.entry;
    model.author = info.user();
    model.praiseTotal = info.praise();
    model.praised = reply.praised();
    model.shareTitle = reply.shareTitle();
    model.shareURL = reply.share();
    return model;
}

}  // namespace zarv
