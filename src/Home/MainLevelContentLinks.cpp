/*
 * Turns the three taps of a goods row into page openings. The static functions are bound to the
 * page, so the cell later supplies just the goods or post value and needs no knowledge of
 * navigation.
 */
#include "Home/MainLevelContentLinks.h"

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Core/VOZedorProduct.h"
#include "Home/MainLevelContentCell.h"
#include "Home/MainLevelContentViewController.h"
#include "Home/TopicListViewController.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

// The posts about one goods record.
constexpr int64_t kTopicListOfGoods = 6;

}  // namespace

// Setting the actions replaces earlier ones, so a reused cell can be wired again whenever it is
// filled.
void MainLevelContentLinks::wire(MainLevelContentCell& cell) const {
    cell.setActionCommodityZoom(fnd::bindWeak(page_, &MainLevelContentLinks::openGoods));
    cell.setActionTopicZoom(fnd::bindWeak(page_, &MainLevelContentLinks::openPost));
    cell.setActionMoreZoom(fnd::bindWeak(page_, &MainLevelContentLinks::openMore));
}

// The router gets push as a callback, so it chooses the target and the page does the opening.
void MainLevelContentLinks::openGoods(QAVBaseViewController& page, const fnd::Value& goods) {
    VOZedorProduct::productJumpTargetMessage(page.env(), goods, page.shared_from_this(), fnd::bindWeak(&page, &QAVBaseViewController::push));
}

// The route may yield no page for a post; the tap then does nothing.
void MainLevelContentLinks::openPost(QAVBaseViewController& page, const fnd::Value& topic) {
    auto post = page.env().postRoutes().postPageOf(Post(topic), MainLevelContentViewController::kFromGradingLevel, false);
    if (post) page.push(post);
}

void MainLevelContentLinks::openMore(QAVBaseViewController& page, const fnd::Value& goods) {
    page.push(std::make_shared<TopicListViewController>(kTopicListOfGoods, Goods(goods).id(), fnd::Value()));
}

}  // namespace zarv
