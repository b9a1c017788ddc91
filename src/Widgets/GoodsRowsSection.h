#pragma once

#include <cstdint>
#include <functional>

#include "Core/Goods.h"
#include "Widgets/Pager.h"
#include "Widgets/TableSection.h"

namespace zarv {

class QAVBaseViewController;

// The rows of a paged goods list as a section of the page's table: a LiebiaoCell for each goods
// (the section registers it) at the cell's fixed height, and a tap that opens what the goods
// router opens for the goods, pushed on the page. A list that moves the rows' separators gives
// leftCont, the separator's left edge for a row; without it each row keeps the cell's own. The
// page holds the pager for as long as the section lives; the section holds the page weakly.
TableSection goodsRowsSection(const Pager<Goods>& goods, QAVBaseViewController& page,
                              std::function<double(int64_t row)> leftCont = {});

}  // namespace zarv
