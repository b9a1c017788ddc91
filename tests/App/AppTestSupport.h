#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/NetworkResultBlock.h"
#include "Category/SafeAccess.h"
#include "DemoServer.h"
#include "ZarvTest.h"
#include "foundation/Value.h"
#include "ui/Window.h"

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

// A demo server on a free port, a bundle whose Version.plist points at it, and a key window for
// the overlays and alerts.
class AppServerTest : public ZarvTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites Version.plist with these values over the defaults.
    void writeVersionPlist(const fnd::Value& overrides = {});
    // A signed-in visitor: user id and token stored.
    void storeUser(int64_t uid, const std::string& token = "tok-7");
    // Texts of the progress overlays shown in the window since the last call.
    std::vector<std::string> newOverlayTexts();

    demo::DemoServer server{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
    std::shared_ptr<ui::Window> window;
    std::filesystem::path bundleDir;

private:
    std::vector<std::shared_ptr<ui::View>> seen_;
};

}  // namespace zarv::test
