/*
 * Turns a numeric code and its item, from a banner or a push, into a page, a tab change or an
 * action outside the app. Two switches pick the case and share the small helpers before them,
 * which read the item as an id, an address or a whole post. Pages are not shown here: they go back
 * through the jump callback with a flag that tells whether the code was known, and the caller
 * presents them. A known code may answer with no page because it acts by itself.
 */
#include "App/VOZedorJumpTable.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "App/AppShell.h"
#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "App/MainTabBarViewController.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/VOZedorJump.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"
#include "Home/VideoSpecialViewController.h"
#include "Home/ZhuantiController.h"
#include "Item/ShangPinController.h"
#include "Item/ZarVTuiJianViewController.h"
#include "Item/ZarvSelfViewController.h"
#include "Message/MessagePageMainViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Core/QAVSNSUtil.h"
#include "Web/SomeWebViewController.h"
#include "ui/Application.h"
#include "ui/ViewController.h"

namespace zarv {

namespace {

using Page = std::shared_ptr<ui::ViewController>;

// The tag list of the posts of one tag.
constexpr int64_t kTopicListOfTag = 3;

// An empty callback is allowed: the answer is dropped, and the rest of the case still runs.
void answer(const VOZedorJump::JumpCallback& jump, const Page& page, bool handled) {
    if (jump) jump(page, handled);
}

// The item names a tab index (read as a 32-bit number); an index outside the tab items does
// nothing.
void switchTab(const fnd::Value& item) {
    // Clamped before the cast, because a plain cast would wrap: 4294967297 would become 1 and
    // select a real tab, whereas clamped it is 2147483647 and fails the range test below.
    const int64_t index = static_cast<int32_t>(std::clamp<int64_t>(VOZedorJump::itemId(item), INT32_MIN, INT32_MAX));
    const auto& buttons = AppShell::tabBar()->btnArray();
    if (index < 0 || index >= static_cast<int64_t>(buttons.size())) return;
    buttons[static_cast<size_t>(index)]->setBtnSelect(true);
}

// The message centre, with its analytics event sent once the caller has it.
void messageCentre(const VOZedorJump::JumpCallback& jump, const char* source) {
    // The event's closure below keeps source as a bare pointer, so it must be text that lives as
    // long as the program, like the literals both tables pass.
    answer(jump, AppShell::messageCentre(), true);
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [source](const fnd::Value& attributes) {
        safeSetObject(attributes, source, "进入来源");
    });
}

std::string voZedorJumpSchemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        if (!ok) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// A web address with a host: "http://x" or "https://x".
bool voZedorJumpIsWebAddress(const fnd::Value& item) {
    if (!item.isString()) return false;
    const std::string& url = item.stringValue();
    const std::string scheme = voZedorJumpSchemeOf(url);
    if (scheme != "http" && scheme != "https") return false;
    const auto rest = url.substr(scheme.size() + 1);
    return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
}

bool isStoreAddress(const fnd::Value& item) {
    if (!item.isString()) return false;
    const std::string storeScheme = AppSettings::setting("AppStoreScheme");
    // The link's scheme arrives here in lower case, so the setting matches only when it is written
    // in lower case too. The test for an empty setting matters: a text without a scheme also gives
    // an empty one, and the two would count as equal.
    return !storeScheme.empty() && voZedorJumpSchemeOf(item.stringValue()) == storeScheme;
}

// A dictionary is taken as the whole post; any other item is read as a topic id. fromType tells
// the page whether a banner or a push led to it.
std::shared_ptr<TieZiDetailViewController> postPage(const fnd::Value& item, uint64_t fromType) {
    if (item.isDictionary()) return TieZiDetailViewController::forPost(Post(item), fromType, false);
    return TieZiDetailViewController::forTopic(VOZedorJump::itemId(item), fromType, false);
}

std::shared_ptr<SomeWebViewController> webPage(const fnd::Value& item) {
    // Only a text is an address.
    auto page = std::make_shared<SomeWebViewController>(
        "Zarv", item.isString() ? std::optional<std::string>(item.stringValue()) : std::nullopt);
    page->setAutoTitle(true);
    return page;
}

// The pages name their id setters differently, so the setter comes in as a member pointer and one
// template serves them all. The id is set before the page is returned, hence before a callback can
// show it.
template <class P, class Setter>
Page pageWithId(Setter setter, const fnd::Value& item) {
    auto page = std::make_shared<P>();
    (page.get()->*setter)(VOZedorJump::itemId(item));
    return page;
}

Page videoPost(const fnd::Value& item, uint64_t fromType) {
    return VideoShowController::forVideoPost(VOZedorJump::itemId(item), {}, fromType);
}

Page videoSpecial(const fnd::Value& item, uint64_t fromType) {
    auto page = std::make_shared<VideoSpecialViewController>();
    page->setSpecialId(VOZedorJump::itemId(item));
    page->setFromType(fromType);
    return page;
}

Page tagPosts(const fnd::Value& item) {
    return std::make_shared<TopicListViewController>(kTopicListOfTag, VOZedorJump::itemId(item), fnd::Value());
}

}  // namespace

