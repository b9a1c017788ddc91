/*
 * Shows a paged list of posts by configuring `list_` and leaving the paging to it. The constructor
 * fixes the key of the rows and the texts of the empty state; `viewDidLoad` then supplies the post
 * rows, the request and the table's look.
 */
#include "Profile/ZantieController.h"

#include "Core/QAVNetworkUtil.h"
#include "Core/AppEnvironment.h"
#include "Widgets/PostRowsSection.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The page-source code of the likes page.
constexpr uint64_t kFromLikes = 17;

}  // namespace

ZantieController::ZantieController()
    : list_({.pager = {.rowsKey = "myPra",
                       .emptyState = {.waiting = {"搜索相关信息", "正在搜索相关帖子"},
                                      .look = EmptyState::Look::Plain,
                                      .empty = {"无相关信息", "没有搜索到相关帖子"}}},
             .sections = {.deselectsOnTap = true}}) {}

void ZantieController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The post section works on the pager inside `list_`, so both refer to the same rows. The
    // request moves the two result blocks on to the network call, which answers the list directly
    // and not this controller.
    list_.load(*this, {postRowsSection(list_.pager(), *this, {.fromType = kFromLikes, .pushesOnTabBar = true})},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->zarvWoDeZantieStart(start, size, 2, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    table.setFrame(view()->bounds());
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
    setupLightBar("我赞过的");
}

}  // namespace zarv
