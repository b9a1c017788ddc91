#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A post waiting in the send queue: a WaitSendTopicTable row as the queue reads it (a copy of the
// stored row; what the pass learns on the way is written into the copy, the table is changed by
// its own statements).
class QueuedTopic : public RecordView {
public:
    using RecordView::RecordView;
    // `type` of a campaign entry.
    static constexpr int32_t kCampaignEntryType = 4;

    int64_t batchId() const { return integer("batchid"); }
    // The post an edit replaces (0 for a new post).
    int64_t tid() const { return integer("tid"); }
    // The circle, or the campaign of an entry.
    int64_t commId() const { return integer("commid"); }
    int32_t type() const { return int32("type"); }
    bool isCampaignEntry() const { return type() == kCampaignEntryType; }
    std::string title() const { return stringOrEmpty(object("titleStr")); }
    std::string topicTags() const { return stringOrEmpty(object("topicTags")); }
    // The head picture: its media id (-1 none chosen, 0 not sent yet) and its photo tags.
    int64_t headImgMID() const { return integer("headImgMID"); }
    void setHeadImgMID(int64_t mid) const { put("headImgMID", mid); }
    std::string headTags() const { return stringOrEmpty(object("headTags")); }
    // Where the pass stands (0 not published yet, then the publish marks).
    int32_t mark() const { return int32("reserveInt"); }
    // The theme handed to the publish call.
    int64_t themeId() const { return integer("reserveLonglong"); }
};

}  // namespace zarv
