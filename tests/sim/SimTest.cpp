#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "DemoServer.h"
#include "DumpComparison.h"
#include "SampleRootDelegate.h"
#include "SeedPhones.h"
#include "SimApp.h"
#include "SimDriver.h"
#include "SimScript.h"
#include "App/AppRoutes.h"
#include "App/InterestSelectViewController.h"
#include "Core/MobileLoginViewController.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Share/ShareTieZiViewController.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "services/PhotoLibrary.h"
#include <cmath>
#include "services/QQApiInterface.h"
#include "services/WeChatApi.h"
#include "services/WeiboSDK.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "TextMessages.h"
#include "Wanderer.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {


// The sample app launched in-process on the test's virtual clock, and a driver writing to the
// test's folder.
class SimDriverTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // The sample root is not the app's delegate: the pages it opens reach the features' routes
        // as the app's launch fills them.
        AppRoutes::fill();
        auto& app = ui::Application::shared();
        app.setDelegate(std::make_shared<sim::SampleRootDelegate>());
        ASSERT_TRUE(app.simulateLaunch());
        driver_ = std::make_unique<sim::SimDriver>(sim::SimDriver::Options{out(), 0.5, [this](const std::string& n) {
                                                                               notes_.push_back(n);
                                                                           }});
        driver_->settle();
    }
    std::filesystem::path out() const { return tempDir() / "out"; }

    // Runs the script; answers the error ("" when every command was carried out).
    std::string run(const std::string& script) {
        std::string error;
        auto commands = sim::SimScript::parse(script, &error);
        if (!commands) return "parse: " + error;
        return driver_->run(*commands, &error) ? "" : error;
    }
    std::string file(const std::string& name) { return fnd::Files::readFile(out() / name).value_or(""); }

    std::unique_ptr<sim::SimDriver> driver_;
    std::vector<std::string> notes_;
};

// A page over the sample's first page whose one button opens that first page again: pushed as
// it is (which the navigation ignores: it stands on the stack already) or as the app's pages open
// pages (QAVBaseViewController::push).
class ReopenFirstPage : public QAVBaseViewController {
public:
    explicit ReopenFirstPage(bool raw) : raw_(raw) {}
    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        kitLabel(*view(), {.frame = {15, 100, 345, 30}, .size = 16, .text = "上面的页"});
        kitButton(*view(), {.frame = {15, 200, 345, 44}, .title = "回到首页", .action = fnd::bindWeak(this, &ReopenFirstPage::reopen)});
    }

private:
    void reopen() {
        auto nav = navigationController();
        if (!nav) return;
        auto first = nav->viewControllers().front();
        if (raw_) nav->pushViewController(first, true);
        else push(first);
    }
    bool raw_;
};

// The wanderer counts a tap whose push the navigation ignored as a dead tap; the app's way of
// opening a page that stands on the stack already goes back to it, which is no fault.
TEST_F(SimDriverTest, AWanderersTapWhosePushTheNavigationIgnoresIsADeadTap) {
    struct Case {
        const char* what;
        bool raw;
        bool deadTap;
    };
    for (const Case& c : {Case{"pushed as it is", true, true}, Case{"opened as the app opens a page", false, false}}) {
        SCOPED_TRACE(c.what);
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(ui::Application::shared().keyWindow()->rootViewController());
        ASSERT_TRUE(nav);
        const auto first = nav->viewControllers().front();
        nav->pushViewController(std::make_shared<ReopenFirstPage>(c.raw), false);
        driver_->settle();

        std::ostringstream report;
        sim::Wanderer::Options options;
        options.outDir = out();
        options.name = "reopen";
        options.report = &report;
        sim::Wanderer wanderer(*driver_, std::move(options));
        std::string error;
        const auto commands = sim::SimScript::parse("tap \"回到首页\"\n", &error);
        ASSERT_TRUE(commands) << error;
        ASSERT_TRUE(wanderer.replay(*commands, &error)) << error;
        const std::string dead = "dead tap: a push of " + first->className() + ", which stands on the stack already, did nothing";
        EXPECT_EQ(report.str().find(dead) != std::string::npos, c.deadTap) << report.str();
        // Where the tap left the person: still over the first page, or back on it.
        EXPECT_EQ(nav->topViewController() == first, !c.deadTap);
        nav->popToRootViewController(false);
        driver_->settle();
    }
}

