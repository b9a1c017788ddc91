/*
 * Shows whom a user follows, with one list serving both tabs. isShop_ ties the parts together: the
 * request, the row style and the empty text read it when they are called, so a tab change sets the
 * flag, marks the tab and reloads. The list controller does the paging and calls back here for
 * requests and for the first page.
 */
#include "Profile/MyCloselyViewController.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/AppEnvironment.h"
#include "Widgets/EitherSection.h"
#include "Widgets/Palette.h"
#include "Widgets/PeopleRowsSection.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/StoreRowsSection.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

// The inset of 115 is the 65 above the tab strip plus kStripHeight; the strip itself is 40 high,
// which leaves a gap of 10.
MyCloselyViewController::MyCloselyViewController()
    : list_({.pager = {.pageSize = 20, .emptyState = {.waiting = {"无相关信息", ""}}},
             .insetTop = 115,
             .sections = {.deselectsOnTap = true}}) {}

std::string MyCloselyViewController::emptyText() const {
    const std::string who = listUID_ == QAVLoginUtil::selfUid() ? "你" : "TA";
    return who + (isShop_ ? "还没有关注任何店铺" : "还没有关注任何人");
}

void MyCloselyViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const double W = view()->bounds().width();
    setupLightBar("关注");
    btnView_ = kitView(*view(), {.frame = {0, 65, W, kStripHeight - 10}, .background = ui::Color::white(), .id = "follows.tabs"});
    tabs_.build(*btnView_,
                {.height = 38, .titleSize = 15, .title = Palette::secondary, .chosenTitle = Palette::ink, .markWidth = 76,
                 .markTop = 38, .mark = Palette::ink},
                {{"店铺", "follows.storesTab"}, {"用户", "follows.usersTab"}},
                fnd::bindWeak(this, [](MyCloselyViewController& self, int64_t tab) { self.chooseTab(tab == 0); }));
    tabs_.mark();
    // The text depends on listUID_, which is set after construction, so it is filled in here.
    // setListUID must therefore come before the view loads.
    list_.options().pager.emptyState.waiting.content = emptyText();
    // The followed rows: a shop or a person a row, as the tab shown says.
    auto rows = eitherSection([this] { return !isShop_; }, storeRowsSection(list_.pager(), *this),
                              peopleRowsSection(list_.pager(), *this));
    list_.load(*this, {std::move(rows)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    if (isShop_) net->closeStoreListStart(start, size, listUID_, std::move(success), std::move(failed));
                    else net->careListStart(start, size, listUID_, std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) { table.setSeparatorStyle(ui::TableView::SeparatorStyle::None); },
                .firstPageArrived = [this](int64_t, const fnd::Value&) {
                    // Asks for the text again, because the tab may have changed since viewDidLoad
                    // stored the waiting text.
                    if (list_.empty()) setNoMessageViewTitle("无相关信息", emptyText());
                }});
}

// The flag must change before reload(), since the request reads it to choose between shops and
// people.
void MyCloselyViewController::chooseTab(bool shops) {
    isShop_ = shops;
    tabs_.select(shops ? 0 : 1);
    list_.reload();
}

}  // namespace zarv
