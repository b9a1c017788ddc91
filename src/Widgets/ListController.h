#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/SectionList.h"
#include "foundation/BindWeak.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// The paged list a page shows, a part the page owns: a table under the page's navigation bar, the
// Pager of its rows, and the empty-content and progress views that follow them. Tabs that are one
// list asked with other keys share one controller (options(), then reload()); tabs that keep rows
// of their own in one table hold a Pager<Row> each. The page writes its request, and its rows as a
// list of sections (TableSection) that the controller holds as the table's data source and row
// delegate.
//
// - load() builds the table when the page's view has loaded, under the page's navigation bar,
//   lets the page set it up (setupTable), and asks for the first page;
// - given sections, the section at options().rowsSection counts the pager's rows unless it counts
//   its own, sections that register their cells do so before setupTable, and the page stays the
//   table's scroll delegate; given a run of sections after them (SectionRun), the run has a
//   section per row of the pager unless it counts its own records, and a next page reloads the
//   table (its rows are sections);
// - the pull-down header refreshes the pager (the list it shows, asked again), the pull-up
//   footer loads more (the Pager says which answers count); refresh() and loadMore() do the same
//   for the page, and reload() asks for what the list is to show (another tab of one list, whose
//   keys the page sets through options() first), each with the options as they are then, and
//   nothing before load();
// - a first page (cached, then the server's) reloads the list and lets the footer follow the
//   reply's `total`; a next page's rows are inserted after those held (or the list reloads, see
//   Options::nextPageReloads);
// - the empty-content view, where the options give it texts, follows the rows through the pager;
// - the progress view, where the options give it a text, waits for the first page;
// - takeRow(index) takes a row out at once, before the server has heard of its deletion: the
//   record leaves the pager's rows, the total loses one (not below 0), the table deletes the row
//   of the rows section, the footer follows the total and the empty-content view the rows; it
//   answers the row taken (its record and where it stood), or nothing for an index outside the
//   rows. putBackRow(taken) undoes it when the server refuses: the record goes back where it
//   stood (after the rows, where fewer are held by then), the total gains one, the table inserts
//   the row, and the footer and the empty-content view follow again (both for the rows section's
//   rows, not a run's records). A first page that replaced the rows since the take (a refresh
//   meanwhile) is the server's list, the record in it where it still is: nothing goes back then;
// - the hooks live in the controller and the controller in the page, so they may capture the page:
//   they are called only while the page is held.
class ListControllerBase : public QAVTableViewRefreshDelegate {
public:
    struct Options {
        // The keys, the page sizes and the empty-content view of the list (an empty state with
        // neither waiting nor empty texts: the page shows no empty-content view of its own).
        PagedRows::Options pager{};
        // The list's stored insets: the navigation bar, and the tab bar on pages under it.
        int32_t insetTop = 65;
        int32_t insetBottom = 0;
        // The insets' white covers go in after the pull controls and lie over them; otherwise
        // before, and the controls draw over the covers.
        bool coversOverControls = false;
        // The pull-down header and the pull-up footer.
        bool header = true;
        bool footer = true;
        // The section that holds the rows (a page may show other sections above them, of one row
        // each unless the page counts them itself).
        int64_t rowsSection = 0;
        // How a next page's rows come in.
        ui::TableViewRowAnimation nextPageAnimation = ui::TableViewRowAnimation::Fade;
        // A next page reloads the list in place of inserting its rows: for rows that are not one
        // record each (goods two to a row).
        bool nextPageReloads = false;
        // How a page made of sections answers for them (SectionList::Options).
        SectionList::Options sections{};
        // The progress view's text, shown with a spinner until a first page arrives or fails;
        // empty: the page shows no progress view of its own.
        std::string progressText{};
        // The list is the page of the record its opener names (a store, a theme, a circle), or
        // that record's own list: a first page that fails shows on the page why, by the rule of a
        // page that loads one record (CachedLoad::fail; a first page is its record).
        bool failureOnPage = false;
    };

    ListControllerBase(const ListControllerBase&) = delete;
    ListControllerBase& operator=(const ListControllerBase&) = delete;
    ~ListControllerBase() override;

