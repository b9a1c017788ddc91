#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// The message centre's reply ("msg/home.json"): the unread counts and a page of notices.
class MessageHomeReply : public RecordView {
public:
    using RecordView::RecordView;

    // Unread likes received, replies received and system notices.
    int32_t tpraise() const { return int32("tpraise"); }
    int32_t tpreply() const { return int32("tpreply"); }
    int32_t pmsg() const { return int32("pmsg"); }
    // Private messages waiting on the server (above 0: pull them).
    int64_t ptpmsg() const { return integer("ptpmsg"); }
    // The number the community tab's dot follows.
    int32_t zdnew() const { return int32("zdnew"); }
    // The notices (NoticeEntry) as sent; nil when absent.
    fnd::Value datas() const { return object("datas"); }
};

}  // namespace zarv
