#include "WebPagesArea.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <ctime>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Call.h"
#include "Markup.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

namespace {

constexpr int64_t kStoreGoodsOnWebPage = 6;
constexpr size_t kGoodsWordsOnWebPage = 2;
constexpr std::string_view kServerAddressToken = "{{base}}";

// An address of the data as a page names it: the server's own from the page's folder (web/), an
// outside one as it is; nothing for what is no address.
std::string webPictureAddress(const std::string& address) {
    if (address.rfind(kServerAddressToken, 0) == 0) return "../" + address.substr(kServerAddressToken.size());
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return address;
    return {};
}

std::string webPictureOf(const json& record) {
    if (!record.is_object() || !record.contains("pic")) return {};
    const json& pic = record["pic"];
    if (pic.is_string()) return webPictureAddress(pic.get<std::string>());
    return pic.is_object() ? webPictureAddress(pic.value("img", std::string())) : std::string();
}

// The app's own link to a page of it (its widget's jump: 2 a post, 10 a video post, 6 goods, 9 the
// campaign, 3 the recommendations), which the phone hands to the app.
std::string appLink(int type, int64_t id = 0) {
    return "velmora://Widget_JumpAPP/" + std::to_string(type) + (id > 0 ? ":::" + std::to_string(id) : "");
}

// A day as the app's pages give it ("2024年6月17日"), in China's time.
std::string webDate(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 + 8 * 3600);
    std::tm at{};
    gmtime_r(&seconds, &at);
    return std::to_string(at.tm_year + 1900) + "年" + std::to_string(at.tm_mon + 1) + "月" + std::to_string(at.tm_mday) + "日";
}

// Pieces of the pages, every text escaped.
std::string tag(const char* name, const std::string& text, const char* cls = nullptr) {
    return std::string("<") + name + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + escapeMarkup(text) + "</" + name + ">";
}
std::string link(const std::string& href, const std::string& text, const char* cls) {
    return "<a class=\"" + std::string(cls) + "\" href=\"" + escapeMarkup(href) + "\">" + escapeMarkup(text) + "</a>";
}
// A picture at its own proportions: its size from the record ({img, w, h}) where it has one.
std::string picture(const std::string& src, const std::string& alt, const json& size, const char* cls) {
    if (src.empty()) return {};
    std::string out = "<img src=\"" + escapeMarkup(src) + "\"";
    if (cls) out += std::string(" class=\"") + cls + "\"";
    if (size.is_object() && size.value("w", 0) > 0 && size.value("h", 0) > 0)
        out += " width=\"" + std::to_string(size.value("w", 0)) + "\" height=\"" + std::to_string(size.value("h", 0)) + "\"";
    return out + " alt=\"" + escapeMarkup(alt) + "\">\n";
}
// Counts side by side, each a number over its name.
std::string counts(const std::vector<std::pair<int64_t, std::string>>& shown) {
    std::string out = "<div class=\"counts n" + std::to_string(shown.size()) + "\">";
    for (const auto& [n, name] : shown) out += "<div class=\"count\"><b>" + std::to_string(n) + "</b><span>" + escapeMarkup(name) + "</span></div>";
    return out + "</div>\n";
}

// One page: the app's mark at the top, then the page's own body, under the demo's stylesheet.
struct WebPage {
    std::string title{};
    std::string body{};
    std::string mark{};  // the shop's name on a store's own page; else the app's mark

    std::string html() const {
        return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
               escapeMarkup(title) + "</title><link rel=\"stylesheet\" href=\"zarv.css\"></head>\n<body>\n" +
               (mark.empty() ? std::string("<div class=\"mark\"><b>Zarv</b> 极尽世间好物，引领品质生活</div>\n")
                             : "<div class=\"mark shop\"><b>" + escapeMarkup(mark) + "</b> 店家自营</div>\n") +
               body + "</body>\n</html>\n";
    }
    Reply reply(int status = 200) const { return Reply::raw(html(), "text/html; charset=utf-8", status); }
};

// The head of a page: its heading and a line or two under it.
std::string pageHead(const std::string& heading, const std::vector<std::pair<std::string, const char*>>& lines = {}) {
    std::string out = "<div class=\"head\">" + tag("h1", heading);
    for (const auto& [text, cls] : lines)
        if (!text.empty()) out += tag("p", text, cls);
    return out + "</div>\n";
}

