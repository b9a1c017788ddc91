#include "Publish/TabListSelectViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Widgets/QAVTableView.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

ListControllerBase::Options tabListSelectListOptions() {
    ListControllerBase::Options o;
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

TabListSelectViewController::TabListSelectViewController() : list_(tabListSelectListOptions()) {}

std::shared_ptr<TabListSelectViewController> TabListSelectViewController::initWithReturnTabMessage(ReturnTabMessage block) {
    auto page = std::make_shared<TabListSelectViewController>();
    page->returmMessage_ = std::move(block);
    return page;
}

void TabListSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->getTabListSuccess(std::move(success), std::move(failed));
                       },
                       .setupTable = [](QAVTableView& table) {
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
                           table.setSeparatorColor(rgb(237, 237, 237));
                       }});
    setupLightBar("分类标签");
}

std::shared_ptr<ui::TableViewCell> TabListSelectViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
    // A new plain row each time, as the list is short.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->textLabel()->setFont(ui::Font::systemFont(13));
    cell->textLabel()->setText(list_.row(indexPath.row).name());
    return cell;
}

void TabListSelectViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row >= 0 && indexPath.row < list_.count()) chooseTab(list_.row(indexPath.row));
}

void TabListSelectViewController::chooseTab(const TopicCategory& tab) {
    if (returmMessage_) returmMessage_(tab.value());
    pop();
}

}  // namespace zarv
