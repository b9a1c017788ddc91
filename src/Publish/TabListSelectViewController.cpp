/*
 * Shows the server's tabs as a plain table and gives the tapped one back to the opener.
 * viewDidLoad hands list_ one table section and a request; the list runs the request, and the
 * section's cells read the loaded records back out of it. A tap goes through chooseTab, which
 * calls the stored block and then pops the page. A page made without a block still closes on a tap
 * but reports nothing.
 */
#include "Publish/TabListSelectViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Widgets/QAVTableView.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

namespace zarv {

TabListSelectViewController::TabListSelectViewController()
    : list_({.pager = {.rowsKey = {},  // the payload is the array of tabs
                       // The loading animation until the tabs come; the texts alone after a failure.
                       .emptyState = {.waiting = {"搜索关信息", "正在搜索相关信息"}, .failed = {"搜索关信息", "正在搜索相关信息"}}},
             .footer = false}) {}

std::shared_ptr<TabListSelectViewController> TabListSelectViewController::initWithReturnTabMessage(ReturnTabMessage block) {
    auto page = std::make_shared<TabListSelectViewController>();
    page->returmMessage_ = std::move(block);
    return page;
}

void TabListSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection tabs{.height = [](int64_t, double) { return kRowHeight; },
                      .cell = [this](ui::TableView&, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                          // A new plain row each time, as the list is short.
                          auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kReuseIdentifier);
                          cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                          cell->textLabel()->setFont(ui::Font::systemFont(13));
                          cell->textLabel()->setText(list_.row(path.row).name());
                          return cell;
                      },
                      .select = [this](ui::TableView&, ui::IndexPath path) {
                          // The index is checked against the list as it stands at the tap: with 5
                          // tabs loaded, rows 0 to 4 are accepted and row 5 does nothing.
                          if (path.row >= 0 && path.row < list_.count()) chooseTab(list_.row(path.row));
                      }};
    list_.load(*this, {std::move(tabs)},
               {.request = [this](int64_t, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // Both paging arguments are ignored, so each load sends the same request.
                    env().network()->getTabListSuccess(std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
                    table.setSeparatorColor(rgb(237, 237, 237));
                }});
    setupLightBar("分类标签");
}

void TabListSelectViewController::chooseTab(const TopicCategory& tab) {
    // The block gets the tab's whole record, not just its name, and runs before the page is
    // popped.
    if (returmMessage_) returmMessage_(tab.value());
    pop();
}

}  // namespace zarv
