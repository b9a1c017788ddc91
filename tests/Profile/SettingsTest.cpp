/*
 * Exercises the settings sheet as a signed-in user meets it: presented modally over a bare host,
 * as the root of its own navigation stack. The cases tap rows by section and index, then follow
 * the outcome through the stack, the HUD texts, the alerts and the requests the test server
 * recorded. Flags in the shared user defaults decide which rows appear, so they are set before
 * open builds the page. The last test uses no page at all and checks which URLs resolve to a file
 * inside the bundle.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFinders.h"
#include "Core/HeadNavigationView.h"
#include "foundation/AwaitedWork.h"
#include "Core/CacheManager.h"
#include "Core/QAVLoginUtil.h"
#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "Category/PathExtension.h"
#include "Profile/HuancunCell.h"
#include "Profile/ShezhiCell.h"
#include "Profile/ShezhiController.h"
#include "Profile/ShezhiTextPutController.h"
#include "Profile/TuichuViewCell.h"
#include "ProfileTestSupport.h"
#include "Publish/DraftViewController.h"
#include "Web/SomeWebViewController.h"
#include "Widgets/QAVTableView.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "media/MoviePlayer.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using namespace std::chrono_literals;

// SetUp stores the user under this uid, and the feedback request is expected to carry it.
constexpr int64_t kSettingsUid = 200852;

class SettingsTest : public AppTest {
protected:
    // The user record and the login state are set separately, and both are needed: the feedback
    // request takes its uid from the one, the logout row depends on the other.
    void SetUp() override {
        AppTest::SetUp();
        storeUser(kSettingsUid);
        QAVLoginUtil::setLoginState(true);
    }
    // The sheet is dismissed without animation before its stack and host are released. The checks
    // on host cover a test that ended before open, and the one on the presented controller a sheet
    // that logout has already closed.
    void TearDown() override {
        page.reset();
        if (host && host->presentedViewController()) host->dismissViewController(false);
        finishAnimations();
        nav.reset();
        if (host) window()->setRootViewController(nullptr);
        host.reset();
        AppTest::TearDown();
    }
    // Presents the sheet as the Me page does: the root of its own modal stack, bar hidden.
    void open() {
        // The launch's requests (the signed-in user's info among them) are answered first: an answer
        // that came in while a case runs would change what the page shows under the test.
        runUntilAnswered();
        host = std::make_shared<ui::ViewController>();
        window()->setRootViewController(host);
        page = std::make_shared<ShezhiController>();
        page->setIsFirst(true);
        nav = std::make_shared<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        host->presentViewController(nav, true);
        finishAnimations();
        // The cases begin only after this extra second; the row test relies on the table having
        // come to rest at y 0 by then.
        advance(1s);
    }
    // The condition stays false while no request to the path exists, so this may be called before
    // the request goes out. An answer to an earlier request to the same path would end the wait at
    // once.
    void answered(const char* path) {
        runUntil([&] {
            auto s = lastSent(path);
            return s && s->answered;
        });
        runUntilIdle();
    }
    ui::TableView& table() { return *shownTable(page->view()); }
    bool tapRow(int64_t section, int64_t row) {
        table().scrollToRow(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Middle, false);
        table().layoutIfNeeded();
        auto cell = table().cellForRow(ui::IndexPath::forRow(row, section));
        // A row without a cell gives false, so the caller's ASSERT_TRUE stops the test instead of
        // a null cell being tapped.
        return cell && tap(cell);
    }
    // Collects the text of every HUD under the view. Comparing the result with a list of one
    // therefore also proves that no second HUD is showing.
    std::vector<std::string> hudTexts(const std::shared_ptr<ui::ViewController>& on) {
        std::vector<std::string> texts;
        for (auto& h : findAll<ui::ProgressHUD>(on->view())) texts.push_back(h->labelText());
        return texts;
    }

    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ShezhiController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// Signed in, section 2 has 6 rows and its last, index 5, is the logout cell of height 100. Signed
// out it has 5, and the last, index 4, is an ordinary row of 51.5.
TEST_F(SettingsTest, RowsFollowTheSignInAndProductsOnline) {
    struct Case {
        bool signedIn, online;
        int64_t section1, section2;
    };
    for (const Case c : {Case{true, true, 1, 6}, Case{false, false, 0, 5}}) {
        SCOPED_TRACE(c.signedIn);
        fnd::UserDefaults::standard()->setBool(c.signedIn, "isuserlogin");
        fnd::UserDefaults::standard()->setBool(c.online, "Products_Online");
        open();
        EXPECT_EQ(table().numberOfRows(0), 2);
        EXPECT_EQ(table().numberOfRows(1), c.section1);
        // An ASSERT, because the lines below use section2 - 1 as a row index and would ask for a
        // row that is not there if the count were wrong.
        ASSERT_EQ(table().numberOfRows(2), c.section2);
        EXPECT_DOUBLE_EQ(rowHeight(table(), 2, c.section2 - 1), c.signedIn ? 100 : 51.5);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<TuichuViewCell>(cellAt(table(), 2, c.section2 - 1))), c.signedIn);
        EXPECT_DOUBLE_EQ(table().frame().y(), 0);  // the entry animation has settled
        // The next pass replaces host, so this one's sheet is dismissed and released first.
        host->dismissViewController(false);
        finishAnimations();
        page.reset();
        nav.reset();
        runUntilIdle();
    }
}

TEST_F(SettingsTest, TheCacheRowMeasuresAndATapClearsIt) {
    ASSERT_TRUE(fnd::Files::ensureDirectory(CacheManager::jsonCacheFolder()));
    // 1572864 bytes are 1.5 × 1024 × 1024, which the row must show as "1.50M".
    ASSERT_TRUE(fnd::Files::writeFileAtomically(CacheManager::jsonCacheFolder() / "seed.json", std::string(1572864, 'x')));
    open();
    // The returned cell is not needed: the call scrolls the row into view so that the search by id
    // can find it.
    cellAt(table(), 2, 0);
    auto cell = findById<HuancunCell>(page->view(), "settings.cacheRow");
    ASSERT_TRUE(cell);
    // The label shows (empty) before the measurement starts on its worker and hides it: wait for a text.
    runUntil([&] { return !cell->huancunLabel()->isHidden() && !cell->huancunLabel()->text().empty(); });
    EXPECT_EQ(cell->huancunLabel()->text(), "1.50M");
    EXPECT_TRUE(cell->huancunAct()->isHidden());

    ASSERT_TRUE(tapRow(2, 0));
    // The completion message is the signal that clearing has ended; the row and the file are
    // checked only after it.
    runUntil([&] {
        auto texts = hudTexts(page);
        return std::find(texts.begin(), texts.end(), "缓存清理完成") != texts.end();
    });
    EXPECT_TRUE(cell->huancunLabel()->isHidden());
    EXPECT_FALSE(cell->huancunAct()->isAnimating());
    EXPECT_FALSE(std::filesystem::exists(CacheManager::jsonCacheFolder() / "seed.json"));
    advance(3s);
}

TEST_F(SettingsTest, FeedbackIsSentWithTheVersionAndNotWhenEmpty) {
    open();
    ASSERT_TRUE(tapRow(0, 1));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<ShezhiTextPutController>(nav->topViewController());
    ASSERT_TRUE(input);
    EXPECT_TRUE(isShown(input->view(), "发送"));

    // Empty: the message, nothing sent.
    ASSERT_TRUE(tapText(input->view(), "发送"));
    // The exact list shows that the empty text produced this one message, and the next check that
    // the page stayed open.
    EXPECT_EQ(hudTexts(input), (std::vector<std::string>{"未输入任何内容"}));
    EXPECT_EQ(nav->topViewController(), input);
    advance(3s);

    // With text, backing out asks first; "继续编辑" stays.
    ASSERT_TRUE(typeText("好"));
    ASSERT_TRUE(tap(findById<ui::Button>(input->view(), "nav.back")));
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "是否放弃编辑？这样内容将不保存");
    ASSERT_TRUE(pressAlertButton("继续编辑"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), input);

    server.reply("feedback/ceo.json", Reply::envelope(200, ""));
    ASSERT_TRUE(tapText(input->view(), "发送"));
    finishAnimations();
    answered("feedback/ceo.json");
    auto sent = lastSent("feedback/ceo.json");
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("uid"), std::to_string(kSettingsUid));
    // The version travels inside the text parameter rather than in one of its own. Building the
    // expected text from the running bundle keeps the test valid when the version changes.
    EXPECT_EQ(sent->param("c"), "iOS_" + fnd::Bundle::main().shortVersionString() + ":好");
    // A successful send closes the input page, so the confirmation has to appear on the settings
    // page beneath it.
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(hudTexts(page), (std::vector<std::string>{"意见反馈成功"}));
    advance(3s);
}

TEST_F(SettingsTest, LogoutAsksThenSignsOutAndCloses) {
    open();
    // Index 5 is the last of the six rows shown when signed in. If a row is added or removed, the
    // cast gives null and the ASSERT stops the test.
    auto logout = std::dynamic_pointer_cast<TuichuViewCell>(cellAt(table(), 2, 5));
    ASSERT_TRUE(logout);
    ASSERT_TRUE(tapText(logout, "退出登录"));
    ASSERT_TRUE(pressAlertButton("取消"));
    finishAnimations();
    // Cancelling must keep both the login state and the sheet; confirming below must end both.
    EXPECT_TRUE(QAVLoginUtil::checkLoginStateOnly());
    EXPECT_EQ(host->presentedViewController(), nav);

    // The cell is looked up again because the table may have replaced it since the first alert.
    logout = std::dynamic_pointer_cast<TuichuViewCell>(cellAt(table(), 2, 5));
    ASSERT_TRUE(tapText(logout, "退出登录"));
    ASSERT_TRUE(pressAlertButton("确定"));
    finishAnimations();
    EXPECT_FALSE(QAVLoginUtil::checkLoginStateOnly());
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(SettingsTest, TheVersionLabelOpensTheDraftsOnlyOnceShown) {
    open();
    auto label = findById<ui::Label>(page->view(), "settings.version");
    EXPECT_EQ(label->text(), "Version:" + fnd::Bundle::main().shortVersionString());
    EXPECT_DOUBLE_EQ(label->alpha(), 0);
    // The result is not checked, since a label at alpha 0 need not accept the gesture. What counts
    // is that the settings page stays on top.
    doubleTap(label);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "nav.action")));
    finishAnimations();
    EXPECT_DOUBLE_EQ(label->alpha(), 1);
    tap(label);  // one tap is not enough
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    ASSERT_TRUE(doubleTap(label));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<DraftViewController>(nav->topViewController()));
}

TEST_F(SettingsTest, DocumentsOpenFromTheBundleAndTheIntroReplayEndsOnItsImage) {
    RemoteLoading::install();
    open();
    ASSERT_TRUE(tapRow(2, 1));
    finishAnimations();
    auto web = std::dynamic_pointer_cast<SomeWebViewController>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_TRUE(isShown(findAll<HeadNavigationView>(web->view()).front(), "社区规范"));
    // The title in the bar does not prove that the document loaded, so this waits until the web
    // view's own HTML contains it.
    runUntil([&] {
        auto shown = onlyOne<ui::WebView>(web->view());
        return shown && shown->pageHTML().find("社区规范") != std::string::npos;
    });
    // Back to the settings page without an animation, since the next row is tapped there.
    nav->popViewController(false);
    finishAnimations();
    web.reset();

    // The player over the end picture until it reports the end of its playback: the bundle's
    // intro plays for a few seconds on the clock.
    ASSERT_TRUE(tapRow(2, 4));
    auto layer = findById<ui::View>(page->view(), "settings.movie");
    ASSERT_TRUE(layer);
    ASSERT_TRUE(page->movie());
    // Each step lets the decoding worker catch up with the clock, as a clock driver does.
    for (int step = 0; step < 100 && page->movie(); ++step) {
        advance(100ms);
        runUntil([&] { return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) == 0; });
    }
    // The loop also ends when its steps run out; this check tells that apart from a finished
    // playback.
    EXPECT_FALSE(page->movie());
    // With the player gone only the end picture is left in the layer, and tapping it closes the
    // layer.
    ASSERT_EQ(layer->subviews().size(), 1u);
    ASSERT_TRUE(tap(layer->subviews()[0]));
    advance(500ms);
    runUntilIdle();
    // The local pointer keeps the layer alive, so its removal shows in the missing superview and
    // not in a null pointer.
    EXPECT_FALSE(layer->superview());
}

TEST(BundleFileTest, OnlyFilesInsideTheBundleAreOpened) {
    // The resource name is spelled as the bundle has it. An empty result ends the test before it
    // is used to build a URL.
    const std::string inside = fnd::Bundle::main().pathForResource("communty", "html");
    ASSERT_FALSE(inside.empty());
    const std::string root = pathForMainBundle();
    struct Case {
        std::string url;
        bool opens;
    };
    // Two of the refused URLs begin with the bundle's root and then climb out of it, once with a
    // plain .. and once with it percent-encoded as %2E%2E, so comparing the start of the text
    // would not be enough. The bare root is refused as well, being a directory and not a file.
    for (const Case& c : {Case{fileURLForBundlePath(inside), true}, Case{"file://" + root + "/../etc/passwd", false},
                          Case{"file://" + root + "/%2E%2E/communty.html", false}, Case{"file:///etc/passwd", false},
                          Case{"http://x/communty.html", false}, Case{"file://" + root, false}}) {
        SCOPED_TRACE(c.url);
        // An empty path is how bundleFilePathForURL reports a refusal.
        EXPECT_EQ(!bundleFilePathForURL(c.url).empty(), c.opens);
    }
}

}  // namespace
}  // namespace zarv::test
