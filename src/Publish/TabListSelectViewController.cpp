#include "Publish/TabListSelectViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/TopicCategory.h"
#include "Widgets/QAVTableView.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

QAVListPage::Options tabListSelectListOptions() {
    QAVListPage::Options o;
    o.pager.rowsKey.clear();  // the payload is the array of tabs
    o.insetTop = 65;
    // The loading animation until the tabs come; the texts alone after a failure.
    o.pager.emptyState.waiting = {"搜索关信息", "正在搜索相关信息"};
    o.pager.emptyState.failed = o.pager.emptyState.waiting;
    o.header = true;
    o.footer = false;
    return o;
}

}  // namespace

TabListSelectViewController::TabListSelectViewController() : QAVListPage(tabListSelectListOptions()) {}

std::shared_ptr<TabListSelectViewController> TabListSelectViewController::initWithReturnTabMessage(ReturnTabMessage block) {
    auto page = std::make_shared<TabListSelectViewController>();
    page->returmMessage_ = std::move(block);
    return page;
}

void TabListSelectViewController::viewDidLoad() {
    QAVListPage::viewDidLoad();
    setupLightBar("分类标签");
}

void TabListSelectViewController::setupTableView(QAVTableView& table) {
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table.setSeparatorColor(rgb(237, 237, 237));
}

void TabListSelectViewController::requestPage(int64_t, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    env().network()->getTabListSuccess(std::move(success), std::move(failed));
}

std::shared_ptr<ui::TableViewCell> TabListSelectViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
    // A new plain row each time, as the list is short.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->textLabel()->setFont(ui::Font::systemFont(13));
    const auto row = static_cast<size_t>(indexPath.row);
    cell->textLabel()->setText(row < rows().size() ? TopicCategory(rows().at(row)).name() : std::string());
    return cell;
}

void TabListSelectViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row < rows().size()) chooseTab(rows().at(row));
}

void TabListSelectViewController::chooseTab(const fnd::Value& tab) {
    if (returmMessage_) returmMessage_(tab);
    pop();
}

}  // namespace zarv
