#pragma once

#include "Core/OrderLine.h"
#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// A buyer's review of goods (an element of the goods page's `appraises` and of its review list):
// the reviewer, the text and the chosen standards of the goods bought.
class Review : public RecordView {
public:
    using RecordView::RecordView;

    User author() const { return User(object("user")); }
    std::string content() const { return text("c"); }
    RecordList<OrderLine::Standard> standards() const { return RecordList<OrderLine::Standard>(object("standards")); }
};

}  // namespace zarv
