/*
 * Hosts the four order lists under one top bar and carries out the jumps that order rows ask for.
 * postOrderJump packs a name and its fields into one notification, so a row needs no pointer to
 * this page; selector reads the name and pushes a page, opens the cashier or confirms a receipt.
 * Several pagers can be on the navigation stack and hear the same posting, so isTopmostPager lets
 * just one of them act. Names and field keys are plain strings that must be the same in the
 * posting code and in selector.
 */
#include "Order/MyOrderFatherController.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Core/Order.h"
#include "Core/AppEnvironment.h"
#include "Core/MallRoutes.h"
#include "Core/Routes.h"
#include "Core/WebRoutes.h"
#include "Order/AllOrderViewController.h"
#include "Order/CashierViewController.h"
#include "Order/GoodsListViewController.h"
#include "Order/LogisticsController.h"
#include "Order/ProductEvationController.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/WaitEvaluaOrderController.h"
#include "Order/WaitPayOrderController.h"
#include "Order/WaitSignOrderController.h"
#include "Widgets/ContainerViewController.h"
#include "Widgets/PopToNearest.h"
#include "Widgets/Topbar.h"
#include "Widgets/ViewOptions.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// A decimal id of a posting: "123" → 123; anything else (or nothing) → 0.
int64_t idOf(const fnd::Value& info, std::string_view key) {
    const std::string text = stringValueForKey(info, key);
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used);
        return static_cast<int64_t>(value);
    } catch (...) {
        // std::stoll throws for an empty text and for a number too large for long long; both end
        // as id 0.
        return 0;
    }
}

// Only tracking pages on the web open from an order.
bool myOrderFatherIsWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

void postOrderJump(AppEnvironment& env, const std::string& name,
                   std::initializer_list<std::pair<const std::string, fnd::Value>> fields) {
    fnd::Value info = fnd::Value::dict(fields);
    // Set after the fields, so the jump's name wins over a field with the same key.
    info.set("name", name);
    postSafeNotification(env.notifications(), kTiaozhuantongzhi, std::move(info));
}

void MyOrderFatherController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("我的订单");
    // Subscribes before the lists are built, so a jump posted by one of their rows finds its
    // listener.
    observe(kTiaozhuantongzhi, &MyOrderFatherController::selector);
    creatBottmView();
}

void MyOrderFatherController::creatBottmView() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    auto holder = kitView(*view(), {.frame = {0, 65, W, H - 65}});

    listPages_ = {std::make_shared<AllOrderViewController>(), std::make_shared<WaitPayOrderController>(),
                  std::make_shared<WaitSignOrderController>(), std::make_shared<WaitEvaluaOrderController>()};
    // One title per page, in the order of listPages_. The loop indexes this array by page, so a
    // fifth page needs a fifth title.
    const char* titles[] = {"全部", "待付款", "待收货", "待评价"};
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (size_t i = 0; i < listPages_.size(); ++i) {
        listPages_[i]->setTitle(titles[i]);
        pages.push_back(listPages_[i]);
    }
    container_ = std::make_shared<ContainerViewController>();
    addChildViewController(container_);
    container_->view()->setFrame(holder->bounds());
    // This page already has the bar from setupLightBar; the container's own would be a second one.
    if (auto bar = container_->headNavigationView()) bar->setHidden(true);
    holder->addSubview(container_->view());
    // The containment steps keep their order: add the child, add its view, then tell the child
    // that the move is done.
    container_->didMoveToParentViewController(shared_from_this());
    container_->setViewControllers(pages);
    container_->topbar()->setFrame({0, 0, W, ContainerViewController::kTopbarHeight});
}

bool MyOrderFatherController::isTopmostPager() {
    auto nav = navigationController();
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // The first pager found from the top decides. With pager A, a goods page and pager B stacked
    // in that order, B gets true and A false, even while other pages lie over B.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (std::dynamic_pointer_cast<MyOrderFatherController>(*it)) return it->get() == this;
    return false;
}

void MyOrderFatherController::selector(const fnd::Notification& notification) {
    if (!isTopmostPager()) return;  // one posting, one action
    const fnd::Value& info = notification.userInfo;
    const std::string name = stringValueForKey(info, "name");
    if (name == "ProductEvationController") {
        auto page = std::make_shared<ProductEvationController>();
        page->setProductArray(RecordList<OrderLine>(safeObjectForKey(info, "array")));
        page->setOrderId(idOf(info, "orderId"));
        push(page);
    } else if (name == "qushouhou") {
        auto page = std::make_shared<GoodsListViewController>();
        page->setStoreDic(Order(safeObjectForKey(info, "message")));
        push(page);
    } else if (name == "quzhifu") {
        openCashier(safeObjectForKey(info, "message"));
    } else if (name == "QuerenShouhuo") {
        confirmReceipt(idOf(info, "orderId"));
    } else if (name == "ProductDetailController") {
        push(env().mallRoutes().goodsDetailPage(idOf(info, "productId")));
    } else if (name == "LogisticsController") {
        auto page = std::make_shared<LogisticsController>();
        page->setTitleStr(stringValueForKey(info, "title"));
        page->setOrderidNum(idOf(info, "orderId"));
        push(page);
    } else if (name == "ShopHomeController") {
        push(env().mallRoutes().storePage(idOf(info, "storeId")));
    } else if (name == "chakanwuliu") {
        const std::string url = stringValueForKey(info, "logisMessage");
        // Text that isn't a web address ends the jump without a message.
        if (!myOrderFatherIsWebAddress(url)) return;
        push(env().webRoutes().webPage(std::string("物流信息"), url, false));
    } else {
        showProgressViewWithText(kUnknownFunction);
    }
}

void MyOrderFatherController::openCashier(const fnd::Value& message) {
    auto cashier = std::make_shared<CashierViewController>();
    const auto& request = cashier->commodityModel();
    const Order order(message);
    // The request belongs to the cashier and is filled before the push, so the order is in place
    // when the page appears.
    request->setOrderId(order.orderId());
    request->setOrderNO(order.orderNo());
    const std::string pdes = order.pdes();
    request->setProductName(pdes);
    request->setProductDescription(pdes);
    request->setPrice(order.totalFee());
    request->setPayProcessType(QAVPayCommodityModel::kProcessStoreOrder);
    request->setFromType(kStoreOrderFromType);
    push(cashier);
}

void MyOrderFatherController::confirmReceipt(int64_t orderId) {
    // The success callback holds the environment and not this page, so kShuaxinjiemian is posted
    // even if the pager is gone when the answer comes. The failure callback is nullptr, so a
    // refused receipt posts nothing from here.
    env().network()->newSignSorderId(
        orderId,
        [environment = environment()](int64_t, const std::string&, const fnd::Value&) {
            environment->notifications().post(kShuaxinjiemian);
        },
        nullptr);
}

void MyOrderFatherController::btnLeft() {
    if (!isAloneShow_) {
        pop();
        return;
    }
    // When isAloneShow_ is set, going back is not a single step: pages of other kinds in between
    // are skipped until one of the kinds listed here is reached.
    popToNearest(*this, [](const std::shared_ptr<ui::ViewController>& page) {
        using Kind = Routes::PageKind;
        return Routes::isPage(page, Kind::Post) || Routes::isPage(page, Kind::GoodsEditorial) ||
               Routes::isPage(page, Kind::GoodsList) || Routes::isPage(page, Kind::Mall) || Routes::isPage(page, Kind::Web);
    });
}

}  // namespace zarv
