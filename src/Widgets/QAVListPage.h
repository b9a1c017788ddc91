#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/NetworkResultBlock.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// A page that shows one paged list: a table under the navigation bar and a Pager. The page itself
// writes its request (one call of the API facade), the key of the rows in the reply, its cell and
// its height; this class does the rest:
//
// - the list (a QAVTableView under the navigation bar) exists before the first request;
// - the pull-down header reloads the pager, the pull-up footer loads more (the Pager says which
//   answers count);
// - a first page (cached, then the server's) reloads the list and lets the footer follow the
//   reply's `total`; a next page's rows are inserted after those held;
// - the empty-content view, where the options give it texts, follows the rows through the pager;
// - the progress view, where the options give it a text, waits for the first page.
class QAVListPage : public QAVBaseViewController, public QAVTableViewRefreshDelegate, public ui::TableViewDataSource {
public:
    struct Options {
        // The keys, the page sizes and the empty-content view of the list (an empty state with
        // neither waiting nor empty texts: the page shows no empty-content view of its own).
        PagedRows::Options pager{};
        // The list's stored insets: the navigation bar, and the tab bar on pages under it.
        int32_t insetTop = 65;
        int32_t insetBottom = 0;
        // The pull-down header and the pull-up footer.
        bool header = true;
        bool footer = true;
        // The section that holds the rows (a page may show other sections above them, of one row
        // each unless the page counts them itself).
        int64_t rowsSection = 0;
        // How a next page's rows come in.
        ui::TableViewRowAnimation nextPageAnimation = ui::TableViewRowAnimation::Fade;
        // The progress view's text, shown with a spinner until a first page arrives or fails;
        // empty: the page shows no progress view of its own.
        std::string progressText{};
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
    const fnd::Value& rows() const { return pager_.rowValues(); }
    const fnd::Value& row(int64_t index) const { return pager_.rowValues().at(static_cast<size_t>(index)); }
    int64_t total() const { return pager_.total(); }
    const Options& options() const { return options_; }

protected:
    // Asks for `size` rows from `start`; exactly one of the two callbacks is called for the
    // server's answer (success may first be called with the cached first page).
    virtual void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) = 0;
    // For a page that chooses its keys or texts when its view loads (before the list is built).
    Options& editOptions() { return options_; }
    // For a page that takes rows out (or puts them back) and keeps the total in step; the
    // empty-content view follows with rowsChanged.
    void setTotal(int64_t total) { pager_.setTotal(total); }
    void rowsChanged() { pager_.rowsChanged(); }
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

    Options options_;
    std::shared_ptr<QAVTableView> tableView_;
    PagedRows pager_;
};

}  // namespace zarv
