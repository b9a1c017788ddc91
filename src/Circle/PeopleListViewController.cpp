#include "Circle/PeopleListViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/HeadNavigationView.h"

namespace zarv {

PeopleListViewController::PeopleListViewController()
    : PeopleRowsPage({.pager = {.pageSize = 20, .emptyState = {.waiting = {"无相关信息", "没搜索到相关达人"}}}}) {}

void PeopleListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    loadPeople([this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                   env().network()->newCommunitySearchPeopleWithC(searchStr_, start, std::move(success), std::move(failed));
               },
               [this](QAVTableView&) { setupLightBar("搜索结果", ui::Color::white()); });
}

}  // namespace zarv
