#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/NetworkResultBlock.h"
#include "App/QAVBaseViewController.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// A page that shows one paged list. The page itself writes its request (one call of the API
// facade), the key of the rows in the reply, its cell and its height; this class does the rest:
//
// - the list (a QAVTableView under the navigation bar) exists before the first request;
// - headerRereshing asks for the first page; the cached answer (code 1000) and then the server's
//   each replace the rows with the page's own mutable copy, show the empty-content view when
//   there are none and let the footer follow the reply's `total`;
// - footerRereshing asks for the page that starts at the number of rows held and appends it;
// - stale answers are dropped: a refresh (or a first page it answers) supersedes a next page in
//   flight, a first page of an earlier refresh is ignored, and a next page whose start no longer
//   equals the number of rows held (rows were taken out meanwhile) is ignored;
// - a failure only ends the control's refreshing (the client has already shown the message).
class QAVListPage : public QAVBaseViewController, public QAVTableViewRefreshDelegate, public ui::TableViewDataSource {
public:
    struct Options {
        // The key of the rows' array in the reply's payload; empty: the payload is that array.
        std::string rowsKey = "datas";
        // The key of the server's total of rows in the reply's payload.
        std::string totalKey = "total";
        int64_t pageSize = 10;
        // The list's stored insets: the navigation bar, and the tab bar on pages under it.
        int32_t insetTop = 65;
        int32_t insetBottom = 0;
        // The empty-content view while the list is empty; no view when the title is empty.
        std::string emptyTitle{};
        std::string emptyContent{};
        // The pull-down header and the pull-up footer.
        bool header = true;
        bool footer = true;
        // The section that holds the rows (a page may show other sections above them).
        int64_t rowsSection = 0;
        // Whether a next page's `total` replaces the first page's.
        bool totalFromNextPages = true;
        // How a next page's rows come in.
        ui::TableViewRowAnimation nextPageAnimation = ui::TableViewRowAnimation::Fade;
    };

    explicit QAVListPage(Options options);
    ~QAVListPage() override;

    // Builds the list and asks for the first page.
    void viewDidLoad() override;

    void headerRereshing() override;
    void footerRereshing() override;
    bool respondsToHeaderRereshing() const override { return options_.header; }
    bool respondsToFooterRereshing() const override { return options_.footer; }

    int64_t numberOfRows(ui::TableView&, int64_t section) override;

    // Null before the view is loaded.
    const std::shared_ptr<QAVTableView>& tableView() const { return tableView_; }
    // The page's own array of rows (a page that takes rows out deletes their table rows too).
    const fnd::Value& rows() const { return rows_; }
    const fnd::Value& row(int64_t index) const { return rows_.at(static_cast<size_t>(index)); }
    int64_t total() const { return total_; }
    const Options& options() const { return options_; }

protected:
    // Asks for `size` rows from `start`; exactly one of the two callbacks is called for the
    // server's answer (success may first be called with the cached first page).
    virtual void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) = 0;
    // For a page that chooses its keys or texts when its view loads (before the list is built).
    Options& editOptions() { return options_; }
    // For a page that takes rows out (or puts them back) and keeps the total in step.
    void setTotal(int64_t total) { total_ = total; }
    // Cell registration, row height, a frame of the page's own: the table exists, no request yet.
    virtual void setupTableView(QAVTableView&) {}
    // A first page (cached, code 1000, or the server's) whose rows were just taken, before the
    // list reloads: the page reads the rest of the reply here.
    virtual void firstPageDidArrive(int64_t /*code*/, const fnd::Value& /*data*/) {}
    // The latest first page failed (the control's refreshing has ended).
    virtual void firstPageDidFail() {}
    // A next page's rows are about to be appended after the rows held (a page that caches
    // per-row values drops what depends on the row that follows).
    virtual void nextPageWillAppend(const fnd::Value& /*newRows*/) {}

private:
    void firstPageArrived(uint64_t serial, int64_t code, const fnd::Value& data);
    void firstPageFailed(uint64_t serial);
    void nextPageArrived(uint64_t serial, int64_t start, const fnd::Value& data);
    void nextPageFailed(uint64_t serial);
    // The next page in flight no longer fits the rows: its answer will be dropped.
    void supersedeNextPage();
    fnd::Value rowsOf(const fnd::Value& data) const;

    Options options_;
    std::shared_ptr<QAVTableView> tableView_;
    fnd::Value rows_ = fnd::Value::array();
    int64_t total_ = 0;
    // The latest first-page request, and the next-page request in flight (0: none).
    uint64_t firstPageSerial_ = 0;
    uint64_t nextPageSerial_ = 0;
    uint64_t lastSerial_ = 0;
};

}  // namespace zarv
