#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// What the upload service answers: the all-in-one call (the file's media id, whether the service
// holds the whole file already, and where and from which byte to send it) and the resume query
// (how many bytes the upload host holds).
class UploadAnswer : public RecordView {
public:
    using RecordView::RecordView;

    int64_t mid() const { return integer("mid"); }
    bool isStoredAlready() const { return int32("status") == 1; }
    std::string uploadIp() const { return text("uploadip"); }
    int64_t uploadPos() const { return integer("uploadpos"); }
    int64_t upid() const { return integer("upid"); }
    // The resume query: whether the host said, and how many bytes.
    bool saysBytes() const { return !object("byte").isNil(); }
    int64_t bytes() const { return integer("byte"); }
};

}  // namespace zarv