TEST_F(SimDriverTest, FollowsAScriptThroughThePagesAndWritesShotsAndDumps) {
    ASSERT_EQ(run(R"(
        # a tour of the sample pages
        shot home
        tap "输入文字"
        type "你好"
        tap "打开列表"
        tap "第 3 行"
        scroll 0 300
        dump list
        pull
        dump pulled
        back
        dump home
    )"),
              "");

    auto shot = ui::Image::fromFile(out() / "home.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 750);  // 375 points at the screen's scale 2
    EXPECT_EQ(shot->pixelHeight(), 1334);
    EXPECT_EQ(shot->pixel(60, 300), (ui::Image::Pixel{0xff, 0x6a, 0x00, 255}));  // the orange button

    // The list page: the tapped row reported in its header, the rows scrolled up by 300 points
    // from their rest below the page's bar (row 7 starts at 65 + 40 + 6 × 44 - 300 = 69).
    auto list = fnd::Value::fromJSON(file("list.json"));
    ASSERT_TRUE(list.isDictionary());
    EXPECT_EQ(list.get("class").stringValue(), "Window");
    std::string listText = file("list.json");
    EXPECT_NE(listText.find("\"选中：第 3 行\""), std::string::npos);
    auto findNode = [](const fnd::Value& root, const std::string& text) {
        std::function<fnd::Value(const fnd::Value&)> walk = [&](const fnd::Value& n) -> fnd::Value {
            if (n.get("text").stringValue() == text) return n;
            for (const auto& c : n.get("children").items())
                if (auto f = walk(c); !f.isNil()) return f;
            return {};
        };
        return walk(root);
    };
    auto row7 = findNode(list, "第 7 行");
    ASSERT_FALSE(row7.isNil());
    EXPECT_EQ(row7.get("class").stringValue(), "Label");
    EXPECT_DOUBLE_EQ(row7.get("frame").get("y").doubleValue(), 69);
    EXPECT_FALSE(row7.get("hidden").boolValue());
    EXPECT_DOUBLE_EQ(row7.get("alpha").doubleValue(), 1);

    // A pull brings the content back down to its top, refreshes the list and springs back there.
    auto row1 = findNode(fnd::Value::fromJSON(file("pulled.json")), "第 1 行");
    ASSERT_FALSE(row1.isNil());
    EXPECT_DOUBLE_EQ(row1.get("frame").get("y").doubleValue(), 105);

    // Back on the first page: the typed text went through the field's own path (echoed).
    auto home = fnd::Value::fromJSON(file("home.json"));
    EXPECT_FALSE(findNode(home, "已输入：你好").isNil());
    EXPECT_TRUE(findNode(home, "第 7 行").isNil());
}

// `scrollto` looks for a row as a person does: down the list (its next page loading on the way),
// then back up, and stops where the row shows whole below the page's bar.
TEST_F(SimDriverTest, ScrollsToWhatItLooksForDownThenUpTheList) {
    auto frameOf = [](const fnd::Value& root, const std::string& text) {
        std::function<fnd::Value(const fnd::Value&)> walk = [&](const fnd::Value& n) -> fnd::Value {
            if (n.get("text").stringValue() == text) return n.get("frame");
            for (const auto& c : n.get("children").items())
                if (auto f = walk(c); !f.isNil()) return f;
            return {};
        };
        return walk(root);
    };
    auto wholeBelowTheBar = [](const fnd::Value& frame) {
        const double top = frame.get("y").doubleValue(), bottom = top + frame.get("height").doubleValue();
        return !frame.isNil() && top >= 64 && bottom <= 667;
    };
    ASSERT_EQ(run("tap \"打开列表\"\nscrollto \"第 35 行\"\ndump far\ntap \"第 35 行\""), "");
    EXPECT_TRUE(wholeBelowTheBar(frameOf(fnd::Value::fromJSON(file("far.json")), "第 35 行")));
    // Up again to the header, which the tap on the row changed.
    ASSERT_EQ(run("scrollto \"选中：第 35 行\"\ndump top"), "");
    EXPECT_TRUE(wholeBelowTheBar(frameOf(fnd::Value::fromJSON(file("top.json")), "选中：第 35 行")));
    // A row already whole on the screen is not scrolled to.
    ASSERT_EQ(run("scrollto \"第 2 行\"\ndump still"), "");
    EXPECT_EQ(frameOf(fnd::Value::fromJSON(file("still.json")), "第 2 行").toJSON(),
              frameOf(fnd::Value::fromJSON(file("top.json")), "第 2 行").toJSON());
}

// A picture is found by the end of its address, from a '/' on (its query left out): a row that
// shows a record by its cover alone.
TEST_F(SimDriverTest, TapsAPictureByTheEndOfItsAddress) {
    auto window = ui::Application::shared().keyWindow();
    auto cover = std::make_shared<ui::ImageView>(ui::Rect{20, 400, 120, 120});
    cover->setImageWithURL("file://" + (tempDir() / "pic/video/v5.png").string() + "?drip=40000");
    cover->setUserInteractionEnabled(true);
    int taps = 0;
    cover->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&taps](ui::GestureRecognizer&) { ++taps; }));
    window->addSubview(cover);
    struct Case {
        const char* name;
        bool found;
    } cases[] = {{"video/v5.png", true}, {"v5.png", true}, {"/pic/video/v5.png", true}, {"o/v5.png", false},
                 {"5.png", false},       {"v5", false},    {"v5.png?drip=40000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = taps;
        const std::string error = run(std::string("tap picture \"") + c.name + "\"");
        EXPECT_EQ(error.empty(), c.found) << error;
        EXPECT_EQ(taps - before, c.found ? 1 : 0);
    }
    cover->removeFromSuperview();
}

