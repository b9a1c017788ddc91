#include "App/AppShell.h"
#include "AppTest.h"

#include <algorithm>
#include <optional>
#include <regex>

#include "App/AppDelegate.h"
#include "App/AppRoutes.h"
#include "Core/CacheManager.h"
#include "App/MainTabBarViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "App/StartPageView.h"
#include "Core/AppEnvironment.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "services/VendorCredential.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv::test {

demo::DemoServer::Options AppTest::serverOptions() {
    demo::DemoServer::Options options{demo::DemoServer::defaultDataDir()};
    options.clock = [] { return fnd::RunLoop::main().wallNow(); };
    // The tests' user owns the demo data's cart, orders and posts.
    options.account = 7;
    return options;
}

void AppTest::SetUp() {
    ZarvTest::SetUp();
    // Pages shown without the app's launch open each other's pages as the launched app does.
    AppRoutes::fill();
    // The vendors' stand-ins sign their sign-ins with the keys the server checks them with.
    svc::VendorKeys::install(server.vendorKeys());
    server.start();
    // An empty home feed: the demo feed's missed-posts counts would bring the prompt over whatever
    // a test that launches the app shows once time passes. The home feed's own tests clear this.
    server.reply("home/home101.json", demo::Reply::envelopeText(200, "", R"({"total": 0, "datas": []})"));
    // The app's resources, with a Version.plist of the test's own.
    bundleDir_ = tempDir() / "bundle";
    std::filesystem::copy(fnd::Bundle::main().resourcePath(), bundleDir_, std::filesystem::copy_options::recursive);
    writeVersionPlist();
    fnd::Bundle::setResourcePath(bundleDir_);
    // Overlays and alerts need a key window from the start.
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
}

std::string AppTest::textedCode(const std::string& mobile) const {
    const auto texts = server.textMessages();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (it->mobile != mobile) continue;
        std::smatch code;
        return std::regex_search(it->text, code, std::regex("验证码(\\d+)")) ? code[1].str() : std::string();
    }
    return {};
}

void AppTest::TearDown() {
    // Requests still in flight end without an answer; their completions never run.
    server.stop();
    window_.reset();
    delegate.reset();
    ZarvTest::TearDown();
}

void AppTest::writeVersionPlist(const fnd::Value& overrides) {
    // The debug address leads nowhere: a request that goes there fails the test's expectations.
    auto plist = fnd::Value::dict({{"isDebug", 0},
                                   {"InterfaceServerPath", server.baseUrl()},
                                   {"InterfaceServerPathDebug", "https://127.0.0.1:1/"},
                                   {"isTestVersion", 0},
                                   {"PName", "zarv"}});
    for (const auto& [k, v] : overrides.entries()) plist.set(k, v);
    fnd::Bundle::writePlist(bundleDir_ / "Version.plist", plist);
}

namespace {

// A canned answer with the server's address in it; nothing when there is no such file.
std::optional<std::string> cannedBody(const std::filesystem::path& file, const std::string& baseUrl) {
    auto text = fnd::Files::readFile(std::filesystem::path(ZARV_CANNED_DIR) / file);
    if (!text) return std::nullopt;
    std::string body = *text;
    const std::string token = "{{base}}";
    for (size_t at = body.find(token); at != std::string::npos; at = body.find(token, at)) body.replace(at, token.size(), baseUrl);
    return body;
}

}  // namespace

void AppTest::answerAsCanned(const std::string& path) {
    auto body = cannedBody(path, server.baseUrl());
    ASSERT_TRUE(body) << "no canned answer for " << path;
    server.reply(path, demo::Reply::raw(*body, "application/json; charset=utf-8"));
}

void AppTest::answerAsCannedPages(const std::string& path) {
    ASSERT_TRUE(cannedBody(path, server.baseUrl())) << "no canned answer for " << path;
    const std::string folder = path.substr(0, path.size() - std::string(".json").size());
    server.onRequest(path, [this, path, folder](const demo::Request& request) {
        const std::string start = request.hasParam("start") ? request.param("start") : "0";
        auto body = start == "0" ? std::nullopt : cannedBody(folder + "/start=" + start + ".json", server.baseUrl());
        if (!body) body = cannedBody(path, server.baseUrl());
        return demo::Reply::raw(body.value_or("{}"), "application/json; charset=utf-8");
    });
}

void AppTest::storeUser(int64_t uid, const std::string& token) {
    // As a sign-in stores it: the token first, and the running app's clients take it up, so that
    // no request goes out with the new user's id and the old user's token.
    QAVLoginUtil::setSelfToken(token);
    // The server knows the token as the user's session, as a sign-in would have left it.
    server.addSession(token, uid);
    if (auto network = AppEnvironment::current().existing<QAVNetworkUtil>()) network->changeToken();
    fnd::UserDefaults::standard()->setInteger(uid, "selfuid");
}

void AppTest::markFirstRunDone() { fnd::UserDefaults::standard()->setBool(true, "isFirstLogin"); }

void AppTest::launch(const fnd::Value& options) {
    window_.reset();  // the app makes its own
    delegate = std::make_shared<AppDelegate>();
    app().setDelegate(delegate);
    ASSERT_TRUE(app().simulateLaunch(options));
    runUntilIdle();
}

void AppTest::passSplash() {
    advance(std::chrono::milliseconds(2100));
    runUntilIdle();
}

ui::Application& AppTest::app() { return ui::Application::shared(); }

std::shared_ptr<MainTabBarViewController> AppTest::tabBar() { return AppShell::tabBar(); }

std::shared_ptr<StartPageView> AppTest::splash() {
    for (auto& v : window()->subviews())
        if (auto s = std::dynamic_pointer_cast<StartPageView>(v)) return s;
    return nullptr;
}

std::shared_ptr<ui::Window> AppTest::window() {
    if (delegate && delegate->window()) return delegate->window();
    return window_;
}

std::shared_ptr<ui::NavigationController> AppTest::showInNavigation(const std::shared_ptr<ui::ViewController>& page,
                                                                    bool pushed) {
    auto nav = std::make_shared<ui::NavigationController>(pushed ? std::make_shared<ui::ViewController>() : page);
    nav->setNavigationBarHidden(true);
    window()->setRootViewController(nav);
    if (pushed) nav->pushViewController(page, false);
    finishAnimations();
    return nav;
}

void AppTest::waitForCacheWrites() {
    bool written = false;
    CacheManager::afterPendingWrites([&] { written = true; });
    runUntil([&] { return written; });
}

std::vector<std::string> AppTest::newOverlayTexts() {
    std::vector<std::string> texts;
    for (auto& view : window()->subviews()) {
        auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(view);
        if (!hud) continue;
        bool seen = std::any_of(seenOverlays_.begin(), seenOverlays_.end(),
                                [&](const std::weak_ptr<ui::View>& w) { return w.lock() == view; });
        if (seen) continue;
        seenOverlays_.push_back(view);
        texts.push_back(hud->labelText());
    }
    return texts;
}

}  // namespace zarv::test
