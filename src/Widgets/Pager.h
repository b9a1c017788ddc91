#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/NetworkResultBlock.h"
#include "Core/RecordView.h"
#include "Widgets/CachedLoad.h"
#include "Widgets/EmptyState.h"
#include "foundation/RequestSlot.h"
#include "foundation/Value.h"

namespace ui {
enum class TableViewRowAnimation;
}

namespace zarv {

class QAVBaseViewController;
class QAVTableView;

// The paging protocol of one list, owned by the page that shows it (one per tab where a page has
// tabs), through Pager<Row> below, which reads the rows as records of their kind. The page says how to ask for a page of rows and what to do with the news; the pager
// holds the rows and the server's total and decides which answers count:
//
// - reload() asks for the first page of what the list is to show (its request may ask for
//   another list than the rows held: a tab, a search); its answers (the cached one, code 1000,
//   then the server's) each replace the rows with the pager's own mutable copy;
// - refresh() asks again for the list the rows are (a pull on the list): a first page is a load
//   that the client may answer from its cache (CachedLoad), so once the server's first page is
//   shown, a cached first page no longer replaces the rows (it holds none of what was taken out
//   since); the server's replaces them;
// - loadMore() asks for the page that starts at the number of rows held and appends it;
// - a reload supersedes a next page in flight (its footer is ended at once), a first page of an
//   earlier reload is dropped, and a next page whose start no longer equals the number of rows
//   held (rows were taken out meanwhile) is dropped;
// - a failure only ends the control's refreshing (the client has already shown the message), and
//   tells the owner what the list shows then (CachedLoad's rule: the page of a list that shows
//   nothing of its own yet may give way to its failure view);
// - where the owner shows its empty-content view through the pager, the view follows the rows
//   after each first page, next page and failure (options().emptyState says what it reads).
class PagedRows {
public:
    struct Options {
        // The key of the rows' array in the reply's payload; empty: the payload is that array.
        std::string rowsKey = "datas";
        // The key of the server's total of rows in the reply's payload.
        std::string totalKey = "total";
        // The size of a next page, and of a first page unless firstPageSize says otherwise.
        int64_t pageSize = 10;
        int64_t firstPageSize = 0;
        // A reload asks for at least as many rows as are held, so that the list keeps its length.
        bool reloadKeepsLength = false;
        // Whether a next page's `total` replaces the first page's.
        bool totalFromNextPages = true;
        // What the owner's empty-content view reads (see showEmptyStateIn).
        EmptyState::Options emptyState{};
    };

    // Asks for `size` rows from `start`; exactly one of the two callbacks is called for the
    // server's answer (success may first be called with the cached first page).
    using Request = std::function<void(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed)>;

    // What the owner does with the news (each may be empty). The owner binds them weakly.
    struct Events {
        // The rows were replaced by a first page (code 1000: the cached one).
        std::function<void(int64_t code, const fnd::Value& data)> reloaded;
        // A next page is about to be appended after the rows held.
        std::function<void(const fnd::Value& newRows, const fnd::Value& data)> willAppend;
        // Rows [first, first + count) were appended.
        std::function<void(int64_t first, int64_t count, const fnd::Value& data)> appended;
        // The latest first page failed, with the failed call's code and message and what the
        // list shows now (FailureView: nothing of its own, by the load's rule).
        std::function<void(int64_t code, const std::string& message, FailureShows shows)> reloadFailed;
        // The first page's request is over for now (answered or failed): end the header control.
        std::function<void()> headerEnded;
        // A next page's request is over (answered, failed, superseded or dropped): end the footer.
        std::function<void()> footerEnded;
    };

    PagedRows() = default;
    // The owner (the page) is held for the length of each delivery, so that an event that lets
    // the page go does not pull the pager from under the rest of its work.
    PagedRows(std::weak_ptr<const void> owner, Options options, Request request, Events events = {});

