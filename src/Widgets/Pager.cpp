/*
 * Keeps a list's rows and total in step with paged requests, then passes each accepted change to
 * the owner's events, the table and the empty-content view. First pages go through a CachedLoad,
 * which judges cached and server answers; next pages go through a request slot and a check of
 * their start index. Accepting a first page drops the next page in flight, because that page was
 * counted from the rows being replaced.
 */
#include "Widgets/Pager.h"

#include <algorithm>
#include <optional>

#include "Category/SafeAccess.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

PagedRows::PagedRows(std::weak_ptr<const void> owner, Options options, Request request, Events events)
    : owner_(std::move(owner)),
      options_(std::move(options)), request_(std::move(request)), events_(std::move(events)) {}

// A payload whose rows are missing or are not an array gives an empty array, so callers can copy
// and walk the result unchecked.
fnd::Value PagedRows::rowsOf(const fnd::Value& data) const {
    fnd::Value rows = options_.rowsKey.empty() ? data : arrayForKey(data, options_.rowsKey);
    return rows.isArray() ? rows : fnd::Value::array();
}

void PagedRows::showIn(const std::shared_ptr<QAVTableView>& table, TableOptions options) {
    table_ = table;
    tableOptions_ = options;
}

void PagedRows::showIn(const std::shared_ptr<QAVTableView>& table) { showIn(table, {.animation = ui::TableViewRowAnimation::None}); }

void PagedRows::showEmptyStateIn(std::weak_ptr<QAVBaseViewController> page) {
    emptyState_ = EmptyState(std::move(page), options_.emptyState);
    showsEmptyState_ = true;
    emptyState_.begin();
}

void PagedRows::rowsChanged() {
    if (showsEmptyState_) emptyState_.changed(empty());
}

void PagedRows::endHeader() {
    if (auto table = table_.lock()) table->headerEndRefreshing();
    if (events_.headerEnded) events_.headerEnded();
}

void PagedRows::endFooter() {
    if (auto table = table_.lock()) table->footerEndRefreshing();
    if (events_.footerEnded) events_.footerEnded();
}

void PagedRows::supersedeNextPage() {
    // With no next page out there is nothing to end, so the footer event does not fire for a
    // request that never ran.
    if (!nextPage_.pending()) return;
    nextPage_.cancel();
    endFooter();
}

void PagedRows::cancel() {
    firstPage_.cancel();
    nextPage_.cancel();
}

void PagedRows::supersede() { supersedeNextPage(); }

// Replaces the rows without firing the reloaded event or touching the table or the empty-content
// view; the caller redraws what it shows.
void PagedRows::seed(const fnd::Value& rows, int64_t total) {
    supersedeNextPage();
    rows_ = rows.isArray() ? rows.mutableCopy() : fnd::Value::array();
    total_ = total;
    loaded_ = true;
    ++firstPagesTaken_;
}

void PagedRows::clear() {
    cancel();
    rows_ = fnd::Value::array();
    total_ = 0;
    loaded_ = false;
    // Counted as a new list too, so an owner comparing firstPagesTaken() sees that the rows it
    // knew are gone.
    ++firstPagesTaken_;
    firstPage_.reset();
}

void PagedRows::reload(bool takeCached) {
    // Another list, perhaps: the rows held are no answer for it.
    firstPage_.reset();
    requestFirstPage(takeCached);
}

void PagedRows::refresh(bool takeCached) { requestFirstPage(takeCached); }

void PagedRows::requestFirstPage(bool takeCached) {
    supersedeNextPage();
    if (!request_) return;
    int64_t size = options_.firstPageSize > 0 ? options_.firstPageSize : options_.pageSize;
    // With a page size of 10 and no firstPageSize, 30 rows held ask for 30 again, while 7 held
    // still ask for 10.
    if (options_.reloadKeepsLength) size = std::max(size, count());
    const auto ticket = firstPage_.start(0, takeCached ? CachedLoad::Copy::Taken : CachedLoad::Copy::PassedOver);
    // The pager lives in its owner: a callback that outlives the owner does nothing.
    request_(0, size,
             [this, owner = owner_, ticket](int64_t code, const std::string&, const fnd::Value& data) {
                 if (auto keep = owner.lock()) firstPageArrived(ticket, code, data);
             },
             [this, owner = owner_, ticket](int64_t code, const std::string& message, const fnd::Value&) {
                 if (auto keep = owner.lock()) firstPageFailed(ticket, code, message);
             });
}