    void headerRereshing() override { refresh(); }
    void footerRereshing() override { loadMore(); }
    bool respondsToHeaderRereshing() const override { return options_.header; }
    bool respondsToFooterRereshing() const override { return options_.footer; }
    void reload();
    void refresh();
    void loadMore();
    // Scrolls the list, animated, to its top below the bar (a tab bar's tab tapped again).
    void scrollToTop();

    // Null before load().
    const std::shared_ptr<QAVTableView>& table() const { return table_; }
    int64_t count() const { return pager_.count(); }
    bool empty() const { return pager_.empty(); }
    int64_t total() const { return pager_.total(); }
    // A row taken out (see the list above).
    struct TakenRow {
        fnd::Value record;
        int64_t index = 0;
        // The pager's first pages taken up to the take.
        uint64_t firstPages = 0;
    };
    // See the list above; both animate as a fade.
    std::optional<TakenRow> takeRow(int64_t index);
    void putBackRow(const TakenRow& taken);
    // For a page that took rows out of the pager's own: the empty-content view follows.
    void rowsChanged() { pager_.rowsChanged(); }
    Options& options() { return options_; }
    const Options& options() const { return options_; }

protected:
    struct BaseHooks {
        PagedRows::Request request;
        std::function<void(QAVTableView&)> setupTable;
        std::function<void(int64_t code, const fnd::Value& data)> firstPageArrived;
        std::function<void()> firstPageFailed;
        std::function<void(const fnd::Value& newRows)> nextPageWillAppend;
    };

    ListControllerBase(PagedRows& pager, Options options) : pager_(pager), options_(std::move(options)) {}
    void load(QAVBaseViewController& page, std::vector<TableSection> sections, SectionRun run, BaseHooks hooks);

private:
    PagedRows& pager_;
    std::shared_ptr<SectionList> sections_;
    Options options_;
    BaseHooks hooks_;
    std::weak_ptr<QAVBaseViewController> page_;
    std::shared_ptr<QAVTableView> table_;
};

// The list controller of rows of one kind.
template <class Row>
class ListController : public ListControllerBase {
public:
    struct Hooks {
        // Asks for `size` rows from `start`; exactly one of the two callbacks is called for the
        // server's answer (success may first be called with the cached first page).
        PagedRows::Request request;
        // Cell registration, row height, a frame of the page's own: the table exists, no request yet.
        std::function<void(QAVTableView&)> setupTable{};
        // A first page (cached, code 1000, or the server's) whose rows were just taken, before the
        // list reloads: the page reads the rest of the reply here.
        std::function<void(int64_t code, const fnd::Value& data)> firstPageArrived{};
        // The latest first page failed (the control's refreshing has ended).
        std::function<void()> firstPageFailed{};
        // A next page's rows are about to be appended after the rows held.
        std::function<void(const RecordList<Row>& newRows)> nextPageWillAppend{};
    };

    explicit ListController(Options options) : ListControllerBase(pager_, std::move(options)) {}

    // Builds the table over the page's sections and asks for the first page.
    void load(QAVBaseViewController& page, std::vector<TableSection> sections, Hooks hooks) {
        ListControllerBase::load(page, std::move(sections), {}, base(std::move(hooks)));
    }
    // Builds the table over the page's fixed sections and a section per row after them.
    void load(QAVBaseViewController& page, std::vector<TableSection> sections, SectionRun run, Hooks hooks) {
        ListControllerBase::load(page, std::move(sections), std::move(run), base(std::move(hooks)));
    }

    RecordList<Row> rows() const { return pager_.rows(); }
    // A row past the end reads as an empty record.
    Row row(int64_t index) const { return pager_.row(index); }
    Pager<Row>& pager() { return pager_; }
    const Pager<Row>& pager() const { return pager_; }

private:
    static BaseHooks base(Hooks hooks) {
        BaseHooks base{std::move(hooks.request), std::move(hooks.setupTable), std::move(hooks.firstPageArrived),
                       std::move(hooks.firstPageFailed), {}};
        if (hooks.nextPageWillAppend)
            base.nextPageWillAppend = [hook = std::move(hooks.nextPageWillAppend)](const fnd::Value& rows) {
                hook(RecordList<Row>(rows));
            };
        return base;
    }

    Pager<Row> pager_;
};

}  // namespace zarv
