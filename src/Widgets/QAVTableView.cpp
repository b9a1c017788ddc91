/*
 * Runs a list with optional pull controls, stored insets and white covers. setOwner keeps the
 * owner weakly before setupRefreshKit asks it which controls to install, and their actions later
 * call back to it. setQAVContentInsetForTop creates the covers and starts watching the scrolling;
 * from then on scrolls and content size changes both reach contentOffsetChanged, which places the
 * covers. applyInsets adds what an attached control holds open to the stored insets. Ends of
 * refreshing pass through delayed timers, and changeTotal takes the footer away or brings it back.
 */
#include "Widgets/QAVTableView.h"

#include "Widgets/SectionList.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVTableView> QAVTableView::allocQAVTableView() {
    return std::make_shared<QAVTableView>(ui::Screen::main().bounds(), Style::Plain);
}

QAVTableView::QAVTableView(ui::Rect frame, Style style) : ui::TableView(frame, style) {}

QAVTableView::~QAVTableView() = default;

void QAVTableView::setOwner(const std::weak_ptr<QAVTableViewRefreshDelegate>& owner,
                            const std::weak_ptr<ui::TableViewDataSource>& rows, const std::weak_ptr<ui::TableViewDelegate>& rowEvents) {
    refreshDelegate_ = owner;
    setTableDelegate(rowEvents);
    setDataSource(rows);
    setSeparatorColor(ui::Color::clear());
    setBackgroundColor(ui::Color::clear());
    // An empty footer view: no separators below the last row.
    setTableFooterView(std::make_shared<ui::View>());
    setSeparatorInset({});
    setupRefreshKit();
}

void QAVTableView::showSections(const std::shared_ptr<SectionList>& sections, const std::weak_ptr<ui::ScrollViewDelegate>& scrolling,
                                const std::weak_ptr<QAVTableViewRefreshDelegate>& refresh) {
    setOwner(refresh, sections, sections);
    setDelegate(scrolling);
    sections->registerCells(*this);
}

// The action copies the weak owner of this moment, so a control keeps calling the owner it was
// made for until another control is installed. It does not keep that owner alive.
RefreshComponent::Action QAVTableView::headerAction() {
    std::weak_ptr<QAVTableViewRefreshDelegate> weak = refreshDelegate_;
    return [weak] {
        if (auto owner = weak.lock()) owner->headerRereshing();
    };
}

RefreshComponent::Action QAVTableView::footerAction() {
    std::weak_ptr<QAVTableViewRefreshDelegate> weak = refreshDelegate_;
    return [weak] {
        if (auto owner = weak.lock()) owner->footerRereshing();
    };
}

void QAVTableView::setupRefreshKit() {
    auto owner = refreshDelegate();
    // Without a living owner no control is installed, and those already in the slots stay.
    if (!owner) return;
    if (owner->respondsToHeaderRereshing())
        installHeader(RefreshComponent::make<QAVRefreshHeader_Triangle>(headerAction()));
    if (owner->respondsToFooterRereshing())
        installFooter(RefreshComponent::make<QAVRefreshFooter_Triangle>(footerAction()));
}

void QAVTableView::installHeader(const std::shared_ptr<RefreshHeader>& header) {
    // The old control leaves the view hierarchy before the slot forgets it; afterwards nothing
    // here could reach it to remove it.
    if (header_) header_->removeFromSuperview();
    header_ = header;
    header_->setAccessibilityIdentifier("list.pullRefresh");
    addSubview(header_);
}

void QAVTableView::installFooter(const std::shared_ptr<RefreshBackFooter>& footer) {
    if (footer_) footer_->removeFromSuperview();
    footer_ = footer;
    footer_->setAccessibilityIdentifier("list.loadMore");
    addSubview(footer_);
}

void QAVTableView::removeHeaderView() {
    if (header_) header_->removeFromSuperview();
}

void QAVTableView::removeFooterView() {
    if (footer_) footer_->removeFromSuperview();
}

