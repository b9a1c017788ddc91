/*
 * Shows one paged list of people whose request, title and empty text all follow from listType_.
 * viewDidLoad picks the text, then gives the list one callback that asks the server for a page and
 * one that sets up the bar and the table. The user id and the kind must be set before the view
 * loads, because the texts are chosen there once.
 */
#include "Profile/FansViewController.h"

#include <string>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/PeopleRowsSection.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

namespace {

// "你" for the signed-in user, "TA" for anyone else.
std::string whose(int64_t uid) { return uid == QAVLoginUtil::selfUid() ? "你" : "TA"; }

}  // namespace

FansViewController::FansViewController()
    : list_({.pager = {.pageSize = 20, .emptyState = {.waiting = {"无相关信息", ""}}}, .progressText = "努力获取中"}) {}

void FansViewController::viewDidLoad() {
    // This refers into the list's own options, so the text is written before load uses them. An
    // unknown kind keeps the constructor's default.
    std::string& empty = list_.options().pager.emptyState.waiting.content;
    switch (listType_) {
    case 0: empty = whose(listUID_) + "还没有关注任何粉丝"; break;
    case 1: empty = whose(listUID_) + "还没有关注任何人"; break;
    case 2: empty = "没有任何达人信息"; break;
    default: break;
    }
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {peopleRowsSection(list_.pager(), *this)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    switch (listType_) {
                    case 0: net->fansListStart(start, size, listUID_, std::move(success), std::move(failed)); break;
                    case 1: net->careListStart(start, size, listUID_, std::move(success), std::move(failed)); break;
                    case 2: net->daRenListStart(start, size, listUID_, std::move(success), std::move(failed)); break;
                    // Neither callback is called on this path, so the progress view has to be
                    // removed here.
                    default: removeProgressView(); break;  // no such list: nothing to load
                    }
                },
                .setupTable = [this](QAVTableView& table) {
                    view()->setBackgroundColor(ui::Color::white());
                    const char* titles[] = {"粉丝", "关注", "热门达人"};
                    // The range check keeps an unknown kind from indexing outside the three
                    // titles; it gets an empty one.
                    setupLightBar(listType_ >= 0 && listType_ <= 2 ? titles[listType_] : "");
                    auto footer = std::make_shared<ui::View>();
                    footer->setBackgroundColor(ui::Color::white());
                    table.setTableFooterView(footer);
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
}

}  // namespace zarv
