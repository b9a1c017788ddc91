#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A video post waiting in the send queue: a WaitSendVideoTable row as the queue reads it (a copy;
// what the pass learns is written into the copy as well as into the table).
class QueuedVideo : public RecordView {
public:
    using RecordView::RecordView;

    int64_t batchId() const { return integer("batchid"); }
    // Where an interrupted upload of the video resumes: its media id, host and upload id.
    int64_t temVideoId() const { return integer("temVideoId"); }
    void setTemVideoId(int64_t mid) const { put("temVideoId", mid); }
    std::string temUploadIp() const { return stringOrEmpty(object("temuploadip")); }
    int64_t temUpid() const { return integer("temupid"); }
    // The media ids of the sent video and cover (0 until sent).
    int64_t videoId() const { return integer("videoId"); }
    void setVideoId(int64_t mid) const { put("videoId", mid); }
    int64_t coverMid() const { return integer("coverMid"); }
    void setCoverMid(int64_t mid) const { put("coverMid", mid); }
    // The video's file name in the queue's folder, or a library URL.
    std::string videoPath() const { return stringOrEmpty(object("videoPath")); }
    // The post's text.
    std::string content() const { return stringOrEmpty(object("content")); }
    // The circle.
    int64_t commId() const { return integer("commId"); }
    // Where the pass stands (0 not published yet, then the publish mark).
    int32_t mark() const { return int32("reserveInt"); }
    void setMark(int64_t mark) const { put("reserveInt", mark); }
    // The campaign an entry joins (1 or more), else 0.
    int64_t campaignId() const { return integer("reserveLonglong"); }
    bool isCampaignEntry() const { return campaignId() >= 1; }
    // The related items' ids handed to the publish call.
    std::string articleStr() const { return stringOrEmpty(object("reserveText")); }
};

}  // namespace zarv
