#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// What a screening's results answer, the first page and each further page of either tab: the
// posts and the goods (as sent) with the totals the server has.
class ScreeningResultReply : public RecordView {
public:
    using RecordView::RecordView;

    fnd::Value postRows() const { return object("tdatas"); }
    int32_t postTotal() const { return int32("ttotal"); }
    fnd::Value goodsRows() const { return object("pdatas"); }
    int32_t goodsTotal() const { return int32("ptotal"); }
};

}  // namespace zarv
