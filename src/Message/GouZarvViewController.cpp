/*
 * Lists the likes the user has received and opens the liker or the post that is touched. list_
 * does the paging: it calls the request given here for rows and the section's closures for heights
 * and cells. Taps travel back from the cell through the two actions to openUser and openTopic.
 */
#include "Message/GouZarvViewController.h"

#include "Core/PostKindRoute.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "Message/GouZarvCell.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

// The rows are read from the reply's "bePra" key, 20 to a page.
GouZarvViewController::GouZarvViewController()
    : list_({.pager = {.rowsKey = "bePra", .pageSize = 20, .emptyState = {.waiting = {"无相关信息", "没有搜索到相关赞"}}}}) {}

void GouZarvViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    TableSection likes{.height = [](int64_t, double) -> double { return GouZarvCell::gouZarvCellHeight(); },
                       .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                           auto cell = table.dequeue<GouZarvCell>(path);
                           cell->setupGouZarvCell(list_.row(path.row));
                           // Set again on each dequeue, since the cell may be new. The actions
                           // receive the person or post from the cell, so they need no row index,
                           // and they hold the page weakly because the cell keeps them.
                           cell->setUserViewAction(
                               fnd::bindWeak(this, [](GouZarvViewController& self, const User& user) { self.openUser(user); }));
                           cell->setTopicViewAction(fnd::bindWeak(
                               this, [](GouZarvViewController& self, const BePraiseRecord::Topic& topic) { self.openTopic(topic); }));
                           return cell;
                       }};
    list_.load(*this, {std::move(likes)},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // Only the start is passed on; the second number the list offers has no place
                    // in this request.
                    env().network()->topicBePraiseStrat(start, std::move(success), std::move(failed));
                },
                .setupTable = [](QAVTableView& table) {
                    table.registerCell<GouZarvCell>();
                    // The cells leave their own strip of background above the card, so no
                    // separator lines are needed.
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
    headNavigationView()->setTitle("收到的赞");
    headNavigationView()->changeStyle(kHeadNavigationStyleLight);
}

void GouZarvViewController::openUser(const User& user) {
    // Only the id goes to the new page, not the rest of the liker's record.
    auto page = env().profileRoutes().userPage(user.uid());
    push(page);
}

void GouZarvViewController::openTopic(const BePraiseRecord::Topic& topic) {
    // The post's kind and video address go along with its id, so the route has what it needs to
    // choose a page without asking this one again.
    push(PostKindRoute::page(env(), topic.tid(), topic.isVideoPost(), topic.videoURL(), kFromBePraise));
}

}  // namespace zarv
