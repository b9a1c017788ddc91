#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Core/AppEnvironment.h"
#include "Circle/ShowZarvDetalViewController.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Circle/ZoomMainViewController.h"
#include "Core/ActJoinSummary.h"
#include "Core/GradingLevelRecord.h"
#include "Home/MainLevelContentViewController.h"
#include "Home/MainTopicListViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"
#include "Home/VideoSpecialViewController.h"
#include "Home/ZhuantiController.h"
#include "Item/RenzhengController.h"
#include "Item/ShangPinController.h"
#include "Item/TeJieViewController.h"
#include "Item/ZarvSelfViewController.h"
#include "Item/ZoomRankViewController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ProductPingjiaController.h"
#include "Mall/ShopHomeController.h"
#include "Order/LogisticsController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/LevelRuleViewController.h"
#include "Profile/TadeViewController.h"
#include "UIDriver.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

// Ids the demo server holds no record under.
constexpr int64_t kMissing = 99999;

class UnloadableRecordPagesTest : public AppTest {
protected:
    void TearDown() override {
        runUntilAnswered();
        nav.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

template <class Page>
std::shared_ptr<QAVBaseViewController> with(std::function<void(Page&)> set) {
    auto page = std::make_shared<Page>();
    set(*page);
    return page;
}

// Every page opened on one record, on a record the demo does not hold: the page says what the
// server said, once, and shows nothing besides (no head, counts, rows or buttons of a record that
// is not there) but its bar's title; its back button leads back.
TEST_F(UnloadableRecordPagesTest, APageWhoseRecordTheServerLacksSaysWhatTheServerSaid) {
    storeUser(7);
    // The post pages' bars would offer sharing too.
    AppEnvironment::current().defaults()->setBool(true, "Products_Online");
    struct Case {
        const char* page;
        std::function<std::shared_ptr<QAVBaseViewController>()> make;
        std::vector<std::string> shows;
    };
    const std::vector<Case> cases = {
        {"goods", [] { return with<ProductDetailController>([](auto& p) { p.setProductId(kMissing); }); }, {"商品不存在"}},
        {"goods editorial", [] { return with<ShangPinController>([](auto& p) { p.setTidNum(kMissing); }); }, {"商品不存在"}},
        {"goods reviews", [] { return with<ProductPingjiaController>([](auto& p) { p.setProductId(kMissing); }); },
         {"评价", "商品不存在"}},
        {"post", [] { return TieZiDetailViewController::forTopic(kMissing, 0, true); }, {"帖子不存在"}},
        {"video post", [] { return VideoShowController::forVideoPost(kMissing, "", 0); }, {"帖子不存在"}},
        {"item", [] { return with<ZarvSelfViewController>([](auto& p) { p.setArticleId(kMissing); }); }, {"物品", "物品不存在"}},
        {"item's posts", [] { return std::make_shared<TopicListViewController>(2, kMissing, fnd::Value()); }, {"相关帖子", "Zarv不存在"}},
        {"tag's posts", [] { return std::make_shared<TopicListViewController>(3, kMissing, fnd::Value()); }, {"相关帖子", "标签不存在"}},
        {"item word's goods",
         [] {
             return with<TeJieViewController>([](auto& p) {
                 p.setIsShangPin(true);
                 p.setWordid(kMissing);
                 p.setArticleid(1001);
                 p.setTitleStr("胶片");
             });
         },
         {"胶片", "标签不存在"}},
        {"user", [] { return with<TadeViewController>([](auto& p) { p.setUidNum(kMissing); }); }, {"用户不存在"}},
        {"user's level", [] { return with<LevelRuleViewController>([](auto& p) { p.setTouid(kMissing); }); }, {"用户不存在"}},
        {"store", [] { return with<ShopHomeController>([](auto& p) { p.setStoreId(kMissing); }); }, {"店铺不存在"}},
        {"goods theme", [] { return with<ZhuantiController>([](auto& p) { p.setThemeidNum(kMissing); }); }, {"专题不存在"}},
        {"post theme", [] { return with<TopicSpecialViewController>([](auto& p) { p.setThemeId(kMissing); }); }, {"专题不存在"}},
        {"video theme", [] { return with<VideoSpecialViewController>([](auto& p) { p.setSpecialId(kMissing); }); }, {"专题不存在"}},
        {"campaign", [] { return with<ShowZarvMainViewController>([](auto& p) { p.setActNumber(kMissing); }); }, {"活动不存在"}},
        {"campaign entry", [] { return with<ShowZarvDetalViewController>([](auto& p) { p.setJoinNumbel(kMissing); }); },
         {"参与不存在"}},
        {"circle", [] { return with<ZoomMainViewController>([](auto& p) { p.setCommid(kMissing); }); }, {"圈子不存在"}},
        {"circle's ranking", [] { return with<ZoomRankViewController>([](auto& p) { p.setCommid(kMissing); }); }, {"本周Zarv排行", "圈子不存在"}},
        {"category", [] { return with<MainTopicListViewController>([](auto& p) { p.setHcid(kMissing); p.setTitleStr("分类"); }); },
         {"分类", "分类不存在"}},
        {"grading level",
         [] {
             return with<MainLevelContentViewController>([](auto& p) {
                 p.setTitleStr("进阶款");
                 p.setGradingDic(GradingLevelRecord(fnd::Value::dict({{"id", kMissing}, {"name", "耳机"}})));
             });
         },
         {"进阶款·耳机", "分级不存在"}},
        {"return shipping", [] { return with<LogisticsController>([](auto& p) { p.setOrderidNum(kMissing); p.setTitleStr("退货"); }); },
         {"退货", "订单不存在"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        newOverlayTexts();
        auto page = c.make();
        nav = showInNavigation(page, true);
        const std::string said = c.shows.back();
        runUntil([&] { return isShown(page->view(), said); });
        runUntilAnswered();
        finishAnimations();
        EXPECT_EQ(shownTexts(page->view()), c.shows);
        // Nothing to tap but the way back.
        for (const auto& button : shownInReadingOrder<ui::Button>(page->view()))
            EXPECT_EQ(button->accessibilityIdentifier(), "nav.back");
        // The client's own notice, once; the page adds none.
        EXPECT_EQ(newOverlayTexts(), std::vector<std::string>{said});
        ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.back")));
        finishAnimations();
        EXPECT_NE(nav->topViewController(), page);
        nav.reset();
    }
}

// A reply that comes to the success completion is the page's to apply, whatever it holds (a reply
// of 201, 202 or 403 too, and one without the record): the page shows what the reply gives, empty
// where it gives nothing, and no failure. Only the failure completion (above) shows one. A reply
// of 200 is kept as the page's copy: opened again while no answer comes, the page shows that copy,
// under the client's own notice.
TEST_F(UnloadableRecordPagesTest, AReplyWithoutItsRecordIsShownAsItComes) {
    storeUser(7);
    using demo::Reply;
    using json = nlohmann::json;
    struct Case {
        const char* page;
        const char* path;
        Reply reply;
        std::function<std::shared_ptr<QAVBaseViewController>()> make;
        std::vector<std::string> shows;
        // The client keeps a first page of 200 only.
        bool kept = true;
    };
    const json none = json::object();
    const std::vector<Case> cases = {
        {"post", "topic/info.json", Reply::envelope(200, "", none), [] { return TieZiDetailViewController::forTopic(20101, 0, true); },
         {"回帖:"}},
        {"post refused with its data", "topic/info.json", Reply::envelope(403, "无权查看", none),
         [] { return TieZiDetailViewController::forTopic(20101, 0, true); }, {"回帖:"}, false},
        {"video post", "topic/vInfo.json", Reply::envelope(200, "", none), [] { return VideoShowController::forVideoPost(20102, "", 0); },
         {"0", "暂无人对此贴中Zarv", "评论:"}},
        {"goods", "product/info1698.json", Reply::envelope(200, "", none),
         [] { return with<ProductDetailController>([](auto& p) { p.setProductId(3202); }); },
         {"商品详情", "快递：", "库存：0", "商品评价 (0)", "暂无评价，买过的朋友快来说说吧", "加入购物车", "商品已下架", "立即购买", "进店逛逛"}},
        {"goods editorial", "product/info.json", Reply::envelope(200, "", none),
         [] { return with<ShangPinController>([](auto& p) { p.setTidNum(3001); }); }, {"收藏"}},
        {"item", "article/articlePage.json", Reply::envelope(200, "", {{"flag", 1}}),
         [] { return with<ZarvSelfViewController>([](auto& p) { p.setArticleId(1001); }); }, {"物品", "中Zarv", "帖子 · 0", "商品 · 0"}},
        {"user", "user/hisPage.json", Reply::envelope(200, "", none),
         [] { return with<TadeViewController>([](auto& p) { p.setUidNum(17); }); },
         {"0", "0", "私聊", "关注", "粉丝", "关注", "晒物 · 0", "回帖 · 0", "无相关信息", "没有搜索到相关帖子"}},
        {"campaign entry", "act/joininfo.json", Reply::envelope(200, "", none),
         [] {
             return with<ShowZarvDetalViewController>([](auto& p) {
                 p.setPassTopicMessage(ActJoinSummary(fnd::Value::dict({{"id", 9101}, {"c", "山里的晨雾"}})));
                 p.setJoinNumbel(9101);
             });
         },
         {"山里的晨雾", "0", "回帖:"}},
        {"return shipping", "exchange/info.json", Reply::envelope(200, "", none),
         [] { return with<LogisticsController>([](auto& p) { p.setOrderidNum(9807); p.setTitleStr("退货"); }); },
         {"退货", "退货地址", "收货人", "联系电话", "请选择快递公司", "快递公司", "快递单号", "提交"}},
    };
    // Opens the case's page and waits until its reply (or the failure) has been applied.
    const auto open = [&](const Case& c) {
        auto page = c.make();
        nav = showInNavigation(page, true);
        runUntil([&] { return lastSent(c.path) && lastSent(c.path)->answered; });
        runUntilAnswered();
        finishAnimations();
        return page;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        server.reply(c.path, c.reply);
        newOverlayTexts();
        auto page = open(c);
        EXPECT_FALSE(page->showsLoadFailure());
        EXPECT_EQ(shownTexts(page->view()), c.shows);
        EXPECT_EQ(newOverlayTexts(), std::vector<std::string>{});
        server.clearReplies(c.path);
        nav.reset();
        if (!c.kept) continue;

        waitForCacheWrites();
        server.replyOnce(c.path, Reply::closeConnection());
        page = open(c);
        EXPECT_FALSE(page->showsLoadFailure());
        EXPECT_EQ(shownTexts(page->view()), c.shows);
        EXPECT_EQ(newOverlayTexts(), std::vector<std::string>{"网络连接失败"});
        nav.reset();
    }
}

}  // namespace
}  // namespace zarv::test
