#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/SharePayload.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/WebView.h"

namespace net {
class HttpClient;
}

namespace zarv {

class QAVSheetView;

// The in-app web page: any web address inside the app, with a loading card until the first page
// is in, a share button (from a share dictionary) or the hooked toggle of an outside goods' item,
// saving of long-pressed pictures, and a bridge through which a page of the app's own web hosts
// starts a share ("qavteamshare:" + percent-escaped JSON {url, c, sdes, sicon, sfunction}) or a
// purchase ("qavteamapppay:" + percent-escaped JSON {productid, type, num}).
//
// Only http, https and about: addresses load; a page of any other host cannot use the bridge.
class SomeWebViewController : public QAVBaseViewController,
                              public ui::WebViewDelegate,
                              public ui::ActionSheetDelegate {
public:
    // Texts of the page.
    static constexpr const char* kAddressError = "网页地址错误";
    static constexpr const char* kSaveImageTitle = "保存图片";
    static constexpr const char* kImageSaved = "图片已保存至相册";
    static constexpr const char* kImageSaveFailed = "图片保存失败";
    // The most a long-pressed picture may weigh.
    static constexpr uint64_t kMaxSavedImageBytes = uint64_t{10} << 20;
    // Page sources handed to the buy sheet and to the order confirmation.
    static constexpr uint64_t kFromWebBuySheet = 20;
    static constexpr int64_t kFromWebOrder = 25;

    // The header text and the address (none when the opener has no text for one). Nothing loads
    // before the view does.
    SomeWebViewController(std::string headStr, std::optional<std::string> url);
    ~SomeWebViewController() override;

    void viewDidLoad() override;

    // Settings for openers, before the page is pushed.
    const std::string& dizhiStr() const { return dizhiStr_; }
    void setDizhiStr(const std::string& place) { dizhiStr_ = place; }
    // What the share button shares; without entries the page offers no share.
    void setShareDic(const SharePayload& share) { shareDic_ = share; }
    bool autoTitle() const { return autoTitle_; }
    void setAutoTitle(bool follow) { autoTitle_ = follow; }
    int64_t commodityID() const { return commodityID_; }
    void setCommodityID(int64_t id) { commodityID_ = id; }

    // The value of the query parameter name in the address, "" when it has none.
    static std::string jiexi(const std::string& name, const std::string& webaddress);
    // Loads the address again.
    void BtnReq();

    // Navigation bar: back through the page history, else pop; share or the hooked toggle; close.
    void btnLeft() override;
    void btnRight() override;

    // Web view.
    bool shouldStartLoadWithURL(ui::WebView&, const std::string& url, ui::WebViewNavigationType) override;
    void didFinishLoad(ui::WebView&) override;
    void didFailLoad(ui::WebView&, const std::string& error) override;
    // Picture sheet.
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

    const std::string& headStr() const { return headStr_; }
    // The address as the opener gave it; urlStr() is the address once the view has loaded.
    const std::optional<std::string>& address() const { return urlValue_; }
    const std::string& urlStr() const { return urlStr_; }
    int64_t articleId() const { return articleId_; }
    bool isAttention() const { return isAttention_; }
    bool attentionInFlight() const { return attentionInFlight_; }
    const std::string& willSaveImageStr() const { return willSaveImageStr_; }
    // Picture downloads that came back (with or without the picture).
    int imageDownloadsFinished() const { return downloadsFinished_; }

private:
    // The bridge, asked for every navigation: false when the page handled the address itself.
    bool willCheckShareURLStr(const std::string& url);

    // Whether the address is a page of one of the app's own web hosts (AppSettings "AppWebHosts"; a
    // host matches itself and its subdomains).
    static bool isAppWebPage(const std::string& url);

    void closeWebViewController();

    // The hooked toggle's look.
    void updataRightBtnStyle(bool attention);

    // The long press on the page (began: offer the picture under the finger).
    void longPressed(ui::GestureRecognizer& recognizer);

    // Made on first use.
    std::shared_ptr<ui::Button> closeBtn();

    void buildLoadingCard();
    void initMyWebView();
    void loadShareIcon(const SharePayload& share);
    std::shared_ptr<QAVSheetView> makeShareSheet(const SharePayload& share);
    void shareTo(int64_t snsType, const SharePayload& payload);
    void payBridge(const fnd::Value& request);
    void saveImage(const std::string& address);
    void imageDownloaded(const std::string& file, bool ok);

    std::string headStr_;
    std::optional<std::string> urlValue_;
    std::string urlStr_;
    std::string dizhiStr_;
    SharePayload shareDic_;
    int64_t commodityID_ = 0;
    int64_t articleId_ = 0;
    bool isAttention_ = false;
    bool attentionInFlight_ = false;
    bool autoTitle_ = false;
    std::string willSaveImageStr_;
    std::shared_ptr<ui::View> jinruView_;
    std::shared_ptr<ui::ImageView> waitImgeView_;
    std::shared_ptr<ui::Label> goLabel_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::WebView> myWebView_;
    std::shared_ptr<ui::ImageView> willShareIV_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::unique_ptr<net::HttpClient> downloader_;
    int downloads_ = 0;
    int downloadsFinished_ = 0;
};

}  // namespace zarv
