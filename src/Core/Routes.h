#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/DraftRecord.h"
#include "Core/StoreBuyMessage.h"
#include "foundation/Value.h"
#include "ui/Image.h"

namespace fnd {
class Operation;
}

namespace ui {
class NavigationController;
class ViewController;
class Window;
}  // namespace ui

namespace zarv {

class TagMoveTransitionProtocol;

// The route table: how a feature opens a page of another feature, and what the core asks of the
// features, by what the caller knows ("the user page of uid"). The shell fills it at start
// (App/AppRoutes.h); the features and the core ask it through ask() and include no other
// feature's header. An entry the shell has not filled does nothing and answers nothing.
// Main thread only.
class Routes {
public:
    using Page = std::shared_ptr<ui::ViewController>;
    using Navigation = std::shared_ptr<ui::NavigationController>;
    // The jump routers' answer: the page to show (or nothing) and whether the code was known.
    using JumpCallback = std::function<void(const Page& page, bool handled)>;
    // The goods routers' answer: the page to push.
    using GoodsCallback = std::function<void(const Page& page)>;

    // Kinds of pages a flow looks for on the navigation stack (to go back to, or to leave alone).
    enum class PageKind {
        Post,            // a post
        TopicSpecial,    // a special topic
        Circles,         // the circles' tab
        Circle,          // a circle page
        DraftsList,      // the list of the drafts' posts
        GoodsEditorial,  // a goods editorial page
        GoodsList,       // a goods list
        GoodsDetail,     // a goods detail page
        Cart,            // the cart
        Mall,            // the mall's tab
        Web,             // the in-app web page
    };

    // What the search page looks through: everything, the mall's goods, or the topics only.
    enum class SearchScope { All, Mall, Topics };

    static Routes& shared();

    // The entry called with the arguments, or nothing (a value-initialised answer) while empty.
    template <class R, class... Params, class... Args>
    static R ask(const std::function<R(Params...)>& entry, Args&&... args) {
        if (!entry) return R();
        return entry(std::forward<Args>(args)...);
    }
    // Whether page is of the kind (the shell's pageIs).
    static bool isPage(const Page& page, PageKind kind) { return page && ask(shared().pageIs, page, kind); }

    // --- The shell's frame
    // The application delegate's window and root page, and its navigation stack; nothing without
    // the app's delegate (a page shown on its own).
    std::function<std::shared_ptr<ui::Window>()> appWindow;
    std::function<Page()> rootPage;
    std::function<Navigation()> appNavigation;
    // The main tab bar's navigation stack; its moving-picture pushes; selecting a tab by index.
    std::function<Navigation()> tabBarNavigation;
    std::function<std::shared_ptr<TagMoveTransitionProtocol>()> tabBarTransitions;
    std::function<void(int64_t index)> selectTab;
    // The video player turned the screen lock on or off.
    std::function<void(bool locked)> setLockScreen;

    // --- The routers' tables (VOZedorJump, VOZedorProduct)
    std::function<void(int32_t type, const fnd::Value& item, const fnd::Value& otherDic, const JumpCallback& jump)>
        bannerJump;
    std::function<void(int64_t type, const fnd::Value& item, const JumpCallback& jump)> pushJump;
    std::function<void(const fnd::Value& info, const Page& controller, const GoodsCallback& jump)> goodsByTarget;
    std::function<void(const fnd::Value& info, const Page& controller, int businessGoodsType, const GoodsCallback& jump)>
        goodsByType;
    std::function<void(const fnd::Value& info, const Page& controller, const GoodsCallback& jump)> goodsOutside;

