/*
 * Lists the posts that belong to one id and opens a post when its row is selected. The constructor
 * sets up the paging, and viewDidLoad() gives the list its row section and the request that
 * fetches a page. The id is read inside each request, so setIdNum() has to be called before the
 * view loads.
 */
#include "Item/RenzhengController.h"

#include "Core/QAVNetworkUtil.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Widgets/PostRowsSection.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"

namespace zarv {

RenzhengController::RenzhengController()
    : list_({.pager = {.rowsKey = "topics",
                       .pageSize = kFirstPageSize,
                       .emptyState = {.waiting = {"无相关信息", "没有搜索到相关帖子"}}},
             .failureOnPage = true}) {}

void RenzhengController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The select handler is replaced here, before the section is moved into the list below.
    TableSection posts = postRowsSection(list_.pager(), *this, {.fromType = kFromRenzheng});
    // The post page opens with the post's record in hand.
    posts.select = [this](ui::TableView&, ui::IndexPath path) {
        const Post post = list_.row(path.row);
        // A row without a record opens nothing.
        if (post.value().isNilOrNull()) return;
        push(env().postRoutes().postPageOf(post, kFromRenzheng, false));
    };
    // The request ignores the page size it is handed and picks its own from `start`: 0 asks for 5
    // posts, any other start for 10.
    list_.load(*this, {std::move(posts)},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // The first page is short: it shows above the fold; later pages bring ten.
                    env().network()->zarvArticleid(idNum_, start == 0 ? kFirstPageSize : kNextPageSize, start,
                                                   std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
    setupLightBar("相关帖子")->setupLeftImage(ui::Image::named("导航返回icon"));
}

}  // namespace zarv
