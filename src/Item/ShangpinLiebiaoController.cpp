#include "Item/ShangpinLiebiaoController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Core/Tag.h"
#include "Item/SearchTopBar.h"
#include "Widgets/LiebiaoCell.h"
#include "Item/XuanzeButton.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// Lists whose goods row can be shifted take the row's constant; the row of other lists keeps its own.
template <class Cell>
void applyLeftCont(Cell& cell, double constant) {
    if constexpr (requires { cell.setLeftCont(constant); }) cell.setLeftCont(constant);
}

}  // namespace

ShangpinLiebiaoController::ShangpinLiebiaoController(std::string name, int64_t tagidNum)
    : QAVListPage({.pager = {.rowsKey = "ps",
                             .totalKey = "ptotal",
                             .emptyState = {.waiting = {"搜索相关信息", "正在搜索相关商品"},
                                            .look = EmptyState::Look::Settled,
                                            .empty = {"没有相关信息", "没有搜索到相关商品"}}},
                   .insetTop = 0}),  // the table itself sits below the bars
      name_(std::move(name)),
      tagidNum_(tagidNum) {}

void ShangpinLiebiaoController::viewDidLoad() {
    const double W = view()->bounds().width();
    // The page's own bar: back button and search bar (built before the list, which goes beneath).
    topBar_ = SearchTopBar::make(W, "搜索商品", "search.input", fnd::bindWeak(this, &ShangpinLiebiaoController::leftBtnClick));

    sectionHeader_ = SectionHeaderView::sectionHeaderView(W);
    sectionHeader_->setAccessibilityIdentifier("list.sectionHead");
    sectionHeader_->addButtonWithArray(tags_);
    sectionHeader_->setFrame({0, kBarHeight, W, kFilterBarHeight});

    QAVListPage::viewDidLoad();
    hideLightBar();
    topBar_.searchBar->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    sectionHeader_->setDelegate(fnd::weakSelfAs<SectionHeaderViewDelegate>(this));
    view()->addSubview(sectionHeader_);
    view()->addSubview(topBar_.view);
}

void ShangpinLiebiaoController::setupTableView(QAVTableView& table) {
    const ui::Rect bounds = view()->bounds();
    table.setFrame({0, top_, bounds.width(), bounds.height() - top_});
    table.registerCell<LiebiaoCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

bool ShangpinLiebiaoController::searchesText() const {
    return tagidNum_ == 0 && searchText_ && !searchText_->empty();
}

void ShangpinLiebiaoController::headerRereshing() {
    ++refreshes_;
    QAVListPage::headerRereshing();
}

void ShangpinLiebiaoController::requestPage(int64_t start, int64_t size, NetworkResultBlock success,
                                            NetworkResultBlock failed) {
    auto api = env().network();
    if (searchesText()) {
        api->zarvSeachContent(*searchText_, 1, start, static_cast<int32_t>(size), 0, std::move(success), std::move(failed));
    } else {
        api->zarvTagsProductStrat(start, static_cast<int32_t>(size), tagidNum_, std::move(success), std::move(failed));
    }
}

void ShangpinLiebiaoController::firstPageDidArrive(int64_t, const fnd::Value& data) {
    if (refreshes_ != 1) return;  // later refreshes keep the bar, its tags and the empty texts
    editOptions().pager.emptyState.empty = {};
    const fnd::Value tags = arrayForKey(data, "tags");
    tags_ = RecordList<Tag>(tags.isArray() ? tags : fnd::Value::array());
    if (!tags_.empty()) {
        sectionHeader_->setHidden(false);
        if (!sectionHeader_->isHaveBtn()) sectionHeader_->addButtonWithArray(tags_);
        top_ = kBarHeight + kFilterBarHeight;
    } else if (sectionHeader_->isHaveBtn()) {
        sectionHeader_->setHidden(false);
        top_ = kBarHeight + kFilterBarHeight;
    } else {
        sectionHeader_->setHidden(true);
        top_ = kBarHeight;
    }
    const ui::Rect bounds = view()->bounds();
    if (auto table = tableView()) table->setFrame({0, top_, bounds.width(), bounds.height() - top_});
}

void ShangpinLiebiaoController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
    tagidNum_ = 0;
    searchText_ = bar.text();
    headerRereshing();
}

void ShangpinLiebiaoController::sectionHeaderView(SectionHeaderView&, XuanzeButton& chip) {
    tagidNum_ = chip.dict().id();
    headerRereshing();
}

void ShangpinLiebiaoController::leftBtnClick() {
    pop();
}

std::shared_ptr<ui::TableViewCell> ShangpinLiebiaoController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeue<LiebiaoCell>(path);
    cell->setUpLiebiaoCellWithDict(Goods(safeObjectAtIndex(rows(), static_cast<size_t>(path.row))));
    applyLeftCont(*cell, leftContForRow(path.row));
    return cell;
}

double ShangpinLiebiaoController::heightForRow(ui::TableView&, ui::IndexPath) { return LiebiaoCell::kHeight; }

void ShangpinLiebiaoController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= rows().size()) return;
    VOZedorProduct::productJumpTargetMessage(row(path.row), shared_from_this(),
                                             fnd::bindWeak(this, &ShangpinLiebiaoController::push));
}

}  // namespace zarv