// Calls jump once for every code: with a page and true where a page is opened, with null and true
// for codes 11, 12 and 14, which act by themselves, and with null and false for an unknown code.
void VOZedorJumpTable::bannerFunctionJumpType(int32_t type, const fnd::Value& item, const fnd::Value& otherDic,
                                              const VOZedorJump::JumpCallback& jump) {
    switch (type) {
    case 0: messageCentre(jump, "广告进入"); return;
    case 1: answer(jump, pageWithId<ZhuantiController>(&ZhuantiController::setThemeidNum, item), true); return;
    case 2: {
        auto page = postPage(item, VOZedorJump::kFromBanner);
        // Set for the banner route only; push code 4 opens the same kind of page without it.
        page->setNeedHidden(true);
        answer(jump, page, true);
        return;
    }
    case 3: answer(jump, std::make_shared<ZarVTuiJianViewController>(), true); return;
    case 4: answer(jump, tagPosts(item), true); return;
    case 5: answer(jump, pageWithId<TopicSpecialViewController>(&TopicSpecialViewController::setThemeId, item), true); return;
    case 6: answer(jump, pageWithId<ShangPinController>(&ShangPinController::setTidNum, item), true); return;
    case 7: {
        auto page = webPage(item);
        // An empty share dictionary counts as none, so the page's share content is then left
        // unset. Push code 114 opens the web page without any.
        if (otherDic.isDictionary() && !otherDic.entries().empty()) page->setShareDic(SharePayload(otherDic));
        answer(jump, page, true);
        return;
    }
    case 8: answer(jump, pageWithId<ZarvSelfViewController>(&ZarvSelfViewController::setArticleId, item), true); return;
    case 9: answer(jump, pageWithId<ShowZarvMainViewController>(&ShowZarvMainViewController::setActNumber, item), true); return;
    case 10: answer(jump, videoPost(item, VOZedorJump::kFromBanner), true); return;
    case 11:
        // The code counts as handled even when the item then fails the address test and WeChat is
        // not called.
        answer(jump, nullptr, true);
        // WeChat's web view gets web addresses only.
        if (voZedorJumpIsWebAddress(item)) currentEnvironment().sns()->WXOpenWebView(item.stringValue());
        return;
    case 12:
        // Answered first, so whatever the callback does to the navigation is done before the tab
        // changes.
        answer(jump, nullptr, true);
        switchTab(item);
        return;
    case 13: answer(jump, videoSpecial(item, VOZedorJump::kFromBanner), true); return;
    case 14: {
        answer(jump, nullptr, true);
        // Outside the app only web addresses and the store's own links open.
        if (!voZedorJumpIsWebAddress(item) && !isStoreAddress(item)) return;
        auto& app = ui::Application::shared();
        // The item is a text by now, since both address tests refuse anything else.
        if (app.canOpenURL(item.stringValue())) app.openURL(item.stringValue());
        return;
    }
    default: answer(jump, nullptr, false); return;
    }
}

// Push codes are numbered apart from banner codes: 5 builds a ShangPinController here but a
// TopicSpecialViewController in the banner table, so a code must go to the table it belongs to.
void VOZedorJumpTable::localPushFunctionJumpType(int64_t type, const fnd::Value& item,
                                                 const VOZedorJump::JumpCallback& jump) {
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 8: messageCentre(jump, "通知点击进入"); return;
    case 4: answer(jump, postPage(item, VOZedorJump::kFromPush), true); return;
    case 5: answer(jump, pageWithId<ShangPinController>(&ShangPinController::setTidNum, item), true); return;
    case 6: answer(jump, pageWithId<ZhuantiController>(&ZhuantiController::setThemeidNum, item), true); return;
    case 7: answer(jump, pageWithId<TopicSpecialViewController>(&TopicSpecialViewController::setThemeId, item), true); return;
    case 9: answer(jump, pageWithId<ShowZarvMainViewController>(&ShowZarvMainViewController::setActNumber, item), true); return;
    case 10: answer(jump, videoPost(item, VOZedorJump::kFromPush), true); return;
    case 11: answer(jump, videoSpecial(item, VOZedorJump::kFromPush), true); return;
    case 12:
        answer(jump, nullptr, true);
        switchTab(item);
        return;
    case 111: answer(jump, std::make_shared<ZarVTuiJianViewController>(), true); return;
    case 112: answer(jump, tagPosts(item), true); return;
    case 114: answer(jump, webPage(item), true); return;
    case 115: answer(jump, pageWithId<ZarvSelfViewController>(&ZarvSelfViewController::setArticleId, item), true); return;
    // The one push code that never calls jump, so a caller must not wait for an answer to it.
    case 2000: CacheManager::deleteCache(); return;
    default: answer(jump, nullptr, false); return;
    }
}

}  // namespace zarv
