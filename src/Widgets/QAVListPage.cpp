/*
 * Joins a table, a pager and the page's own request into a working list page. viewDidLoad builds
 * the table, lets the page set it up, connects the pager and then asks for the first page; later
 * requests come in through headerRereshing and footerRereshing. The pager's callbacks hold the
 * page weakly, as the page owns the pager.
 */
#include "Widgets/QAVListPage.h"

#include "Category/SafeAccess.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"

namespace zarv {

QAVListPage::QAVListPage(Options options) : options_(std::move(options)) {}

QAVListPage::~QAVListPage() = default;

void QAVListPage::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    tableView_ = QAVTableView::allocQAVTableView();
    tableView_->setQAVContentInsetForTop(options_.insetTop, options_.insetBottom);
    tableView_->setContentOffset(tableView_->minimumContentOffset());  // at its top, below the bar
    tableView_->setRefreshDelegate(this);
    setupTableView(*tableView_);
    if (!options_.progressText.empty()) editProgressViewForText(options_.progressText, kProgressSpinner);
    view()->insertSubviewBelow(tableView_, headNavigationView());

    PagedRows::Events events;
    events.reloaded = fnd::bindWeak(this, [](QAVListPage& self, int64_t code, const fnd::Value& data) {
        // The same test as when the view was shown, so a page without a progress text keeps
        // control of any progress view it shows itself.
        if (!self.options_.progressText.empty()) self.removeProgressView();
        self.firstPageDidArrive(code, data);
    });
    events.willAppend = fnd::bindWeak(this, [](QAVListPage& self, const fnd::Value& newRows, const fnd::Value&) {
        self.nextPageWillAppend(newRows);
    });
    events.reloadFailed = fnd::bindWeak(this, [](QAVListPage& self) {
        if (!self.options_.progressText.empty()) self.removeProgressView();
        self.firstPageDidFail();
    });
    pager_ = PagedRows(weak_from_this(), options_.pager,
                   fnd::bindWeak(this, [](QAVListPage& self, int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                       self.requestPage(start, size, std::move(success), std::move(failed));
                   }),
                   std::move(events));
    // The pager is tied to the table before the first request, so that its rows have a list to
    // appear in.
    pager_.showIn(tableView_, {.section = options_.rowsSection, .animation = options_.nextPageAnimation});
    const EmptyState::Options& empty = options_.pager.emptyState;
    if (!empty.waiting.title.empty() || !empty.empty.title.empty())
        pager_.showEmptyStateIn(fnd::weakSelfAs<QAVBaseViewController>(this));
    headerRereshing();
}

int64_t QAVListPage::numberOfRows(ui::TableView&, int64_t section) {
    // With rowsSection = 2, sections 0 and 1 have one row each and section 2 has the pager's rows.
    return section < options_.rowsSection ? 1 : pager_.count();
}

// A page may choose other keys (another tab of its list) before it asks again.
void QAVListPage::headerRereshing() {
    pager_.options() = options_.pager;
    pager_.reload();
}

void QAVListPage::footerRereshing() {
    // options_ is the master copy: a change made only in the pager's options is overwritten here.
    pager_.options() = options_.pager;
    pager_.loadMore();
}

}  // namespace zarv