void PagedRows::firstPageArrived(CachedLoad::Ticket ticket, int64_t code, const fnd::Value& data) {
    // An answer that is not taken leaves the rows, the total and the header control as they are.
    if (!firstPage_.take(ticket, code)) return;
    // A next page may have been asked for after this request went out, so dropping it at the
    // request alone is not enough.
    supersedeNextPage();
    // The pager's own copy: the cached page is shared with the cache's reader, and later pages
    // are appended to it in place.
    rows_ = rowsOf(data).mutableCopy();
    total_ = intValueForKey(data, options_.totalKey);
    loaded_ = true;
    ++firstPagesTaken_;
    // The owner hears first, so whatever it derives from the rows is up to date before the table
    // asks for cells.
    if (events_.reloaded) events_.reloaded(code, data);
    if (auto table = table_.lock()) {
        table->reloadData();
        table->changeTotal(total_, rows_.size());
    }
    if (showsEmptyState_) {
        // Copied again on each answer because the owner can change options() after
        // showEmptyStateIn.
        emptyState_.options() = options_.emptyState;
        emptyState_.loaded(empty());
    }
    endHeader();
}

void PagedRows::firstPageFailed(CachedLoad::Ticket ticket, int64_t code, const std::string& message) {
    // No value means this failure no longer counts, so neither the controls nor the owner are
    // told.
    const std::optional<FailureShows> shows = firstPage_.fail(ticket, code);
    if (!shows) return;
    endHeader();
    if (showsEmptyState_) {
        emptyState_.options() = options_.emptyState;
        emptyState_.failed();
    }
    if (events_.reloadFailed) events_.reloadFailed(code, message, *shows);
}

void PagedRows::loadMore() {
    if (!request_) return;
    // Captured with the request, so that the answer can be checked against the rows held when it
    // arrives.
    const int64_t start = count();
    auto ticket = nextPage_.start();
    request_(start, options_.pageSize,
             ticket([this, owner = owner_, start](int64_t, const std::string&, const fnd::Value& data) {
                 if (auto keep = owner.lock()) nextPageArrived(start, data);
             }),
             ticket([this, owner = owner_](int64_t, const std::string&, const fnd::Value&) {
                 if (auto keep = owner.lock()) nextPageFailed();
             }));
}

void PagedRows::nextPageArrived(int64_t start, const fnd::Value& data) {
    nextPage_.cancel();
    // If 20 rows were held at the request and one was taken out since, the answer starts at 20 but
    // the list ends at 19; appending it could leave a gap. The page is dropped and only the footer
    // ends.
    if (start == count()) {
        const fnd::Value newRows = rowsOf(data);
        // Runs while the rows are still the old ones, so count() equals the index the first new
        // row will get.
        if (events_.willAppend) events_.willAppend(newRows, data);
        // A copy of the new records, so that appending a list to itself stays well defined.
        const fnd::ValueArray records = newRows.items();
        for (const auto& record : records) rows_.append(record);
        if (options_.totalFromNextPages) total_ = intValueForKey(data, options_.totalKey);
        const auto added = static_cast<int64_t>(records.size());
        if (events_.appended) events_.appended(start, added, data);
        // The rows are already appended here, which an insertion needs: with start 20 and 10
        // added, the table is told of rows 20 to 29 and finds 30 in the list.
        if (auto table = table_.lock()) {
            if (tableOptions_.appendReloads)
                table->reloadData();
            else
                table->insertRowsOfSection(tableOptions_.section, start, added, tableOptions_.animation);
            table->changeTotal(total_, rows_.size());
        }
        rowsChanged();
    }
    endFooter();
}

void PagedRows::nextPageFailed() {
    nextPage_.cancel();
    endFooter();
}

}  // namespace zarv