    // A list that shows the rows, kept in step after the owner's events: a first page reloads
    // it, a next page inserts its rows into `section` (or reloads it), its footer follows the
    // total, and its header and footer controls end with their requests.
    struct TableOptions {
        int64_t section = 0;
        ui::TableViewRowAnimation animation{};
        bool appendReloads = false;
    };
    void showIn(const std::shared_ptr<QAVTableView>& table, TableOptions options);
    void showIn(const std::shared_ptr<QAVTableView>& table);
    // The page's empty-content view follows the rows: it shows the waiting texts now, and after
    // each first page (or failure) what options().emptyState says.
    void showEmptyStateIn(std::weak_ptr<QAVBaseViewController> page);
    // For an owner that took rows out (or put them back): the empty-content view follows.
    void rowsChanged();

    // takeCached false: the cached first page is passed over and the server's awaited.
    void reload(bool takeCached = true);
    void refresh(bool takeCached = true);
    void loadMore();
    // Drops every answer still to come (their controls are not told).
    void cancel();
    // For a list whose first page comes with something else the owner asks for: drops a next
    // page in flight (ending its footer) and takes the rows and total given as the first page.
    void supersede();
    void seed(const fnd::Value& rows, int64_t total);

    // The pager's own array of rows as sent: an owner that takes rows out (or puts them back)
    // changes it in place and keeps the total in step with setTotal. Pager<Row> reads them typed.
    const fnd::Value& rowValues() const { return rows_; }
    // The row at index read as a Row, for a list whose records hold the fields of more than one
    // kind (the favourites' posts and goods); a row past the end reads as an empty record.
    template <class Row>
    Row rowAs(int64_t index) const {
        return RecordList<Row>(rows_).at(static_cast<size_t>(index));
    }
    int64_t count() const { return static_cast<int64_t>(rows_.size()); }
    bool empty() const { return rows_.size() == 0; }
    int64_t total() const { return total_; }
    void setTotal(int64_t total) { total_ = total; }
    // Whether a first page has arrived since the pager was made or cleared.
    bool loaded() const { return loaded_; }
    // How many times a first page (or seed) has replaced the rows: the same count, the same list
    // (changed in place since, perhaps).
    uint64_t firstPagesTaken() const { return firstPagesTaken_; }
    bool loadingMore() const { return nextPage_.pending(); }
    // Forgets the rows (a page that switches what its list shows before it reloads).
    void clear();

    Options& options() { return options_; }
    const Options& options() const { return options_; }
    Events& events() { return events_; }

private:
    void firstPageArrived(CachedLoad::Ticket ticket, int64_t code, const fnd::Value& data);
    void requestFirstPage(bool takeCached);
    void firstPageFailed(CachedLoad::Ticket ticket, int64_t code, const std::string& message);
    void nextPageArrived(int64_t start, const fnd::Value& data);
    void nextPageFailed();
    void supersedeNextPage();
    fnd::Value rowsOf(const fnd::Value& data) const;
    void endHeader();
    void endFooter();

    std::weak_ptr<const void> owner_;
    Options options_;
    Request request_;
    Events events_;
    std::weak_ptr<QAVTableView> table_;
    TableOptions tableOptions_;
    EmptyState emptyState_;
    bool showsEmptyState_ = false;
    fnd::Value rows_ = fnd::Value::array();
    int64_t total_ = 0;
    bool loaded_ = false;
    uint64_t firstPagesTaken_ = 0;
    CachedLoad firstPage_;
    fnd::RequestSlot nextPage_;
};

// The pager of a list whose rows are records of one kind (Post, Goods, User ...): the page reads
// its rows typed, and what stays a value is the reply each event hands on whole.
template <class Row>
class Pager : public PagedRows {
public:
    using PagedRows::PagedRows;

    RecordList<Row> rows() const { return RecordList<Row>(rowValues()); }
    // A row past the end reads as an empty record.
    Row row(int64_t index) const { return rowAs<Row>(index); }
};

}  // namespace zarv
