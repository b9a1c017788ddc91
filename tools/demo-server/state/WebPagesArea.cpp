#include "WebPagesArea.h"

#include <nlohmann/json.hpp>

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

// One page: a heading (the title unless told), a picture, paragraphs, and sections of a heading,
// a picture and a line each (a store's goods).
struct WebPage {
    struct Section {
        std::string heading, picture, line;
    };
    std::string title{};
    std::string heading{};
    std::string picture{};
    std::vector<std::string> paragraphs{};
    std::vector<Section> sections{};

    std::string html() const {
        std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
                           escapeMarkup(title) + "</title></head>\n<body>\n<h1>" + escapeMarkup(heading.empty() ? title : heading) +
                           "</h1>\n";
        if (!picture.empty()) page += "<img src=\"" + escapeMarkup(picture) + "\" alt=\"" + escapeMarkup(title) + "\">\n";
        for (const auto& text : paragraphs)
            if (!text.empty()) page += "<p>" + escapeMarkup(text) + "</p>\n";
        for (const auto& section : sections) {
            page += "<h2>" + escapeMarkup(section.heading) + "</h2>\n";
            if (!section.picture.empty())
                page += "<img src=\"" + escapeMarkup(section.picture) + "\" alt=\"" + escapeMarkup(section.heading) + "\">\n";
            page += "<p>" + escapeMarkup(section.line) + "</p>\n";
        }
        return page + "</body>\n</html>\n";
    }
    Reply reply(int status = 200) const { return Reply::raw(html(), "text/html; charset=utf-8", status); }
};

// The page of a record the state does not hold.
Reply missingRecordPage(const std::string& what) { return WebPage{.title = what, .paragraphs = {"链接已失效，去 Zarv 看看别的好物吧。"}}.reply(404); }

// The record's id in the page's address; nothing for a missing or malformed one (the page then
// says the record is missing, as for an unknown id).
std::optional<int64_t> webPageRecordId(const Call& call, const std::string& key) {
    const auto id = Call::parseInteger(call.request().param(key));
    return id && *id > 0 ? id : std::nullopt;
}