// A card whose whole face is a button laid over its title (as a related post's card is) is tapped
// by its title: the touch reaches the button beside the title, which a person presses there.
TEST_F(SimDriverTest, TapsATitleThroughTheButtonLaidOverIt) {
    auto window = ui::Application::shared().keyWindow();
    auto card = std::make_shared<ui::View>(ui::Rect{20, 400, 160, 160});
    int opened = 0;
    kitLabel(*card, {.frame = {0, 130, 160, 20}, .text = "卡片的标题"});
    kitButton(*card, {.frame = card->bounds(), .action = [&opened] { ++opened; }});
    window->addSubview(card);
    EXPECT_EQ(run("tap \"卡片的标题\""), "");
    EXPECT_EQ(opened, 1);
    card->removeFromSuperview();
}

TEST_F(SimDriverTest, ANewDeviceGetsTheBuildsPhotosAndClipsOnce) {
    sim::SimApp::seedPhotoLibrary(ZARV_SIM_ALBUM);
    runUntilIdle();
    sim::SimApp::seedPhotoLibrary(ZARV_SIM_ALBUM);
    runUntilIdle();
    using svc::PhotoLibrary;
    const auto roll = PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeSmartAlbum, PhotoLibrary::kSubtypeAlbumRegular);
    ASSERT_FALSE(roll.empty());
    const auto assets = PhotoLibrary::fetchAssets(*roll.front());
    ASSERT_EQ(assets.size(), 15u);
    std::vector<double> durations;
    for (const auto& a : assets)
        if (a->mediaType == PhotoLibrary::kMediaVideo) durations.push_back(std::round(a->duration));
    EXPECT_EQ(durations, (std::vector<double>{12, 130}));
    // The first photo was stored turned with orientation 6: it is listed, and shown, upright.
    auto original = ui::Image::fromFile(std::filesystem::path(ZARV_SOURCE_DIR) / "tools/demo-server/data/pic/post/pourover-0.png");
    ASSERT_NE(original, nullptr);
    ASSERT_NE(original->pixelWidth(), original->pixelHeight());
    EXPECT_EQ(assets[0]->pixelWidth, original->pixelWidth());
    EXPECT_EQ(assets[0]->pixelHeight, original->pixelHeight());
    auto shown = PhotoLibrary::imageNow(*assets[0], {0, 0});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixelWidth(), original->pixelWidth());
}

TEST_F(SimDriverTest, AnswersTheCameraWithItsPictureOrCancels) {
    struct Answers : ui::ImagePickerControllerDelegate {
        std::vector<std::string> got;
        void imagePickerControllerDidFinishPicking(ui::ImagePickerController&, const ui::ImagePtr& image) override {
            got.push_back(image ? std::to_string(image->pixelWidth()) : "nil");
        }
        void imagePickerControllerDidCancel(ui::ImagePickerController&) override { got.push_back("cancel"); }
    };
    auto answers = std::make_shared<Answers>();
    EXPECT_EQ(run("camera shoot"), "line 1: camera shoot: no camera is showing");
    auto root = ui::Application::shared().keyWindow()->rootViewController();
    auto picker = ui::ImagePickerController::create();
    picker->setDelegate(answers);
    root->presentViewController(picker, false);
    runUntilIdle();
    EXPECT_EQ(run("camera shoot\ncamera cancel"), "");
    auto camera = ui::Image::fromFile(std::filesystem::path(ZARV_SIM_ALBUM) / "camera.jpg");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(answers->got, (std::vector<std::string>{std::to_string(camera->pixelWidth()), "cancel"}));
    root->dismissViewController(false);
    runUntilIdle();
}

