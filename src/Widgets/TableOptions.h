#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Widgets/QAVTableView.h"
#include "Widgets/SectionList.h"
#include "foundation/BindWeak.h"
#include "ui/Geometry.h"

namespace zarv {

// Who the page's table asks for its rows and reports to.
enum class TableOwner {
    None,
    // The page is the refresh delegate (and, by its class, the rows and the row events).
    Refresh,
    // The page gives the rows and takes the row events; no pull-down or pull-up controls.
    Rows,
};

// Where the table goes in the page's view.
enum class TablePlace {
    // At the back, under everything the page has built (insertSubview at 0).
    Back,
    // Right below the page's bar; on top when the page has no bar.
    BelowBar,
    // In front of everything the page has built so far.
    Front,
};

// Everything a page's table is set up with, in one value:
//   myTableView_ = pageTable(*this, {.id = "page.list", .insetTop = 65, .startAtTop = true});
// The steps run in this order: identifier, frame, owner, header, footer, separators, insets,
// content offset, placing (the insets move before the owner with coversUnderControls). Cells are
// registered by the page afterwards: rows are only asked for at the next layout.
struct TableOptions {
    // The accessibility identifier tests and the tour find the table by.
    std::string id{};
    // The screen's bounds when left out.
    std::optional<ui::Rect> frame{};
    TableOwner owner = TableOwner::Refresh;
    // The page's sections give the rows and take the row events in the page's place; the page
    // keeps the scrolling and, as the refresh owner, the pull controls.
    std::shared_ptr<SectionList> sections{};
    // A view over the first row.
    std::shared_ptr<ui::View> header{};
    // A view under the last row, in place of the refresh owner's empty one.
    std::shared_ptr<ui::View> footer{};
    bool separators = false;
    // Room for the bars over and under the list (setQAVContentInsetForTop); none when both are 0.
    int32_t insetTop = 0;
    int32_t insetBottom = 0;
    // The insets' white covers go in before the owner's pull controls, so the controls draw over
    // them; otherwise the insets come after the owner and the covers lie over the controls.
    bool coversUnderControls = false;
    // The list starts scrolled to its top, just below the top inset.
    bool startAtTop = false;
    TablePlace place = TablePlace::Back;
};

// The steps of TableOptions with the owner's part handed in as own.
std::shared_ptr<QAVTableView> buildPageTable(const TableOptions& options, const std::function<void(QAVTableView&)>& own,
                                             ui::View& pageView, const std::shared_ptr<ui::View>& bar);

// The page's table, set up from options and placed in the page's view.
template <class Page>
std::shared_ptr<QAVTableView> pageTable(Page& page, const TableOptions& options) {
    auto own = [&page, owner = options.owner, sections = options.sections](QAVTableView& table) {
        if (sections && owner == TableOwner::Rows) {
            sections->showIn(table, fnd::weakSelfAs<ui::ScrollViewDelegate>(&page));
        } else if (sections && owner == TableOwner::Refresh) {
            std::weak_ptr<QAVTableViewRefreshDelegate> refresh;
            if constexpr (std::is_convertible_v<Page*, QAVTableViewRefreshDelegate*>) refresh = fnd::weakSelfAs<QAVTableViewRefreshDelegate>(&page);
            table.showSections(sections, fnd::weakSelfAs<ui::ScrollViewDelegate>(&page), refresh);
        } else if (owner == TableOwner::Refresh) {
            if constexpr (std::is_convertible_v<Page*, QAVTableViewRefreshDelegate*>) table.setRefreshDelegate(&page);
        } else if (owner == TableOwner::Rows) {
            if constexpr (std::is_convertible_v<Page*, ui::TableViewDataSource*>)
                table.setDataSource(fnd::weakSelfAs<ui::TableViewDataSource>(&page));
            if constexpr (std::is_convertible_v<Page*, ui::TableViewDelegate*>)
                table.setTableDelegate(fnd::weakSelfAs<ui::TableViewDelegate>(&page));
        }
    };
    return buildPageTable(options, own, *page.view(), page.headNavigationView());
}

}  // namespace zarv