// The page of a record the state does not hold.
Reply missingRecordPage(const std::string& what) {
    return WebPage{what, pageHead(what, {{"链接已失效，去 Zarv 看看别的好物吧。", "intro"}}) +
                             "<div class=\"actions\">" + link(appLink(3), "打开 Zarv", "button") + "</div>\n"}
        .reply(404);
}

// The record's id in the page's address; nothing for a missing or malformed one (the page then
// says the record is missing, as for an unknown id).
std::optional<int64_t> webPageRecordId(const Call& call, const std::string& key) {
    const auto id = Call::parseInteger(call.request().param(key));
    return id && *id > 0 ? id : std::nullopt;
}

std::string webAddress(const char* page, const char* key, int64_t id) {
    return std::string(kServerAddressToken) + "web/" + page + "?" + key + "=" + std::to_string(id);
}

// The number of a price text ("1299元" -> "1299").
std::string yuanNumber(std::string text) {
    if (const auto at = text.find("元"); at != std::string::npos) text.erase(at);
    return text;
}

// A page's address as another page of web/ links it (the "{{base}}web/" of the server's own).
std::string webPage(const std::string& address) {
    const std::string own = std::string(kServerAddressToken) + "web/";
    return address.rfind(own, 0) == 0 ? address.substr(own.size()) : address;
}

// The lists the editors wrote, each a page of web/ by its name (data file web/lists.json).
constexpr const char* kListPages[] = {"winter", "camping-list", "pourover-list", "yunnan-beans"};

// The ticket that hands a buyer of goods over to the store's shop page: the goods and the buyer
// signed with a key made for the run (HMAC-SHA-256, its first 16 bytes in hex), so that the shop
// learns who buys from the app and nobody else can name a buyer to it.
std::string buyerTicket(int64_t goodsId, int64_t buyer) {
    static const std::array<unsigned char, 32> key = [] {
        std::array<unsigned char, 32> made{};
        if (RAND_bytes(made.data(), static_cast<int>(made.size())) != 1) throw std::runtime_error("no random bytes for the shop's key");
        return made;
    }();
    const std::string signedText = std::to_string(goodsId) + ":" + std::to_string(buyer);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(signedText.data()),
         signedText.size(), mac, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        hex += kHex[mac[i] >> 4];
        hex += kHex[mac[i] & 15];
    }
    return hex;
}

// The buyer a shop page's address hands over: the user its ticket was made for, when the ticket
// holds for these goods and that user.
std::optional<int64_t> ticketBuyer(const Call& call, int64_t goodsId) {
    const auto buyer = Call::parseInteger(call.request().param("buyer"));
    const std::string ticket = call.request().param("ticket");
    if (!buyer || *buyer <= 0 || ticket.size() != 32) return std::nullopt;
    const std::string expected = buyerTicket(goodsId, *buyer);
    if (CRYPTO_memcmp(expected.data(), ticket.data(), expected.size()) != 0) return std::nullopt;
    return buyer;
}

// A mobile number as a shop shows it to its buyer: its middle four digits hidden.
std::string maskedMobile(const std::string& mobile) {
    return mobile.size() == 11 ? mobile.substr(0, 3) + "****" + mobile.substr(7) : mobile;
}

// A price as the app shows it: "1299元", with the price before the discount where there is one.
std::string webPriceLine(const json& goods, const std::string& former) {
    return goods.value("price", std::string()) + (former.empty() ? "" : "（原价" + former + "）");
}

}  // namespace

std::string WebPagesArea::postPage(int64_t tid) { return webAddress("post.html", "tid", tid); }
std::string WebPagesArea::goodsPage(int64_t goodsId) { return webAddress("goods.html", "productid", goodsId); }
std::string WebPagesArea::campaignPage(int64_t actid) { return webAddress("act.html", "actid", actid); }
std::string WebPagesArea::entryPage(int64_t joinid) { return webAddress("entry.html", "joinid", joinid); }
std::string WebPagesArea::invitationPage(int64_t uid) { return webAddress("invite.html", "uid", uid); }
std::string WebPagesArea::storeShopPage(int64_t goodsId, int64_t buyer) {
    std::string address = webAddress("buy.html", "productid", goodsId);
    if (buyer > 0) address += "&buyer=" + std::to_string(buyer) + "&ticket=" + buyerTicket(goodsId, buyer);
    return address;
}
std::string WebPagesArea::storePage(int64_t storeId) { return webAddress("store.html", "storeid", storeId); }
std::string WebPagesArea::pageMarkup(const std::string& title, const std::string& body) { return WebPage{title, body}.html(); }