TEST_F(SimDriverTest, AnswersAnAlertByItsButton) {
    EXPECT_EQ(run("tap \"显示提示\"\nalert \"删除\""), "line 2: alert \"删除\": the alert has no button \"删除\" (it has \"取消\", \"好的\")");
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // The page under the alert cannot be tapped through it.
    EXPECT_NE(run("tap \"打开列表\"").find("on screen but a touch there reaches"), std::string::npos);
    EXPECT_EQ(run("alert \"好的\""), "");
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(SimDriverTest, StopsAtACommandThatCannotBeCarriedOut) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"tap \"不存在\"", "line 1: tap \"不存在\": no visible view shows \"不存在\""},
        {"type \"x\"", "line 1: type \"x\": no text input has the keyboard (tap one first)"},
        {"alert \"好的\"", "line 1: alert \"好的\": no alert is showing"},
        {"back", "line 1: back: there is no page to go back from"},
        {"longpress \"打开列表\"", "line 1: longpress \"打开列表\": nothing at \"打开列表\" answers a long press"},
        {"shot ..", "line 1: shot ..: \"..\" is not a file name"},
        {"dump a/b", "line 1: dump a/b: \"a/b\" is not a file name"},
        {"push [1]", "line 1: push [1]: the notification is not a JSON object"},
        {"frobnicate", "parse: line 1: unknown command \"frobnicate\" (frobnicate)"},
        {"shot ok\ntap \"open", "parse: line 2: a quoted text is not closed (tap \"open)"},
        {"scroll 10", "parse: line 1: scroll takes two numbers (scroll 10)"},
        {"scrollto 10 20", "parse: line 1: scrollto takes a text in double quotes or picture \"NAME\" (scrollto 10 20)"},
        {"tap picture 3", "parse: line 1: tap takes a text in double quotes, picture \"NAME\" or two numbers (tap picture 3)"},
        {"tap picture \"v9.png\"", "line 1: tap picture \"v9.png\": no visible view shows picture \"v9.png\""},
        {"drag 1 2 3", "parse: line 1: drag takes four numbers (drag 1 2 3)"},
        {"wait soon", "parse: line 1: wait takes a number of seconds (wait soon)"},
        {"vendor qq", "parse: line 1: vendor takes two names (vendor qq)"},
        {"vendor fax success", "line 1: vendor fax success: \"fax\" is no vendor (wechat, qq, weibo, taobao, jd)"},
        {"vendor qq maybe",
         "line 1: vendor qq maybe: \"maybe\" is no answer (success, cancel, fail, nonetwork, refuse, silent)"},
        {"open \"首页\"",
         "line 1: open \"首页\": nothing is called \"首页\" (known: \"login\", \"InterestSelectViewController\", \"ShareTieZiViewController\", "
         "\"ConfirmationOrderViewController\", \"MultipleOrderConfirmationViewController\", "
         "\"MyOrderFatherController\", \"DingdanXiangqingController\", \"picker-date\", \"picker-area\", "
         "\"picker-list\", \"XYPickerView\", \"TextInputViewController\", \"LoopSlideView\", "
         "\"SecondPageTbar\", \"CustomAlertView-menu\", \"CustomAlertView-card\", \"QAVSheetAlertView\", "
         "\"ContainerViewController\", \"ZCTradeView\", \"controls\", \"NewZarvController\", "
         "\"PhotoSelectViewController\", \"cover-pick\", \"PhotoOneShowViewController\", "
         "\"PhotoEditViewController\", \"PhosterMainViewController\", \"SendTopicManager\", "
         "\"ZoomRankViewController\", \"MainScreeningViewController\", \"LeibieController\", "
         "\"MainSonTagsViewController\", \"ShangpinLiebiaoController\", \"JieguoController\", "
         "\"ShoppingCartViewController\", \"BusinessGoodsSelectView\", \"VideoSelectViewController\", "
         "\"VideoCoverChangeViewController\", \"VideoShotMainViewController\", \"TabListSelectViewController\", "
         "\"TagScreeningViewController\", \"composer-edit\", \"DraftViewController\", "
         "\"ZarvScreeningViewController\", \"ProductDetailController\", \"TestPhoneController\", "
         "\"ZarvbiViewController\", \"XiaoxiViewController\", \"ChatLinkViewController\", "
         "\"ComTabBarController\", \"ShoucangController\", \"ZantieController\", \"ShopHomeController\", "
         "\"NewProductController\", \"ComTabBarController\", \"NewComSearchController\")"},
        // (last: it leaves the list open)
        {"tap \"打开列表\"\nscrollto \"第 99 行\"",
         "line 2: scrollto \"第 99 行\": no view shows \"第 99 行\" anywhere in the list, from its top to its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), c.error);
    }
    // A script that does not read runs nothing.
    EXPECT_FALSE(std::filesystem::exists(out() / "ok.png"));
}

TEST_F(SimDriverTest, HandsUrlsNotificationsAndLifeCycleToTheApp) {
    EXPECT_EQ(run("url \"zarv://item?id=1\"\npush {\"aps\": {\"alert\": \"新消息\"}}\nbackground"), "");
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::Application::State::Background);
    ASSERT_EQ(notes_.size(), 1u);  // the sample app opens no addresses
    EXPECT_EQ(notes_[0], "the app did not open zarv://item?id=1");
    EXPECT_EQ(run("foreground"), "");
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::Application::State::Active);
}

