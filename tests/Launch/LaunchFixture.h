#pragma once

#include <filesystem>
#include <memory>

#include "App/AppDelegate.h"
#include "App/MainTabBarViewController.h"
#include "App/StartPageView.h"
#include "DemoServer.h"
#include "ZarvTest.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"

namespace zarv::test {

// The demo server on a free port with the demo data, a bundle whose Version.plist points at it,
// and helpers to launch the app with its real delegate.
class LaunchTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        server = std::make_unique<demo::DemoServer>(demo::DemoServer::Options{demo::DemoServer::defaultDataDir()});
        server->start();
        auto resources = fnd::Bundle::main().resourcePath();
        bundle = tempDir() / "bundle";
        std::filesystem::create_directories(bundle);
        for (const char* name : {"Info.plist", "AppSettings.plist"}) std::filesystem::copy_file(resources / name, bundle / name);
        fnd::Bundle::writePlist(bundle / "Version.plist",
                                fnd::Value::dict({{"isDebug", 0},
                                                  {"InterfaceServerPath", server->baseUrl()},
                                                  {"InterfaceServerPathDebug", server->baseUrl()},
                                                  {"isTestVersion", 0},
                                                  {"PName", "zarv"}}));
        fnd::Bundle::setResourcePath(bundle);
    }
    void TearDown() override {
        server->stop();
        delegate.reset();
        ZarvTest::TearDown();
        fnd::Bundle::setResourcePath({});
    }

    ui::Application& app() { return ui::Application::shared(); }
    // The interest selection is over: the launch shows the splash, not the first-run movie.
    void markFirstRunDone() { fnd::UserDefaults::standard()->setBool(true, "isFirstLogin"); }
    void launch(const fnd::Value& options = {}) {
        delegate = std::make_shared<AppDelegate>();
        app().setDelegate(delegate);
        ASSERT_TRUE(app().simulateLaunch(options));
        runUntilIdle();
    }
    std::shared_ptr<MainTabBarViewController> tabBar() { return MainTabBarViewController::sharedInstance(); }
    std::shared_ptr<StartPageView> splash() {
        for (auto& v : delegate->window()->subviews())
            if (auto s = std::dynamic_pointer_cast<StartPageView>(v)) return s;
        return nullptr;
    }
    // Lets the splash end on its own (1 s) and fade (1 s).
    void passSplash() {
        advance(std::chrono::milliseconds(2100));
        runUntilIdle();
    }

    std::unique_ptr<demo::DemoServer> server;
    std::filesystem::path bundle;
    std::shared_ptr<AppDelegate> delegate;
};

}  // namespace zarv::test
