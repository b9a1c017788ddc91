#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace svc {

// The JD marketplace component: start-up with an app key and a secret (answered later on the main
// loop, success or failure as the caller chose), a web-view service that opens a goods page and
// answers return URLs, and cancelling its authorisation. Every call is recorded; the secret itself
// is only checked for presence and never kept.
//
// What it does not do: it shows no page of its own and keeps no login.
class JDKeplerService {
public:
    using Done = std::function<void()>;

    struct Open {
        std::string json;
        int jumpType = 0;
        bool hasParent = false;
    };

    // The process's component; emptied for every test (ProcessState::reset()).
    static JDKeplerService& shared();

    void asyncInit(const std::string& appKey, const std::string& secret, Done success, Done failure);
    void openKeplerPage(const std::string& json, const std::shared_ptr<ui::ViewController>& parent, int jumpType);
    bool handleOpenURL(const std::string& url);
    void cancelAuth() { ++cancels_; }

    // Answers chosen by tests and the simulator.
    void setStartAnswer(bool ok) { startAnswer_ = ok; }
    void setURLAnswer(bool handled) { urlAnswer_ = handled; }

    const std::vector<std::string>& appKeys() const { return appKeys_; }
    const std::vector<Open>& opens() const { return opens_; }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    int cancels() const { return cancels_; }

private:
    bool startAnswer_ = true;
    bool urlAnswer_ = true;
    std::vector<std::string> appKeys_;
    std::vector<Open> opens_;
    std::vector<std::string> openedURLs_;
    int cancels_ = 0;
};

}  // namespace svc
