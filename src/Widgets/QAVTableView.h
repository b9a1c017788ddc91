#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Widgets/QAVRefreshFooter_Triangle.h"
#include "Widgets/QAVRefreshHeader_Triangle.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RefreshBackFooter.h"
#include "Widgets/RefreshHeader.h"
#include "foundation/BindWeak.h"
#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class SectionList;

// The table behind every paged list. Its owner (the refresh delegate) gets a pull-down header and
// a pull-up footer for the operations it answers; the owner reports the server's total and its
// record count after every reply (changeTotal), and the list shows the footer exactly while there
// is more to load. Insets leave room for the bars over the list, with white covers that follow
// the scrolling.
class QAVTableView : public ui::TableView {
public:
    // Seconds between an owner's end of refreshing and the control's return to rest.
    static constexpr double kEndRefreshingDelay = 0.5;

    static std::shared_ptr<QAVTableView> allocQAVTableView();
    explicit QAVTableView(ui::Rect frame = {}, Style style = Style::Plain);
    ~QAVTableView() override;

    // The owner (a page or view: setRefreshDelegate(this)) is held weakly as what its class
    // implements of the refresh hooks, the rows (ui::TableViewDataSource) and the row events
    // (ui::TableViewDelegate); a class without the refresh hooks does not compile.
    template <class Owner>
        requires std::is_convertible_v<Owner*, QAVTableViewRefreshDelegate*>
    void setRefreshDelegate(const std::shared_ptr<Owner>& owner) {
        std::weak_ptr<ui::TableViewDataSource> rows;
        std::weak_ptr<ui::TableViewDelegate> rowEvents;
        if constexpr (std::is_convertible_v<Owner*, ui::TableViewDataSource*>) rows = owner;
        if constexpr (std::is_convertible_v<Owner*, ui::TableViewDelegate*>) rowEvents = owner;
        setOwner(owner, rows, rowEvents);
    }
    template <class Owner>
        requires std::is_convertible_v<Owner*, QAVTableViewRefreshDelegate*>
    void setRefreshDelegate(Owner* owner) {
        setRefreshDelegate(fnd::weakSelfAs<Owner>(owner).lock());
    }
    // The rows and row events from a page's sections (their cells registered), the scrolling to the
    // page, and the pull controls for what `refresh` answers (none without it), as
    // setRefreshDelegate sets them up.
    void showSections(const std::shared_ptr<SectionList>& sections, const std::weak_ptr<ui::ScrollViewDelegate>& scrolling,
                      const std::weak_ptr<QAVTableViewRefreshDelegate>& refresh = {});
    // The same for an owner made of parts: a page's list controller answers the refresh hooks, the
    // page its rows and row events.
    void setOwner(const std::weak_ptr<QAVTableViewRefreshDelegate>& owner, const std::weak_ptr<ui::TableViewDataSource>& rows,
                  const std::weak_ptr<ui::TableViewDelegate>& rowEvents);
    std::shared_ptr<QAVTableViewRefreshDelegate> refreshDelegate() const { return refreshDelegate_.lock(); }
    void setupRefreshKit();

    void setQAVContentInsetForTop(int32_t top) { setQAVContentInsetForTop(top, 0); }
    // A 0 leaves that side's stored inset and cover as they were.
    void setQAVContentInsetForTop(int32_t top, int32_t bottom);

    void headerBeginRefreshing();
    void headerEndRefreshing();
    void footerBeginRefreshing();
    void footerEndRefreshing();

    // Replace the control by one of class T, when the owner answers the operation and T is a kind
    // of header (footer); otherwise nothing changes.
    template <class T>
    void changeTableHeaderRefresh() {
        if constexpr (std::is_base_of_v<RefreshHeader, T>) {
            auto owner = refreshDelegate();
            if (owner && owner->respondsToHeaderRereshing()) installHeader(RefreshComponent::make<T>(headerAction()));
        }
    }
    template <class T>
    void changeTableFooterRefresh() {
        if constexpr (std::is_base_of_v<RefreshBackFooter, T>) {
            auto owner = refreshDelegate();
            if (owner && owner->respondsToFooterRereshing()) installFooter(RefreshComponent::make<T>(footerAction()));
        }
    }

    // The bottom cover follows the end of the content also when the content grows or shrinks
    // without a scroll (a reload).
    void setContentSize(ui::Size size) override;

    // Take the control out of the view hierarchy; the slot keeps it.
    void removeHeaderView();
    void removeFooterView();

    // The paging rule: the footer goes when count >= total (unsigned) and comes back when less.
    void changeTotal(int64_t total, uint64_t messageCount);
    // Inserts rows [first, first + count) of a section whose records were just appended.
    void insertRowsOfSection(int64_t section, int64_t first, int64_t count, ui::TableViewRowAnimation animation);
    // Appends the records of newMessageArray to the owner's list and inserts their rows at once.
    // A list that is not an array becomes a new array of the page.
    void insertMessageArray(fnd::Value& messageArray, const fnd::Value& newMessageArray, int64_t section,
                            ui::TableViewRowAnimation animation);

    bool isaddObserverForContentOffset() const { return isaddObserverForContentOffset_; }
    std::shared_ptr<ui::View> maskViewTop() const { return maskViewTop_; }
    std::shared_ptr<ui::View> maskViewBottom() const { return maskViewBottom_; }

private:
    RefreshComponent::Action headerAction();
    RefreshComponent::Action footerAction();
    void installHeader(const std::shared_ptr<RefreshHeader>& header);
    void installFooter(const std::shared_ptr<RefreshBackFooter>& footer);
    void applyInsets();
    void contentOffsetChanged();

    bool isaddObserverForContentOffset_ = false;
    std::weak_ptr<QAVTableViewRefreshDelegate> refreshDelegate_;
    // Ends half a second after each call; a later call adds its own and cancels none.
    void scheduleEnd(std::vector<fnd::TimerHandle>& ends, bool header);
    // The controls' ends, half a second after each was asked for.
    std::vector<fnd::TimerHandle> headerEnds_, footerEnds_;
    int32_t contentInsetTop_ = 0;
    std::shared_ptr<ui::View> maskViewTop_;
    int32_t contentInsetBottom_ = 0;
    std::shared_ptr<ui::View> maskViewBottom_;
    std::shared_ptr<RefreshHeader> header_;
    std::shared_ptr<RefreshBackFooter> footer_;
    int offsetObserverId_ = 0;
};

}  // namespace zarv
