#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// One body block of a queued post: a TopicMessageTable row as the queue reads it (a copy; media
// ids learnt on the way are written into the copy as well as into the table).
class QueuedTopicBlock : public RecordView {
public:
    using RecordView::RecordView;
    // `type` of a block.
    enum Type : int32_t { kText = 1, kPicture = 2, kVideo = 3 };

    int64_t batchId() const { return integer("batchid"); }
    int64_t location() const { return integer("location"); }
    int32_t type() const { return int32("type"); }
    // Text: the paragraph; picture: the library identifier; video: the file name or library URL.
    std::string content() const { return stringOrEmpty(object("content")); }
    // The picture's or the video's media id (0 until sent).
    int64_t mid() const { return integer("mid"); }
    void setMid(int64_t mid) const { put("mid", mid); }
    // Video: the cover's media id and file name.
    int64_t coverMid() const { return integer("reserveLonglong"); }
    void setCoverMid(int64_t mid) const { put("reserveLonglong", mid); }
    std::string coverFileName() const { return stringOrEmpty(object("reserveText")); }
    // Video: the file was found nowhere, so the block leaves the body.
    bool isLost() const { return object("lost").boolValue(); }
    void markLost() const { put("lost", true); }
};

}  // namespace zarv
