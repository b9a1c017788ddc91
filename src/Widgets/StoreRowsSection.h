#pragma once

#include "Widgets/Pager.h"
#include "Widgets/TableSection.h"

namespace zarv {

class QAVBaseViewController;

// The rows of a paged list of stores as a section of the page's table: a ShopMessageCell for each
// store (head picture, name, goods count, follow button; the section registers it) at the cell's
// height, its top line hidden on the first row, and a tap that opens the store's page, pushed on
// the page; a row past the stores held has no tap. The rows are read as stores: a list whose
// records hold a store's fields (the follows' shops) gives its pager as it is. The page holds the
// pager for as long as the section lives; the section holds the page weakly.
TableSection storeRowsSection(const PagedRows& stores, QAVBaseViewController& page);

}  // namespace zarv