    // --- Pages of the features, built and configured, for the caller to show
    // The profile editor of a first sign-in.
    std::function<Page()> firstLoginProfileEditor;
    // The first run's interest picker.
    std::function<Page()> interestSelectPage;
    // The post page of tid, or of a post record (which carries its id), opened from the page-source
    // code fromType; hidesBar: the tab bar hides under it.
    std::function<Page(int64_t tid, uint64_t fromType, bool hidesBar)> postPage;
    std::function<Page(const fnd::Value& post, uint64_t fromType, bool hidesBar)> postPageOf;
    // The video post page of tid, playing url when the opener has it ("" to let the page load it).
    std::function<Page(int64_t tid, const std::string& url, uint64_t fromType)> videoPostPage;
    // The message centre (one for the app), and its fetch of the unread count.
    std::function<Page()> messageCentre;
    std::function<void()> loadUnreadMessageCount;
    // The private chat with uid, whose user record the caller has.
    std::function<Page(int64_t uid, const fnd::Value& user)> chatPage;
    // The user page of uid.
    std::function<Page(int64_t uid)> userPage;
    // The replies to the signed-in user.
    std::function<Page()> repliesPage;
    // The campaign page of a campaign record.
    std::function<Page(const fnd::Value& act)> campaignPage;
    // The item (article) page of id, titled name.
    std::function<Page(int64_t id, const std::string& name)> itemPage;
    // The special topic page of themeId.
    std::function<Page(int64_t themeId)> topicSpecialPage;
    // A list of posts: its kind, the id it lists by and the record it lists by.
    std::function<Page(int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic)> postListPage;
    // The ranking of a circle's members.
    std::function<Page(int64_t commid)> circleRankPage;
    // The signed-in user's orders, cart and drafts; the message settings.
    std::function<Page()> ordersPage;
    std::function<Page()> cartPage;
    std::function<Page()> draftsPage;
    std::function<Page()> messageSettingsPage;
    // The search results for a text, with a back button.
    std::function<Page(const std::string& text)> searchResultsPage;
    // The posts of a kind of list (a tag's, a user's) under title.
    std::function<Page(const std::string& title, int64_t id, int32_t kind)> postsShowPage;
    // A list of people (fans, followed, experts) of uid.
    std::function<Page(int64_t uid, int32_t listType)> peopleListPage;
    // The circle page of a circle record.
    std::function<Page(const fnd::Value& circle)> circlePage;
    // The search page over a scope.
    std::function<Page(SearchScope scope)> searchPage;
    // The goods detail page of productId; the store page of storeId.
    std::function<Page(int64_t productId)> goodsDetailPage;
    std::function<Page(int64_t storeId)> storePage;
    // The in-app web page on url under title; autoTitle: the title follows the page's own.
    std::function<Page(const std::string& title, const std::string& url, bool autoTitle)> webPage;
    // A goods page or the sign-up page a post's goods opened learns the post's id.
    std::function<void(const Page& page, int64_t topicId)> goodsPageFromPost;
    // The buy sheet of a goods record over page, with the page-source code fromType.
    std::function<void(const Page& page, const fnd::Value& goods, uint64_t fromType)> buySheet;
    // The checkout of one goods: its record, the chosen colour and style (nothing: none), the
    // count and the page-source code; the checkout of the stores' buy messages.
    std::function<Page(const fnd::Value& goods, const fnd::Value& color, const fnd::Value& style, int64_t count,
                       int64_t fromType)>
        checkoutPage;
    std::function<Page(std::vector<StoreBuyMessage> stores)> storesCheckoutPage;
    // The composer of a new post with its cover picture, in the special topic themeId (0: none)
    // with a title to start from ("": none); the composer editing the post tid, of its record.
    std::function<Page(const ui::ImagePtr& cover, int64_t themeId, const std::string& preTitle)> newPostComposer;
    std::function<Page(int64_t tid, const fnd::Value& post)> editPostComposer;
    // The video camera of an entry to the campaign actNumber.
    std::function<Page(int64_t actNumber)> campaignVideoShotPage;
    // The composer of a new post, reopened from its backup copy when one is given.
    std::function<Page(const std::optional<DraftRecord>& draft)> draftComposer;
    // Whether a page is of a kind.
    std::function<bool(const Page& page, PageKind kind)> pageIs;

    // --- The features' services
    // Queues a campaign photo entry in the post send queue: the campaign, its picture and its
    // text; false when it could not be stored.
    std::function<bool(int64_t actid, const ui::ImagePtr& headImg, const std::string& content)> sendCampaignEntry;
    // The newest backup copy of a new post of the signed-in user (nothing when none). The entry
    // reads the drafts' store and waits for it: taken on the main thread, it may run on any.
    std::function<std::vector<DraftRecord>()> loadDraftTopic;

    // --- What the core asks of the features
    // The signed-in user changed (signed in, out, or again): the chat follows.
    std::function<void()> signedInUserChanged;
    // The message counts' fetch after a social sign-in.
    std::function<std::shared_ptr<fnd::Operation>()> messageInfoOperation;
    // The caches were cleared: the send queues drop what they keep.
    std::function<void()> sendQueuesCleared;
};

}  // namespace zarv
