#include "App/AppRoutes.h"

#include <type_traits>
#include <utility>

#include "App/AppDelegate.h"
#include "App/InterestSelectViewController.h"
#include "App/MainTabBarViewController.h"
#include "App/VOZedorJumpTable.h"
#include "App/VOZedorProductTable.h"
#include "Circle/NewCommunityViewController.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Circle/TestPhoneController.h"
#include "Circle/ZoomMainViewController.h"
#include "Core/Routes.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/MainScreeningViewController.h"
#include "Item/ShangPinController.h"
#include "Item/ShangpinLiebiaoController.h"
#include "Item/ZarvSelfViewController.h"
#include "Item/ZoomRankViewController.h"
#include "Mall/NewShoppingController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShoppingCartViewController.h"
#include "Mall/ZarvBuySelectView.h"
#include "Message/MessageInfoOperation.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/PrivateUserMessageModel.h"
#include "Message/XMPPActionController.h"
#include "Message/XiaoxiViewController.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "Order/MyOrderFatherController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/BianjiController.h"
#include "Profile/FansViewController.h"
#include "Profile/HuiTieViewController.h"
#include "Profile/TadeViewController.h"
#include "Profile/TieziShowController.h"
#include "Publish/DraftManager.h"
#include "Publish/DraftViewController.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendTopicViewController.h"
#include "Publish/SendVideoManager.h"
#include "Publish/VideoShotMainViewController.h"
#include "Web/SomeWebViewController.h"
#include "ui/Application.h"

