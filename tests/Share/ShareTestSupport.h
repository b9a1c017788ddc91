#pragma once

#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Core/QAVSNSUtil.h"
#include "foundation/Value.h"

namespace zarv::test {

// The app launched against the demo server, past its splash, on a phone where the given vendors'
// apps are installed; the glue's answers are recorded.
class SocialTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        markFirstRunDone();
        launch();
        passSplash();
    }
    void install(std::initializer_list<const char*> schemes) {
        for (auto s : schemes) app().installApp(s);
    }
    std::shared_ptr<QAVSNSUtil> glue() { return AppEnvironment::current().sns(); }

    // The glue's answers: "ok:MESSAGE" or "failed:MESSAGE", with the last success's data.
    std::vector<std::string> answers;
    fnd::Value lastResult;
    QAVSNSUtil::AuthSuccess ok() {
        return [this](const std::string& m, const fnd::Value& r) {
            answers.push_back("ok:" + m);
            lastResult = r;
        };
    }
    QAVSNSUtil::AuthFailed failed() {
        return [this](const std::string& m) { answers.push_back("failed:" + m); };
    }
};

}  // namespace zarv::test