void QAVTableView::setQAVContentInsetForTop(int32_t top, int32_t bottom) {
    const double W = bounds().width();
    if (top != 0) {
        contentInsetTop_ = top;
        if (!maskViewTop_) {
            maskViewTop_ = kitView(*this, {.frame = {0, -static_cast<double>(top), W, static_cast<double>(top)},
                                           .background = ui::Color::white()});
        }
        // A later call with another inset only resizes the cover; its position follows in
        // contentOffsetChanged.
        if (maskViewTop_->frame().height() != top) {
            ui::Rect f = maskViewTop_->frame();
            maskViewTop_->setFrame({f.x(), f.y(), f.width(), static_cast<double>(top)});
        }
    }
    if (bottom != 0) {
        contentInsetBottom_ = bottom;
        if (!maskViewBottom_) {
            maskViewBottom_ = kitView(*this, {.frame = {0, contentSize().height, W, static_cast<double>(bottom)},
                                              .background = ui::Color::white()});
        }
        if (maskViewBottom_->frame().height() != bottom) {
            ui::Rect f = maskViewBottom_->frame();
            maskViewBottom_->setFrame({f.x(), f.y(), f.width(), static_cast<double>(bottom)});
        }
    }
    if (top != 0 || bottom != 0) {
        // The earlier observer goes first, so repeated calls leave one observer and each scroll
        // moves the covers once.
        if (isaddObserverForContentOffset_) removeScrollObserver(offsetObserverId_);
        isaddObserverForContentOffset_ = true;
        offsetObserverId_ = addScrollObserver(
            fnd::bindWeak(this, [](QAVTableView& self, ui::ScrollView&, ScrollEvent e) {
                if (e == ScrollEvent::DidScroll) self.contentOffsetChanged();
            }));
    }
    // Runs even when both arguments are 0, which reapplies the stored insets with what the
    // controls hold now.
    applyInsets();
}

void QAVTableView::applyInsets() {
    // (stored top, 0, stored bottom, 0); a control that is refreshing at that moment keeps the
    // room it holds open for itself, and gives it back when it ends.
    ui::EdgeInsets extra;
    // A control taken out of this list adds nothing, although its slot still holds it. With a
    // stored bottom of 50 and a footer holding 44, the content inset is 94 while the scroll
    // indicator keeps 50.
    if (header_ && header_->scrollView().get() == this) extra.top += header_->insetContribution().top;
    if (footer_ && footer_->scrollView().get() == this) extra.bottom += footer_->insetContribution().bottom;
    setContentInset({contentInsetTop_ + extra.top, 0, contentInsetBottom_ + extra.bottom, 0});
    setScrollIndicatorInsets({static_cast<double>(contentInsetTop_), 0, static_cast<double>(contentInsetBottom_), 0});
}

void QAVTableView::setContentSize(ui::Size size) {
    // The base class takes the new size first, because contentOffsetChanged reads it back to place
    // the bottom cover.
    ui::TableView::setContentSize(size);
    contentOffsetChanged();
}

void QAVTableView::contentOffsetChanged() {
    const double y = contentOffset().y;
    if (maskViewTop_) {
        ui::Rect f = maskViewTop_->frame();
        // Pulled down beyond the inset, the cover sticks to the top edge of the visible area: with
        // an inset of 64 and y = -100 it moves to -100. Between -64 and 0 it rests at -64, and
        // from 0 on it is left where it is.
        if (y < -contentInsetTop_)
            maskViewTop_->setFrame({f.x(), y, f.width(), f.height()});
        else if (y < 0)
            maskViewTop_->setFrame({f.x(), -static_cast<double>(contentInsetTop_), f.width(), f.height()});
    }
    if (maskViewBottom_) {
        ui::Rect f = maskViewBottom_->frame();
        const double contentHeight = contentSize().height;
        const double listHeight = bounds().height();
        // While the end of content plus inset lies below the visible bottom, the cover starts
        // where the content ends. Otherwise it sticks to the visible bottom: with content 1000,
        // inset 50 and a list 600 high, y = 400 puts it at 1000 and y = 480 at 1030. Both branches
        // give 1000 at y = 450, so it does not jump. Content shorter than the list takes the
        // second branch at rest.
        if (contentHeight + contentInsetBottom_ > y + listHeight) {
            if (f.y() != contentHeight) maskViewBottom_->setFrame({f.x(), contentHeight, f.width(), f.height()});
        } else {
            maskViewBottom_->setFrame({f.x(), y + listHeight - contentInsetBottom_, f.width(), f.height()});
        }
    }
}

