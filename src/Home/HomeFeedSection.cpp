#include "Home/HomeFeedSection.h"

#include <utility>

#include "Core/QAVBaseViewController.h"
#include "Home/HomeFeedRows.h"
#include "Home/MainPageProductCell.h"
#include "Home/MainPageProductsCell.h"
#include "Home/MainPageTopicsCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

// Whether the list shows `row`: it holds the row, and the row is of a kind it shows.
bool showsRow(const Pager<HomeFeedItem>& rows, const HomeFeedSectionOptions& options, int64_t row) {
    return row >= 0 && row < rows.count() && (!options.shows || options.shows(rows.row(row).kind()));
}

// The taps inside a cell that the page answers.
void setUpTaps(ui::TableViewCell& cell, const HomeFeedSectionOptions& options) {
    if (auto* goods = dynamic_cast<MainPageProductCell*>(&cell)) {
        if (options.openArticle) goods->setActionTopicView(options.openArticle);
    } else if (auto* strip = dynamic_cast<MainPageProductsCell*>(&cell)) {
        if (options.openGoods) strip->setProductAction(options.openGoods);
        if (options.openTheme) strip->setPthemeAction(options.openTheme);
    } else if (auto* posts = dynamic_cast<MainPageTopicsCell*>(&cell)) {
        if (options.openPost) posts->setTopicAction(options.openPost);
    }
}

}  // namespace

TableSection homeFeedSection(const Pager<HomeFeedItem>& rows, QAVBaseViewController& page, HomeFeedSectionOptions options) {
    std::weak_ptr<QAVBaseViewController> weakPage = fnd::weakSelfAs<QAVBaseViewController>(&page);
    auto o = std::make_shared<const HomeFeedSectionOptions>(std::move(options));
    return {.rows = [&rows] { return rows.count(); },
            .height = [&rows, o](int64_t row, double width) -> double {
                return showsRow(rows, *o, row) ? static_cast<double>(HomeFeedRows::height(rows.rows(), row, width)) : 0;
            },
            .cachesHeights = true,
            .cell = [&rows, o](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (!showsRow(rows, *o, path.row)) return std::make_shared<ui::TableViewCell>();
                auto cell = HomeFeedRows::dequeue(table, path, rows.row(path.row).kind());
                setUpTaps(*cell, *o);
                return cell;
            },
            .select = [&rows, o](ui::TableView& table, ui::IndexPath path) {
                if (o->open && showsRow(rows, *o, path.row)) o->open(rows.row(path.row), table, path);
            },
            .willDisplay = [&rows, o, weakPage](ui::TableViewCell& cell, ui::IndexPath path) {
                auto shown = weakPage.lock();
                if (shown && showsRow(rows, *o, path.row)) HomeFeedRows::fill(cell, rows.row(path.row), *shown);
            },
            .registerCells = &HomeFeedRows::registerCells};
}

}  // namespace zarv