// `{{shared}}` in a `url` stands for the link the phone's WeChat was last handed; before any, the
// command fails.
TEST_F(SimDriverTest, OpensTheLinkTheLastShareHandedWeChat) {
    EXPECT_EQ(run("url \"velmora://Widget_JumpAPP/7:::{{shared}}\""),
              "line 1: url \"velmora://Widget_JumpAPP/7:::{{shared}}\": the phone's WeChat has been handed no web page to stand "
              "for {{shared}}");
    ui::Application::shared().installApp("weixin");
    auto& wechat = svc::WeChatApi::shared();
    wechat.registerApp("wx5c1e3a9b7d024f68");
    for (const char* link : {"http://127.0.0.1:9/web/post.html?tid=1", "http://127.0.0.1:9/web/post.html?tid=2"}) {
        svc::WeChatApi::WebpageMessage message;
        message.webpageUrl = link;
        ASSERT_TRUE(wechat.sendMessage(message));
    }
    EXPECT_EQ(run("url \"velmora://Widget_JumpAPP/7:::{{shared}}\""), "");
    ASSERT_FALSE(notes_.empty());  // the sample app opens no addresses
    EXPECT_EQ(notes_.back(), "the app did not open velmora://Widget_JumpAPP/7:::http://127.0.0.1:9/web/post.html?tid=2");
}

TEST_F(SimDriverTest, OpensPagesByNameAndChoosesTheVendorsAnswers) {
    EXPECT_EQ(run("vendor qq cancel\nvendor weibo silent"), "");
    EXPECT_EQ(svc::QQApiInterface::shared().answer(), svc::VendorAnswer::Cancel);
    EXPECT_EQ(svc::WeiboSDK::shared().answer(), svc::VendorAnswer::Silent);
    EXPECT_EQ(svc::WeChatApi::shared().answer(), svc::VendorAnswer::Success);

    auto window = ui::Application::shared().keyWindow();
    EXPECT_EQ(run("open \"ShareTieZiViewController\""), "");
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<ShareTieZiViewController>(nav->topViewController()));
    EXPECT_EQ(run("open \"InterestSelectViewController\""), "");
    EXPECT_TRUE(std::dynamic_pointer_cast<InterestSelectViewController>(nav->presentedViewController()));
    EXPECT_EQ(run("back\nopen \"login\"\ntap \"使用手机号登录\""), "");
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(login);
    EXPECT_TRUE(std::dynamic_pointer_cast<MobileLoginViewController>(login->topViewController()));
    EXPECT_EQ(run("back"), "");
    // Signed in, the gate has nothing to show.
    QAVLoginUtil::setLoginState(true);
    EXPECT_EQ(run("open \"login\""), "line 1: open \"login\": a user is signed in: the gate shows nothing");
}

// The phone's text messages come from the demo server's log as its lines are written: each shows as
// a banner over the screen for four seconds (not a line written before the phone was on, nor one
// not ended yet), and `typecode` types the code of the last one that brought one.
TEST_F(SimDriverTest, ATextMessageShowsOverTheScreenAndItsCodeIsTyped) {
    const auto log = tempDir() / "server.log";
    const auto append = [&](const std::string& text) { std::ofstream(log, std::ios::app | std::ios::binary) << text; };
    append(std::string("SMS to ") + kXiaolinMobile + ": 【Zarv】验证码1111，5分钟内有效，请勿告诉他人。\n");
    auto texts = std::make_shared<sim::TextMessageLog>(log);
    driver_ = std::make_unique<sim::SimDriver>(
        sim::SimDriver::Options{out(), 0.5, [](const std::string&) {}, [texts] { return texts->newMessages(); }});
    const auto banners = [] { return findAll<sim::TextMessageBanner>(ui::Application::shared().keyWindow()); };
    EXPECT_EQ(run("tap \"输入文字\"\ntypecode"), "line 2: typecode: no text message with a code has come");

    append(std::string("Upload service listening on 127.0.0.1:1\nSMS to ") + kXiaomanMobile + ": 【Zarv】验证码04");
    driver_->settle();
    EXPECT_TRUE(banners().empty());
    append("28，5分钟内有效，请勿告诉他人。\n");
    driver_->settle();
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_TRUE(isShown(banners().front(), "【Zarv】验证码0428，5分钟内有效，请勿告诉他人。"));
    EXPECT_EQ(driver_->lastTextMessage()->mobile, kXiaomanMobile);
    EXPECT_EQ(run("typecode"), "");
    EXPECT_NE(driver_->dumpJSON().find("\"已输入：0428\""), std::string::npos);
    EXPECT_EQ(run("wait 3.5"), "");
    EXPECT_EQ(banners().size(), 1u);
    EXPECT_EQ(run("wait 1"), "");
    EXPECT_TRUE(banners().empty());
}

