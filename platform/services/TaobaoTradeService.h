#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace svc {

// The Taobao trade component. Start-up answers later on the main loop (success or failure, as the
// caller chose); the settings and the affiliate id are kept; return URLs are answered yes or no;
// showing a goods page answers an integer and, in the web-view form, later reports a trade success
// with the paid order numbers when the caller says so. Every call is recorded.
//
// What it does not do: it shows no page of its own, keeps no login and makes no payment.
class TaobaoTradeService {
public:
    using Done = std::function<void()>;
    using TradeSuccess = std::function<void(const std::vector<std::string>& paidOrders)>;

    // Open types of a goods page: in the Taobao app, or inside the component's web view.
    static constexpr int kOpenNative = 1;
    static constexpr int kOpenH5 = 2;

    struct Show {
        std::string pageURL;
        int openType = 0;
        bool isNeedPush = true;
        bool hasParent = false;
    };

    // The process's component; emptied for every test (ProcessState::reset()).
    static TaobaoTradeService& shared();

    void asyncInit(const std::string& appKey, Done success, Done failure);
    void setDebugLog(bool on) { debugLog_ = on; }
    void setTaobaoNativeDetail(bool on) { nativeDetail_ = on; }
    void setViewType(const std::string& type) { viewType_ = type; }
    void setISVCode(const std::string& code) { isvCode_ = code; }
    void setAffiliateId(const std::string& pid) { affiliateId_ = pid; }
    bool handleOpenURL(const std::string& url);
    int show(const std::shared_ptr<ui::ViewController>& parent, const std::string& pageURL, int openType,
             bool isNeedPush, TradeSuccess success, Done failure);
    void logout() { ++logouts_; }

    // Answers chosen by tests and the simulator.
    void setStartAnswer(bool ok) { startAnswer_ = ok; }
    void setURLAnswer(bool handled) { urlAnswer_ = handled; }
    void setShowResult(int result) { showResult_ = result; }
    // The buyer paid in the last page shown: its trade success gets these order numbers.
    void finishTrade(const std::vector<std::string>& paidOrders);

    const std::vector<std::string>& appKeys() const { return appKeys_; }
    bool debugLog() const { return debugLog_; }
    bool nativeDetail() const { return nativeDetail_; }
    const std::string& viewType() const { return viewType_; }
    const std::string& isvCode() const { return isvCode_; }
    const std::string& affiliateId() const { return affiliateId_; }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    const std::vector<Show>& shows() const { return shows_; }
    int logouts() const { return logouts_; }

private:
    bool startAnswer_ = true;
    bool urlAnswer_ = true;
    int showResult_ = 0;
    bool debugLog_ = true;
    bool nativeDetail_ = true;
    std::string viewType_, isvCode_, affiliateId_;
    std::vector<std::string> appKeys_;
    std::vector<std::string> openedURLs_;
    std::vector<Show> shows_;
    TradeSuccess pendingTrade_;
    int logouts_ = 0;
};

}  // namespace svc
