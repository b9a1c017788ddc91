/*
 * Answers the table's callbacks for feed rows by finding the row's kind through shownKind and
 * passing the work to that kind's description. A cell is dequeued and wired first, and filled only
 * in willDisplay. The callbacks share one constant copy of the options and read the pager afresh
 * each time.
 */
#include "Home/HomeFeedSection.h"

#include <utility>

#include "Core/QAVBaseViewController.h"
#include "Home/HomeFeedRows.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

// The kind of `row` as the list shows it: null when the list does not hold the row, does not show
// its kind, or the kind has no row.
const HomeFeedRows::Kind* shownKind(const Pager<HomeFeedItem>& rows, const HomeFeedSectionOptions& options, int64_t row) {
    // The range test comes first because the pager is read right after it; the page's own filter
    // then runs before the lookup.
    if (row < 0 || row >= rows.count()) return nullptr;
    const HomeFeedKind kind = rows.row(row).kind();
    if (options.shows && !options.shows(kind)) return nullptr;
    return HomeFeedRows::of(kind);
}

}  // namespace

// The pager is captured by reference, so the callbacks see rows added later.
TableSection homeFeedSection(const Pager<HomeFeedItem>& rows, QAVBaseViewController& page, HomeFeedSectionOptions options) {
    std::weak_ptr<QAVBaseViewController> weakPage = fnd::weakSelfAs<QAVBaseViewController>(&page);
    auto o = std::make_shared<const HomeFeedSectionOptions>(std::move(options));
    return {.rows = [&rows] { return rows.count(); },
            .height = [&rows, o](int64_t row, double width) -> double {
                const HomeFeedRows::Kind* kind = shownKind(rows, *o, row);
                return kind ? static_cast<double>(kind->height(rows.rows(), static_cast<size_t>(row), width)) : 0;
            },
            .cachesHeights = true,
            .cell = [&rows, o](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const HomeFeedRows::Kind* kind = shownKind(rows, *o, path.row);
                // The table still gets a real cell for a row that is not shown, rather than null.
                if (!kind) return std::make_shared<ui::TableViewCell>();
                auto cell = kind->dequeue(table, path);
                kind->wireTaps(*cell, *o);
                return cell;
            },
            .select = [&rows, o](ui::TableView& table, ui::IndexPath path) {
                const HomeFeedRows::Kind* kind = shownKind(rows, *o, path.row);
                // Strips leave open empty, and calling an empty function would throw.
                if (kind && kind->open) kind->open(rows.row(path.row), *o, table, path);
            },
            .willDisplay = [&rows, o, weakPage](ui::TableViewCell& cell, ui::IndexPath path) {
                // The lock keeps the page alive while the cell is filled; once the page is gone
                // the cell stays unfilled.
                auto shown = weakPage.lock();
                const HomeFeedRows::Kind* kind = shownKind(rows, *o, path.row);
                if (shown && kind) kind->fill(cell, rows.row(path.row), *shown);
            },
            .registerCells = &HomeFeedRows::registerCells};
}

}  // namespace zarv