TEST_F(SimDriverTest, BundleVersionPointsAtTheServer) {
    auto bundle = tempDir() / "bundle";
    std::string error;
    ASSERT_TRUE(sim::SimApp::prepareBundle(fnd::Bundle::main().resourcePath(), bundle, "http://127.0.0.1:4321/", &error))
        << error;
    auto version = fnd::Bundle::readPlist(bundle / "Version.plist");
    EXPECT_EQ(version.get("InterfaceServerPath").stringValue(), "http://127.0.0.1:4321/");
    EXPECT_EQ(version.get("InterfaceServerPathDebug").stringValue(), "http://127.0.0.1:4321/");
    EXPECT_EQ(version.get("PName").stringValue(), "zarv");  // the other keys stay
    EXPECT_TRUE(std::filesystem::exists(bundle / "Info.plist"));
    // The original is untouched.
    auto original = fnd::Bundle::readPlist(fnd::Bundle::main().resourcePath() / "Version.plist");
    EXPECT_NE(original.get("InterfaceServerPath").stringValue(), "http://127.0.0.1:4321/");
}

// The simulator and the test driver go through the same dispatcher: the same gesture on the same
// screen reaches the same receivers.
class SimAndDriverTest : public ZarvTest {
protected:
    struct Scene : ui::TableViewDataSource, ui::TableViewDelegate {
        std::vector<std::string> log;
        std::shared_ptr<ui::Window> window = ui::Window::create();
        int64_t numberOfRows(ui::TableView&, int64_t) override { return 10; }
        std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath p) override {
            auto c = t.dequeueReusableCell("cell");
            c->textLabel()->setText("第 " + std::to_string(p.row + 1) + " 行");
            return c;
        }
        void didSelectRow(ui::TableView&, ui::IndexPath p) override { log.push_back("select " + std::to_string(p.row + 1)); }
    };
    // A label that likes on a double tap and copies on a long press, a button, and a list whose
    // page takes double taps.
    std::shared_ptr<Scene> makeScene() {
        auto scene = std::make_shared<Scene>();
        auto& log = scene->log;
        auto onEnd = [&log](std::string name) {
            return [&log, name](ui::GestureRecognizer& g) {
                if (g.state() == ui::GestureState::Ended) log.push_back(name);
            };
        };
        auto page = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        auto like = std::make_shared<ui::Label>(ui::Rect{20, 20, 200, 30});
        like->setText("双击点赞");
        like->setUserInteractionEnabled(true);
        auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(onEnd("like"));
        doubleTap->setNumberOfTapsRequired(2);
        like->addGestureRecognizer(doubleTap);
        auto press = std::make_shared<ui::LongPressGestureRecognizer>(onEnd("copy"));
        press->setMinimumPressDuration(0.8);
        like->addGestureRecognizer(press);
        auto button = std::make_shared<ui::Button>(ui::Rect{20, 60, 100, 40});
        button->setTitle("发布");
        button->addAction(ui::TouchUpInside, [&log](ui::Control&) { log.push_back("button"); });
        auto table = std::make_shared<ui::TableView>(ui::Rect{0, 120, 375, 440});
        table->registerCellClass("cell", [](const std::string& id) {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
        });
        table->setDataSource(scene);
        table->setTableDelegate(scene);
        auto pageDouble = std::make_shared<ui::TapGestureRecognizer>(onEnd("page double"));
        pageDouble->setNumberOfTapsRequired(2);
        page->addGestureRecognizer(pageDouble);
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{like, button, table}) page->addSubview(v);
        scene->window->addSubview(page);
        scene->window->makeKeyAndVisible();
        scene->window->layoutIfNeeded();
        return scene;
    }
};

