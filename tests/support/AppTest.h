#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/NetworkResultBlock.h"
#include "DemoServer.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "foundation/Value.h"
#include "net/RequestRecorder.h"

namespace ui {
class Application;
class NavigationController;
class ViewController;
class Window;
}  // namespace ui

namespace zarv {
class AppDelegate;
class MainTabBarViewController;
class StartPageView;
}  // namespace zarv

namespace zarv::test {

// One callback's calls, for reading after the run loop was pumped.
struct Recorder {
    struct Call {
        int64_t code;
        std::string message;
        fnd::Value data;
    };
    std::vector<Call> calls;
    NetworkResultBlock block() {
        return [this](int64_t code, const std::string& message, const fnd::Value& data) {
            calls.push_back({code, message, data});
        };
    }
    size_t size() const { return calls.size(); }
    std::vector<int64_t> codes() const {
        std::vector<int64_t> out;
        for (auto& c : calls) out.push_back(c.code);
        return out;
    }
};

// The app wired to the demo server: the server with the demo data on a free port of 127.0.0.1, a
// bundle whose Version.plist points the app at it, a recorder of every request the app sends, and
// the ways in: launching the app with its own delegate, or showing one page in a window.
//
// Requests are counted when the app sends them (sent()), so a check that no further request went
// out can fail: move the clock past any retry first, then count. The server's log
// (server.requests()) tells what arrived, with the headers and parameters it saw. To look at a
// loading state, hold the path on the server (server.hold) and release it afterwards.
class AppTest : public ZarvTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites Version.plist with these values over the defaults.
    void writeVersionPlist(const fnd::Value& overrides = {});
    const std::filesystem::path& bundleDir() const { return bundleDir_; }

    // What the app sent, in order.
    net::RequestRecorder& sent() { return sent_; }
    size_t sentCount(std::string_view path) const { return sent_.count(path); }
    std::optional<net::SentRequest> lastSent(std::string_view path) const { return sent_.last(path); }

    // The fixed answer the demo data gave to path before the demo server kept state
    // (tests/support/canned/PATH): for a test whose pages act on records of its own making, which
    // the server does not hold, every request for path gets that answer.
    void answerAsCanned(const std::string& path);
    // answerAsCanned() for a paged list: a request from `start` N above 0 gets the canned page
    // PATH-without-".json"/start=N.json, as the demo data's pages were.
    void answerAsCannedPages(const std::string& path);

    // A signed-in user: user id and token stored in the app, and the token the server's session
    // of that user (an empty token: the app sends none, and the server takes it for a visitor).
    void storeUser(int64_t uid, const std::string& token = "tok-7");
    // The code of the last text message the server sent the number (what its phone shows), or "".
    std::string textedCode(const std::string& mobile) const;
    // The interest selection is over: the launch shows the splash, not the first-run movie.
    void markFirstRunDone();

    // Launches the app with its own delegate and runs the posted work.
    void launch(const fnd::Value& options = {});
    // Lets the splash end on its own (1 s) and fade (1 s).
    void passSplash();
    ui::Application& app();
    std::shared_ptr<MainTabBarViewController> tabBar();
    std::shared_ptr<StartPageView> splash();

    // The key window: the test's own until launch(), then the app's.
    std::shared_ptr<ui::Window> window();
    // Shows page in a navigation stack in window() (the pages draw their own bar): as its first
    // page, or pushed above a plain first page as the app pushes pages. Transitions are ended.
    std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& page,
                                                               bool pushed = false);
    // Runs until the answers cached so far are on disk (a later page finds them).
    void waitForCacheWrites();
    // Texts of the progress overlays shown in the key window since the last call.
    std::vector<std::string> newOverlayTexts();

    // The demo data on a server whose clock is the app's (virtual) one, its own account (cart,
    // orders, posts) the tests' user 7's.
    static demo::DemoServer::Options serverOptions();
    demo::DemoServer server{serverOptions()};
    std::shared_ptr<AppDelegate> delegate;

private:
    net::RequestRecorder sent_;
    std::filesystem::path bundleDir_;
    std::shared_ptr<ui::Window> window_;
    std::vector<std::weak_ptr<ui::View>> seenOverlays_;
};

}  // namespace zarv::test