void WebPagesArea::install(StateRouter& router) {
    router.add("web/post.html", [this](Call& c) { return post(c); });
    router.add("web/goods.html", [this](Call& c) { return goods(c); });
    router.add("web/store.html", [this](Call& c) { return store(c); });
    router.add("web/act.html", [this](Call& c) { return campaign(c); });
    router.add("web/entry.html", [this](Call& c) { return entry(c); });
    router.add("web/invite.html", [this](Call& c) { return invitation(c); });
    router.add("web/buy.html", [this](Call& c) { return storeShop(c); });
    for (const char* name : kListPages)
        router.add(std::string("web/") + name + ".html", [this, name](Call& c) { return list(c, name); });
}

// A goods card of a list: the goods' picture, title, the list's words on it, price and store, as
// the catalogue has them; it opens the goods' own page.
std::string WebPagesArea::goodsCard(int64_t goodsId, const std::string& note) {
    const auto goods = catalogue_.goods(goodsId);
    if (!goods) return {};
    const std::string title = (*goods)["title"].get<std::string>();
    std::string card = "<a class=\"card\" href=\"" + escapeMarkup(webPage(goodsPage(goodsId))) + "\">" +
                       picture(webPictureOf(*goods), title, goods->value("pic", json()), nullptr) + "<div class=\"info\">" + tag("h2", title);
    if (!note.empty()) card += tag("p", note, "note");
    card += "<p class=\"meta\">" + tag("span", "¥" + yuanNumber((*goods)["price"].get<std::string>()), "price") + " " +
            tag("span", (*goods)["store"].value("name", std::string()), "store") + "</p></div></a>\n";
    return card;
}

// A list of goods the editors wrote (data file web/lists.json, by the page's name): its heading,
// its words and its goods as cards, each as the catalogue has it now.
Reply WebPagesArea::list(Call& call, const std::string& name) {
    const json lists = call.fileEnvelope("web/lists.json")["attachment"];
    const json list = lists.value(name, json::object());
    if (!list.is_object() || list.empty()) return missingRecordPage("页面不存在");
    const std::string title = list.value("title", std::string());
    std::string body = "<div class=\"head\">" + tag("h1", title);
    for (const auto& text : list.value("intro", json::array())) body += tag("p", text.get<std::string>(), "intro");
    if (const std::string share = list.value("share", std::string()); !share.empty()) body += link(share, "分享", "share");
    body += "</div>\n";
    if (const json words = list.value("words", json::array()); !words.empty()) {
        body += "<div class=\"section\">";
        for (const auto& text : words) body += tag("p", text.get<std::string>());
        body += "</div>\n";
    }
    for (const auto& entry : list.value("goods", json::array())) body += goodsCard(entry.value("id", int64_t{0}), entry.value("note", ""));
    body += tag("p", "价格以商品页为准", "foot") + "\n";
    return WebPage{title, body}.reply();
}

// A post: its picture (a video post's cover), title, writer and day, its words, its counts, and
// the way into the app to it.
Reply WebPagesArea::post(Call& call) {
    const auto tid = webPageRecordId(call, "tid");
    const auto record = tid && records_.postAlive(*tid) ? records_.postById(*tid) : std::nullopt;
    if (!record) return missingRecordPage("帖子不存在");
    const std::string title = record->value("title", std::string());
    const std::string text = record->value("c", std::string());
    const std::string writer = (*record)["user"].value("nick", std::string());
    const std::string heading = title.empty() ? text : title;
    std::string body = picture(webPictureOf(*record), heading, record->contains("pic") ? (*record)["pic"] : json(), "hero") +
                       pageHead(heading, {{writer + " · " + webDate(record->value("time", int64_t{0})), "date"}});
    if (text != heading) body += "<div class=\"section\">" + tag("p", text) + "</div>\n";
    body += counts({{record->value("praise", int64_t{0}), "点赞"}, {record->value("reply", int64_t{0}), "评论"},
                    {record->value("collect", int64_t{0}), "收藏"}});
    const bool video = record->contains("video");
    body += "<div class=\"actions\">" + link(appLink(video ? 10 : 2, *tid), "在 Zarv 中打开", "button") + "</div>\n";
    return WebPage{heading, body}.reply();
}

