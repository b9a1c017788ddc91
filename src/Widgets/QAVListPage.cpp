#include "Widgets/QAVListPage.h"

#include "Category/SafeAccess.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"

namespace zarv {

QAVListPage::QAVListPage(Options options) : options_(std::move(options)) {}

QAVListPage::~QAVListPage() = default;

void QAVListPage::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (!options_.emptyTitle.empty()) {
        setNoMessageViewTitle(options_.emptyTitle, options_.emptyContent);
        noMessageView()->setHidden(false);
        setWaitViewLoading(true);
    }

    tableView_ = QAVTableView::allocQAVTableView();
    tableView_->setQAVContentInsetForTop(options_.insetTop, options_.insetBottom);
    tableView_->setContentOffset(tableView_->minimumContentOffset());  // at its top, below the bar
    tableView_->setRefreshDelegate(std::dynamic_pointer_cast<QAVTableViewRefreshDelegate>(shared_from_this()));
    setupTableView(*tableView_);
    view()->insertSubviewBelow(tableView_, headNavigationView());

    headerRereshing();
}

int64_t QAVListPage::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(rows_.size()); }

fnd::Value QAVListPage::rowsOf(const fnd::Value& data) const {
    fnd::Value rows = options_.rowsKey.empty() ? data : arrayForKey(data, options_.rowsKey);
    return rows.isArray() ? rows : fnd::Value::array();
}

void QAVListPage::supersedeNextPage() {
    if (nextPageSerial_ == 0) return;
    nextPageSerial_ = 0;
    if (tableView_) tableView_->footerEndRefreshing();
}

void QAVListPage::headerRereshing() {
    const uint64_t serial = ++lastSerial_;
    firstPageSerial_ = serial;
    supersedeNextPage();
    requestPage(0, options_.pageSize,
                fnd::bindWeak(this, [serial](QAVListPage& self, int64_t code, const std::string&, const fnd::Value& data) {
                    self.firstPageArrived(serial, code, data);
                }),
                fnd::bindWeak(this, [serial](QAVListPage& self, int64_t, const std::string&, const fnd::Value&) {
                    self.firstPageFailed(serial);
                }));
}

void QAVListPage::firstPageArrived(uint64_t serial, int64_t code, const fnd::Value& data) {
    if (serial != firstPageSerial_) return;  // a later refresh is on its way
    supersedeNextPage();
    // The page's own copy: the cached page is shared with the cache's reader, and later pages
    // are appended to it in place.
    rows_ = rowsOf(data).mutableCopy();
    total_ = intValueForKey(data, options_.totalKey);
    if (!options_.emptyTitle.empty()) {
        setWaitViewLoading(false);
        noMessageView()->setHidden(rows_.size() > 0);
    }
    firstPageDidArrive(code, data);
    if (!tableView_) return;
    tableView_->reloadData();
    tableView_->changeTotal(total_, rows_.size());
    tableView_->headerEndRefreshing();
}

void QAVListPage::firstPageFailed(uint64_t serial) {
    if (serial != firstPageSerial_) return;
    if (tableView_) tableView_->headerEndRefreshing();
    firstPageDidFail();
}

void QAVListPage::footerRereshing() {
    const uint64_t serial = ++lastSerial_;
    nextPageSerial_ = serial;
    const auto start = static_cast<int64_t>(rows_.size());
    requestPage(start, options_.pageSize,
                fnd::bindWeak(this, [serial, start](QAVListPage& self, int64_t, const std::string&, const fnd::Value& data) {
                    self.nextPageArrived(serial, start, data);
                }),
                fnd::bindWeak(this, [serial](QAVListPage& self, int64_t, const std::string&, const fnd::Value&) {
                    self.nextPageFailed(serial);
                }));
}

void QAVListPage::nextPageArrived(uint64_t serial, int64_t start, const fnd::Value& data) {
    if (serial != nextPageSerial_) return;  // superseded; its control has been ended
    nextPageSerial_ = 0;
    if (tableView_ && start == static_cast<int64_t>(rows_.size())) {
        const fnd::Value newRows = rowsOf(data);
        nextPageWillAppend(newRows);
        tableView_->insertMessageArray(rows_, newRows, options_.rowsSection, options_.nextPageAnimation);
        if (options_.totalFromNextPages) total_ = intValueForKey(data, options_.totalKey);
        tableView_->changeTotal(total_, rows_.size());
    }
    if (tableView_) tableView_->footerEndRefreshing();
}

void QAVListPage::nextPageFailed(uint64_t serial) {
    if (serial != nextPageSerial_) return;
    nextPageSerial_ = 0;
    if (tableView_) tableView_->footerEndRefreshing();
}

}  // namespace zarv