TEST_F(SimAndDriverTest, TheSameGestureReachesTheSameReceivers) {
    struct Case {
        const char* script;
        std::function<void(Scene&)> driver;
        std::vector<std::string> log;
    };
    auto text = [](Scene& s, const std::string& t) { return findViewByText(s.window, t); };
    const std::vector<Case> cases = {
        {"tap \"第 3 行\"", [&](Scene& s) { tap(text(s, "第 3 行")); }, {"select 3"}},
        {"tap \"双击点赞\"", [&](Scene& s) { tap(text(s, "双击点赞")); }, {}},
        {"tap \"发布\"", [&](Scene& s) { tap(text(s, "发布")); }, {"button"}},
        {"tap 70 80", [&](Scene& s) { tap(text(s, "发布")); }, {"button"}},
        {"longpress \"双击点赞\"", [&](Scene& s) { longPress(text(s, "双击点赞")); }, {"copy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto bySim = makeScene();
        sim::SimDriver driver({tempDir() / "out", 0.5, {}});
        auto commands = sim::SimScript::parse(c.script);
        ASSERT_TRUE(commands);
        std::string error;
        EXPECT_TRUE(driver.run(*commands, &error)) << error;
        auto byDriver = makeScene();
        c.driver(*byDriver);
        EXPECT_EQ(bySim->log, c.log);
        EXPECT_EQ(byDriver->log, c.log);
    }
}

// zarv-sim as a child process against a demo server: exit status and what it says on stderr.
class SimProgramTest : public ZarvTest {
protected:
    struct Result {
        int status = -1;
        std::string stderrText;
    };
    // sampleApp: the run drives the sample pages, else the app itself.
    Result runProgram(std::vector<std::string> args, bool sampleApp = true) {
        const std::string errPath = (tempDir() / "stderr.txt").string();
        const auto userHome = tempDir() / "user";
        // The child's arguments and environment are made before fork(): between fork and exec the
        // child may only make async-signal-safe calls, since another thread of this process (a
        // server's, a worker's) may hold the allocator's lock at the moment of the fork.
        std::string program = ZARV_SIM_PROGRAM;
        std::vector<char*> argv{program.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            // Whatever the program keeps outside its home stays in the test's folder too.
            if (entry.starts_with("HOME=") || entry.starts_with("ZARV_HOME=") || entry.starts_with("ZARV_KEYCHAIN_DIR=") ||
                (sampleApp && entry.starts_with("ZARV_SIM_DELEGATE=")))
                continue;
            env.emplace_back(entry);
        }
        env.push_back("HOME=" + userHome.string());
        if (sampleApp) env.push_back("ZARV_SIM_DELEGATE=sample");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDERR_FILENO);
            close(fd);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fnd::Files::readFile(errPath).value_or("")};
    }
    std::vector<std::string> argsFor(const std::string& script) {
        auto path = tempDir() / "script.txt";
        fnd::Files::writeFileAtomically(path, script);
        return {"--server", server_.baseUrl(), "--home", (tempDir() / "home").string(),
                "--script", path.string(), "--out", (tempDir() / "out").string()};
    }
    void SetUp() override {
        ZarvTest::SetUp();
        server_.start();
    }
    demo::DemoServer server_{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
};

TEST_F(SimProgramTest, RunsAScriptAndFailsClearly) {
    auto ok = runProgram(argsFor("shot home\ntap \"打开列表\"\ndump list\n"));
    EXPECT_EQ(ok.status, 0) << ok.stderrText;
    EXPECT_TRUE(ui::Image::fromFile(tempDir() / "out" / "home.png"));
    EXPECT_NE(fnd::Files::readFile(tempDir() / "out" / "list.json").value_or("").find("第 1 行"), std::string::npos);

    auto missing = runProgram(argsFor("shot before\ntap \"没有这个\"\nshot after\n"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.stderrText, "zarv-sim: line 2: tap \"没有这个\": no visible view shows \"没有这个\"\n");
    EXPECT_TRUE(std::filesystem::exists(tempDir() / "out" / "before.png"));
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "out" / "after.png"));

    auto unknown = runProgram(argsFor("shot x\nfly away\n"));
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.stderrText.find("line 2: unknown command \"fly\""), std::string::npos) << unknown.stderrText;

    auto noServer = runProgram({"--out", (tempDir() / "out").string()});
    EXPECT_EQ(noServer.status, 2);
    EXPECT_NE(noServer.stderrText.find("--server is required"), std::string::npos);

    // The wanderer reads the goods' prices of the data folder; a walk is no script.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--wander", "1"},
                                                  std::vector<std::string>{"--wander", "x", "--data", "d"},
                                                  std::vector<std::string>{"--wander", "1", "--data", "d", "--script", "s"},
                                                  std::vector<std::string>{"--check", "--data", "d"}}) {
        std::vector<std::string> args{"--server", server_.baseUrl()};
        args.insert(args.end(), wrong.begin(), wrong.end());
        auto refused = runProgram(args);
        EXPECT_EQ(refused.status, 2) << wrong[0] << " " << wrong[1];
        EXPECT_NE(refused.stderrText.find("usage: zarv-sim"), std::string::npos) << refused.stderrText;
    }
}

