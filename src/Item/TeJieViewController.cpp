/*
 * Loads a paged goods list from one of two network calls, chosen by isShangPin_. The same flag
 * selects the keys under which the rows and the total are read from the reply, so call and keys
 * have to change together. Paging, rows and the empty state are left to list_.
 */
#include "Item/TeJieViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Widgets/GoodsRowsSection.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv {

TeJieViewController::TeJieViewController()
    : list_({.pager = {.emptyState = {.waiting = {"无相关信息", "没有搜索到相关商品"}}}, .failureOnPage = true}) {}
TeJieViewController::~TeJieViewController() = default;

void TeJieViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The mode decides the reply's keys before the list is built and asks for its first page.
    list_.options().pager.rowsKey = isShangPin_ ? "phm" : "ps";
    list_.options().pager.totalKey = isShangPin_ ? "totalp" : "ptotal";
    list_.load(*this, {goodsRowsSection(list_.pager(), *this)},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // Neither call takes a page size, so that argument stays unnamed and start
                    // alone tells which rows are wanted. The user id is read anew for each
                    // request.
                    auto api = env().network();
                    if (isShangPin_)
                        api->zarvMoreShangPinWithWordid(wordid_, articleid_, start, std::move(success), std::move(failed));
                    else
                        api->zarvMycheapWithUid(QAVLoginUtil::selfUid(), static_cast<uint64_t>(start), std::move(success),
                                                std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
    setupLightBar(titleStr_);
}

}  // namespace zarv