// A goods item: its picture, title, price, store and delivery, the first paragraphs of its own
// words where the data gives it a body, its sales and its store's followers, and the ways to it in
// the app and to its store's page.
Reply WebPagesArea::goods(Call& call) {
    const auto goodsId = webPageRecordId(call, "productid");
    const auto record = goodsId ? catalogue_.goods(*goodsId) : std::nullopt;
    if (!record) return missingRecordPage("商品不存在");
    const std::string title = (*record)["title"].get<std::string>();
    const int64_t storeId = (*record)["storeId"].get<int64_t>();
    std::string body = picture(webPictureOf(*record), title, record->value("pic", json()), "hero") +
                       pageHead(title, {{webPriceLine(*record, catalogue_.formerPrice(*goodsId)), "price"},
                                        {catalogue_.delivery(storeId), "muted"}});
    std::vector<std::string> words;
    for (const auto& block : record->value("body", json::array())) {
        if (words.size() >= kGoodsWordsOnWebPage) break;
        if (block.is_object() && block.value("t", 0) == 1 && block.value("title", 0) != 1) words.push_back(block.value("c", ""));
    }
    if (!words.empty()) {
        body += "<div class=\"section\">";
        for (const auto& text : words) body += tag("p", text);
        body += "</div>\n";
    }
    const auto listed = catalogue_.goodsListRecord(*goodsId);
    body += counts({{listed ? listed->value("sales", int64_t{0}) : 0, "已售"},
                    {catalogue_.storeFollowers(storeId), "人关注" + (*record)["store"].value("name", std::string())}});
    body += "<div class=\"actions\">" + link(appLink(6, *goodsId), "在 Zarv 中打开", "button") +
            link(webPage(storePage(storeId)), "进店逛逛", "button plain") + "</div>\n";
    return WebPage{title, body}.reply();
}

// A store: its cover, name, whether it is verified, its delivery, its counts and the first of its
// goods as cards.
Reply WebPagesArea::store(Call& call) {
    const auto storeId = webPageRecordId(call, "storeid");
    auto& db = call.db();
    if (!storeId || !db.integer("SELECT 1 FROM stores WHERE id = ?", {*storeId})) return missingRecordPage("店铺不存在");
    const json record = catalogue_.store(*storeId);
    const json home = catalogue_.storeHome(*storeId);
    const std::string name = record["name"].get<std::string>();
    const bool verified = home.value("isrz", int64_t{0}) == 1;
    const json cover = home.value("infoPic", json::object());
    const int64_t onSale = catalogue_.storeGoodsCount(*storeId), followers = catalogue_.storeFollowers(*storeId);
    std::string body = picture(webPictureAddress(cover.value("img", std::string())), name, cover, "hero") +
                       pageHead(name, {{verified ? "认证商家" : "", "date"}, {catalogue_.delivery(*storeId), "muted"}});
    body += counts({{onSale, "在售商品"}, {followers, "关注"}});
    for (int64_t goodsId : db.lists().ids(Catalogue::storeGoods(*storeId), 0, kStoreGoodsOnWebPage)) body += goodsCard(goodsId, "");
    return WebPage{name, body}.reply();
}

// The campaign (the data holds one): its picture, title, words, how many have taken part, and the
// way into the app to it.
Reply WebPagesArea::campaign(Call& call) {
    const auto actid = webPageRecordId(call, "actid");
    const json act = call.fileEnvelope("act/home.json")["attachment"].value("act", json::object());
    if (!actid || act.value("id", int64_t{0}) != *actid) return missingRecordPage("活动不存在");
    const int64_t entries = call.db().integer("SELECT COUNT(*) FROM entries WHERE actid = ?", {*actid}).value_or(0);
    const int64_t people = call.db().integer("SELECT COUNT(DISTINCT uid) FROM entries WHERE actid = ?", {*actid}).value_or(0);
    const std::string title = act.value("title", std::string());
    std::string body = picture(webPictureAddress(act.value("head", std::string())), title, json(), "hero") +
                       pageHead(title, {{act.value("des", std::string()), "intro"}});
    body += counts({{people, "人已参与"}, {entries, "件参与作品"}});
    body += "<div class=\"actions\">" + link(appLink(9, *actid), "去 Zarv 参加活动", "button") + "</div>\n";
    return WebPage{title, body}.reply();
}