// The tour's first steps, on the app, once on the virtual clock and once on the real one: every
// dump shows the same pages with the same views, the same texts in the same places. (Views that
// pulse on a timer of their own, like a photo tag's ring or a badge's shine, are caught by the
// two runs at different moments of their cycle: their frames and alpha count only where they
// show text, and there within the few points a shine moves a badge.)
TEST_F(SimProgramTest, TheVirtualClockShowsWhatTheRealClockShows) {
    const std::string script = R"(
wait 2.5
dump home
wait 2
dump home-prompt
tap 305 204
wait 0.5
dump home-feed
scrollto "用了三个月的降噪耳机，说说真实感受"
tap "用了三个月的降噪耳机，说说真实感受"
wait 1
dump post-detail
scroll 0 700
# The hooked items' avatars come with an answer of their own, which the real clock on a loaded
# machine (the sanitizer run) may not have within a second.
wait 2
dump post-body
back
scroll 0 -3000
wait 0.5
tap "更多分类"
wait 0.5
dump home-categories
open "login"
wait 0.5
dump login-sheet
tap "使用手机号登录"
wait 0.5
tap "请输入手机号"
type ")" + std::string(kXiaomanMobile) + R"("
tap "获取动态密码"
dump code-sent
)";
    const auto scriptPath = tempDir() / "steps.zsim";
    fnd::Files::writeFileAtomically(scriptPath, script);
    auto runSteps = [&](const std::string& name, bool realClock) {
        // A returning user, as in the tour, on a server of the run's own: the server remembers
        // what a run did (the feed's missed posts are counted since the last visit).
        demo::DemoServer server{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
        server.start();
        const auto home = tempDir() / (name + "-home");
        fnd::Files::ensureDirectory(home / "Library" / "Preferences");
        fnd::Files::writeFileAtomically(home / "Library" / "Preferences" / "zarv.standard.json", "{\"isFirstLogin\": true}\n");
        std::vector<std::string> args{"--server", server.baseUrl(), "--home", home.string(), "--script",
                                      scriptPath.string(), "--out", (tempDir() / name).string()};
        if (realClock) args.push_back("--real-clock");
        auto result = runProgram(args, false);
        EXPECT_EQ(result.status, 0) << name << ": " << result.stderrText;
    };
    runSteps("virtual", false);
    runSteps("real", true);

    const sim::DumpComparison comparison(sim::DumpComparison::acrossClocks());
    for (const char* step : {"home", "home-prompt", "home-feed", "post-detail", "post-body", "home-categories",
                             "login-sheet", "code-sent"}) {
        SCOPED_TRACE(step);
        const auto file = std::string(step) + ".json";
        auto onVirtual = fnd::Value::fromJSON(fnd::Files::readFile(tempDir() / "virtual" / file).value_or(""));
        auto onReal = fnd::Value::fromJSON(fnd::Files::readFile(tempDir() / "real" / file).value_or(""));
        ASSERT_TRUE(onVirtual.isDictionary() && onReal.isDictionary());
        const auto differences = comparison.compare(onVirtual, onReal);
        std::string listed;
        for (const auto& d : differences) listed += "\n  " + d.toString();
        EXPECT_TRUE(differences.empty()) << "virtual / real:" << listed;
    }
}

TEST_F(SimProgramTest, EachHomeIsADeviceOfItsOwn) {
    demo::DemoServer first{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
    demo::DemoServer second{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
    first.reply("login/visitorLogin.json",
                demo::Reply::envelopeText(200, "", R"({"token": "first-server-token", "user": {"uid": 501}})"));
    first.addSession("first-server-token", 501);  // the token the sign-in gives is the server's own
    first.start();
    second.start();
    const auto script = tempDir() / "wait.txt";
    fnd::Files::writeFileAtomically(script, "wait 1\n");
    auto launch = [&](const demo::DemoServer& server, const std::string& home) {
        auto result = runProgram({"--server", server.baseUrl(), "--home", (tempDir() / home).string(), "--script",
                                  script.string(), "--out", (tempDir() / "out").string()},
                                 false);
        EXPECT_EQ(result.status, 0) << result.stderrText;
    };

    launch(first, "home1");
    launch(second, "home2");
    auto firstLogin = first.lastRequest("login/visitorLogin.json");
    auto secondLogin = second.lastRequest("login/visitorLogin.json");
    ASSERT_TRUE(firstLogin && secondLogin);
    ASSERT_NE(firstLogin->param("device"), "");
    EXPECT_NE(secondLogin->param("device"), firstLogin->param("device"));
    ASSERT_GT(second.requestCount(), 1u);
    for (const auto& request : second.requests()) {
        EXPECT_NE(request.header("token"), "first-server-token") << request.path;
        EXPECT_NE(request.param("uid"), "501") << request.path;
    }

    // The first home is still the first device: it signs in no more and carries its token.
    first.clearRequests();
    launch(first, "home1");
    EXPECT_EQ(first.requestCount("login/visitorLogin.json"), 0u);
    ASSERT_GT(first.requestCount(), 0u);
    for (const auto& request : first.requests()) {
        if (!request.path.ends_with(".json")) continue;  // the analytics pings go without
        EXPECT_EQ(request.header("token"), "first-server-token") << request.path;
    }
}

}  // namespace
}  // namespace zarv::test