void QAVTableView::headerBeginRefreshing() {
    // A header taken out by removeHeaderView is still in the slot, so its superview is checked as
    // well.
    if (header_ && header_->superview() && !header_->isRefreshing()) header_->beginRefreshing();
}

void QAVTableView::footerBeginRefreshing() {
    if (footer_) footer_->beginRefreshing();
}

// Each call ends whatever control the slot holds half a second after that call, so a second
// call soon after (a cached answer, then the server's) does not push the first one's end back. A
// list that is gone by then has nothing left to end.
void QAVTableView::scheduleEnd(std::vector<fnd::TimerHandle>& ends, bool header) {
    // Handles whose timer has finished are dropped here, so the vector holds just the pending ends
    // and the new one.
    std::erase_if(ends, [](const fnd::TimerHandle& end) { return !end.isRunning(); });
    // The same length as kEndRefreshingDelay, written out separately: a change to one does not
    // reach the other.
    ends.push_back(fnd::afterMain(std::chrono::milliseconds(500), fnd::bindWeak(this, [header](QAVTableView& self) {
        if (header && self.header_) self.header_->endRefreshing();
        if (!header && self.footer_) self.footer_->endRefreshing();
    })));
}

void QAVTableView::headerEndRefreshing() {
    if (header_) scheduleEnd(headerEnds_, true);
}

void QAVTableView::footerEndRefreshing() {
    if (footer_) scheduleEnd(footerEnds_, false);
}

void QAVTableView::changeTotal(int64_t total, uint64_t messageCount) {
    // With a total of 45, 20 records keep the footer and 45 remove it; 0 of 0 removes it too. A
    // negative total turns into a huge unsigned number, so the footer stays.
    if (messageCount >= static_cast<uint64_t>(total)) {
        if (footer_) removeFooterView();
        return;
    }
    // A footer still in place is kept, so a reply does not replace it in the middle of a refresh.
    // One that was removed comes back as a new QAVRefreshFooter_Triangle, whatever its class was.
    if (footer_ && footer_->superview()) return;
    auto owner = refreshDelegate();
    if (owner && owner->respondsToFooterRereshing())
        installFooter(RefreshComponent::make<QAVRefreshFooter_Triangle>(footerAction()));
}

void QAVTableView::insertRowsOfSection(int64_t section, int64_t first, int64_t count, ui::TableViewRowAnimation animation) {
    if (count <= 0) return;
    std::vector<ui::IndexPath> paths;
    // first = 20 and count = 3 give rows 20, 21 and 22.
    for (int64_t row = first; row < first + count; ++row) paths.push_back(ui::IndexPath::forRow(row, section));
    insertRows(paths, animation);
}

void QAVTableView::insertMessageArray(fnd::Value& messageArray, const fnd::Value& newMessageArray, int64_t section,
                                      ui::TableViewRowAnimation animation) {
    // Nothing to add leaves the owner's list untouched, even one that is not an array.
    if (!newMessageArray.isArray() || newMessageArray.size() == 0) return;
    if (!messageArray.isArray()) messageArray = fnd::Value::array();
    std::vector<ui::IndexPath> paths;
    // A copy of the new records, so that appending a list to itself stays well defined.
    const fnd::ValueArray records = newMessageArray.items();
    for (const auto& record : records) {
        // The size before the append is the new record's row: two records added to a list of 20
        // become rows 20 and 21. This holds only if the list supplies all the rows of the section.
        paths.push_back(ui::IndexPath::forRow(static_cast<int64_t>(messageArray.size()), section));
        messageArray.append(record);
    }
    insertRows(paths, animation);
}

}  // namespace zarv
