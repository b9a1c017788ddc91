#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <SDL.h>
#include <httplib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppTest.h"
#include "Reply.h"
#include "App/AppDelegate.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/CashierViewController.h"
#include "PaymentSheetView.h"
#include "Post/TieZiDetailViewController.h"
#include "SimDriver.h"
#include "SimWindow.h"
#include "StatusBarView.h"
#include "foundation/Locale.h"
#include "UIDriver.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// Last: Xlib's macros (Bool, Status, None...) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zarv::test {
namespace {

// An X server of the test's own: Xvfb on a display number it picks, which it names on a pipe once
// it takes connections.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        // Made before fork(): the child makes only async-signal-safe calls before exec.
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1400x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The app against the demo server in zarv-sim's window on a virtual display; the test is the
// person at it, through the X server (XTest): the pointer, the buttons, the keys.
class SimWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", display.name().c_str(), 1);
        x = XOpenDisplay(display.name().c_str());
        ASSERT_TRUE(x);
        // A request of the test's that the server refuses fails the test instead of ending the
        // process. The handler is the process's: the window's own connection's errors are SDL's.
        testDisplay() = x;
        XSetErrorHandler([](Display* d, XErrorEvent* e) {
            if (d == testDisplay()) ADD_FAILURE() << "X error " << int(e->error_code) << " on request " << int(e->request_code);
            return 0;
        });
    }
    void TearDown() override {
        simWindow.reset();
        if (x) XCloseDisplay(x);
        testDisplay() = nullptr;
        AppTest::TearDown();
    }

    // The window's pixel under a point of the app's screen.
    void pointerTo(ui::Point p) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(x, simWindow->x11Window(), DefaultRootWindow(x), static_cast<int>(p.x * simWindow->scale()),
                              static_cast<int>(p.y * simWindow->scale()), &rx, &ry, &child);
        XTestFakeMotionEvent(x, -1, rx, ry, CurrentTime);
    }
    void click(const std::shared_ptr<ui::View>& view) {
        const ui::Point middle = view->convertPointTo({view->bounds().midX(), view->bounds().midY()}, nullptr);
        pointerTo(middle);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
    }
    void press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(x, key);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XSync(x, False);
    }
    // Turns the run loop as the app's own loop does (the window handles its events and draws
    // before the loop waits; its X connection wakes the wait) with the clock moving a display
    // frame a turn, until the window has done what the X server sent it; then the app's
    // transitions end.
    void settle(const std::function<bool()>& until) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!until() && std::chrono::steady_clock::now() < deadline) {
            loop().runOnce(true);
            loop().waitForWork(std::chrono::milliseconds(20));
            advance(std::chrono::milliseconds(16));
        }
        EXPECT_TRUE(until()) << "the window did not get there";
        finishAnimations();
        runUntilIdle();
    }
    // The page on screen: the top of the deepest navigation shown.
    std::shared_ptr<ui::ViewController> top() {
        auto vc = window()->topViewController();
        for (;;) {
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc); nav && nav->topViewController())
                vc = nav->topViewController();
            else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(vc); tabs && tabs->selectedViewController())
                vc = tabs->selectedViewController();
            else
                return vc;
        }
    }
    static Display*& testDisplay() {
        static Display* display = nullptr;
        return display;
    }

    VirtualDisplay display;
    Display* x = nullptr;
    std::unique_ptr<sim::SimWindow> simWindow;
};

