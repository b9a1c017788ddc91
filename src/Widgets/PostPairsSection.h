#pragma once

#include <memory>

#include "Widgets/Pager.h"
#include "Widgets/PostViewCellDelegate.h"
#include "Widgets/TableSection.h"

namespace zarv {

// The posts of a paged list two to a row as a section of the page's table: a PostViewCell for
// each pair (the section registers it) at the cell's height for the table's width, its left card
// the row's first post and its right card the second (hidden on an odd last row). A card's or an
// avatar's tap goes to `cards`; a tap on the row that no card takes is the page's to give
// (select), the section gives none. The rows are read as posts. The page holds the pager and
// `cards` for as long as the section lives.
TableSection postPairsSection(const PagedRows& posts, std::weak_ptr<PostViewCellDelegate> cards);

}  // namespace zarv
