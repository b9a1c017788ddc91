/*
 * Shows goods in a paged list, fetched either by tag id or by search text, beneath a search bar
 * and a strip of tag chips. requestPage picks the network call from tagidNum_ and searchText_ each
 * time a page is asked for, so the search and chip handlers only change those fields and reload.
 * The reply to the first refresh decides whether the strip shows, and placeTable then moves the
 * table to start below whatever bars are visible.
 */
#include "Item/ShangpinLiebiaoController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "Item/SearchTopBar.h"
#include "Widgets/GoodsRowsSection.h"
#include "Item/XuanzeButton.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

ShangpinLiebiaoController::ShangpinLiebiaoController(std::string name, int64_t tagidNum)
    : name_(std::move(name)),
      tagidNum_(tagidNum),
      list_({.pager = {.rowsKey = "ps",
                       .totalKey = "ptotal",
                       .emptyState = {.waiting = {"搜索相关信息", "正在搜索相关商品"},
                                      .look = EmptyState::Look::Settled,
                                      .empty = {"没有相关信息", "没有搜索到相关商品"}}},
             .insetTop = 0}) {}  // the table itself sits below the bars

void ShangpinLiebiaoController::viewDidLoad() {
    const double W = view()->bounds().width();
    // The page's own bar: back button and search bar (built before the list, which goes beneath).
    topBar_ = SearchTopBar::make(W, "搜索商品", "search.input", fnd::bindWeak(this, &ShangpinLiebiaoController::leftBtnClick));

    sectionHeader_ = SectionHeaderView::sectionHeaderView(W);
    sectionHeader_->setAccessibilityIdentifier("list.sectionHead");
    sectionHeader_->addButtonWithArray(tags_);
    sectionHeader_->setFrame({0, kBarHeight, W, kFilterBarHeight});

    // The header must exist before the list loads, because firstPageArrived uses it without a null
    // check.
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {goodsRowsSection(list_.pager(), *this, {.leftCont = &ShangpinLiebiaoController::leftContForRow})},
               {.request = fnd::bindWeak(this, &ShangpinLiebiaoController::requestPage),
                .setupTable = [this](QAVTableView& table) {
                    placeTable(table);
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) { firstPageArrived(data); }});
    hideLightBar();
    topBar_.searchBar->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    sectionHeader_->setDelegate(fnd::weakSelfAs<SectionHeaderViewDelegate>(this));
    // Added after the list is set up so that the strip and the bar lie above the table, with the
    // bar topmost.
    view()->addSubview(sectionHeader_);
    view()->addSubview(topBar_.view);
}

void ShangpinLiebiaoController::placeTable(QAVTableView& table) {
    const ui::Rect bounds = view()->bounds();
    // The height shrinks by the same top_ that pushes the table down, so its bottom edge stays at
    // the view's bottom. Until the first page arrives top_ is 0 and the table fills the view.
    table.setFrame({0, top_, bounds.width(), bounds.height() - top_});
}

bool ShangpinLiebiaoController::searchesText() const {
    // A non-zero tag wins over a held text. With tag 0 and no text, or an empty one, the request
    // still goes out by tag, with id 0.
    return tagidNum_ == 0 && searchText_ && !searchText_->empty();
}

void ShangpinLiebiaoController::requestPage(int64_t start, int64_t size, NetworkResultBlock success,
                                            NetworkResultBlock failed) {
    // A first page is a refresh (a next page asked while no row is held starts at 0 too).
    if (start == 0 && !list_.pager().loadingMore()) ++refreshes_;
    auto api = env().network();
    if (searchesText()) {
        api->zarvSeachContent(*searchText_, 1, start, static_cast<int32_t>(size), 0, std::move(success), std::move(failed));
    } else {
        api->zarvTagsProductStrat(start, static_cast<int32_t>(size), tagidNum_, std::move(success), std::move(failed));
    }
}

void ShangpinLiebiaoController::firstPageArrived(const fnd::Value& data) {
    if (refreshes_ != 1) return;  // later refreshes keep the bar, its tags and the empty texts
    list_.options().pager.emptyState.empty = {};
    const fnd::Value tags = arrayForKey(data, "tags");
    // A missing or non-array "tags" value becomes an empty array, which leads to the branches
    // without new tags below.
    tags_ = RecordList<Tag>(tags.isArray() ? tags : fnd::Value::array());
    if (!tags_.empty()) {
        sectionHeader_->setHidden(false);
        // Chips are added only to a strip that has none, so they cannot appear twice.
        if (!sectionHeader_->isHaveBtn()) sectionHeader_->addButtonWithArray(tags_);
        top_ = kBarHeight + kFilterBarHeight;
    } else if (sectionHeader_->isHaveBtn()) {
        sectionHeader_->setHidden(false);
        top_ = kBarHeight + kFilterBarHeight;
    } else {
        sectionHeader_->setHidden(true);
        top_ = kBarHeight;
    }
    if (auto table = list_.table()) placeTable(*table);
}

void ShangpinLiebiaoController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
    // The tag has to be cleared, or searchesText would stay false and the reload would fetch the
    // old tag again.
    tagidNum_ = 0;
    searchText_ = bar.text();
    list_.reload();
}

void ShangpinLiebiaoController::sectionHeaderView(SectionHeaderView&, XuanzeButton& chip) {
    // searchText_ is left in place; the chip's non-zero id is what turns the text search off.
    tagidNum_ = chip.dict().id();
    list_.reload();
}

void ShangpinLiebiaoController::leftBtnClick() {
    pop();
}

}  // namespace zarv
