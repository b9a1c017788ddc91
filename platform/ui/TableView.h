#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Supplies the rows. Held weakly by the table view.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int64_t numberOfSections(TableView&) { return 1; }
    virtual int64_t numberOfRows(TableView&, int64_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath indexPath) = 0;
    virtual bool canEditRow(TableView&, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

// Sizes, header and footer views, display and selection. Held weakly by the table view; it is
// also the table view's scroll delegate unless another one is set.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Answers TableView::automaticDimension to size the row by its cell's sizeThatFits.
    virtual double heightForRow(TableView&, IndexPath);
    virtual double estimatedHeightForRow(TableView&, IndexPath);
    virtual double heightForHeader(TableView&, int64_t section);
    virtual double heightForFooter(TableView&, int64_t section);
    virtual std::shared_ptr<View> viewForHeader(TableView&, int64_t) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int64_t) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, IndexPath) {}
    virtual bool shouldHighlightRow(TableView&, IndexPath) { return true; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath) { return TableViewCellEditingStyle::Delete; }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "删除"; }
};

// Rows in sections, laid out top to bottom: the table header view, then per section its header,
// rows and footer, then the table footer view. Only rows in or near the visible rect have cells
// (as subviews at their content position); cells leaving it go to the reuse pool.
class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    static constexpr double automaticDimension = -1;
    // Cells are kept this far above and below the visible rect.
    static constexpr double kPreloadMargin = 20;

    explicit TableView(Rect frame = {}, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<TableViewDataSource>& ds);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also makes it the scroll delegate.
    void setTableDelegate(const std::weak_ptr<TableViewDelegate>& d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; setNeedsReload(); }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; setNeedsReload(); }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; setNeedsReload(); }

    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle s);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color c);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View>& view);

    // Reuse. The factory makes a cell for the identifier (its style and subviews are its own).
    using CellFactory = ReusePool<TableViewCell>::Factory;
    void registerCellClass(const std::string& identifier, CellFactory factory);
    // A pooled cell (prepareForReuse has run), else a new one from the registered factory, else null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, IndexPath) {
        return dequeueReusableCell(identifier);
    }
    // Cells of class T under T::kReuseIdentifier (or the identifier given), made as
    // makeReusableCell<T>() makes them.
    template <class T>
    void registerCell(const std::string& identifier = T::kReuseIdentifier) {
        registerCellClass(identifier, [](const std::string&) -> std::shared_ptr<TableViewCell> { return makeReusableCell<T>(); });
    }
    // The cell for a row as a T: null when nothing is registered under the identifier or its cell
    // is not a T.
    template <class T>
    std::shared_ptr<T> dequeue(IndexPath path, const std::string& identifier = T::kReuseIdentifier) {
        return std::dynamic_pointer_cast<T>(dequeueReusableCell(identifier, path));
    }

    // Row heights measured once: a delegate's heightForRow answers cachedRowHeight(path, measure),
    // and measure runs only for a row the cache does not know. reloadData forgets every height;
    // row and section updates carry the heights of the rows that stay over to their new places and
    // forget those of reloaded rows. A path the table does not hold yet is measured, not kept.
    template <class Measure>
    double cachedRowHeight(IndexPath path, Measure&& measure) {
        if (const Row* row = rowAt(path); row && row->measured) return *row->measured;
        const double h = static_cast<double>(measure());
        if (Row* row = rowAt(path)) row->measured = h;  // looked up again: measuring may change the rows
        return h;
    }
    // For a row whose height depends on something else than its own record (the row after it): its
    // height is measured and asked again at the next layout of the rows.
    void forgetRowHeight(IndexPath path);

    // Data.
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadSections(const std::vector<int64_t>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    // The data source is updated first; deletions name the old rows, insertions the new ones.
    // Animations apply at once. A count that does not add up reloads the whole table.
    void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(const std::vector<int64_t>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(const std::vector<int64_t>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void beginUpdates();
    void endUpdates();

    int64_t numberOfSections();
    int64_t numberOfRows(int64_t section);

    // Geometry (content coordinates).
    Rect rectForSection(int64_t section);
    Rect rectForRow(IndexPath path);
    Rect rectForHeaderInSection(int64_t section);
    Rect rectForFooterInSection(int64_t section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;

    // Cells that intersect the bounds, top to bottom.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row that has one (visible or nearly so), else null.
    std::shared_ptr<TableViewCell> cellForRow(IndexPath path);
    std::shared_ptr<View> headerViewForSection(int64_t section);
    std::shared_ptr<View> footerViewForSection(int64_t section);

    void scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
    void deselectRow(IndexPath path, bool animated);
    // What a tap on a row does: highlights, selects and tells the delegate.
    void userSelectRow(IndexPath path);

    // Editing (swipe to delete and the edit mode).
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // What a swipe and a tap on the delete button do; false when the row cannot be deleted.
    bool userDeleteRow(IndexPath path);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    // What the table knows of a row: its place and the delegate's answer for its height (asked
    // again only when `ask` is set: a new, reloaded or forgotten row), and the height that
    // cachedRowHeight keeps for it.
    struct Row {
        double y = 0;
        double height = 0;
        std::optional<double> measured;
        bool ask = true;
    };
    // The rows of a section in order. The first `placedRows` rows are placed from `rowsTop` with
    // their heights as answered; a layout starts from the first row after them, or from the top of
    // the section when its rows no longer start at `rowsTop`.
    struct SectionLayout {
        double headerY = 0, headerHeight = 0;
        std::vector<Row> rows;
        double rowsTop = std::numeric_limits<double>::quiet_NaN();
        size_t placedRows = 0;
        double footerY = 0, footerHeight = 0;
        double maxY() const { return footerY + footerHeight; }
        size_t count() const { return rows.size(); }
        void unplaceFrom(size_t row) { placedRows = std::min(placedRows, row); }
    };

    void setNeedsReload() { layoutValid_ = false; }
    void ensureLayout();
    // Counts the sections and rows again and asks every row's height (the measured ones stay).
    void computeLayout();
    // Places the rows from the first one whose place or height changed, asking the heights that are
    // due; headers, footers and the table's own header and footer views are placed again.
    void placeRows();
    double askRowHeight(IndexPath path, TableViewDelegate* delegate);
    double measureRow(IndexPath path);
    Row* rowAt(IndexPath path);
    void updateVisibleCells();
    void layoutHeadersAndFooters(const Rect& visible);
    void enqueue(const std::shared_ptr<TableViewCell>& cell, IndexPath path);
    void configureCell(TableViewCell& cell, IndexPath path);
    Rect preloadRect() const;
    void applyUpdates();
    bool validIndexPath(IndexPath p) const;

    Style style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = 0;
    double sectionFooterHeight_ = 0;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    Color separatorColor_ = Color::hex(0xc8c7cc);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_, tableFooterView_;

    ReusePool<TableViewCell> reusePool_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;
    std::map<int64_t, std::shared_ptr<View>> headers_, footers_;

    bool layoutValid_ = false;
    bool updatingCells_ = false;
    std::vector<SectionLayout> sections_;

    int updateDepth_ = 0;
    struct PendingUpdates {
        std::vector<IndexPath> deleteRows, insertRows, reloadRows;
        std::vector<int64_t> deleteSections, insertSections;
    } pending_;

    bool allowsSelection_ = true;
    std::optional<IndexPath> selected_;
    bool editing_ = false;
};

}  // namespace ui