// A campaign entry: its photo, writer, campaign and day, its words, its likes, and the way into
// the app to its campaign.
Reply WebPagesArea::entry(Call& call) {
    const auto joinid = webPageRecordId(call, "joinid");
    std::optional<WebPage> page;
    if (joinid)
        call.db().each("SELECT e.uid, e.mid, e.c, e.actid, e.praise_base + (SELECT COUNT(*) FROM entry_praises x WHERE x.joinid = e.id),"
                       " e.time FROM entries e WHERE e.id = ?",
                       {*joinid}, [&](const StateDatabase::Row& row) {
                           const json act = call.fileEnvelope("act/home.json")["attachment"].value("act", json::object());
                           const std::string campaign = act.value("id", int64_t{0}) == row.integer(3) ? act.value("title", "") : "";
                           const std::string writer = records_.user(row.integer(0)).value("nick", std::string());
                           const std::string title = writer + "的参与" + (campaign.empty() ? "" : " · " + campaign);
                           const json photo = row.integer(1) > 0 ? records_.pictureOrSquare(row.integer(1)) : json();
                           std::string body = picture(row.integer(1) > 0 ? webPictureOf(json{{"pic", photo}}) : "", title, photo, "hero") +
                                              pageHead(title, {{writer + " · " + webDate(row.integer(5)), "date"}});
                           if (!row.text(2).empty()) body += "<div class=\"section\">" + tag("p", row.text(2)) + "</div>\n";
                           body += counts({{row.integer(4), "人点赞"}});
                           if (!campaign.empty())
                               body += "<div class=\"actions\">" + link(appLink(9, row.integer(3)), "去 Zarv 看活动", "button") + "</div>\n";
                           page = WebPage{title, body};
                       });
    return page ? page->reply() : missingRecordPage("参与不存在");
}

// A user's invitation to the app: who invites, their face and counts, what the app is, and the
// way into it.
Reply WebPagesArea::invitation(Call& call) {
    const auto uid = webPageRecordId(call, "uid");
    if (!uid || !records_.userExists(*uid)) return missingRecordPage("用户不存在");
    const json user = records_.userCard(*uid, 0);
    const std::string nick = user.value("nick", std::string());
    std::string body = "<div class=\"head invite\">" + picture(webPictureAddress(user.value("head", std::string())), nick, json(), "avatar") +
                       tag("h1", nick + "邀请你加入Zarv") + "</div>\n";
    body += counts({{user.value("topic", int64_t{0}), "晒物"}, {user.value("fans", int64_t{0}), "粉丝"}, {user.value("care", int64_t{0}), "关注"}});
    body += "<div class=\"section\">" + tag("p", "在 Zarv 晒出你的好物，和" + nick + "一起发现值得买的东西。") + "</div>\n";
    body += "<div class=\"actions\">" + link(appLink(3), "打开 Zarv", "button") + "</div>\n";
    return WebPage{nick + "邀请你加入Zarv", body}.reply();
}

