/*
 * Wires a page's table to its pager and sections, then passes the page's requests on to the pager.
 * load() goes in order through row counters, section list, table and pager to the first request;
 * reload(), refresh() and loadMore() return at once while there is no table. First-page answers
 * come back through the events set in load(), which take the progress view away before they call
 * the page's hooks. takeRow() and putBackRow() change the pager's rows and total first and the
 * table after, so that counts read from the pager already match when the table animates.
 */
#include "Widgets/ListController.h"

#include <algorithm>

#include "Widgets/QAVTableView.h"

namespace zarv {

ListControllerBase::~ListControllerBase() = default;

void ListControllerBase::load(QAVBaseViewController& page, std::vector<TableSection> sections, SectionRun run, BaseHooks hooks) {
    // A negative rowsSection turns into a huge size_t here, so the bounds test below fails and no
    // section is given the pager's count.
    auto rowsSection = static_cast<size_t>(options_.rowsSection);
    // A run takes precedence: with one given, the section at rowsSection is left as it came, even
    // without a counter.
    if (run.section) {
        if (!run.records) run.records = [this] { return pager_.count(); };
    } else if (rowsSection < sections.size() && !sections[rowsSection].rows) {
        sections[rowsSection].rows = [this] { return pager_.count(); };
    }
    sections_ = SectionList::make(std::move(sections), std::move(run), options_.sections);
    auto held = fnd::weakSelfAs<QAVBaseViewController>(&page).lock();
    page_ = held;
    hooks_ = std::move(hooks);
    table_ = QAVTableView::allocQAVTableView();
    const auto insets = [this] {
        table_->setQAVContentInsetForTop(options_.insetTop, options_.insetBottom);
        table_->setContentOffset(table_->minimumContentOffset());  // at its top, below the bar
    };
    if (!options_.coversOverControls) insets();
    // The controller lives in the page: the table holds it weakly through the page.
    table_->setOwner(std::shared_ptr<QAVTableViewRefreshDelegate>(held, this), sections_, sections_);
    table_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(held));
    sections_->registerCells(*table_);
    if (options_.coversOverControls) insets();
    if (hooks_.setupTable) hooks_.setupTable(*table_);
    if (!options_.progressText.empty()) page.editProgressViewForText(options_.progressText, kProgressSpinner);
    page.view()->insertSubviewBelow(table_, page.headNavigationView());

    PagedRows::Events events;
    events.reloaded = [this](int64_t code, const fnd::Value& data) {
        if (auto shown = page_.lock(); shown && !options_.progressText.empty()) shown->removeProgressView();
        if (hooks_.firstPageArrived) hooks_.firstPageArrived(code, data);
    };
    events.willAppend = [this](const fnd::Value& newRows, const fnd::Value&) {
        if (hooks_.nextPageWillAppend) hooks_.nextPageWillAppend(newRows);
    };
    events.reloadFailed = [this](int64_t, const std::string& message, FailureShows failure) {
        auto shown = page_.lock();
        if (shown && !options_.progressText.empty()) shown->removeProgressView();
        // The list is its record's page: it gives way as a page that loads one record does.
        if (shown && options_.failureOnPage && failure == FailureShows::FailureView) shown->showLoadFailure(message);
        if (hooks_.firstPageFailed) hooks_.firstPageFailed();
    };
    // The pager holds the page for each delivery, and with it this controller.
    pager_ = PagedRows(held, options_.pager,
                       [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           if (hooks_.request) hooks_.request(start, size, std::move(success), std::move(failed));
                       },
                       std::move(events));
    // Attached after the assignment above, which goes through the pager_ reference into the pager
    // object the derived controller holds.
    pager_.showIn(table_, {.section = options_.rowsSection,
                           .animation = options_.nextPageAnimation,
                           .appendReloads = options_.nextPageReloads || sections_->hasRun()});
    const EmptyState::Options& empty = options_.pager.emptyState;
    if (!empty.waiting.title.empty() || !empty.empty.title.empty()) pager_.showEmptyStateIn(page_);
    reload();
}

// With 3 rows held of a total of 10, takeRow(1) leaves 2 rows and a total of 9, then deletes row 1
// from the table. The index is tested against the rows held, not against the total.
std::optional<ListControllerBase::TakenRow> ListControllerBase::takeRow(int64_t index) {
    if (index < 0 || index >= pager_.count()) return std::nullopt;
    const auto at = static_cast<size_t>(index);
    fnd::Value record = pager_.rowValues().at(at);
    pager_.rowValues().removeAt(at);
    pager_.setTotal(std::max<int64_t>(pager_.total() - 1, 0));
    if (table_) {
        table_->deleteRows({ui::IndexPath::forRow(index, options_.rowsSection)}, ui::TableViewRowAnimation::Fade);
        table_->changeTotal(pager_.total(), static_cast<uint64_t>(pager_.count()));
    }
    pager_.rowsChanged();
    return TakenRow{record, index, pager_.firstPagesTaken()};
}

void ListControllerBase::putBackRow(const TakenRow& taken) {
    // The rows are a newer first page: the server's list (or its copy, which the server's follows).
    if (taken.firstPages != pager_.firstPagesTaken()) return;
    // A taken index of 5 with 3 rows held by now becomes 3, the end of the list; the table inserts
    // at the same clamped index.
    const int64_t at = std::clamp<int64_t>(taken.index, 0, pager_.count());
    pager_.rowValues().insert(static_cast<size_t>(at), taken.record);
    pager_.setTotal(pager_.total() + 1);
    if (table_) {
        table_->insertRows({ui::IndexPath::forRow(at, options_.rowsSection)}, ui::TableViewRowAnimation::Fade);
        table_->changeTotal(pager_.total(), static_cast<uint64_t>(pager_.count()));
    }
    pager_.rowsChanged();
}

void ListControllerBase::reload() {
    if (!table_) return;
    // Copied in on each call, so that keys changed through options() since the last request take
    // effect now.
    pager_.options() = options_.pager;
    pager_.reload();
}

void ListControllerBase::refresh() {
    if (!table_) return;
    pager_.options() = options_.pager;
    pager_.refresh();
}

void ListControllerBase::loadMore() {
    if (!table_) return;
    pager_.options() = options_.pager;
    pager_.loadMore();
}

void ListControllerBase::scrollToTop() {
    // With an insetTop of 65 the target is y -65: the inset lies above the content's origin, so
    // offset 0 would leave the first row under the bar.
    if (table_) table_->setContentOffset({0, -static_cast<double>(options_.insetTop)}, true);
}

}  // namespace zarv
