#include "Circle/PeopleListViewController.h"

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Profile/FansMessageCell.h"
#include "Profile/TadeViewController.h"
#include "Widgets/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

QAVListPage::Options listOptions() {
    QAVListPage::Options o;
    o.pageSize = 20;
    o.emptyTitle = "无相关信息";
    o.emptyContent = "没搜索到相关达人";
    return o;
}

}  // namespace

PeopleListViewController::PeopleListViewController() : QAVListPage(listOptions()) {}

void PeopleListViewController::setupTableView(QAVTableView& table) {
    view()->setBackgroundColor(ui::Color::white());
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("搜索结果");
    }
    table.registerCellClass(FansMessageCell::kReuseIdentifier, [](const std::string&) { return FansMessageCell::create(); });
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void PeopleListViewController::requestPage(int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    QAVNetworkUtil::sharedInstance()->newCommunitySearchPeopleWithC(searchStr_, start, std::move(success), std::move(failed));
}

std::shared_ptr<ui::TableViewCell> PeopleListViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<FansMessageCell>(tableView.dequeueReusableCell(FansMessageCell::kReuseIdentifier));
    cell->setupFansMessageCell(safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row)));
    return cell;
}

double PeopleListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return FansMessageCell::fansMessageCellHeight(); }

void PeopleListViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= static_cast<int64_t>(rows().size())) return;
    auto page = std::make_shared<TadeViewController>();
    page->setUidNum(longlongForKey(row(indexPath.row), "uid"));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

}  // namespace zarv