// A store's own shop page of goods, where goods that the app's mall does not sell are bought: the
// goods' wide picture, title, price and delivery under the shop's name, the way to buy them at
// once, then the store's page. Buying is the order's confirmation on the shop's page, then its
// submission, for the buyer the app handed over (its ticket): the order goes to the buyer's first
// receiving address, whose receiver the store then calls about payment. Without a buyer the shop
// asks the person to buy from the app signed in, and takes no order.
Reply WebPagesArea::storeShop(Call& call) {
    const auto goodsId = webPageRecordId(call, "productid");
    const auto record = goodsId ? catalogue_.goods(*goodsId) : std::nullopt;
    if (!record) return missingRecordPage("商品不存在");
    const int64_t storeId = (*record)["storeId"].get<int64_t>();
    const std::string storeName = (*record)["store"]["name"].get<std::string>();
    const std::string title = (*record)["title"].get<std::string>();
    const std::string shop = storeName + "网店";
    const json wide = record->value("headPic", json::object());
    const bool hasWide = wide.is_object() && wide.contains("img");
    const std::string price = webPriceLine(*record, catalogue_.formerPrice(*goodsId));
    const auto buyer = ticketBuyer(call, *goodsId);
    // The shop's own addresses carry the buyer on.
    const std::string here = webPage(storeShopPage(*goodsId, buyer.value_or(0)));
    const std::string visit = link(webPage(storePage(storeId)), "进店逛逛", "button plain");
    WebPage page{title + " - " + shop, {}};
    page.mark = shop;
    const std::string step = call.request().param("step");
    if (step != "confirm" && step != "submit") {
        page.body = picture(hasWide ? webPictureAddress(wide.value("img", "")) : webPictureOf(*record), title,
                            hasWide ? wide : record->value("pic", json()), "hero") +
                    pageHead(title, {{price, "price"}, {catalogue_.delivery(storeId), "muted"}});
        page.body += "<div class=\"actions\">" + link(here + "&step=confirm", "立即购买", "button") + visit + "</div>\n";
        return page.reply();
    }
    // The order: the buyer's receiver and address, the goods, the freight and the total.
    struct Receiver {
        std::string name, mobile, address;
    };
    std::optional<Receiver> receiver;
    if (buyer)
        call.db().each("SELECT name, mobile, adress FROM addresses WHERE uid = ? AND deleted = 0 ORDER BY id LIMIT 1", {*buyer},
                       [&](const StateDatabase::Row& row) { receiver = Receiver{row.text(0), row.text(1), row.text(2)}; });
    const auto listed = catalogue_.goodsListRecord(*goodsId);
    const int64_t fen = listed ? listed->value("price", int64_t{0}) : 0, freight = catalogue_.storeFreight(storeId);
    const std::string goodsCard = "<div class=\"card\">" + picture(webPictureOf(*record), title, json(), nullptr) + "<div class=\"info\">" +
                                  tag("h2", title) + "<p class=\"meta\">" + tag("span", "¥" + yuanNumber(Catalogue::yuanText(fen)), "price") +
                                  " " + tag("span", "x 1", "store") + "</p></div></div>\n";
    const std::string sums = "<div class=\"section\">" + tag("p", "运费 " + Catalogue::yuanText(freight)) +
                             tag("p", "合计 " + Catalogue::yuanText(fen + freight), "price") + "</div>\n";
    const std::string receiverBox =
        receiver ? "<div class=\"section\">" + tag("h2", "收货人：" + receiver->name + " " + maskedMobile(receiver->mobile)) +
                       tag("p", receiver->address) + tag("p", "取自你在 Zarv 的收货地址", "muted") + "</div>\n"
                 : std::string();
    if (!receiver) {
        page.title = "确认订单 - " + shop;
        page.body = pageHead("确认订单", {{buyer ? "你在 Zarv 还没有收货地址，请先在「我的」里添加收货地址，再回到商品页购买。"
                                                 : "请在 Zarv 中登录后，从商品页的购买按钮进入本店下单，店家才知道把商品寄给谁。",
                                           "muted"}}) +
                    goodsCard + "<div class=\"actions\">" + visit + "</div>\n";
        return page.reply();
    }
    if (step == "submit") {
        page.title = "订单已提交 - " + shop;
        page.body = pageHead("订单已提交", {{storeName + "已收到你的订单，会尽快拨打 " + maskedMobile(receiver->mobile) + " 联系" + receiver->name +
                                                 "确认付款方式，付款后由店家直接发货。",
                                             "muted"}}) +
                    receiverBox + goodsCard + sums + "<div class=\"actions\">" + visit + "</div>\n";
        return page.reply();
    }
    page.title = "确认订单 - " + shop;
    page.body = pageHead("确认订单", {{"由" + storeName + "直接发货，提交订单后店家会打电话给收货人确认付款方式。", "muted"}}) + receiverBox +
                goodsCard + sums + "<div class=\"actions\">" + link(here + "&step=submit", "提交订单", "button") + visit + "</div>\n";
    return page.reply();
}

}  // namespace demo
