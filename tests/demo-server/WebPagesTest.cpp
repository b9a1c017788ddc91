// The web pages of the demo's records: every share link an answer hands out, and every "buy
// elsewhere", opens a page of its own record, as the state has it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "DemoServerState.h"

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
          "<p>通勤地铁上终于能安静听歌了，续航比宣传的还要长一点，就是戴久了耳朵有点闷。</p>", "<p>来自 小鹿爱数码 的晒物</p>"}},
        {"a video post's share, its cover the picture", get("topic/vInfo.json", {{"tid", "22000"}}), "/share",
         {"<h1>十分钟学会手冲，第一杯就成功了</h1>", "<img src=\"../pic/video/v7.png\""}},
        {"a goods item's share from its editorial page", get("product/info.json", {{"productid", "3001"}}), "/share",
         {"<h1>声屿 SY90 头戴降噪耳机</h1>", "<img src=\"../pic/goods/headphones-3.png\"", "<p>2499元（原价2999元）</p>",
          "<p>由声学实验室旗舰店发货，云驰速运，包邮。</p>"}},
        {"a goods item's share from its goods page", get("product/info1698.json", {{"productid", "1"}}), "/share",
         {"<h1>Zarv降噪耳机 Pro 二代</h1>", "<p>1299元（原价1599元）</p>"}},
        {"buying goods sold elsewhere: their store's own shop page", get("product/info.json", {{"productid", "5002"}}),
         "/pinfo/url",
         {"<title>手冲咖啡壶 600ml 细口壶 - 慢生活家居馆网店</title>", "<h1>慢生活家居馆网店</h1>",
          "<img src=\"../pic/goods/kettle-5-750x640.png\"", "<p>268元（原价328元）</p>", "<p>由慢生活家居馆发货，青鸾快递，运费10元。</p>"}},
        {"the campaign's share", get("act/home.json", {{"actid", "91"}}), "/share",
         {"<h1>晒出你的冬日好物</h1>", "pic/act/summer.png\"", "人已参与</p>"}},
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
    // The store's share, whose address the app makes from its settings ("web/store.html?storeid="):
    // its goods as its home lists them.
    const Page store = open(server_->baseUrl() + "web/store.html?storeid=12");
    EXPECT_EQ(store.status, 200);
    for (const char* text : {"<h1>慢生活家居馆</h1>", "件在售商品 · ", "<h2>手冲咖啡壶套装 细口壶+滤杯+分享壶</h2>"})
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

}  // namespace
}  // namespace demo::test