namespace zarv {

namespace {

std::shared_ptr<AppDelegate> appRoutesDelegate() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

template <class P>
bool appRoutesIs(const Routes::Page& page) {
    return dynamic_cast<P*>(page.get()) != nullptr;
}

// A route to a new page of class P that is handed the route's one value through `set`, as the
// type `set` takes (a record named from the value the route carries).
template <class P, class Owner, class V>
auto newPageWith(void (Owner::*set)(V)) {
    static_assert(std::is_base_of_v<Owner, P>);
    return [set](const auto& value) -> Routes::Page {
        auto page = std::make_shared<P>();
        (page.get()->*set)(std::remove_cvref_t<V>(value));
        return page;
    };
}

bool appRoutesPageIs(const Routes::Page& page, Routes::PageKind kind) {
    using Kind = Routes::PageKind;
    switch (kind) {
    case Kind::Post: return appRoutesIs<TieZiDetailViewController>(page);
    case Kind::Circle: return appRoutesIs<ZoomMainViewController>(page);
    case Kind::TopicSpecial: return appRoutesIs<TopicSpecialViewController>(page);
    case Kind::Circles: return appRoutesIs<NewCommunityViewController>(page);
    case Kind::DraftsList: {
        auto* list = dynamic_cast<TopicListViewController*>(page.get());
        return list && list->listEnum() == SendTopicViewController::kDraftsListKind;
    }
    case Kind::GoodsEditorial: return appRoutesIs<ShangPinController>(page);
    case Kind::GoodsList: return appRoutesIs<ShangpinLiebiaoController>(page);
    case Kind::GoodsDetail: return appRoutesIs<ProductDetailController>(page);
    case Kind::Cart: return appRoutesIs<ShoppingCartViewController>(page);
    case Kind::Mall: return appRoutesIs<NewShoppingController>(page);
    case Kind::Web: return appRoutesIs<SomeWebViewController>(page);
    }
    return false;
}

}  // namespace

void AppRoutes::fill() {
    Routes& routes = Routes::shared();
    fillShell(routes);
    fillPostPages(routes);
    fillPeoplePages(routes);
    fillListPages(routes);
    fillMallPages(routes);
    fillComposersAndServices(routes);
}

// The window, the root and tab bar pages, and the jump tables.
void AppRoutes::fillShell(Routes& routes) {
    routes.appWindow = [] {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->window() : nullptr;
    };
    routes.rootPage = []() -> Routes::Page {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->rootViewController() : nullptr;
    };
    routes.appNavigation = []() -> Routes::Navigation {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->navigationController() : nullptr;
    };
    routes.tabBarNavigation = []() -> Routes::Navigation {
        auto tabBar = MainTabBarViewController::sharedInstance();
        return tabBar ? tabBar->navigationController() : nullptr;
    };

    routes.tabBarTransitions = []() -> std::shared_ptr<TagMoveTransitionProtocol> {
        return MainTabBarViewController::sharedInstance();
    };
    routes.selectTab = [](int64_t index) {
        const auto& buttons = MainTabBarViewController::sharedInstance()->btnArray();
        if (index < 0 || index >= static_cast<int64_t>(buttons.size())) return;
        buttons[static_cast<size_t>(index)]->setBtnSelect(true);
    };
    routes.setLockScreen = [](bool locked) {
        if (auto delegate = appRoutesDelegate()) delegate->setIsLockScreen(locked);
    };

    routes.bannerJump = &VOZedorJumpTable::bannerFunctionJumpType;
    routes.pushJump = &VOZedorJumpTable::localPushFunctionJumpType;
    routes.goodsByTarget = &VOZedorProductTable::productJumpTargetMessage;
    routes.goodsByType = &VOZedorProductTable::productJumpTypeMessage;
    routes.goodsOutside = &VOZedorProductTable::productOnlyJumpWebMessage;
}

// A post, by id or record, and a video post.
void AppRoutes::fillPostPages(Routes& routes) {
    routes.postPage = [](int64_t tid, uint64_t fromType, bool hidesBar) -> Routes::Page {
        return TieZiDetailViewController::forTopic(tid, fromType, hidesBar);
    };
    routes.postPageOf = [](const fnd::Value& post, uint64_t fromType, bool hidesBar) -> Routes::Page {
        return TieZiDetailViewController::forPost(post, fromType, hidesBar);
    };
    routes.videoPostPage = [](int64_t tid, const std::string& url, uint64_t fromType) -> Routes::Page {
        return VideoShowController::forVideoPost(tid, url, fromType);
    };
}

// Messages, chat, a user, replies, a campaign and an item.
void AppRoutes::fillPeoplePages(Routes& routes) {
    routes.messageCentre = []() -> Routes::Page { return MessagePageMainViewController::sharedInstance(); };
    routes.loadUnreadMessageCount = [] { MessagePageMainViewController::sharedInstance()->loadUnReadCount(); };
    routes.chatPage = [](int64_t uid, const fnd::Value& user) -> Routes::Page {
        auto page = std::make_shared<PrivateSixinDetailViewController>();
        page->setTouid(uid);
        page->setPUser(PrivateUserMessageModel::modelWithSeverDic(user));
        return page;
    };
    routes.interestSelectPage = []() -> Routes::Page { return std::make_shared<InterestSelectViewController>(); };
    routes.userPage = newPageWith<TadeViewController>(&TadeViewController::setUidNum);
    routes.repliesPage = []() -> Routes::Page { return std::make_shared<HuiTieViewController>(); };
    routes.campaignPage = newPageWith<ShowZarvMainViewController>(&ShowZarvMainViewController::setActDic);
    routes.itemPage = [](int64_t id, const std::string& name) -> Routes::Page {
        auto page = std::make_shared<ZarvSelfViewController>();
        page->setArticleId(id);
        page->setArticleName(name);
        return page;
    };
}

// Topics, circles, post and people lists, orders, cart, drafts and search.
void AppRoutes::fillListPages(Routes& routes) {
    routes.topicSpecialPage = newPageWith<TopicSpecialViewController>(&TopicSpecialViewController::setThemeId);
    routes.postListPage = [](int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic) -> Routes::Page {
        return std::make_shared<TopicListViewController>(listEnum, attributeId, attributeDic);
    };
    routes.circleRankPage = newPageWith<ZoomRankViewController>(&ZoomRankViewController::setCommid);
    routes.ordersPage = []() -> Routes::Page { return std::make_shared<MyOrderFatherController>(); };
    routes.cartPage = []() -> Routes::Page { return std::make_shared<ShoppingCartViewController>(); };
    routes.draftsPage = []() -> Routes::Page { return std::make_shared<DraftViewController>(); };
    routes.messageSettingsPage = []() -> Routes::Page { return std::make_shared<XiaoxiViewController>(); };
    routes.searchResultsPage = [](const std::string& text) -> Routes::Page {
        return MainScreeningResultViewController::forText(text, true);
    };
    routes.postsShowPage = [](const std::string& title, int64_t id, int32_t kind) -> Routes::Page {
        auto page = std::make_shared<TieziShowController>();
        page->setTitleStr(title);
        page->setIdNum(id);
        page->setTypeNum(kind);
        return page;
    };
    routes.peopleListPage = [](int64_t uid, int32_t listType) -> Routes::Page {
        auto page = std::make_shared<FansViewController>();
        page->setListUID(uid);
        page->setListType(listType);
        return page;
    };
    routes.circlePage = newPageWith<ZoomMainViewController>(&ZoomMainViewController::setZoomDic);
    routes.searchPage = [](Routes::SearchScope scope) -> Routes::Page {
        auto page = std::make_shared<MainScreeningViewController>();
        if (scope == Routes::SearchScope::Mall) page->setIsShopping(true);
        if (scope == Routes::SearchScope::Topics) page->setOnlyScreeningTopic(true);
        return page;
    };
}

// Goods, a store, the web, the buy sheet and the checkouts.
void AppRoutes::fillMallPages(Routes& routes) {
    routes.goodsDetailPage = newPageWith<ProductDetailController>(&ProductDetailController::setProductId);
    routes.storePage = newPageWith<ShopHomeController>(&ShopHomeController::setStoreId);
    routes.webPage = [](const std::string& title, const std::string& url, bool autoTitle) -> Routes::Page {
        auto page = std::make_shared<SomeWebViewController>(title, fnd::Value(url));
        if (autoTitle) page->setAutoTitle(true);
        return page;
    };
    routes.goodsPageFromPost = [](const Routes::Page& page, int64_t topicId) {
        if (auto signUp = std::dynamic_pointer_cast<TestPhoneController>(page)) signUp->setTopicId(topicId);
        if (auto editorial = std::dynamic_pointer_cast<ShangPinController>(page)) editorial->setTopicID(topicId);
    };
    routes.buySheet = [](const Routes::Page& page, const fnd::Value& goods, uint64_t fromType) {
        if (!page) return;
        auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(page);
        sheet->setupBuyMessage(Goods(goods));
        sheet->showSelfInView(page->view(), fromType);
    };
    routes.checkoutPage = [](const fnd::Value& goods, const fnd::Value& color, const fnd::Value& style, int64_t count,
                             int64_t fromType) -> Routes::Page {
        auto order = std::make_shared<ConfirmationOrderViewController>();
        order->setProductMessage(goods);
        order->setColorDic(color);
        order->setStyleDic(style);
        order->setBuyCount(static_cast<int32_t>(count));
        order->setFromType(fromType);
        return order;
    };
    routes.storesCheckoutPage =
        newPageWith<MultipleOrderConfirmationViewController>(&MultipleOrderConfirmationViewController::setBuyMessageArray);
}

// The post composers, page kinds, the first profile editor and the services the core calls.
void AppRoutes::fillComposersAndServices(Routes& routes) {
    routes.newPostComposer = [](const ui::ImagePtr& cover, int64_t themeId, const std::string& preTitle) -> Routes::Page {
        auto composer = std::make_shared<SendTopicViewController>();
        composer->setSendType(1);
        composer->setTid(0);
        composer->setHeadImage(cover);
        composer->setThemeId(themeId);
        if (!preTitle.empty()) composer->setPreTopicTitle(preTitle);
        return composer;
    };
    routes.editPostComposer = [](int64_t tid, const fnd::Value& post) -> Routes::Page {
        auto composer = std::make_shared<SendTopicViewController>();
        composer->setTid(tid);
        composer->setSendType(1);
        composer->setEditTopicMessage(post);
        return composer;
    };
    routes.campaignVideoShotPage = newPageWith<VideoShotMainViewController>(&VideoShotMainViewController::setIsSendActNumber);
    routes.sendCampaignEntry = [](int64_t actid, const ui::ImagePtr& headImg, const std::string& content) {
        return SendTopicManager::sharedInstance()->addSendActid(actid, headImg, content);
    };
    routes.draftComposer = [](const std::optional<DraftRecord>& draft) -> Routes::Page {
        auto composer = std::make_shared<SendTopicViewController>();
        if (draft) composer->setDraftTopicMessage(*draft);
        return composer;
    };
    routes.loadDraftTopic = [] { return DraftManager::sharedInstance()->loadDraftTopic(); };
    routes.pageIs = &appRoutesPageIs;
    routes.firstLoginProfileEditor = []() -> Routes::Page {
        auto editor = std::make_shared<BianjiController>();
        editor->setFirstLogin(true);
        return editor;
    };

    routes.signedInUserChanged = [] { XMPPActionController::sharedInstance()->changeUser(); };
    routes.messageInfoOperation = []() -> std::shared_ptr<fnd::Operation> { return MessageInfoOperation::newOperation(); };
    routes.sendQueuesCleared = [] {
        SendTopicManager::sharedInstance()->deleteTopicAllMessage();
        SendVideoManager::sharedInstance()->deleteTopicAllMessage();
    };
}

}  // namespace zarv
