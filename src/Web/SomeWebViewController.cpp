/*
 * Shows a web page below a light bar and lets the app's own pages start native sharing and buying
 * through two URL schemes. viewDidLoad builds the loading card and the bar, takes the address if
 * it is well formed and starts the load; later navigation passes shouldStartLoadWithURL, which
 * handles bridge addresses and app links itself and decides what may load here. The right button
 * shares when there is share data and otherwise toggles the attention mark. A long press finds the
 * picture under the finger, which can be downloaded and saved. Network callbacks are bound weakly
 * to the page.
 */
#include "Web/SomeWebViewController.h"

#include <cctype>
#include <cstdio>

#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVBaseModel.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/PathExtension.h"
#include "Category/SafeAccess.h"
#include "Category/StringExtension.h"
#include "Category/VOZedor.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Core/MallRoutes.h"
#include "Core/OrderRoutes.h"
#include "Core/SharePayload.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "net/HttpClient.h"
#include "services/PhotoAlbum.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/StatusBarNotice.h"
#include "ui/Window.h"

namespace zarv {

namespace {

constexpr const char* kShareScheme = "qavteamshare:";
constexpr const char* kPayScheme = "qavteamapppay:";
constexpr int32_t kMaxBuyCount = 99;

// Searching backwards from position 0 can match only at the start, so the rest of a long address
// is not scanned.
bool someWebStartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The scheme of an address in lower case, "" when it has none.
std::string someWebSchemeOf(const std::string& url) {
    const auto colon = url.find(':');
    // A scheme begins with a letter, so ":x", "/a:b" and "1a:b" have none.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Another character before the colon means the colon belongs to something else, as in
        // "a/b:c".
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// What the platform takes for an address: a scheme and only printable ASCII without spaces.
bool isURL(const std::string& text) {
    if (someWebSchemeOf(text).empty()) return false;
    // Bytes of UTF-8 text beyond ASCII are 0x80 and up, so an address with unescaped Chinese
    // characters is refused.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

bool loadsInPage(const std::string& url) {
    // The scheme comes back in lower case, so "HTTP:" and "http:" are treated alike.
    const std::string scheme = someWebSchemeOf(url);
    // Of the files, only the app's own documents in its bundle.
    if (scheme == "file") return !bundleFilePathForURL(url).empty();
    return scheme == "http" || scheme == "https" || scheme == "about";
}

bool someWebIsWebAddress(const std::string& url) {
    const std::string scheme = someWebSchemeOf(url);
    // "http:page" fails here for want of the slashes. hostOf relies on this when it skips the
    // scheme and three more characters.
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

// The host of an http or https address in lower case (no user part, no port), "" otherwise.
std::string hostOf(const std::string& url) {
    if (!someWebIsWebAddress(url)) return {};
    std::string rest = url.substr(someWebSchemeOf(url).size() + 3);
    // The path goes first, then the user part, then the port: "u@Host:80/a@b" becomes "u@Host:80",
    // "Host:80", "Host" and at last "host". Looking for the @ first would pick the one in the
    // path.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // An IPv6 address in brackets has colons of its own, which the port cut would split. It counts
    // as having no host, so it cannot be one of the app's pages.
    if (!rest.empty() && rest[0] == '[') return {};
    rest = rest.substr(0, rest.find(':'));
    for (char& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return rest;
}

// The JSON object after a bridge scheme, or nothing.
fnd::Value bridgeObject(const std::string& url, const char* scheme) {
    // The caller must have checked that the address starts with scheme, since its length is cut
    // off unseen. Text whose percent escapes do not decode gives an empty value.
    const auto text = removingPercentEncoding(url.substr(std::char_traits<char>::length(scheme)));
    if (!text) return {};
    return QAVBaseModel::toArrayOrNSDictionary(*text);
}

std::string formatted(const char* format, double x, double y) {
    char buffer[128];
    // The format must take exactly two doubles. The result is cut at 127 characters rather than
    // written past the buffer.
    std::snprintf(buffer, sizeof buffer, format, x, y);
    return buffer;
}

}  // namespace

SomeWebViewController::SomeWebViewController(std::string headStr, std::optional<std::string> url)
    : headStr_(std::move(headStr)), urlValue_(std::move(url)) {}

SomeWebViewController::~SomeWebViewController() = default;

bool SomeWebViewController::isAppWebPage(const std::string& url) {
    const std::string host = hostOf(url);
    // Anything but a web address ends here, so file and about pages are not the app's pages.
    if (host.empty()) return false;
    const fnd::Value hosts = safeObjectForKey(AppSettings::settingsPlist(), "AppWebHosts");
    for (size_t i = 0; i < hosts.size(); ++i) {
        std::string allowed = hosts.at(i).isString() ? hosts.at(i).stringValue() : std::string();
        for (char& c : allowed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An empty entry would otherwise pass the subdomain test for a host that ends in a dot.
        if (allowed.empty()) continue;
        if (host == allowed) return true;
        // Subdomains of a domain name; an address in numbers matches only itself.
        const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos;
        // With "app.test" allowed, "m.app.test" has a dot at index 10 - 8 - 1 = 1 and matches,
        // while "myapp.test" has a "y" there and does not.
        if (!numeric && host.size() > allowed.size() && host.compare(host.size() - allowed.size(), allowed.size(), allowed) == 0 &&
            host[host.size() - allowed.size() - 1] == '.')
            return true;
    }
    return false;
}

void SomeWebViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    buildLoadingCard();

    setupLightBar(headStr_);
    if (shareDic_.hasEntries()) {
        if (auto bar = headNavigationView()) bar->setupRightStr("分享");
        loadShareIcon(shareDic_);
    }
    if (commodityID_ > 0) {
        if (auto bar = headNavigationView()) {
            bar->headBtnRight()->titleLabel()->setFont(ui::Font::systemFont(13));
            bar->headBtnRight()->setTitleColor(Palette::nearBlack);
        }
        env().network()->getByProductID(
            commodityID_,
            fnd::bindWeak(this, [](SomeWebViewController& self, int64_t, const std::string&, const fnd::Value& data) {
                // btnRight acts on an article only when its id is at least 1, and this answer is
                // what brings the id.
                self.articleId_ = longlongForKey(safeObjectForKey(data, "article"), "id");
                // Goods that no item is about offer nothing to get hooked on.
                if (self.articleId_ > 0) self.updataRightBtnStyle(intValueForKey(data, "isattention") == 1);
            }),
            nullptr);
    }
    // A malformed address is not taken over; if urlStr_ is still empty then, initMyWebView shows
    // the address error.
    if (urlValue_ && isURL(*urlValue_)) urlStr_ = *urlValue_;
    initMyWebView();
}

void SomeWebViewController::buildLoadingCard() {
    const ui::Rect bounds = view()->bounds();
    jinruView_ = kitView(*view(), {.frame = {0, 0, 110, 90}, .background = ui::Color::white(), .cornerRadius = 5, .id = "web.loadingCard"});
    jinruView_->setCenter({bounds.midX(), bounds.midY()});
    jinruView_->setAlpha(0.98);
    jinruView_->setShadow({ui::Color::black(), 0.2, {0, 0}, 5});

    // (110 - 22) / 2 = 44 centres the 22 wide picture in the card.
    waitImgeView_ = kitImageView(*jinruView_, {.frame = {(110 - 22) / 2.0, 20.5, 22, 22}, .id = "web.waiting"});
    std::vector<ui::ImagePtr> frames;
    // Pictures 2 and 6 are listed twice and so stay up for two of the eight steps, each about 0.03
    // seconds long. A picture that is not found is left out.
    for (const char* name : {"缓冲黑1", "缓冲黑2", "缓冲黑2", "缓冲黑3", "缓冲黑4", "缓冲黑5", "缓冲黑6", "缓冲黑6"})
        if (auto image = ui::Image::named(name)) frames.push_back(image);
    waitImgeView_->setAnimationImages(frames);
    waitImgeView_->setAnimationDuration(0.25);
    waitImgeView_->startAnimating();

    goLabel_ = kitLabel(*jinruView_, {.frame = {5, waitImgeView_->frame().maxY() + 18, 100, 10}, .size = 10, .color = Palette::ink,
                                      .alignment = ui::TextAlignment::Center,
                                      .text = dizhiStr_.empty() ? "正在进入,请稍后..." : "正在进入" + dizhiStr_ + ",请稍后...",
                                      .id = "web.loadingText"});
}

void SomeWebViewController::initMyWebView() {
    // The view, its delegate and the recognizer are set up once; a further call only checks and
    // loads the address again.
    if (!myWebView_) {
        const ui::Rect page = view()->bounds();
        // The page starts 65 below the top, under the bar, and is shortened by as much so that its
        // end stays on screen.
        myWebView_ = std::make_shared<ui::WebView>(ui::Rect{0, 65, page.width(), page.height() - 65}, ui::ImageCache::shared());
        myWebView_->setAccessibilityIdentifier("web.content");
        // A weak delegate, since this page owns the web view and a strong one would keep both
        // alive.
        myWebView_->setDelegate(fnd::weakSelfAs<ui::WebViewDelegate>(this));
        myWebView_->setBackgroundColor(Palette::groupBackground);
        // Index 0 puts it beneath the loading card and the bar, which viewDidLoad has already
        // added.
        view()->insertSubview(myWebView_, 0);
        longPress_ = std::make_shared<ui::LongPressGestureRecognizer>(fnd::bindWeak(this, &SomeWebViewController::longPressed));
        view()->addGestureRecognizer(longPress_);
    }
    // Only web pages load here; any other address would hand the page to whatever claims it.
    if (urlStr_.empty() || !loadsInPage(urlStr_)) {
        showProgressViewWithText(kAddressError, kProgressError);
        return;
    }
    myWebView_->loadRequest(urlStr_);
}

void SomeWebViewController::BtnReq() {
    // The same conditions as in initMyWebView, but an address that fails them is passed over
    // without a message.
    if (myWebView_ && !urlStr_.empty() && loadsInPage(urlStr_)) myWebView_->loadRequest(urlStr_);
}

std::string SomeWebViewController::jiexi(const std::string& name, const std::string& webaddress) {
    return VOZedor::jiexi(name, webaddress);
}

// --- web view

bool SomeWebViewController::shouldStartLoadWithURL(ui::WebView&, const std::string& url, ui::WebViewNavigationType type) {
    if (url.empty()) return true;
    // Comes before the other checks because a bridge address is carried out here and not loaded;
    // false means it has been dealt with.
    if (!willCheckShareURLStr(url)) return false;
    // A person tapping the app's own link on a page (a shared record's "在 Zarv 中打开") opens
    // the app's page for it, as the app opens that link from any other app.
    if (type == ui::WebViewNavigationType::LinkClicked && url.rfind(QAVSNSUtil::kWidgetURLPrefix, 0) == 0) {
        env().sns()->openURL(url, "", fnd::Value());
        return false;
    }
    // Applies to navigation inside a page the rule initMyWebView applies to the first address.
    return loadsInPage(url);
}

void SomeWebViewController::didFinishLoad(ui::WebView& webView) {
    if (autoTitle_) {
        const std::string title = webView.evaluateScript("document.title");
        // A page without a title keeps the one already in the bar.
        if (!title.empty())
            if (auto bar = headNavigationView()) bar->setTitle(title);
    }
    jinruView_->setHidden(true);
    waitImgeView_->stopAnimating();
    // closeBtn() makes the button on first need. The other branch uses the field directly, so that
    // hiding does not create a button just to hide it.
    if (webView.canGoBack()) closeBtn()->setHidden(false);
    else if (closeBtn_) closeBtn_->setHidden(true);
}

void SomeWebViewController::didFailLoad(ui::WebView&, const std::string& error) {
    fnd::Log::info("web page did not load: " + error);
}

std::shared_ptr<ui::Button> SomeWebViewController::closeBtn() {
    if (!closeBtn_) {
        closeBtn_ = makeKitButton({.frame = {40, 23, 45, 40}, .title = "关闭", .titleColor = Palette::charcoal, .size = 16,
                                   .action = fnd::bindWeak(this, &SomeWebViewController::closeWebViewController)});
        if (auto bar = headNavigationView()) bar->addSubview(closeBtn_);
    }
    return closeBtn_;
}

// --- navigation bar

void SomeWebViewController::btnLeft() {
    // Goes back through the page's history first and leaves only at its start. The close button,
    // shown while there is history, leaves at once.
    if (myWebView_ && myWebView_->canGoBack()) {
        myWebView_->goBack();
        return;
    }
    closeWebViewController();
}

void SomeWebViewController::closeWebViewController() {
    pop();
}

void SomeWebViewController::btnRight() {
    // Share data takes precedence: with it present the button does not reach the attention code.
    if (shareDic_.hasEntries()) {
        if (auto window = ui::Application::shared().keyWindow()) makeShareSheet(shareDic_)->showSelfInView(window);
        return;
    }
    // isAttention_ changes only when the answer arrives, so a second tap before that would send
    // the same request again. The flag holds it back.
    if (commodityID_ < 1 || articleId_ < 1 || attentionInFlight_) return;
    attentionInFlight_ = true;
    // 2 is sent when the mark is set and 1 when it is not; on success the mark is turned over to
    // match.
    env().network()->attentionArticleid(
        articleId_, isAttention_ ? 2 : 1, 0,
        fnd::bindWeak(this, [](SomeWebViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.attentionInFlight_ = false;
            self.updataRightBtnStyle(!self.isAttention_);
        }),
        fnd::bindWeak(this, [](SomeWebViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // The mark stays as it was and the button works again, so the person can retry.
            self.attentionInFlight_ = false;
        }));
}

void SomeWebViewController::updataRightBtnStyle(bool attention) {
    isAttention_ = attention;
    auto bar = headNavigationView();
    if (!bar) return;
    const auto& button = bar->headBtnRight();
    if (attention) {
        // Clears the picture that the other branch may have set earlier; it would otherwise stay
        // beside the new text.
        button->setImage(nullptr, ui::ControlState::Normal);
        button->setImage(nullptr, ui::ControlState::Highlighted);
        bar->setupRightStr("已中Zarv");
    } else {
        bar->setupRightImage(ui::Image::named("添加标签"));
        bar->setupRightStr(" 增加到中Zarv列表");
    }
}

// --- sharing

void SomeWebViewController::loadShareIcon(const SharePayload& share) {
    const std::string icon = share.icon();
    if (icon.empty()) return;
    // Made once and reused. It serves as a holder that loads the icon ahead of the share, and
    // shareTo reads the picture from it.
    if (!willShareIV_) willShareIV_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 100, 100});
    willShareIV_->setImageWithURL(icon);
}

std::shared_ptr<QAVSheetView> SomeWebViewController::makeShareSheet(const SharePayload& share) {
    auto sheet = QAVSheetView::initWithFrame(ui::Screen::main().bounds(), "分享到", kSheetShare);
    // The callback keeps its own copy of the payload, so a sheet opened by a page's request shares
    // that request and not shareDic_.
    sheet->addAllShareBtnAction(env(), fnd::bindWeak(this, [share](SomeWebViewController& self, int64_t snsType) {
        self.shareTo(snsType, share);
    }));
    return sheet;
}

void SomeWebViewController::shareTo(int64_t snsType, const SharePayload& payload) {
    // Whatever has loaded by the time a target is chosen; it is passed on as null when no icon was
    // asked for.
    const ui::ImagePtr thumb = willShareIV_ ? willShareIV_->image() : nullptr;
    env().sns()->shareWebPage(snsType, payload.title(), payload.description(), payload.url(), thumb,
                                               payload.function());
}

// --- the bridge

bool SomeWebViewController::willCheckShareURLStr(const std::string& url) {
    const bool share = someWebStartsWith(url, kShareScheme);
    const bool pay = someWebStartsWith(url, kPayScheme);
    // True means an ordinary address that the caller still has to judge. A bridge address ends in
    // false whether it is carried out or refused, so the web view does not try to load it.
    if (!share && !pay) return true;
    // Only the app's own pages may start a share or a purchase.
    const std::string shown = myWebView_ ? myWebView_->currentURL() : std::string();
    // The page on show is judged, not the requested address, which any page could write. Without a
    // web view the text is empty and the request is refused.
    if (!isAppWebPage(shown)) {
        fnd::Log::warn("web bridge refused for a page outside the app's hosts");
        return false;
    }
    if (share) {
        const fnd::Value request = bridgeObject(url, kShareScheme);
        const SharePayload dic = SharePayload::from(request);
        // Started before the delay below, which gives the icon a second to arrive.
        loadShareIcon(dic);
        auto sheet = makeShareSheet(dic);
        insertProgressViewForText("正在获取分享信息");
        // The callback holds the sheet, which nothing else keeps alive during the wait.
        removeProgressViewForAfterDelay(1, [sheet] {
            if (auto window = ui::Application::shared().keyWindow()) sheet->showSelfInView(window);
        });
        return false;
    }
    payBridge(bridgeObject(url, kPayScheme));
    return false;
}

void SomeWebViewController::payBridge(const fnd::Value& request) {
    const int64_t productId = longlongForKey(request, "productid");
    const int32_t type = intValueForKey(request, "type");
    const int32_t num = intValueForKey(request, "num");
    // A goods id and, for the order confirmation, a count a person could have chosen.
    if (productId <= 0 || (type != 1 && (num < 1 || num > kMaxBuyCount))) {
        fnd::Log::warn("web purchase refused: goods " + std::to_string(productId) + ", count " + std::to_string(num));
        return;
    }
    insertProgressViewForText("正在获取商品信息");
    const int64_t uid = env().selfUid();
    env().network()->getProductWithID(
        productId, uid,
        fnd::bindWeak(this, [type, num](SomeWebViewController& self, int64_t, const std::string&, const fnd::Value& goods) {
            // Bound weakly a second time because the page can be closed during the one second
            // wait. The goods are copied, since the answer's reference ends with this callback.
            self.removeProgressViewForAfterDelay(1, fnd::bindWeak(&self, [type, num, goods](SomeWebViewController& page) {
                if (type == 1) {
                    page.env().mallRoutes().buySheet(page.shared_from_this(), Goods(goods), kFromWebBuySheet);
                    return;
                }
                auto order = page.env().orderRoutes().checkoutPage(Goods(goods), GoodsOption(), GoodsOption(), num, kFromWebOrder);
                page.push(order);
            }));
        }),
        fnd::bindWeak(this, [](SomeWebViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // Turns the waiting text into the error, which stays for two seconds; nothing follows
            // it, hence no callback.
            self.editProgressViewForText("商品信息获取失败", kProgressError);
            self.removeProgressViewForAfterDelay(2, nullptr);
        }));
}

// --- saving a picture

void SomeWebViewController::longPressed(ui::GestureRecognizer& recognizer) {
    // A long press also reports moving and lifting the finger, and without this check each report
    // would open another sheet.
    if (recognizer.state() != ui::GestureState::Began || !myWebView_) return;
    // Taken relative to the web view, although the recognizer sits on the page's view.
    // elementFromPoint counts from the corner of the visible page, so the 65 of the bar must not
    // be included.
    const ui::Point point = recognizer.locationInView(myWebView_.get());
    const std::string src = myWebView_->evaluateScript(formatted("document.elementFromPoint(%f, %f).src", point.x, point.y));
    if (src.empty()) return;
    // Kept in a member because the sheet reports back only a button index.
    willSaveImageStr_ = src;
    auto sheet = ui::ActionSheet::create("提示", fnd::weakSelfAs<ui::ActionSheetDelegate>(this),
                                         "取消", "", {kSaveImageTitle});
    sheet->showInView(view());
}

void SomeWebViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
    // Compares the title instead of the index, so the order of the buttons does not matter.
    if (sheet.buttonTitleAtIndex(buttonIndex) == kSaveImageTitle) saveImage(willSaveImageStr_);
}

void SomeWebViewController::saveImage(const std::string& address) {
    // Pictures come from the web only, and no bigger than a photo.
    if (!someWebIsWebAddress(address)) return;
    // Made at the first download and kept, with the size limit set before it is used.
    if (!downloader_) {
        downloader_ = std::make_unique<net::HttpClient>("");
        downloader_->setMaxDownloadBytes(kMaxSavedImageBytes);
    }
    // The rising number gives each download of this page its own file, so two running at once do
    // not write over each other.
    const auto file = fnd::Sandbox::tmp() / ("web-image-" + std::to_string(++downloads_));
    downloader_->download(
        address, file,
        fnd::bindWeak(this, [file](SomeWebViewController& self, const net::HttpResult& result) {
            self.imageDownloaded(file.string(), result.ok());
        }),
        30);
}

void SomeWebViewController::imageDownloaded(const std::string& file, bool ok) {
    // Counts failures too, so it stands before the early return.
    ++downloadsFinished_;
    // A failed download shows nothing.
    if (!ok) return;
    auto bytes = fnd::Files::readFile(file);
    std::error_code ec;
    // The bytes are in memory by now, so the temporary file goes whether or not they decode. An
    // error in removing it is ignored.
    std::filesystem::remove(file, ec);
    // An unreadable file and bytes that are no picture both end as null and share one error
    // notice.
    auto image = bytes ? ui::Image::decode(*bytes) : nullptr;
    if (!image) {
        ui::StatusBarNotice::show(kImageSaveFailed, ui::StatusBarNotice::Style::Error);
        return;
    }
    // The callback captures nothing of the page, so the notice can appear after the page has been
    // closed. An empty error text means saved.
    svc::PhotoAlbum::saveImage(image, [](const std::string& error) {
        if (error.empty()) ui::StatusBarNotice::show(kImageSaved, ui::StatusBarNotice::Style::Success);
        else ui::StatusBarNotice::show(kImageSaveFailed, ui::StatusBarNotice::Style::Error);
    });
}

}  // namespace zarv
