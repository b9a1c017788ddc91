#pragma once

#include <cstdint>
#include <functional>

#include "Widgets/Pager.h"
#include "Widgets/TableSection.h"

namespace zarv {

class QAVBaseViewController;

// How a page's goods rows differ from one another's.
struct GoodsRowsOptions {
    // The separator's left edge for a row, for a list that moves the rows' separators; without it
    // each row keeps the cell's own.
    std::function<double(int64_t row)> leftCont{};
    // What the goods router opens is pushed where the tab bar's pages push; otherwise on the
    // page's own navigation.
    bool pushesOnTabBar = false;
};

// The rows of a paged goods list as a section of the page's table: a LiebiaoCell for each goods
// (the section registers it) at the cell's fixed height, and a tap that opens what the goods
// router opens for the goods; a row past the goods held has no tap. The rows are read as goods:
// a list whose records hold a goods' fields (the favourites) gives its pager as it is. The page
// holds the pager for as long as the section lives; the section holds the page weakly.
TableSection goodsRowsSection(const PagedRows& goods, QAVBaseViewController& page, GoodsRowsOptions options = {});

}  // namespace zarv
