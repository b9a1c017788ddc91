// The web pages of the demo's records: every share link an answer hands out, and every "buy
// elsewhere", opens a page of its own record, as the state has it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DemoServerState.h"
#include "Markup.h"

namespace demo::test {
namespace {

struct Page {
    int status = 0;
    std::string body;
};

class WebPagesTest : public DemoServerStateTest {
protected:
    // The page at an address of the server, opened without a session as a browser would.
    Page open(const std::string& address) {
        const std::string base = server_->baseUrl();
        EXPECT_EQ(address.rfind(base, 0), 0u) << address << " is no page of the demo server";
        httplib::Client client("127.0.0.1", server_->port());
        auto res = client.Get("/" + address.substr(std::min(address.size(), base.size())));
        if (!res) return {};
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        return {res->status, res->body};
    }
};

TEST_F(WebPagesTest, EveryLinkAnAnswerHandsOutOpensItsRecordsOwnPage) {
    struct Case {
        const char* name;
        Query answer;
        const char* link;  // where the answer holds it (a JSON pointer)
        std::vector<std::string> shows;
    } cases[] = {
        {"a post's share", get("topic/info.json", {{"tid", "20101"}}), "/share",
         {"<title>用了三个月的降噪耳机，说说真实感受</title>", "<img src=\"../pic/post/headphones-0.png\"",
          "<p>通勤地铁上终于能安静听歌了，续航比宣传的还要长一点，就是戴久了耳朵有点闷。</p>", "<p class=\"date\">小鹿爱数码 · ",
          "<span>点赞</span>", "href=\"velmora://Widget_JumpAPP/2:::20101\">在 Zarv 中打开</a>"}},
        {"a video post's share, its cover the picture", get("topic/vInfo.json", {{"tid", "22000"}}), "/share",
         {"<h1>十分钟学会手冲，第一杯就成功了</h1>", "<img src=\"../pic/video/v7.png\"", "velmora://Widget_JumpAPP/10:::22000"}},
        {"a goods item's share from its editorial page", get("product/info.json", {{"productid", "3001"}}), "/share",
         {"<h1>声屿 SY90 头戴降噪耳机</h1>", "<img src=\"../pic/goods/headphones-3.png\"", "<p class=\"price\">2499元（原价2999元）</p>",
          "<p class=\"muted\">由声学实验室旗舰店发货，云驰速运，包邮。</p>", "velmora://Widget_JumpAPP/6:::3001", "<span>已售</span>"}},
        {"a goods item's share from its goods page", get("product/info1698.json", {{"productid", "1"}}), "/share",
         {"<h1>Zarv降噪耳机 Pro 二代</h1>", "<p class=\"price\">1299元（原价1599元）</p>"}},
        {"buying goods sold elsewhere: their store's own shop page", get("product/info.json", {{"productid", "5002"}}),
         "/pinfo/url",
         {"<title>手冲咖啡壶 600ml 细口壶 - 慢生活家居馆网店</title>", "<b>慢生活家居馆网店</b>", "<h1>手冲咖啡壶 600ml 细口壶</h1>",
          "<img src=\"../pic/goods/kettle-5-750x640.png\"", "<p class=\"price\">268元（原价328元）</p>",
          "<p class=\"muted\">由慢生活家居馆发货，青鸾快递，运费10元。</p>", ">立即购买</a>", ">进店逛逛</a>"}},
        {"the campaign's share", get("act/home.json", {{"actid", "91"}}), "/share",
         {"<h1>晒出你的冬日好物</h1>", "pic/act/winter-show.png\"", "<span>人已参与</span>", "velmora://Widget_JumpAPP/9:::91"}},
        {"an entry's share", get("act/joininfo.json", {{"joinid", "9106"}}), "/share",
         {"的参与 · 晒出你的冬日好物</h1>", "<img src=\"../pic/feed/p6.png\"", "<p>新买的红色马克杯，配上小雏菊刚刚好。</p>"}},
        {"the Me page's invitation", get("user/myPage.json"), "/share", {"<h1>王小曼邀请你加入Zarv</h1>", "<img src=\"../pic/head/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = ok(c.answer);
        ASSERT_TRUE(answer.contains(json::json_pointer(c.link))) << answer.dump().substr(0, 300);
        const Page page = open(answer[json::json_pointer(c.link)].get<std::string>());
        EXPECT_EQ(page.status, 200);
        for (const auto& text : c.shows) EXPECT_NE(page.body.find(text), std::string::npos) << text << "\n" << page.body;
    }
    // Buying there, as the buyer the app handed over: the order confirmed with the buyer's receiver
    // and address, its freight and total, then handed to the store, which calls the receiver.
    const std::string buy = ok(get("product/info.json", {{"productid", "5002"}}))["pinfo"].value("url", "");
    ASSERT_NE(buy.find("&buyer=200852&ticket="), std::string::npos) << buy;
    const std::string ticket = buy.substr(buy.find("&buyer="));
    const std::string receiver = "<h2>收货人：林晓 109****0071</h2><p>上海市 徐汇区 青棠路126号 望舒大厦1203室</p>";
    const struct {
        std::string address;
        std::vector<std::string> shows;
        std::vector<std::string> hides;
    } steps[] = {
        {buy + "&step=confirm",
         {"<h1>确认订单</h1>", receiver, "<p>运费 10元</p>", "<p class=\"price\">合计 278元</p>",
          "href=\"buy.html?productid=5002" + escapeMarkup(ticket) + "&amp;step=submit\">提交订单</a>"},
         {}},
        {buy + "&step=submit", {"<h1>订单已提交</h1>", "慢生活家居馆已收到你的订单，会尽快拨打 109****0071 联系林晓", receiver, "<p class=\"price\">合计 278元</p>", ">进店逛逛</a>"}, {}},
        // A buyer with no receiving address is asked for one; without a buyer (the visitor's
        // address names none), or with a ticket made for other goods or another buyer, the shop
        // takes no order: it asks for the app, signed in.
        {ok(get("product/info.json", {{"productid", "5002"}}, kXiaolin))["pinfo"].value("url", "") + "&step=confirm",
         {"还没有收货地址"}, {">提交订单</a>", "收货人"}},
        {ok(get("product/info.json", {{"productid", "5002"}}, kVisitor))["pinfo"].value("url", "") + "&step=confirm",
         {"请在 Zarv 中登录后"}, {">提交订单</a>", "收货人"}},
        {server_->baseUrl() + "web/buy.html?productid=5002&step=confirm", {"请在 Zarv 中登录后"}, {">提交订单</a>", "收货人"}},
        {server_->baseUrl() + "web/buy.html?productid=3001" + ticket + "&step=submit", {"请在 Zarv 中登录后"}, {"订单已提交", "收货人"}},
        {server_->baseUrl() + "web/buy.html?productid=5002&buyer=200731" + ticket.substr(ticket.find("&ticket=")) + "&step=confirm",
         {"请在 Zarv 中登录后"}, {">提交订单</a>", "收货人"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.address);
        const Page page = open(step.address);
        EXPECT_EQ(page.status, 200);
        for (const auto& text : step.shows) EXPECT_NE(page.body.find(text), std::string::npos) << text << "\n" << page.body;
        for (const auto& text : step.hides) EXPECT_EQ(page.body.find(text), std::string::npos) << text << "\n" << page.body;
    }
    // The store's share, whose address the app makes from its settings ("web/store.html?storeid="):
    // its goods as its home lists them.
    const Page store = open(server_->baseUrl() + "web/store.html?storeid=12");
    EXPECT_EQ(store.status, 200);
    for (const char* text : {"<h1>慢生活家居馆</h1>", "<span>在售商品</span>", "<span>关注</span>", "<h2>手冲咖啡壶套装 细口壶+滤杯+分享壶</h2>"})
        EXPECT_NE(store.body.find(text), std::string::npos) << text << "\n" << store.body;
}

// A page is the record as the state has it now, its texts escaped; a record the state does not hold
// (any more) is a page that says so.
TEST_F(WebPagesTest, APageShowsTheStatesRecordEscapedOrSaysItIsGone) {
    ok(post("user/edit.json", {{"nick", "<b>小曼&\"猫\"</b>"}}));
    ok(post("topic/del.json", {{"tid", "22073"}}));
    const std::string base = server_->baseUrl();
    struct Case {
        std::string address;
        int status;
        const char* shows;
    } cases[] = {
        {base + "web/invite.html?uid=200852", 200, "<h1>&lt;b&gt;小曼&amp;&quot;猫&quot;&lt;/b&gt;邀请你加入Zarv</h1>"},
        {base + "web/post.html?tid=22073", 404, "<h1>帖子不存在</h1>"},
        {base + "web/post.html?tid=99999", 404, "<h1>帖子不存在</h1>"},
        {base + "web/goods.html?productid=abc", 404, "<h1>商品不存在</h1>"},
        {base + "web/buy.html", 404, "<h1>商品不存在</h1>"},
        {base + "web/store.html?storeid=99", 404, "<h1>店铺不存在</h1>"},
        {base + "web/act.html?actid=92", 404, "<h1>活动不存在</h1>"},
        {base + "web/entry.html?joinid=1", 404, "<h1>参与不存在</h1>"},
        {base + "web/invite.html?uid=-3", 404, "<h1>用户不存在</h1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const Page page = open(c.address);
        EXPECT_EQ(page.status, c.status);
        EXPECT_NE(page.body.find(c.shows), std::string::npos) << page.body;
    }
}

// Every page of web/ wears the demo's stylesheet, and every link on it opens something that exists:
// a page of the server, or a page of the app (its widget link) for a record the server holds.
TEST_F(WebPagesTest, EveryLinkOnThePagesOpensSomethingThatExists) {
    const std::string base = server_->baseUrl();
    std::vector<std::string> pages = {"web/winter.html", "web/camping-list.html", "web/pourover-list.html", "web/yunnan-beans.html",
                                      "web/post.html?tid=20101", "web/post.html?tid=22000", "web/goods.html?productid=3001",
                                      "web/store.html?storeid=12", "web/act.html?actid=91", "web/entry.html?joinid=9106",
                                      "web/invite.html?uid=200852", "web/buy.html?productid=5002",
                                      "web/buy.html?productid=5002&step=confirm", "web/post.html?tid=99999"};
    const std::regex href("href=\"([^\"]+)\"");
    std::set<std::string> opened;
    size_t links = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string address = pages[i];
        SCOPED_TRACE(address);
        const Page page = open(base + address);
        EXPECT_EQ(page.status, address.find("99999") == std::string::npos ? 200 : 404);
        EXPECT_NE(page.body.find("<link rel=\"stylesheet\" href=\"zarv.css\">"), std::string::npos);
        for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), href); it != std::sregex_iterator(); ++it) {
            std::string target = (*it)[1];
            for (size_t at; (at = target.find("&amp;")) != std::string::npos;) target.replace(at, 5, "&");
            SCOPED_TRACE(target);
            ++links;
            if (target.rfind("qavteamshare:", 0) == 0) continue;  // the app's share bridge
            if (target.rfind("velmora://Widget_JumpAPP/", 0) == 0) {
                const std::string jump = target.substr(std::string("velmora://Widget_JumpAPP/").size());
                const auto mark = jump.find(":::");
                const std::string type = jump.substr(0, mark), id = mark == std::string::npos ? "" : jump.substr(mark + 3);
                // The page the app opens asks for the record, whose answer shares this record's page.
                const auto shares = [&](const char* path, const char* key, const char* page) {
                    const std::string share = ok(get(path, {{key, id}})).value("share", "");
                    EXPECT_EQ(share, base + "web/" + page + "?" + key + "=" + id);
                };
                if (type == "2") shares("topic/info.json", "tid", "post.html");
                else if (type == "10") shares("topic/vInfo.json", "tid", "post.html");
                else if (type == "6") shares("product/info.json", "productid", "goods.html");
                else if (type == "9") shares("act/home.json", "actid", "act.html");
                else EXPECT_EQ(type, "3") << "a page the app's widget link does not open";
                continue;
            }
            ASSERT_EQ(target.find(':'), std::string::npos) << "a page of the server, named from web/";
            if (target == "zarv.css") {
                httplib::Client client("127.0.0.1", server_->port());
                auto res = client.Get("/web/zarv.css");
                ASSERT_TRUE(res);
                EXPECT_EQ(res->status, 200);
                EXPECT_EQ(res->get_header_value("Content-Type"), "text/css; charset=utf-8");
                continue;
            }
            EXPECT_EQ(open(base + "web/" + target).status, 200);
            // The pages they lead to are checked the same way.
            if (opened.insert(target).second && pages.size() < 40) pages.push_back("web/" + target);
        }
    }
    EXPECT_GT(links, 40u);
}

// A list's cards are the catalogue's goods: their title, picture, price and store as the goods'
// own answer gives them.
TEST_F(WebPagesTest, AListsCardsShowTheGoodsAsTheCatalogueHasThem) {
    const Page page = open(server_->baseUrl() + "web/winter.html");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<h1>冬日好物清单</h1>"), std::string::npos);
    EXPECT_NE(page.body.find(">分享</a>"), std::string::npos);
    size_t cards = 0;
    for (const char* id : {"3003", "3402", "3004"}) {
        SCOPED_TRACE(id);
        const json goods = ok(get("product/info1698.json", {{"productid", id}}))["pinfo"];
        const std::string price = goods["price"].get<std::string>();
        const std::string card = "<a class=\"card\" href=\"goods.html?productid=" + std::string(id) + "\"><img src=\"../" +
                                 goods["pic"]["img"].get<std::string>().substr(server_->baseUrl().size()) + "\"";
        const auto at = page.body.find(card);
        ASSERT_NE(at, std::string::npos) << page.body;
        const std::string shown = page.body.substr(at, page.body.find("</a>", at) - at);
        EXPECT_NE(shown.find("<h2>" + goods["title"].get<std::string>() + "</h2>"), std::string::npos) << shown;
        EXPECT_NE(shown.find("<span class=\"price\">¥" + price.substr(0, price.find("元")) + "</span>"), std::string::npos) << shown;
        EXPECT_NE(shown.find("<span class=\"store\">" + goods["store"]["name"].get<std::string>() + "</span>"), std::string::npos) << shown;
        ++cards;
    }
    size_t all = 0;
    for (size_t at = page.body.find("class=\"card\""); at != std::string::npos; at = page.body.find("class=\"card\"", at + 1)) ++all;
    EXPECT_EQ(all, 12u);
}

}  // namespace
}  // namespace demo::test
