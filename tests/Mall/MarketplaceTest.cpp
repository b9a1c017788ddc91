/*
 * Checks how goods sold outside the shop are routed to the Taobao component, the JD component or a
 * web page, and how those components are started and report back. A route depends on two stored
 * started flags, the goods' channel and whether the goods carry a usable url or openid. The tests
 * set the flags directly, send goods through VOZedorProduct and then read the services' logs of
 * shows and opens, the page handed back and the requests sent. The services are shared objects
 * whose logs keep growing, so tests compare counts before and after or look at the last entry. The
 * last test turns to the buying sheets, which need a sign-in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/VOZedor.h"
#include "Core/VOZedorProduct.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Core/BuySDKUtils.h"
#include "UIDriver.h"
#include "Web/SomeWebViewController.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "services/JDKeplerService.h"
#include "services/TaobaoTradeService.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using Page = std::shared_ptr<ui::ViewController>;

// Gives each test a page inside a navigation controller, for routes to start from. The base class
// sets up first and tears down last, so the host lives only while the test app does.
class MarketplaceTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        host = std::make_shared<QAVBaseViewController>();
        showInNavigation(host);
    }
    void TearDown() override {
        host.reset();
        AppTest::TearDown();
    }
    // Writes the flags that routing reads, so a test can pretend that a component has started
    // without starting it.
    void setFlags(bool taobao, bool jd) {
        auto d = fnd::UserDefaults::standard();
        d->setBool(taobao, BuySDKUtils::kTaobaoStartedKey);
        d->setBool(jd, BuySDKUtils::kJDStartedKey);
    }
    // Routes through the class that the pages call; the page handed back, if any.
    Page route(const fnd::Value& info) {
        Page handed;
        // The callback writes to a local variable, so the loop is run until idle before returning.
        // The result stays null when the route opened a component and handed back no page.
        VOZedorProduct::productJumpTargetMessage(AppEnvironment::current(), info, host, [&handed](const Page& page) { handed = page; });
        runUntilIdle();
        return handed;
    }

    std::shared_ptr<QAVBaseViewController> host;
};

// The id, target, type and channel name are the same for all goods made here, so differences in
// routing come only from the three parameters and the stored flags.
fnd::Value outside(int channeltype, const std::string& url, const std::string& openid) {
    return fnd::Value::dict({{"id", 77}, {"target", 1}, {"type", 0}, {"channeltype", channeltype}, {"url", url},
                             {"channel", "京东自营"}, {"openid", openid}});
}

TEST_F(MarketplaceTest, OutsideGoodsGoToTheirComponentOnlyWhenItStartedAndCanShowThem) {
    // With 1 as its answer, the component's show counts as shown and no web page has to take over.
    svc::TaobaoTradeService::shared().setShowResult(1);
    struct Case {
        const char* name;
        int channeltype;
        bool taobao, jd;
        std::string url, openid;
        const char* opens;  // "taobao", "jd" or "web"
    };
    const std::string tb = "https://item.taobao.example/item.htm?id=5501";
    // Reading a row: channel 2 or 3 needs the Taobao flag and a long enough url, channel 1 needs
    // the JD flag and a long enough openid. Whatever fails its condition, and any other channel
    // tried here, ends on the web page. A one-character url or openid is too short even when the
    // component has started.
    const std::vector<Case> cases = {
        {"taobao", 2, true, false, tb, "", "taobao"},
        {"channel 3 is taobao too", 3, true, false, tb, "", "taobao"},
        {"taobao not started", 2, false, true, tb, "", "web"},
        {"taobao url too short", 2, true, true, "h", "", "web"},
        {"jd", 1, false, true, tb, "100012043978", "jd"},
        {"jd not started", 1, true, false, tb, "100012043978", "web"},
        {"jd openid too short", 1, true, true, tb, "7", "web"},
        {"plain web goods", 0, true, true, tb, "100012043978", "web"},
        {"unknown channel", 4, true, true, tb, "100012043978", "web"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFlags(c.taobao, c.jd);
        // The counts are taken before routing because earlier cases have already left entries in
        // these logs.
        const size_t shows = svc::TaobaoTradeService::shared().shows().size();
        const size_t opens = svc::JDKeplerService::shared().opens().size();
        const size_t browses = sentCount("product/browse.json");
        Page handed = route(outside(c.channeltype, c.url, c.openid));
        const std::string opened = svc::TaobaoTradeService::shared().shows().size() > shows ? "taobao"
                                   : svc::JDKeplerService::shared().opens().size() > opens ? "jd"
                                   : handed                                               ? "web"
                                                                                          : "nothing";
        EXPECT_EQ(opened, c.opens);
        // The cast gives null for component routes, so these checks run for web routes alone: the
        // page carries the goods' id and channel name and does not take its title by itself.
        if (auto web = std::dynamic_pointer_cast<SomeWebViewController>(handed)) {
            EXPECT_EQ(web->commodityID(), 77);
            EXPECT_EQ(web->dizhiStr(), "京东自营");
            EXPECT_EQ(web->headStr(), "");
            EXPECT_FALSE(web->autoTitle());
        }
        // Every outside route reports the view, whichever page opens.
        runUntil([&] { return sentCount("product/browse.json") > browses; });
        // The wait above ends at the first new report; this exact count shows that a route does
        // not report twice.
        EXPECT_EQ(sentCount("product/browse.json"), browses + 1);
        EXPECT_EQ(lastSent("product/browse.json")->param("productid"), "77");
    }
    ASSERT_FALSE(svc::JDKeplerService::shared().opens().empty());
    const auto& jd = svc::JDKeplerService::shared().opens().back();
    // The text is parsed before comparing, so key order does not matter. The type goes out as the
    // string "1", and the goods' openid becomes the sku.
    EXPECT_EQ(fnd::Value::fromJSON(jd.json), fnd::Value::dict({{"type", "1"}, {"sku", "100012043978"}}));
    EXPECT_EQ(jd.jumpType, 1);
}

TEST_F(MarketplaceTest, TaobaoOpensInItsAppOnlyWhenAskedAndInstalled) {
    setFlags(true, false);
    auto& taobao = svc::TaobaoTradeService::shared();
    auto d = fnd::UserDefaults::standard();
    // The component answers 0 to every show: only the native form counts as shown.
    struct Case {
        int openType;
        bool installed;
        int expectedOpenType;
        bool webPage;
    };
    // The native form needs both conditions: open type 1 and the app installed. Taking either one
    // away gives the H5 form, and since the component answers 0, that form ends with a web page
    // being handed back.
    for (const Case& c : {Case{1, true, svc::TaobaoTradeService::kOpenNative, false},
                          Case{1, false, svc::TaobaoTradeService::kOpenH5, true},
                          Case{0, true, svc::TaobaoTradeService::kOpenH5, true}}) {
        SCOPED_TRACE(std::to_string(c.openType) + (c.installed ? " installed" : " not installed"));
        d->setInteger(c.openType, BuySDKUtils::kTaoBaoOpenTypeKey);
        // Both branches act, because an app installed in one case would still be there in the
        // next.
        if (c.installed) app().installApp("tbopen");
        else app().uninstallApp("tbopen");
        // Remembered so that the H5 form can be shown to change the status bar style once, and the
        // native form not at all.
        const size_t styles = app().statusBarStyleChanges().size();
        Page handed = route(outside(2, "https://item.taobao.example/item.htm?id=5501", ""));
        ASSERT_FALSE(taobao.shows().empty());
        EXPECT_EQ(taobao.shows().back().openType, c.expectedOpenType);
        EXPECT_EQ(handed != nullptr, c.webPage);
        if (c.expectedOpenType == svc::TaobaoTradeService::kOpenH5) {
            EXPECT_FALSE(taobao.shows().back().isNeedPush);
            ASSERT_EQ(app().statusBarStyleChanges().size(), styles + 1);
            EXPECT_EQ(app().statusBarStyleChanges().back().style, 0);
        } else {
            EXPECT_EQ(app().statusBarStyleChanges().size(), styles);
        }
    }
}

TEST_F(MarketplaceTest, APaidTaobaoTradeIsReportedWithItsFirstOrderNumberOrZero) {
    setFlags(true, false);
    svc::TaobaoTradeService::shared().setShowResult(1);
    fnd::Value goods = outside(2, "https://item.taobao.example/item.htm?id=5501", "5501");
    route(goods);
    // Two order numbers come back from one trade, but the report carries just the first.
    svc::TaobaoTradeService::shared().finishTrade({"20261212001", "20261212002"});
    runUntil([&] { return sentCount("order/addThirdOrder") == 1; });
    EXPECT_EQ(lastSent("order/addThirdOrder")->param("openid"), "5501");
    EXPECT_EQ(lastSent("order/addThirdOrder")->param("orderno"), "20261212001");

    // Routed again so that the second trade ends a show of its own. The count below reaches 2
    // because the first report is still in the log.
    route(goods);
    svc::TaobaoTradeService::shared().finishTrade({});
    runUntil([&] { return sentCount("order/addThirdOrder") == 2; });
    EXPECT_EQ(lastSent("order/addThirdOrder")->param("orderno"), "0");
}

TEST_F(MarketplaceTest, StartUpFlagsChangeOnlyWhenTheComponentsAnswer) {
    auto d = fnd::UserDefaults::standard();
    auto& taobao = svc::TaobaoTradeService::shared();
    auto& jd = svc::JDKeplerService::shared();
    // One row sets what the components answer, whether a JD secret is stored and the flags' old
    // value, then gives both flags as expected afterwards.
    struct Case {
        const char* name;
        bool answer;
        bool secret;
        bool before;
        bool taobaoAfter, jdAfter;
    };
    // In the first two rows the old value is the opposite of the answer, so a flag left untouched
    // would fail. In the third, both components would answer yes, yet the JD flag is cleared for
    // want of a secret while the Taobao flag stays true.
    for (const Case& c : {Case{"both start", true, true, false, true, true},
                          Case{"both fail", false, true, true, false, false},
                          Case{"no JD secret", true, false, true, true, false}}) {
        SCOPED_TRACE(c.name);
        setFlags(c.before, c.before);
        taobao.setStartAnswer(c.answer);
        jd.setStartAnswer(c.answer);
        ASSERT_TRUE(BuySDKUtils::storeJDSecret(c.secret ? "throwaway-secret" : ""));
        BuySDKUtils::registerALBBSDKAbout(AppEnvironment::current());
        BuySDKUtils::registerJDKPLAbout(AppEnvironment::current());
        // The old values stand until the answers come.
        EXPECT_EQ(d->boolForKey(BuySDKUtils::kTaobaoStartedKey), c.before);
        EXPECT_EQ(d->boolForKey(BuySDKUtils::kJDStartedKey), c.before);
        // Registering only asks; the answers are delivered when the loop runs. That is why the
        // same flags are read on both sides of this line.
        runUntilIdle();
        EXPECT_EQ(d->boolForKey(BuySDKUtils::kTaobaoStartedKey), c.taobaoAfter);
        EXPECT_EQ(d->boolForKey(BuySDKUtils::kJDStartedKey), c.jdAfter);
        EXPECT_EQ(taobao.affiliateId(), c.taobaoAfter ? "730851962" : "");
        // Resets the shared service, so the next case cannot pass on an id left by this one.
        taobao.setAffiliateId("");
    }
    EXPECT_EQ(taobao.appKeys().back(), "81726490");
    EXPECT_EQ(jd.appKeys().back(), "d59b8d547f47e36c88a1146fc92bd322");
    EXPECT_FALSE(taobao.debugLog());
    EXPECT_FALSE(taobao.nativeDetail());
    EXPECT_EQ(taobao.viewType(), "taobaoH5");
    EXPECT_EQ(taobao.isvCode(), fnd::Bundle::main().shortVersionString());
    // The secret is not a bundle setting.
    EXPECT_TRUE(fnd::Bundle::main().plist("AppSettings").get("JDAppSecret").isNil());
}

TEST_F(MarketplaceTest, ReturnURLsGetTheComponentsAnswers) {
    for (bool answer : {true, false}) {
        svc::TaobaoTradeService::shared().setURLAnswer(answer);
        // The two services get opposite answers, so a return URL handed to the wrong one would
        // give the wrong result in both rounds.
        svc::JDKeplerService::shared().setURLAnswer(!answer);
        EXPECT_EQ(BuySDKUtils::setALBBOpenURL("tbopen81726490://back"), answer);
        EXPECT_EQ(BuySDKUtils::setJDKPLOpenURL("jdd5e80b3a6c1f9274://back"), !answer);
    }
    EXPECT_EQ(svc::TaobaoTradeService::shared().openedURLs().back(), "tbopen81726490://back");
}

TEST_F(MarketplaceTest, SheetsWaitForASignInWhateverTheButtonChoice) {
    // Signed out, neither type opens a sheet on the host; the user sees a request to sign in
    // instead.
    for (int type : {1, 3}) {
        VOZedorProduct::productJumpTypeMessage(AppEnvironment::current(), fnd::Value::dict({{"id", 5}, {"type", type}}), host, 1, nullptr);
        runUntilIdle();
        EXPECT_TRUE(findAll<ZarvBuySelectView>(host->view()).empty()) << type;
    }
    EXPECT_FALSE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty());
    // The same kind of call as above, now with a stored user and the login state set, puts up one
    // sheet.
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    VOZedorProduct::productJumpTypeMessage(AppEnvironment::current(), fnd::Value::dict({{"id", 5}, {"type", 3}}), host, 1, nullptr);
    runUntilIdle();
    auto sheets = findAll<BusinessGoodsSelectView>(host->view());
    ASSERT_EQ(sheets.size(), 1u);
    // With button choice 1 the sheet offers adding to the cart and leaves out buying at once.
    EXPECT_TRUE(findViewByText(sheets[0], "加入购物车"));
    EXPECT_FALSE(findViewByText(sheets[0], "立刻购买"));
}

}  // namespace
}  // namespace zarv::test
