/*
 * Searches community posts for one text and shows the matches as a list whose rows open the post.
 * The controller supplies the row section, the request and the table setup, and list_ drives them
 * once viewDidLoad has called load. The search text is read from searchStr_ whenever a request is
 * made.
 */
#include "Circle/NewComSearchController.h"

#include "Core/QAVNetworkUtil.h"
#include "Circle/NewZoomCell.h"
#include "Core/HeadNavigationView.h"
#include "Core/PostKindRoute.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

NewComSearchController::NewComSearchController()
    : list_({.pager = {.emptyState = {.waiting = {"无相关信息", "没有搜索到相关帖子"}}}}) {}

void NewComSearchController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection posts{.height = [](int64_t, double) { return NewZoomCell::setNewZoomCellHeight(); },
                       .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<NewZoomCell>(path);
                           cell->setNewZoomCellWithDict(list_.row(path.row));
                           return cell;
                       },
                       .select = [this](ui::TableView& table, ui::IndexPath path) {
                           table.deselectRow(path, false);
                           // Drops a tap on a row past the loaded posts before list_.row is asked
                           // for it: with 10 posts, rows 0 to 9 go on and row 10 stops here.
                           if (path.row >= list_.count()) return;
                           push(PostKindRoute::page(env(), list_.row(path.row), kFromSearch));
                       }};
    list_.load(*this, {std::move(posts)},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // The second argument is left unnamed, so the request carries just the text
                    // and the start position.
                    env().network()->newCommunitySearchWithC(searchStr_, start, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    setupLightBar("相关帖子");
                    table.registerCell<NewZoomCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
}

}  // namespace zarv