TEST_F(SimWindowTest, APersonOpensAPostWithTheMouseTypesAReplyAndSeesWhatTheRendererDraws) {
    // The demo feed without the missed-posts prompt over it (a person closes it before scrolling).
    server.clearReplies("home/home101.json");
    httplib::Client client("127.0.0.1", server.port());
    const auto answer = client.Get("/home/home101.json?start=0&size=20");
    ASSERT_TRUE(answer);
    auto feed = nlohmann::json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(feed.is_object());
    feed["attachment"]["misstopic"] = 0;
    server.reply("home/home101.json", demo::Reply::json(feed));
    storeUser(100086);
    QAVLoginUtil::setLoginState(true);
    markFirstRunDone();
    launch();
    passSplash();
    runUntil([&] { return !findAllByTextContaining(window(), "用了三个月的降噪耳机").empty(); });
    sim::SimDriver driver({tempDir() / "out", 0.5, [](const std::string&) {}});
    std::string error;
    simWindow = sim::SimWindow::open({tempDir() / "out", 2, server.baseUrl()}, driver, &error);
    ASSERT_TRUE(simWindow) << error;
    ASSERT_NE(simWindow->x11Window(), 0u);
    EXPECT_TRUE(simWindow->present());
    // The pointer comes in over the window first, as a hand on the mouse brings it.
    pointerTo({window()->bounds().midX(), window()->bounds().midY()});
    settle([] { return SDL_GetMouseFocus() != nullptr; });

    // The home feed's first post lies below the fold: a drag up the feed (300 points) brings it
    // up, then it is clicked.
    const auto page = top();
    const auto title = [&] { return findViewByText(window(), "用了三个月的降噪耳机，说说真实感受"); };
    const auto onScreen = [&] {
        auto t = title();
        return t && t->convertRectTo(t->bounds(), nullptr).maxY() < window()->bounds().height() - 100;
    };
    ASSERT_FALSE(onScreen());
    const double midX = window()->bounds().midX(), from = window()->bounds().midY() + 100;
    pointerTo({midX, from});
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    for (int step = 1; step <= 15; ++step) pointerTo({midX, from - step * 20});
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    settle(onScreen);
    ASSERT_TRUE(onScreen());
    // The click gives the window the keyboard too, as a window manager that focuses on click
    // does: the focus arrives with the press, and the press still counts as a tap.
    XSetInputFocus(x, simWindow->x11Window(), RevertToParent, CurrentTime);
    click(title());
    settle([&] { return top() != page; });
    EXPECT_EQ(top()->className(), "TieZiDetailViewController");
    runUntil([&] { return !findAllByTextContaining(window(), "真实感受").empty(); });

    // The reply box, opened with a click on the post's comment button; typed into with the keys,
    // and with what an input method hands over.
    const auto post = top();
    auto postPage = std::dynamic_pointer_cast<TieZiDetailViewController>(post);
    ASSERT_TRUE(postPage);
    click(findById(postPage->view(), "post.replyField"));
    settle([&] { return ui::Keyboard::shared().isVisible(); });
    auto input = std::dynamic_pointer_cast<ui::TextView>(ui::View::firstResponder());
    ASSERT_TRUE(input);
    for (KeySym key : {XK_g, XK_o, XK_o, XK_d, XK_space, XK_1})
        press(key);
    settle([&] { return input->text() == "good 1"; });
    press(XK_BackSpace);
    settle([&] { return input->text() == "good "; });
    SDL_Event committed{};
    committed.type = SDL_TEXTINPUT;
    std::strcpy(committed.text.text, "好文");
    SDL_PushEvent(&committed);
    settle([&] { return input->text() == "good 好文"; });

    // The window shows what the renderer draws of the same state: the page, the status bar and
    // the keyboard's area.
    simWindow->present();
    const auto drawn = render::Renderer(2).renderWindow(*window());
    ASSERT_TRUE(drawn);
    XImage* shown = XGetImage(x, simWindow->x11Window(), 0, 0, simWindow->pixelWidth(), simWindow->pixelHeight(), AllPlanes, ZPixmap);
    ASSERT_TRUE(shown);
    ASSERT_EQ(drawn->pixelWidth(), simWindow->pixelWidth());
    int differ = 0;
    for (int py = 0; py < simWindow->pixelHeight(); ++py)
        for (int px = 0; px < simWindow->pixelWidth(); ++px) {
            const unsigned long pixel = XGetPixel(shown, px, py);
            const auto want = drawn->pixel(px, py);
            differ += ((pixel >> 16) & 0xff) != want.r || ((pixel >> 8) & 0xff) != want.g || (pixel & 0xff) != want.b;
        }
    XDestroyImage(shown);
    EXPECT_EQ(differ, 0);

    // Escape goes back a page.
    const auto replyPage = top();
    press(XK_Escape);
    settle([&] { return top() != replyPage; });
    EXPECT_EQ(top(), post);
}

// The payment apps' sheet of the window, answered by the person: the app takes a payment cancelled
// as its cashier does (the cashier stays, and pays again), and a payment made as paid.
class PaymentSheetTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The payment apps answer through the app's own URL entry.
        ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
        storeUser(7, "tok-sheet");
        window()->makeKeyAndVisible();
    }
    void TearDown() override {
        if (sheet) sheet->removeFromSuperview();
        if (nav) nav->setViewControllers({std::make_shared<ui::ViewController>()});
        nav.reset();
        window()->setRootViewController(nullptr);
        advance(std::chrono::seconds(5));
        runUntilIdle();
        ui::Application::shared().setDelegate(nullptr);
        AppTest::TearDown();
    }
    // An order of the demo account placed on the server, as the multi-store checkout places it.
    nlohmann::json placeOrder() {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::Headers headers{{"token", "tok-sheet"}};
        const std::string propertis = R"({"storeId":12,"products":[{"skuId":321,"pnum":1}]})";
        auto checkout = client.Post("/sorder/coInfo.json", headers, httplib::Params{{"propertis", propertis}});
        EXPECT_TRUE(checkout);
        const auto address = nlohmann::json::parse(checkout ? checkout->body : "{}", nullptr, false)["attachment"]["to"][0]["id"];
        auto placed = client.Post("/sorder/affirm.json", headers,
                                  httplib::Params{{"propertis", propertis}, {"takeoverid", address.dump()}});
        EXPECT_TRUE(placed);
        return nlohmann::json::parse(placed ? placed->body : "{}", nullptr, false)["attachment"];
    }
    // The sheet follows the payments, over the app's views and overlays, as the window's does
    // before each picture.
    bool sheetShows(const std::string& text) {
        window()->bringSubviewToFront(sheet);
        sheet->follow();
        return !sheet->isHidden() && isShown(sheet, text);
    }

    bool overlayShows(const std::string& text) {
        for (const auto& hud : findAll<ui::ProgressHUD>(window()))
            if (hud->isShowing() && hud->labelText() == text) return true;
        return false;
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<sim::PaymentSheetView> sheet;
};

