#pragma once

#include "Widgets/Pager.h"
#include "Widgets/TableSection.h"

namespace zarv {

class QAVBaseViewController;

// The rows of a paged list of users as a section of the page's table: a FansMessageCell for each
// user (head picture, name, follow button; the section registers it) at the cell's height, and a
// tap that deselects the row and opens the user's page, pushed on the page. The rows are read as
// users: a list whose records hold a user's fields (the follows' people) gives its pager as it is.
// The page holds the pager for as long as the section lives; the section holds the page weakly.
TableSection peopleRowsSection(const PagedRows& people, QAVBaseViewController& page);

}  // namespace zarv
