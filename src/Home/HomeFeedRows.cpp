/*
 * Describes the feed's row kinds in one table, built on first use, that the height, cell and tap
 * questions of a list are answered from. An entry comes from kindShownBy, which wraps functions
 * written for one cell class into functions over the plain cell type, so callers need not know the
 * class. A list registers the cells first, then dequeues and wires a cell, and fills it before it
 * shows. Adding a kind means adding an entry here; a kind without one gets a null description and
 * a height of 0.
 */
#include "Home/HomeFeedRows.h"

#include <map>

#include "Core/QAVBaseViewController.h"
#include "Core/TagModel.h"
#include "Home/MainPageProductCell.h"
#include "Home/MainPageProductsCell.h"
#include "Home/MainPageTopicCell_3.h"
#include "Home/MainPageTopicsCell.h"
#include "Home/TopicListViewController.h"
#include "Widgets/MainImageCell.h"
#include "Widgets/PhotoTagView.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

// The list kind of the posts about one photo tag.
constexpr int64_t kPhotoTagList = 3;

using Rows = RecordList<HomeFeedItem>;
using Options = HomeFeedSectionOptions;

// A kind shown by the cell Cell: its cell registered and dequeued by class, filled and wired only
// when the cell is one.
template <class Cell>
HomeFeedRows::Kind kindShownBy(std::function<int64_t(const Rows&, size_t, double)> height,
                               std::function<void(Cell&, const HomeFeedItem&, QAVBaseViewController&)> fill,
                               std::function<void(const HomeFeedItem&, const Options&, ui::TableView&, ui::IndexPath)> open,
                               std::function<void(Cell&, const Options&)> wireTaps = {}) {
    // registerCell and dequeue name the same Cell type, so the two must stay paired: a table has
    // to know the class before a cell of it is asked for.
    return {.registerCell = [](ui::TableView& table) { table.registerCell<Cell>(); },
            .height = std::move(height),
            .dequeue = [](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> { return table.dequeue<Cell>(path); },
            .wireTaps = [wireTaps = std::move(wireTaps)](ui::TableViewCell& cell, const Options& page) {
                // Both tests matter: the cast fails for a cell of another class, and kinds without
                // taps of their own leave wireTaps empty, which would throw if called.
                if (auto* shown = dynamic_cast<Cell*>(&cell); shown && wireTaps) wireTaps(*shown, page);
            },
            .fill = [fill = std::move(fill)](ui::TableViewCell& cell, const HomeFeedItem& item, QAVBaseViewController& page) {
                if (auto* shown = dynamic_cast<Cell*>(&cell)) fill(*shown, item, page);
            },
            .open = std::move(open)};
}

// An advertisement's or a campaign's picture: as high as its picture, 5 points more right
// before a post.
HomeFeedRows::Kind pictureKind(std::function<void(const HomeFeedItem&, const Options&)> open) {
    // The height is worked out from the record of the following row, not from this row's own, so
    // it goes stale when the row after it changes.
    return kindShownBy<MainImageCell>(
        [](const Rows& rows, size_t index, double W) { return int64_t{MainImageCell::mainImageCellHeightNextDic(rows.at(index + 1).value(), W)}; },
        [](MainImageCell& cell, const HomeFeedItem& item, QAVBaseViewController&) { cell.setupMainImageCell(PostBlock(item.value())); },
        [open = std::move(open)](const HomeFeedItem& item, const Options& page, ui::TableView&, ui::IndexPath) { open(item, page); });
}

// The map is made once and deliberately not deleted, so the pointers that of() returns into it
// stay valid until the program ends, even while other statics are being destroyed.
const std::map<HomeFeedKind, HomeFeedRows::Kind>& kinds() {
    static const auto* all = new std::map<HomeFeedKind, HomeFeedRows::Kind>{
        {HomeFeedKind::Post,
         kindShownBy<MainPageTopicCell_3>(
             [](const Rows& rows, size_t index, double W) { return int64_t{MainPageTopicCell_3::mainPageTopicCell_3Height(rows.at(index), W)}; },
             [](MainPageTopicCell_3& cell, const HomeFeedItem& item, QAVBaseViewController& page) {
                 // The page is bound weakly because the cell keeps this handler: a strong hold
                 // would let a cell in the page's own table keep the page alive.
                 cell.setupMainPageTopicCell_3(item, fnd::bindWeak(&page, [](QAVBaseViewController& self, PhotoTagView& tag) {
                                                   HomeFeedRows::openPhotoTag(self, tag);
                                               }));
             },
             [](const HomeFeedItem& item, const Options& page, ui::TableView& table, ui::IndexPath path) {
                 if (page.openPost) page.openPost(item.topic(), table.cellForRow(path));
             })},
        {HomeFeedKind::Advert, pictureKind([](const HomeFeedItem& item, const Options& page) {
             if (page.openAdvert) page.openAdvert(item.ad());
         })},
        {HomeFeedKind::Campaign, pictureKind([](const HomeFeedItem& item, const Options& page) {
             if (page.openCampaign) page.openCampaign(item.act());
         })},
        {HomeFeedKind::Goods,
         kindShownBy<MainPageProductCell>(
             [](const Rows& rows, size_t index, double W) { return int64_t{MainPageProductCell::mainPageProductCellHeight(rows.at(index), W)}; },
             [](MainPageProductCell& cell, const HomeFeedItem& item, QAVBaseViewController&) { cell.setupMainPageProductCell(item); },
             [](const HomeFeedItem& item, const Options& page, ui::TableView&, ui::IndexPath) {
                 if (page.openGoods) page.openGoods(item.product());
             },
             [](MainPageProductCell& cell, const Options& page) {
                 // The article callback is handed over as it is, and only when the page gave one.
                 // Taps on the rest of the card go through the row's open function above.
                 if (page.openArticle) cell.setActionTopicView(page.openArticle);
             })},
        {HomeFeedKind::GoodsStrip,
         kindShownBy<MainPageProductsCell>(
             [](const Rows&, size_t, double) { return int64_t{MainPageProductsCell::mainPageProductsCellHeight()}; },
             [](MainPageProductsCell& cell, const HomeFeedItem& item, QAVBaseViewController&) { cell.setupMainPageProductsCell(item.ptheme()); },
             {},
             [](MainPageProductsCell& cell, const Options& page) {
                 // Goods in a strip use the same callback as a goods card, so a page sets
                 // openGoods once for both.
                 if (page.openGoods) cell.setProductAction(page.openGoods);
                 if (page.openTheme) cell.setPthemeAction(page.openTheme);
             })},
        {HomeFeedKind::PostStrip,
         kindShownBy<MainPageTopicsCell>(
             [](const Rows&, size_t, double) { return int64_t{MainPageTopicsCell::mainPageTopicsCellHeight()}; },
             [](MainPageTopicsCell& cell, const HomeFeedItem& item, QAVBaseViewController&) { cell.setupMainPageTopicsCell(item); },
             {},
             [](MainPageTopicsCell& cell, const Options& page) {
                 // The strip reports only a post, while openPost also expects a card, so null is
                 // passed for it. The callback is copied into the handler, which therefore does
                 // not depend on the options outliving the cell.
                 if (page.openPost)
                     cell.setTopicAction([open = page.openPost](const Post& post) { open(post, nullptr); });
             })},
    };
    return *all;
}

}  // namespace