TEST_F(PaymentSheetTest, CancelledComesBackToTheCashierUnpaidAndConfirmedPays) {
    const auto order = placeOrder();
    ASSERT_TRUE(order.contains("orderid")) << order.dump();
    auto cashier = std::make_shared<CashierViewController>();
    auto& request = *cashier->commodityModel();
    request.setOrderId(order["orderid"].get<int64_t>());
    request.setOrderNO(order["orderno"].get<std::string>());
    request.setProductName(order["pdes"].get<std::string>());
    request.setProductDescription(order["pdes"].get<std::string>());
    request.setPrice(static_cast<float>(order["totalfee"].get<int64_t>()));
    request.setPayProcessType(1);
    nav = showInNavigation(cashier, true);
    ASSERT_TRUE(isShown(cashier->view(), "总计: 178.00 元"));
    sim::SimDriver driver({tempDir() / "out", 0.5, [](const std::string&) {}});
    sheet = sim::PaymentSheetView::make(driver.payments(), server.baseUrl());
    window()->addSubview(sheet);
    sheet->follow();
    EXPECT_TRUE(sheet->isHidden());

    // WeChat's sheet, with the sum its server knows for the prepay; cancelled.
    ASSERT_TRUE(tapText(cashier->view(), "微信支付"));
    ASSERT_TRUE(tapText(cashier->view(), "立即支付"));
    runUntil([&] { return sheetShows("¥178.00"); });
    EXPECT_TRUE(isShown(sheet, "微信支付"));
    ASSERT_TRUE(tapText(sheet, "取消"));
    runUntil([&] { return overlayShows("交易取消"); });
    EXPECT_FALSE(sheetShows("微信支付"));
    advance(std::chrono::seconds(3));
    runUntilIdle();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), cashier);
    EXPECT_EQ(sentCount("order/finishPay.json"), 0u);

    // The cashier takes a tap again: Alipay's sheet, with its order's sum; paid.
    ASSERT_TRUE(tapText(cashier->view(), "支付宝"));
    ASSERT_TRUE(tapText(cashier->view(), "立即支付"));
    runUntil([&] { return sheetShows("¥178.00"); });
    EXPECT_TRUE(isShown(sheet, "支付宝"));
    ASSERT_TRUE(tapText(sheet, "确认支付"));
    runUntil([&] { return overlayShows("支付成功"); });
    EXPECT_FALSE(sheetShows("支付宝"));
    advance(std::chrono::seconds(3));
    runUntilIdle();
    finishAnimations();
    EXPECT_EQ(nav->topViewController()->className(), "MyOrderFatherController");
    // The server took the payment: there is nothing left to pay for the order.
    EXPECT_EQ(sentCount("order/finishPay.json"), 1u);
    httplib::Client client("127.0.0.1", server.port());
    auto again = client.Post("/wxpay/productOrder.json", httplib::Headers{{"token", "tok-sheet"}},
                             httplib::Params{{"orderid", std::to_string(request.orderId())}});
    ASSERT_TRUE(again);
    EXPECT_EQ(nlohmann::json::parse(again->body, nullptr, false)["message"], "订单已支付");
}

// The window's status bar keeps the phone's time, as the app does, whatever the desktop's zone.
class StatusBarTest : public ZarvTest {
protected:
    void TearDown() override {
        if (desktopZone_) setenv("TZ", desktopZone_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        ZarvTest::TearDown();
    }
    std::optional<std::string> desktopZone_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(StatusBarTest, ShowsTheTimeOfTheAppsZone) {
    // 07:00 UTC: 15:00 in Beijing, the app's zone; the desktop's zone is UTC's.
    ASSERT_TRUE(fnd::Locale::setTimeZone("Asia/Shanghai"));
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_EQ(fnd::Locale::format("HH:mm", fnd::secondsSince1970(loop().wallNow())), "15:00");
    sim::StatusBarView bar;
    EXPECT_EQ(bar.clockText(), "15:00");
    advance(std::chrono::minutes(1));
    EXPECT_EQ(bar.clockText(), "15:01");
}

}  // namespace
}  // namespace zarv::test
