/*
 * Loads the people who match the search text into a paged list when the view loads. The text must
 * be set before that, because the request reads it at the time of the call.
 */
#include "Circle/PeopleListViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/PeopleRowsSection.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

PeopleListViewController::PeopleListViewController()
    : list_({.pager = {.pageSize = 20, .emptyState = {.waiting = {"无相关信息", "没搜索到相关达人"}}}}) {}

void PeopleListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {peopleRowsSection(list_.pager(), *this)},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // The pager's start offset selects the page; the second number it passes is
                    // not used here.
                    env().network()->newCommunitySearchPeopleWithC(searchStr_, start, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    setupLightBar("搜索结果", ui::Color::white());
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
}

}  // namespace zarv