std::string webAddress(const char* page, const char* key, int64_t id) {
    return std::string(kServerAddressToken) + "web/" + page + "?" + key + "=" + std::to_string(id);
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
std::string WebPagesArea::storeShopPage(int64_t goodsId) { return webAddress("buy.html", "productid", goodsId); }

void WebPagesArea::install(StateRouter& router) {
    router.add("web/post.html", [this](Call& c) { return post(c); });
    router.add("web/goods.html", [this](Call& c) { return goods(c); });
    router.add("web/store.html", [this](Call& c) { return store(c); });
    router.add("web/act.html", [this](Call& c) { return campaign(c); });
    router.add("web/entry.html", [this](Call& c) { return entry(c); });
    router.add("web/invite.html", [this](Call& c) { return invitation(c); });
    router.add("web/buy.html", [this](Call& c) { return storeShop(c); });
}

// A post: its title, its first picture (a video post's cover), its text and its writer.
Reply WebPagesArea::post(Call& call) {
    const auto tid = webPageRecordId(call, "tid");
    const auto record = tid && records_.postAlive(*tid) ? records_.postById(*tid) : std::nullopt;
    if (!record) return missingRecordPage("帖子不存在");
    const std::string title = record->value("title", std::string());
    const std::string text = record->value("c", std::string());
    const std::string writer = (*record)["user"].value("nick", std::string());
    WebPage page{.title = title.empty() ? text : title, .picture = webPictureOf(*record)};
    if (text != page.title) page.paragraphs.push_back(text);
    page.paragraphs.push_back("来自 " + writer + " 的晒物");
    return page.reply();
}

// A goods item: its title, picture, price, store and delivery, and the first paragraphs of its
// own words where the data gives it a body.
Reply WebPagesArea::goods(Call& call) {
    const auto goodsId = webPageRecordId(call, "productid");
    const auto record = goodsId ? catalogue_.goods(*goodsId) : std::nullopt;
    if (!record) return missingRecordPage("商品不存在");
    WebPage page{.title = (*record)["title"].get<std::string>(), .picture = webPictureOf(*record)};
    page.paragraphs.push_back(webPriceLine(*record, catalogue_.formerPrice(*goodsId)));
    page.paragraphs.push_back(catalogue_.delivery((*record)["storeId"].get<int64_t>()));
    for (const auto& block : record->value("body", json::array())) {
        if (page.paragraphs.size() >= 2 + kGoodsWordsOnWebPage) break;
        if (block.is_object() && block.value("t", 0) == 1 && block.value("title", 0) != 1) page.paragraphs.push_back(block.value("c", ""));
    }
    return page.reply();
}

// A store: its name, cover, whether it is verified, its followers and the first of its goods.
Reply WebPagesArea::store(Call& call) {
    const auto storeId = webPageRecordId(call, "storeid");
    auto& db = call.db();
    if (!storeId || !db.integer("SELECT 1 FROM stores WHERE id = ?", {*storeId})) return missingRecordPage("店铺不存在");
    const json record = catalogue_.store(*storeId);
    const json home = catalogue_.storeHome(*storeId);
    WebPage page{.title = record["name"].get<std::string>(),
                 .picture = webPictureAddress(home.value("infoPic", json::object()).value("img", std::string()))};
    const bool verified = home.value("isrz", int64_t{0}) == 1;
    page.paragraphs.push_back(std::string(verified ? "认证商家 · " : "") + std::to_string(catalogue_.storeGoodsCount(*storeId)) +
                              "件在售商品 · " + std::to_string(catalogue_.storeFollowers(*storeId)) + "人关注");
    page.paragraphs.push_back(catalogue_.delivery(*storeId));
    for (int64_t goodsId : db.lists().ids(Catalogue::storeGoods(*storeId), 0, kStoreGoodsOnWebPage))
        if (auto goods = catalogue_.goods(goodsId))
            page.sections.push_back({(*goods)["title"].get<std::string>(), webPictureOf(*goods),
                                     webPriceLine(*goods, catalogue_.formerPrice(goodsId))});
    return page.reply();
}

// The campaign (the data holds one): its title, picture, words and how many have taken part.
Reply WebPagesArea::campaign(Call& call) {
    const auto actid = webPageRecordId(call, "actid");
    const json act = call.fileEnvelope("act/home.json")["attachment"].value("act", json::object());
    if (!actid || act.value("id", int64_t{0}) != *actid) return missingRecordPage("活动不存在");
    const int64_t entries = call.db().integer("SELECT COUNT(*) FROM entries WHERE actid = ?", {*actid}).value_or(0);
    WebPage page{.title = act.value("title", std::string()), .picture = webPictureAddress(act.value("head", std::string()))};
    page.paragraphs = {act.value("des", std::string()), std::to_string(entries) + "人已参与"};
    return page.reply();
}

// A campaign entry: its writer and campaign, its photo, its words and its likes.
Reply WebPagesArea::entry(Call& call) {
    const auto joinid = webPageRecordId(call, "joinid");
    std::optional<WebPage> page;
    if (joinid)
        call.db().each("SELECT e.uid, e.mid, e.c, e.actid, e.praise_base + (SELECT COUNT(*) FROM entry_praises x WHERE x.joinid = e.id)"
                       " FROM entries e WHERE e.id = ?",
                       {*joinid}, [&](const StateDatabase::Row& row) {
                           const json act = call.fileEnvelope("act/home.json")["attachment"].value("act", json::object());
                           const std::string campaign = act.value("id", int64_t{0}) == row.integer(3) ? act.value("title", "") : "";
                           const std::string writer = records_.user(row.integer(0)).value("nick", std::string());
                           page = WebPage{.title = writer + "的参与" + (campaign.empty() ? "" : " · " + campaign),
                                       .picture = row.integer(1) > 0 ? webPictureOf(json{{"pic", records_.pictureOrSquare(row.integer(1))}}) : "",
                                       .paragraphs = {row.text(2), std::to_string(row.integer(4)) + "人点赞"}};
                       });
    return page ? page->reply() : missingRecordPage("参与不存在");
}

// A user's invitation to the app: who invites, their face, and what the app is.
Reply WebPagesArea::invitation(Call& call) {
    const auto uid = webPageRecordId(call, "uid");
    if (!uid || !records_.userExists(*uid)) return missingRecordPage("用户不存在");
    const json user = records_.user(*uid);
    const std::string nick = user.value("nick", std::string());
    WebPage page{.title = nick + "邀请你加入Zarv", .picture = webPictureAddress(user.value("head", std::string()))};
    page.paragraphs = {"极尽世间好物，引领品质生活。", "在 Zarv 晒出你的好物，和" + nick + "一起发现值得买的东西。"};
    return page.reply();
}

// A store's own shop page of goods, where goods that the app's mall does not sell are bought: the
// store's name at its head, the goods' title, wide picture, price and delivery.
Reply WebPagesArea::storeShop(Call& call) {
    const auto goodsId = webPageRecordId(call, "productid");
    const auto record = goodsId ? catalogue_.goods(*goodsId) : std::nullopt;
    if (!record) return missingRecordPage("商品不存在");
    const int64_t storeId = (*record)["storeId"].get<int64_t>();
    const std::string storeName = (*record)["store"]["name"].get<std::string>();
    const std::string title = (*record)["title"].get<std::string>();
    const json wide = record->value("headPic", json::object());
    WebPage page{.title = title + " - " + storeName + "网店", .heading = storeName + "网店",
              .picture = wide.is_object() && wide.contains("img") ? webPictureAddress(wide.value("img", "")) : webPictureOf(*record)};
    page.paragraphs = {title, webPriceLine(*record, catalogue_.formerPrice(*goodsId)), catalogue_.delivery(storeId),
                       "在" + storeName + "网店下单，由店家直接发货。"};
    return page.reply();
}

}  // namespace demo