// Height, cell and tap handling rest on this lookup, so a caller must test for null before using
// the result.
const HomeFeedRows::Kind* HomeFeedRows::of(HomeFeedKind kind) {
    const auto found = kinds().find(kind);
    return found == kinds().end() ? nullptr : &found->second;
}

// Kinds the list does not show are registered too. Advert and Campaign share MainImageCell, so
// that class is registered twice.
void HomeFeedRows::registerCells(ui::TableView& table) {
    for (const auto& [kind, rows] : kinds()) rows.registerCell(table);
}

int64_t HomeFeedRows::height(const RecordList<HomeFeedItem>& rows, int64_t index, double W) {
    // The sign is tested before the cast, because -1 turned into size_t would be a huge index.
    // With 3 rows, indexes 0 to 2 go on and 3 gives 0.
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return 0;
    const Kind* kind = of(rows.at(static_cast<size_t>(index)).kind());
    return kind ? kind->height(rows, static_cast<size_t>(index), W) : 0;
}

void HomeFeedRows::openPhotoTag(QAVBaseViewController& page, PhotoTagView& tag) {
    // A tag view without a model has no id to list posts by, so the tap is dropped.
    if (!tag.tagModel()) return;
    page.pushOnTabBar(std::make_shared<TopicListViewController>(kPhotoTagList, tag.tagModel()->valueID(), fnd::Value()));
}

}  // namespace zarv
