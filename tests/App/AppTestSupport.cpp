/*
 * Gives app tests a private environment: a running demo server, a temporary bundle that points at
 * it and a key window. SetUp builds these in order of need, and tests may then rewrite the version
 * file, store a user or read new overlays.
 */
#include "AppTestSupport.h"

#include <algorithm>

#include "App/QAVLoginUtil.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "ui/ProgressHUD.h"

namespace zarv::test {

void AppServerTest::SetUp() {
    ZarvTest::SetUp();
    server.start();
    // Read before setResourcePath below redirects the bundle, as the files are copied from here.
    auto defaultResources = fnd::Bundle::main().resourcePath();
    bundleDir = tempDir() / "bundle";
    std::filesystem::create_directories(bundleDir);
    for (const char* name : {"Info.plist", "AppSettings.plist"})
        std::filesystem::copy_file(defaultResources / name, bundleDir / name);
    // Needs the server started, since the file holds its base URL.
    writeVersionPlist();
    fnd::Bundle::setResourcePath(bundleDir);
    window = ui::Window::create();
    window->makeKeyAndVisible();
}

void AppServerTest::TearDown() {
    server.stop();
    window.reset();
    ZarvTest::TearDown();
}

void AppServerTest::writeVersionPlist(const fnd::Value& overrides) {
    auto plist = fnd::Value::dict({{"isDebug", 0},
                                   {"InterfaceServerPath", server.baseUrl()},
                                   {"InterfaceServerPathDebug", "https://127.0.0.1:1/"},
                                   {"isTestVersion", 0},
                                   {"PName", "zarv"}});
    // The defaults are rebuilt on each call, so overrides from an earlier call do not carry over.
    for (const auto& [k, v] : overrides.entries()) plist.set(k, v);
    fnd::Bundle::writePlist(bundleDir / "Version.plist", plist);
}

void AppServerTest::storeUser(int64_t uid, const std::string& token) {
    fnd::UserDefaults::standard()->setInteger(uid, "selfuid");
    QAVLoginUtil::setSelfToken(token);
}

std::vector<std::string> AppServerTest::newOverlayTexts() {
    std::vector<std::string> texts;
    for (auto& view : window->subviews()) {
        auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(view);
        // Overlays are told apart by identity, not text, so two with equal texts are both
        // reported. Holding them in seen_ also keeps a freed overlay's address from being reused
        // by a new one.
        if (!hud || std::find(seen_.begin(), seen_.end(), view) != seen_.end()) continue;
        seen_.push_back(view);
        texts.push_back(hud->labelText());
    }
    return texts;
}

}  // namespace zarv::test
