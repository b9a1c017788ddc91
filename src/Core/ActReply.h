#pragma once

#include <cstdint>
#include <string>

#include "Core/ActJoinSummary.h"
#include "Core/Reply.h"
#include "Core/ActSummary.h"
#include "Core/RecordView.h"

namespace zarv {

// The replies of the campaign pages: the campaign home's first page (`act`, `me`) and an entry's
// page (`info`, the like flag, the first replies), both with what shares send.
class ActReply : public RecordView {
public:
    using RecordView::RecordView;

    // The title of shares and the web address they point to.
    std::string shareTitle() const { return text("sharetitle"); }
    std::string share() const { return text("share"); }

    // The campaign home: the campaign and the signed-in user's own entry (nil when none).
    ActSummary act() const { return ActSummary(object("act")); }
    ActJoinSummary me() const { return ActJoinSummary(object("me")); }

    // An entry's page: the entry, whether the signed-in user liked it, its replies.
    ActJoinSummary info() const { return ActJoinSummary(object("info")); }
    bool praised() const { return int32("praise") == 1; }
    RecordList<Reply> reply() const { return RecordList<Reply>(object("reply")); }
    int64_t replyTotal() const { return integer("replytotal"); }
};

}  // namespace zarv
