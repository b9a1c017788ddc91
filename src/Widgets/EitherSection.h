#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "Widgets/TableSection.h"

namespace zarv {

// One section of a table that answers as `first` or as `second`, as showsSecond() says when the
// table asks: for one list whose rows are of one kind or the other, as the tab that answered last
// lists (the favourites' posts or goods, the follows' shops or people).
//
// - rows, heights, cells, taps and displays go to the section shown; a section shown without an
//   answer for a tap or a display leaves the row as the table does;
// - rows: counted by the section shown where either counts its own; otherwise the section counts
//   none itself, and the list controller gives it its pager's rows;
// - heights: both sections answer them, or the table's rowHeight serves both; neither keeps its
//   heights in the table's cache (a row's kind changes with the tab);
// - both sections register their cells;
// - headers and footers are not asked of either.
TableSection eitherSection(std::function<bool()> showsSecond, TableSection first, TableSection second);
// The same over one or more sections: it answers as sections[shown()] (the last past the end),
// for one list whose rows are of the kind of the tab shown.
TableSection oneOfSections(std::function<size_t()> shown, std::vector<TableSection> sections);

}  // namespace zarv
