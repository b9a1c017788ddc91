#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"
#include "UploadService.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"
#include "foundation/SqliteDatabase.h"
#include "state/ServerState.h"

namespace {

namespace fs = std::filesystem;
using demo::DemoServer;
using namespace demo::test;
using json = nlohmann::json;

// A PNG head of the given size (enough for the server to know the picture's size).
std::string pngHead(uint32_t w, uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
    png += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
    return png;
}

class DemoServerStateTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        uploads_ = std::make_unique<demo::UploadService>(demo::UploadService::Options{tempDir() / "uploads"});
        uploads_->start();
        server_ = makeServer({});
    }
    void TearDown() override {
        server_.reset();
        uploads_.reset();
        ZarvTest::TearDown();
    }

    std::unique_ptr<DemoServer> makeServer(const fs::path& stateDir,
                                           std::function<std::chrono::system_clock::time_point()> clock = {}) {
        DemoServer::Options options{DemoServer::defaultDataDir()};
        options.stateDir = stateDir;
        options.clock = std::move(clock);
        options.mediaSource = [this](int64_t mid) { return uploads_->fileForMid(mid); };
        auto server = std::make_unique<DemoServer>(options);
        server->start();
        uploads_->attach(*server);
        return server;
    }

    static json send(DemoServer& server, const Query& call) { return demo::test::send(server, call); }
    json send(const Query& call) { return send(*server_, call); }
    // The attachment of a call that must succeed.
    json ok(const Query& call) { return demo::test::ok(*server_, call); }

    static std::vector<int64_t> ids(const json& list, const char* key = "id") {
        std::vector<int64_t> out;
        for (const auto& item : list) out.push_back(item.value(key, int64_t{0}));
        return out;
    }
    static bool contains(const std::vector<int64_t>& list, int64_t id) { return std::count(list.begin(), list.end(), id) > 0; }
    std::vector<int64_t> feedPostIds(DemoServer& server) {
        std::vector<int64_t> out;
        json page = send(server, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
        for (const auto& row : page["datas"])
            if (row["f"] == 1) out.push_back(row["topic"]["id"]);
        return out;
    }
    // Publishes a post with one uploaded picture as its cover, the picture's id from the
    // all-in-one check as the app asks it; the post's id.
    // extra: further parameters of the publishing request.
    int64_t publish(DemoServer& server, const std::string& title, int64_t uid = kMe, const httplib::Params& extra = {}) {
        const std::string picture = pngHead(640, 480) + title;
        uploads_->storeFile(picture);
        const json check = send(server, get(demo::UploadService::kAllInOnePath, {{"sha1", fnd::Digest::sha1Hex(picture)},
                                                                                  {"size", std::to_string(picture.size())},
                                                                                  {"suffix", "png"}}));
        EXPECT_EQ(check["attachment"]["status"], 1);
        const int64_t mid = check["attachment"]["mid"];
        httplib::Params params{{"title", title},
                               {"ti", "1_ZARVT_" + title + "的正文_ZARVTC_2_ZARVT_" + std::to_string(mid)},
                               {"type", "1"},
                               {"tabids", "21"},
                               {"firstpic", std::to_string(mid)}};
        params.insert(extra.begin(), extra.end());
        json answer = send(server, post("topic/edit.json", params, uid));
        EXPECT_EQ(answer["status"], 200) << answer.dump();
        return answer["attachment"].value("tid", int64_t{0});
    }

    std::unique_ptr<demo::UploadService> uploads_;
    std::unique_ptr<DemoServer> server_;
};

// Each operation that changes the state, with the read that shows it: read, act, read again.
TEST_F(DemoServerStateTest, EachOperationChangesWhatItsReadReturns) {
    struct Case {
        const char* name;
        Query read;
        Query act;
        std::function<void(const json& before, const json& after, const json& answer)> check;
    };
    auto topicPage = get("topic/info.json", {{"tid", "20103"}});
    const std::vector<Case> cases = {
        {"a like counts and marks the post liked", topicPage, post("topic/praise.json", {{"tid", "20103"}, {"type", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["topic"]["praise"], before["topic"]["praise"].get<int64_t>() + 1);
             EXPECT_EQ(before["praise"]["ispraise"], 0);
             EXPECT_EQ(after["praise"]["ispraise"], 1);
             EXPECT_EQ(after["praise"]["users"][0]["uid"], kMe);
         }},
        {"an unlike takes it back", topicPage, post("topic/praise.json", {{"tid", "20103"}, {"type", "2"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["topic"]["praise"], before["topic"]["praise"].get<int64_t>() - 1);
             EXPECT_EQ(after["praise"]["ispraise"], 0);
         }},
        {"a liked post leads the likes list", get("topic/myCollOrPar.json", {{"type", "2"}}),
         post("topic/praise.json", {{"tid", "20108"}, {"type", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["myPra"][0]["id"], 20108);
         }},
        {"a favourite leads the favourites and marks the post", get("topic/myCollOrPar.json", {{"type", "1"}}),
         post("topic/collect.json", {{"tid", "20104"}, {"type", "1"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["myColle"][0]["id"], 20104);
             EXPECT_EQ(answer["message"], "收藏成功");
         }},
        {"a reply is the last of the post's replies", get("reply/list.json", {{"tid", "20103"}, {"start", "0"}, {"size", "100"}}),
         post("reply/add.json", {{"tid", "20103"}, {"c", "灯罩是什么材质？"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["reply"].back()["c"], "灯罩是什么材质？");
             EXPECT_EQ(after["reply"].back()["user"]["nick"], "王小曼");
         }},
        {"a reply to a reply names whom it answers", get("reply/myReply.json"),
         post("reply/add.json", {{"pid", "2010102"}, {"c", "同问"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["myReply"][0]["c"], "同问");
             EXPECT_EQ(after["myReply"][0]["topicBeReplyModel"]["tid"], 20101);
             EXPECT_FALSE(after["myReply"][0]["tc"].get<std::string>().empty());
         }},
        {"deleting one's reply takes it off the post", get("reply/list.json", {{"tid", "20102"}, {"size", "100"}}),
         post("reply/del.json", {{"replyid", "2600001"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
             EXPECT_FALSE(contains(ids(after["reply"]), 2600001));
         }},
        {"a follow is a fan more and shows on the page", get("user/hisPage.json", {{"touid", "2104"}}),
         post("care/edit.json", {{"touid", "2104"}, {"status", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["huinfo"]["fans"], before["huinfo"]["fans"].get<int64_t>() + 1);
             EXPECT_EQ(before["huinfo"]["isCare"], 0);
             EXPECT_EQ(after["huinfo"]["isCare"], 1);
         }},
        {"an unfollow leaves the follows list", get("care/list.json", {{"touid", std::to_string(kMe)}}),
         post("care/edit.json", {{"touid", "1002"}, {"status", "0"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["datas"], "uid"), 1002));
             EXPECT_FALSE(contains(ids(after["datas"], "uid"), 1002));
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
         }},
        {"a followed store leads the user's stores, with its goods and the viewer's follow",
         get("store/list.json", {{"touid", std::to_string(kMe)}}), post("store/edit.json", {{"storeid", "23"}, {"status", "1"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_FALSE(contains(ids(before["datas"]), 23));
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["datas"][0]["id"], 23);
             EXPECT_EQ(after["datas"][0]["name"], "光影相机馆");
             EXPECT_EQ(after["datas"][0]["isCare"], 1);
             EXPECT_GT(after["datas"][0]["productCount"].get<int64_t>(), 0);
             EXPECT_EQ(answer["message"], "关注成功");
         }},
        {"a store's home says whether the viewer follows it", get("store/home.json", {{"storeid", "21"}}),
         post("store/edit.json", {{"storeid", "21"}, {"status", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(before["store"]["isCare"], 0);
             EXPECT_EQ(after["store"]["isCare"], 1);
             EXPECT_EQ(after["store"]["name"], "Zarv自营旗舰店");
         }},
        {"an unfollowed store leaves the user's stores", get("store/list.json", {{"touid", std::to_string(kMe)}}),
         post("store/edit.json", {{"storeid", "12"}, {"status", "0"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["datas"]), 12));
             EXPECT_FALSE(contains(ids(after["datas"]), 12));
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
         }},
        {"a hooked item leads the Me page's items; the answer counts and pictures the user's items",
         get("user/myPage.json"), post("article/attention.json", {{"articleid", "1001"}, {"type", "1"}, {"tid", "20101"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["articles"][0]["a"]["id"], 1001);
             EXPECT_EQ(after["articles"][0]["tid"], 20101);
             EXPECT_EQ(answer["attachment"]["c"], after["total"]);
             ASSERT_EQ(answer["attachment"]["articles"].size(), 3u);
             EXPECT_EQ(answer["attachment"]["articles"][0]["id"], 1001);
             EXPECT_FALSE(answer["attachment"]["articles"][0]["head"].get<std::string>().empty());
         }},
        {"a profile edit shows on the Me page", get("user/myPage.json"),
         post("user/edit.json", {{"nick", "小曼的日常"}, {"gender", "2"}, {"birthday", "1993-10-01"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(before["uinfo"]["nick"], "王小曼");
             EXPECT_EQ(after["uinfo"]["nick"], "小曼的日常");
             EXPECT_EQ(after["uinfo"]["birthday"], "1993-10-01");
         }},
        {"a SKU added to the cart is a line of its store, priced by the SKU", get("buycar/myBuyCar.json"),
         post("buycar/edit.json", {{"storeid", "21"}, {"productid", "3202"}, {"pnum", "2"}, {"skuId", "4613"}}),
         [](const json& before, const json& after, const json& answer) {
             const auto& lines = after["datas"][0]["products"];
             EXPECT_EQ(lines.size(), before["datas"][0]["products"].size() + 1);
             EXPECT_EQ(lines.back()["buyCarId"], answer["attachment"]["id"]);
             EXPECT_EQ(lines.back()["price"], 34900);
             EXPECT_EQ(lines.back()["pnum"], 2);
             EXPECT_EQ(lines.back()["standards"][1]["info"]["name"], "长续航版");
         }},
        {"a line's quantity changes", get("buycar/myBuyCar.json"),
         post("buycar/edit.json", {{"id", "13"}, {"storeid", "21"}, {"productid", "3004"}, {"pnum", "5"}, {"skuId", "341"}}),
         [](const json&, const json& after, const json&) { EXPECT_EQ(after["datas"][0]["products"][2]["pnum"], 5); }},
        {"deleted lines leave the cart, and an emptied store with them", get("buycar/myBuyCar.json"),
         post("buycar/del.json", {{"ids", "21"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
             EXPECT_EQ(after["datas"].size(), 1u);
         }},
        {"clearing the goods no longer sold", get("buycar/myBuyCarEx.json"), post("buycar/delMyEx.json"),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(before["exTotal"], 1);
             EXPECT_EQ(after["exTotal"], 0);
         }},
        {"a new address is offered at checkout", get("order/coInfo.json", {{"productid", "30021"}, {"num", "1"}}),
         post("takeover/edit.json", {{"name", "韩梅梅"}, {"mobile", "13700137000"}, {"adress", "南京市 鼓楼区 中山路1号"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["to"].size(), before["to"].size() + 1);
             EXPECT_EQ(after["to"].back()["id"], answer["attachment"]["id"]);
             EXPECT_EQ(after["to"].back()["name"], "韩梅梅");
         }},
        {"a deleted address is no longer offered", get("order/coInfo.json", {{"productid", "30021"}, {"num", "1"}}),
         post("takeover/del.json", {{"takeoverid", "72"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["to"]), 72));
             EXPECT_FALSE(contains(ids(after["to"]), 72));
         }},
        {"confirming receipt moves the order to the awaiting-review tab", get("sorder/my.json", {{"type", "3"}}),
         post("sorder/sign.json", {{"orderid", "9802"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_FALSE(contains(ids(before["orders"], "orderid"), 9802));
             EXPECT_EQ(after["orders"][0]["orderid"], 9802);
             EXPECT_EQ(after["orders"][0]["ostatus"], 300);
         }},
        {"a review takes the order off the awaiting-review tab", get("sorder/my.json", {{"type", "3"}}),
         post("pa/add.json", {{"orderid", "9806"},
                              {"propertis", R"({star:5,c:"音质很好",productid:3001,skuId:301},{star:4,c:"做工不错",productid:3007,skuId:307})"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["orders"], "orderid"), 9806));
             EXPECT_FALSE(contains(ids(after["orders"], "orderid"), 9806));
         }},
        {"an order's review is its goods' newest review", get("pa/list.json", {{"productid", "3002"}}),
         post("order/appraise.json", {{"orderid", "9802"}, {"c", "屏幕很细腻"}, {"star", "5"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["appraisetotal"], before["appraisetotal"].get<int64_t>() + 1);
             EXPECT_EQ(after["appraises"][0]["c"], "屏幕很细腻");
             EXPECT_EQ(after["appraises"][0]["standards"][1]["info"]["name"], "256G");
         }},
        {"an after-sales request marks its goods line", get("sorder/my.json", {{"type", "0"}, {"size", "20"}}),
         post("exchange/apply.json", {{"orderid", "9806"}, {"productid", "3001"}, {"skuId", "301"}, {"type", "2"},
                                     {"name", "王小曼"}, {"mobile", "13800138000"}, {"reason", "右耳有杂音"}, {"report", "1"},
                                     {"mids", ""}}),
         [](const json&, const json& after, const json&) {
             for (const auto& order : after["orders"]) {
                 if (order["orderid"] == 9806) {
                     EXPECT_EQ(order["products"][0]["exchangestatus"], 1);
                 }
             }
         }},
        {"the return shipment of an agreed request", get("sorder/my.json", {{"type", "0"}, {"size", "20"}}),
         post("exchange/send.json", {{"orderid", "9807"}, {"expressid", "1"}, {"expressno", "0012345"}, {"productid", "3200"},
                                    {"skuId", "4600"}}),
         [](const json&, const json& after, const json&) {
             for (const auto& order : after["orders"]) {
                 if (order["orderid"] == 9807) {
                     EXPECT_EQ(order["products"][2]["exchangestatus"], 20);
                 }
             }
         }},
        {"a favourite goods leads the goods favourites", get("product/myCollect.json"),
         post("product/collect.json", {{"productid", "3202"}, {"type", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["ptotal"], before["ptotal"].get<int64_t>() + 1);
             EXPECT_EQ(after["ps"][0]["id"], 3202);
             EXPECT_EQ(after["ps"][0]["channel"], "Zarv自营旗舰店");  // where it is sold, as the row shows it
         }},
        {"a private message waits for its receiver", get("ptpmsg/getOfflineMessage.json", {}, kVisitor),
         post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kVisitor)}, {"content", "你好呀"}, {"type", "1"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["ptpmsgtotal"], before["ptpmsgtotal"].get<int64_t>() + 1);
             EXPECT_GT(answer["attachment"]["msgid"].get<int64_t>(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json before = ok(c.read);
        const json answer = send(c.act);
        EXPECT_EQ(answer["status"], 200) << answer.dump();
        c.check(before, ok(c.read), answer);
    }
}

// Every user's fans and follows counts, wherever a user's record carries them, are the lengths of
// the fans and follows lists; a follow moves both sides.
TEST_F(DemoServerStateTest, EveryUsersCountsAreTheLengthsOfTheirLists) {
    const auto listLength = [&](const char* path, int64_t uid) {
        const json page = ok(get(path, {{"touid", std::to_string(uid)}, {"start", "0"}, {"size", "100"}}));
        EXPECT_EQ(page["total"], page["datas"].size()) << path << " " << uid;
        return page["datas"].size();
    };
    const auto expectCountsOfTheLists = [&](const std::string& when) {
        for (const int64_t uid : {int64_t{7}, int64_t{123}, int64_t{1001}, int64_t{1002}, int64_t{1003}, int64_t{1004},
                                  int64_t{1005}, int64_t{1006}, int64_t{1007}, int64_t{1008}, int64_t{2101}, int64_t{2102},
                                  int64_t{2103}, int64_t{2104}, int64_t{2105}, int64_t{100086}, int64_t{200731}, kMe}) {
            const json info = ok(get("user/hisPage.json", {{"touid", std::to_string(uid)}}))["huinfo"];
            ASSERT_EQ(info["uid"], uid) << when;
            EXPECT_EQ(info["fans"], listLength("care/fans.json", uid)) << when << ": fans of " << uid;
            EXPECT_EQ(info["care"], listLength("care/list.json", uid)) << when << ": follows of " << uid;
        }
        const json mine = ok(get("user/myPage.json"))["uinfo"];
        EXPECT_EQ(mine["fans"], listLength("care/fans.json", kMe)) << when;
        EXPECT_EQ(mine["care"], listLength("care/list.json", kMe)) << when;
    };
    expectCountsOfTheLists("seeded");
    // 小鹿爱数码 has fans, and the account does not follow him yet: following him adds her.
    const json author = ok(get("user/hisPage.json", {{"touid", "1001"}}))["huinfo"];
    EXPECT_GT(author["fans"].get<int64_t>(), 0);
    EXPECT_EQ(author["isCare"], 0);
    ok(post("care/edit.json", {{"touid", "1001"}, {"status", "1"}}));
    ok(post("care/edit.json", {{"touid", "1004"}, {"status", "0"}}));
    expectCountsOfTheLists("after a follow and an unfollow");
    EXPECT_EQ(ok(get("care/fans.json", {{"touid", "1001"}}))["datas"][0]["uid"], kMe);
}

// The tags the app puts on a post's cover before publishing it are the post's as a seeded post's
// are: on its picture, and carried into its tags' lists, its items' lists and its page's items.
TEST_F(DemoServerStateTest, APublishedPostsPhotoTagsPutItInTheirTagsAndItemsLists) {
    const std::string picture = pngHead(640, 480) + "tagged";
    uploads_->storeFile(picture);
    const int64_t mid = ok(get(demo::UploadService::kAllInOnePath,
                               {{"sha1", fnd::Digest::sha1Hex(picture)}, {"size", std::to_string(picture.size())}, {"suffix", "png"}}))["mid"];
    ok(post("tag/editPicTag.json", {{"mid", std::to_string(mid)}, {"tags", "降噪耳机_120_80_1,我家的＿小角落_30_200_2"}}));
    const int64_t tid = ok(post("topic/edit.json", {{"title", "耳机放在窗台上"},
                                                   {"ti", "1_ZARVT_窗台上的耳机_ZARVTC_2_ZARVT_" + std::to_string(mid)},
                                                   {"type", "1"},
                                                   {"tabids", "1"},
                                                   {"firstpic", std::to_string(mid)}}))["tid"];
    // 降噪耳机 is tag 302, naming the item 1001.
    const json tagged = ok(get("topic/listbytagid.json", {{"tagid", "302"}, {"start", "0"}, {"size", "10"}}));
    ASSERT_FALSE(tagged["topics"].empty());
    EXPECT_EQ(tagged["topics"][0]["id"], tid);
    const json about = ok(get("topic/listByArticle.json", {{"articleid", "1001"}, {"start", "0"}, {"size", "5"}}));
    EXPECT_EQ(about["topics"][0]["id"], tid);
    const json page = ok(get("topic/info.json", {{"tid", std::to_string(tid)}}));
    const json& tags = page["topic"]["imagetags"];
    ASSERT_EQ(tags.size(), 2u) << page["topic"].dump();
    EXPECT_EQ(tags[0], json({{"id", 302}, {"name", "降噪耳机"}, {"left", 120}, {"top", 80}, {"type", 1}}));
    EXPECT_EQ(tags[1], json({{"name", "我家的＿小角落"}, {"left", 30}, {"top", 200}, {"type", 2}})) << "a name no tag has";
    EXPECT_EQ(page["articleds"][0]["a"]["id"], 1001) << "its photo tag's item first";
    // Tags that do not read are refused, and a picture without tags publishes a post without any.
    for (const char* bad : {"降噪耳机_1_2", "_1_2_1", "降噪耳机_a_2_1"})
        EXPECT_EQ(send(post("tag/editPicTag.json", {{"mid", std::to_string(mid)}, {"tags", bad}}))["status"], 400) << bad;
    const int64_t plain = publish(*server_, "没有标签的一篇");
    EXPECT_TRUE(ok(get("topic/info.json", {{"tid", std::to_string(plain)}}))["topic"]["imagetags"].empty());
}

// A post written from a photo theme's page joins the theme: first among its author's own there,
// first in the theme's list for everyone else; a deleted one leaves it.
TEST_F(DemoServerStateTest, APostPublishedIntoAThemeLeadsItsList) {
    const auto theme = [&](int64_t uid) {
        return ok(get("topic/theme.json", {{"themeid", "82"}, {"start", "0"}, {"size", "15"}}, uid));
    };
    const json before = theme(kXiaolin);
    const size_t ownBefore = theme(kMe)["myLast"].size();
    const int64_t tid = publish(*server_, "雪地里的第一顶帐篷", kMe, {{"themeid", "82"}});
    const json mine = theme(kMe);
    ASSERT_EQ(mine["myLast"].size(), ownBefore + 1);
    EXPECT_EQ(mine["myLast"][0]["id"], tid);
    EXPECT_EQ(mine["total"], theme(kVisitor)["total"].get<int64_t>() - static_cast<int64_t>(ownBefore) - 1) << "hers are not listed twice";
    const json others = theme(kXiaolin);
    EXPECT_EQ(others["ts"][0]["id"], tid);
    EXPECT_EQ(others["ts"][0]["title"], "雪地里的第一顶帐篷");
    EXPECT_EQ(others["total"], before["total"].get<int64_t>() + 1);
    // Into a theme that is none, or a video theme, it is published all the same, in no theme.
    publish(*server_, "没有专题的一篇", kMe, {{"themeid", "701"}});
    publish(*server_, "也没有专题的一篇", kMe, {{"themeid", "999"}});
    EXPECT_EQ(theme(kMe)["myLast"].size(), ownBefore + 1);
    ok(post("topic/del.json", {{"tid", std::to_string(tid)}}));
    EXPECT_EQ(theme(kXiaolin)["ts"], before["ts"]);
}

TEST_F(DemoServerStateTest, PublishedPostsLeadTheFeedAndTheirAuthorsListsUntilDeleted) {
    const auto feedBefore = feedPostIds(*server_);
    const int64_t total = ok(get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["total"];
    const json authorBefore = ok(get("user/hisPage.json", {{"touid", "200852"}}));
    const int64_t first = publish(*server_, "秋天的第一杯咖啡");
    const int64_t second = publish(*server_, "周末的山间小路");
    ASSERT_GT(second, first);

    // Newest first, ahead of the data's posts; the rows of other kinds keep their places.
    const json page = ok(get("home/home101.json", {{"start", "0"}, {"size", "20"}}));
    EXPECT_EQ(page["total"], total + 2);
    EXPECT_EQ(page["datas"][0]["topic"]["id"], second);
    EXPECT_EQ(page["datas"][1]["topic"]["id"], first);
    EXPECT_EQ(page["datas"][2]["f"], 2);
    EXPECT_EQ(page["datas"][0]["topic"]["user"]["nick"], "王小曼");
    EXPECT_EQ(page["datas"][3]["topic"]["id"], feedBefore[0]);

    // "我的晒物", a search for its words and its own page with the picture uploaded for it.
    const json mine = ok(get("topic/myTopic.json"));
    EXPECT_EQ(mine["myTopic"][0]["id"], second);
    // The author's page counts them among the posts; its hooked items stay as they were.
    const json author = ok(get("user/hisPage.json", {{"touid", "200852"}}));
    EXPECT_EQ(author["hisTopic"][0]["id"], second);
    EXPECT_EQ(author["totalW"], authorBefore["totalW"].get<int64_t>() + 2);
    EXPECT_EQ(author["total"], authorBefore["total"]);
    EXPECT_EQ(ids(ok(get("home/seach.json", {{"c", "第一杯咖啡"}}))["tdatas"]), std::vector<int64_t>{first});
    const json own = ok(get("topic/info.json", {{"tid", std::to_string(first)}}));
    EXPECT_EQ(own["topic"]["imageText"][1]["c"], "秋天的第一杯咖啡");
    const json picture = own["topic"]["imageText"][0]["pic"];
    EXPECT_EQ(picture["w"], 640);
    EXPECT_EQ(picture["h"], 480);
    httplib::Client client("127.0.0.1", server_->port());
    auto bytes = client.Get("/" + picture["img"].get<std::string>().substr(server_->baseUrl().size()));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(bytes->body, pngHead(640, 480) + "秋天的第一杯咖啡");

    // An edit keeps its place; a deletion takes it everywhere.
    ok(post("topic/edit.json", {{"tid", std::to_string(first)}, {"title", "秋天的第一杯手冲"}, {"ti", "1_ZARVT_改过"}}));
    EXPECT_EQ(ok(get("topic/info.json", {{"tid", std::to_string(first)}}))["topic"]["imageText"][0]["c"], "秋天的第一杯手冲");
    ok(post("topic/del.json", {{"tids", std::to_string(first) + "," + std::to_string(second)}}));
    EXPECT_EQ(feedPostIds(*server_), feedBefore);
    EXPECT_FALSE(contains(ids(ok(get("topic/myTopic.json"))["myTopic"]), first));
    EXPECT_EQ(send(get("topic/info.json", {{"tid", std::to_string(first)}}))["status"], 404);
}

// Hooking an item counts at once wherever the item shows: its page (and the hooker's mark on it),
// the rankings and the recommended items; taking it back takes the count back.
TEST_F(DemoServerStateTest, HookingAnItemCountsOnItsPageAndInItsRankings) {
    const std::string item = "1053";  // 营地灯, the least hooked of 露营俱乐部's items
    const auto rankedCount = [&](const Query& ranking) -> int64_t {
        const json rows = ok(ranking)["toxic"];
        for (const auto& row : rows)
            if (row["id"] == std::stoll(item)) return row["n"].get<int64_t>();
        return -1;
    };
    const auto recommendedCount = [&]() -> int64_t {
        const json rows = ok(get("article/push.json", {{"start", "0"}, {"size", "100"}}))["as"];
        for (const auto& row : rows)
            if (row["id"] == std::stoll(item)) return row["attention"].get<int64_t>();
        return -1;
    };
    const Query page = get("article/articlePage.json", {{"articleid", item}});
    const Query all = get("article/toxicallrank.json", {{"start", "0"}, {"size", "100"}});
    const Query ofCircle = get("article/toxicrank.json", {{"commid", "17"}, {"start", "0"}, {"size", "100"}});
    const json before = ok(page);
    ASSERT_EQ(before["flag"], 1);
    const int64_t count = before["am"]["attention"].get<int64_t>();
    EXPECT_EQ(rankedCount(all), count);
    EXPECT_EQ(rankedCount(ofCircle), count);

    ok(post("article/attention.json", {{"articleid", item}, {"type", "1"}}));
    const json after = ok(page);
    EXPECT_EQ(after["flag"], 2);
    EXPECT_EQ(after["am"]["attention"], count + 1);
    EXPECT_EQ(rankedCount(all), count + 1);
    EXPECT_EQ(rankedCount(ofCircle), count + 1);
    EXPECT_EQ(recommendedCount(), count + 1);
    EXPECT_EQ(ok(get("article/articlePage.json", {{"articleid", item}}, kVisitor))["flag"], 1) << "another user's hook";

    ok(post("article/attention.json", {{"articleid", item}, {"type", "2"}}));
    EXPECT_EQ(ok(page)["am"]["attention"], count);
    EXPECT_EQ(ok(page)["flag"], 1);
}

// An item a user adds is an item of the state: its page answers, the names a post links find it,
// and adding a name the state holds answers that item instead of a second one.
TEST_F(DemoServerStateTest, AnAddedItemIsTheStatesAndOneNameIsOneItem) {
    const json added = ok(post("article/addArticle.json", {{"name", "  竹制桌面书立 "}}));
    const int64_t id = added["articleid"].get<int64_t>();
    EXPECT_EQ(added["id"], id);
    EXPECT_EQ(added["name"], "竹制桌面书立");
    const json page = ok(get("article/articlePage.json", {{"articleid", std::to_string(id)}}));
    EXPECT_EQ(page["am"]["name"], "竹制桌面书立");
    EXPECT_EQ(page["am"]["attention"], 0);
    EXPECT_EQ(page["totalt"], 0);
    const json found = ok(get("article/official.json", {{"name", "书立"}}));
    ASSERT_EQ(found["article"].size(), 1u);
    EXPECT_EQ(found["article"][0]["id"], id);

    EXPECT_EQ(ok(post("article/addArticle.json", {{"name", "竹制桌面书立"}}))["id"], id);
    EXPECT_EQ(ok(post("article/addArticle.json", {{"name", "营地灯"}}))["id"], 1053);
    EXPECT_EQ(send(post("article/addArticle.json", {{"name", "  "}}))["status"], 400);
    EXPECT_EQ(ok(get("article/official.json", {{"name", "书立"}}))["article"].size(), 1u);
}

TEST_F(DemoServerStateTest, AVideoPostHasItsVideoAndCoverAndAnEntryIsTheUsersOwn) {
    const int64_t video = uploads_->storeFile("....ftypqt  a clip");
    const int64_t cover = uploads_->storeFile(pngHead(240, 240) + "cover");
    json answer = ok(post("topic/video.json", {{"videomid", std::to_string(video)}, {"videopic", std::to_string(cover)},
                                               {"des", "清晨的海边"}, {"tabids", "21"}, {"articleid", ""}}));
    const int64_t tid = answer["tid"];
    const json page = ok(get("topic/vInfo.json", {{"tid", std::to_string(tid)}}));
    EXPECT_EQ(page["topic"]["des"], "清晨的海边");
    EXPECT_EQ(page["topic"]["video"]["url"], server_->baseUrl() + "media/" + std::to_string(video));
    EXPECT_EQ(page["topic"]["video"]["pic"]["w"], 240);
    EXPECT_EQ(feedPostIds(*server_)[0], tid);

    // The own entry is the seed's until she sends another; whoever has none is shown none (the app
    // takes one as its own entry already sent).
    EXPECT_EQ(ok(get("act/home.json", {{"actid", "91"}}))["me"]["id"], 9100);
    ok(post("act/join.json", {{"actid", "91"}, {"mid", std::to_string(cover)}, {"c", "我的春日好物"}}));
    const json campaign = ok(get("act/home.json", {{"actid", "91"}}));
    EXPECT_EQ(campaign["me"]["c"], "我的春日好物");
    EXPECT_EQ(campaign["me"]["user"]["uid"], kMe);
    EXPECT_FALSE(ok(get("act/home.json", {{"actid", "91"}}, kVisitor)).contains("me"));
    EXPECT_FALSE(ok(get("act/home.json", {{"actid", "91"}}, kXiaolin)).contains("me"));
    // The entry's own page, to anyone.
    const json entry = ok(get("act/joininfo.json", {{"joinid", std::to_string(campaign["me"]["id"].get<int64_t>())}}, kVisitor));
    EXPECT_EQ(entry["info"]["c"], "我的春日好物");
    EXPECT_EQ(entry["info"]["user"]["uid"], kMe);
    EXPECT_EQ(entry["info"]["pic"], server_->baseUrl() + "media/" + std::to_string(cover));
    EXPECT_EQ(entry["replytotal"], 0);
    EXPECT_TRUE(entry["reply"].empty());
    // A video entry, as the app sends it: the video by `video`, no photo.
    const json joined = ok(post("act/join.json", {{"actid", "91"}, {"mid", "0"}, {"video", std::to_string(video)}, {"c", "海边的视频"}}));
    const json videoEntry = ok(get("act/joininfo.json", {{"joinid", std::to_string(joined["joinid"].get<int64_t>())}}));
    EXPECT_EQ(videoEntry["info"]["video"]["url"], server_->baseUrl() + "media/" + std::to_string(video));
    EXPECT_EQ(videoEntry["info"]["c"], "海边的视频");
}

// A like, a reply and a reply's deletion on a campaign entry change what its page and the
// campaign's page show; a like is taken back (type 2) and counts once however often it is sent;
// only a reply's writer deletes it; an entry or reply the state does not hold is refused.
TEST_F(DemoServerStateTest, AnEntrysLikesAndRepliesShowOnItsPageAndTheCampaigns) {
    const auto entry = [&](int64_t uid = kMe) { return ok(get("act/joininfo.json", {{"joinid", "9101"}, {"start", "0"}, {"size", "40"}}, uid)); };
    const auto listed = [&] {
        const json page = ok(get("act/home.json", {{"actid", "91"}, {"start", "0"}, {"size", "40"}}));
        for (const auto& row : page["datas"])
            if (row["id"] == 9101) return row;
        return json();
    };
    const json before = entry();
    const int64_t likes = before["info"]["praise"], replies = before["replytotal"];
    EXPECT_EQ(before["praise"], 0);
    EXPECT_EQ(listed()["praise"], likes);

    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "1"}}));
    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "1"}}));
    EXPECT_EQ(entry()["praise"], 1);
    EXPECT_EQ(entry(kXiaolin)["praise"], 0) << "another user's page shows her like as his";
    EXPECT_EQ(entry()["info"]["praise"], likes + 1);
    EXPECT_EQ(listed()["praise"], likes + 1);
    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "1"}}, kXiaolin));
    EXPECT_EQ(entry()["info"]["praise"], likes + 2);
    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "2"}}));
    EXPECT_EQ(entry()["praise"], 0);
    EXPECT_EQ(listed()["praise"], likes + 1);

    // A reply, and a reply to it by another user.
    const json sent = ok(post("act/addReply.json", {{"joinid", "9101"}, {"c", "杯子的釉色真好看"}}));
    const std::string replyId = std::to_string(sent["reply"]["id"].get<int64_t>());
    ok(post("act/addReply.json", {{"joinid", "9101"}, {"pid", replyId}, {"c", "同款，用了一冬天"}}, kXiaolin));
    json page = entry();
    EXPECT_EQ(page["replytotal"], replies + 2);
    EXPECT_EQ(page["info"]["reply"], replies + 2);
    EXPECT_EQ(listed()["reply"], replies + 2);
    ASSERT_EQ(page["reply"].size(), static_cast<size_t>(replies + 2));
    const json mine = page["reply"][replies], his = page["reply"][replies + 1];
    EXPECT_EQ(mine["c"], "杯子的釉色真好看");
    EXPECT_EQ(mine["user"]["uid"], kMe);
    EXPECT_EQ(his["user"]["uid"], kXiaolin);
    EXPECT_EQ(his["tc"], "杯子的釉色真好看");
    EXPECT_EQ(his["touser"]["uid"], kMe);

    // Only its writer deletes a reply.
    EXPECT_EQ(send(post("act/delReply.json", {{"joinid", "9101"}, {"replyid", replyId}}, kXiaolin))["status"], 403);
    EXPECT_EQ(entry()["replytotal"], replies + 2);
    ok(post("act/delReply.json", {{"joinid", "9101"}, {"replyid", replyId}}));
    page = entry();
    EXPECT_EQ(page["replytotal"], replies + 1);
    EXPECT_EQ(listed()["reply"], replies + 1);
    for (const auto& reply : page["reply"]) EXPECT_NE(reply["c"], "杯子的釉色真好看");
    EXPECT_EQ(send(post("act/delReply.json", {{"joinid", "9101"}, {"replyid", replyId}}))["status"], 404) << "deleted twice";
    EXPECT_EQ(send(post("act/addReply.json", {{"pid", replyId}, {"c", "回复已删的回复"}}))["status"], 404);

    // Entries the state does not hold, and a like of no kind.
    EXPECT_EQ(send(post("act/praise.json", {{"joinid", "999999"}, {"type", "1"}}))["status"], 404);
    EXPECT_EQ(send(post("act/addReply.json", {{"joinid", "999999"}, {"c", "你好"}}))["status"], 404);
    EXPECT_EQ(send(post("act/praise.json", {{"joinid", "9101"}, {"type", "3"}}))["status"], 400);
    EXPECT_EQ(send(post("act/addReply.json", {{"joinid", "9101"}, {"c", ""}}))["status"], 400);
}

// From the cart's selection to a paid order: the checkout's prices come from the SKUs, one
// order per store is placed, and the payment moves every order of it to "待发货".
TEST_F(DemoServerStateTest, CheckoutPlacesOrdersPaidByOnePayment) {
    const std::string selection =
        R"({"storeId":21,"products":[{"skuId":4630,"pnum":1},{"skuId":305,"pnum":1},{"skuId":341,"pnum":2}]},)"
        R"({"storeId":22,"products":[{"skuId":501,"pnum":1}],"postscript":"周末送"})";
    const json checkout = ok(post("sorder/coInfo.json", {{"propertis", selection}}));
    ASSERT_EQ(checkout["datas"].size(), 2u);
    EXPECT_EQ(checkout["datas"][0]["totalfee"], 129900 + 599900 + 2 * 1990);
    EXPECT_EQ(checkout["datas"][0]["freight"], "包邮");
    EXPECT_EQ(checkout["datas"][1]["products"][0]["title"], "三合一防水冲锋衣 可拆卸抓绒内胆");
    EXPECT_EQ(checkout["totalfee"], 129900 + 599900 + 2 * 1990 + 45900);
    EXPECT_EQ(checkout["to"][0]["id"], 71);

    const json placed = ok(post("sorder/affirm.json", {{"propertis", selection}, {"takeoverid", "71"}}));
    const int64_t orderid = placed["orderid"];
    EXPECT_EQ(placed["totalfee"], checkout["totalfee"]);
    EXPECT_EQ(placed["pdes"], "Zarv降噪耳机 Pro 二代 标准版等5件商品");
    // The ordered lines left the cart.
    EXPECT_EQ(ok(get("buycar/myBuyCar.json"))["total"], 0);
    auto unpaid = ids(ok(get("sorder/my.json", {{"type", "1"}}))["orders"], "orderid");
    EXPECT_TRUE(contains(unpaid, orderid));
    EXPECT_TRUE(contains(unpaid, orderid + 1));

    // WeChat Pay's prepay is for the whole checkout, and its server tells the payer that sum; an
    // order of another's is none of the visitor's to pay.
    const json prepay = ok(post("wxpay/productOrder.json", {{"orderid", std::to_string(orderid)}}));
    EXPECT_EQ(prepay["prepayid"], "1900000109");
    const std::string prepayId = prepay["prepay_id"];
    EXPECT_TRUE(prepayId.starts_with("wx") && prepayId.size() > 20) << prepayId;
    const json payee = ok(get("wxpay/prepayInfo.json", {{"prepay_id", prepayId}}));
    EXPECT_EQ(payee["total_fee"], checkout["totalfee"]);
    EXPECT_EQ(payee["body"], "Zarv订单 " + placed["orderno"].get<std::string>());
    EXPECT_EQ(send(post("wxpay/productOrder.json", {{"orderid", std::to_string(orderid)}}, kVisitor))["status"], 404);
    EXPECT_EQ(send(get("wxpay/prepayInfo.json", {{"prepay_id", prepayId + "0"}}))["status"], 404);

    const json paid = ok(post("order/finishPay.json", {{"orderid", std::to_string(orderid)}}));
    EXPECT_EQ(paid["orderid"], orderid);
    EXPECT_EQ(send(post("wxpay/productOrder.json", {{"orderid", std::to_string(orderid)}}))["message"], "订单已支付");
    EXPECT_FALSE(paid["orderpwd"].get<std::string>().empty());
    const json all = ok(get("sorder/my.json", {{"type", "0"}, {"size", "20"}}));
    EXPECT_EQ(all["orders"][0]["ostatus"], 100);
    EXPECT_EQ(all["orders"][1]["ostatus"], 100);
    EXPECT_FALSE(contains(ids(ok(get("sorder/my.json", {{"type", "1"}}))["orders"], "orderid"), orderid));

    // The single goods checkout: its SKU by the chosen colour, two of them.
    EXPECT_EQ(ok(post("order/coInfo.json", {{"productid", "30021"}, {"num", "2"}}))["totalfee"], 2 * 26800);
    const json one = ok(post("order/affirm.json", {{"productid", "30021"}, {"num", "2"}, {"takeoverid", "72"}, {"colorid", "6"},
                                                  {"standardid", "0"}, {"postscript", ""}}));
    EXPECT_EQ(one["totalfee"], 2 * 26800);
    ok(post("order/finishPay.json", {{"orderid", std::to_string(one["orderid"].get<int64_t>())}}));
    const json latest = ok(get("sorder/my.json", {{"type", "0"}}))["orders"][0];
    EXPECT_EQ(latest["orderid"], one["orderid"]);
    EXPECT_EQ(latest["ostatus"], 100);
    EXPECT_EQ(latest["products"][0]["standards"][0]["info"]["name"], "雾白");
    // The older path of the lists answers the same orders in the same records.
    for (const char* type : {"0", "1", "2", "3"}) {
        const httplib::Params tab{{"type", type}, {"size", "20"}};
        EXPECT_EQ(ok(get("order/my.json", tab)), ok(get("sorder/my.json", tab))) << "tab " << type;
    }
    EXPECT_EQ(ok(get("order/my.json", {{"type", "0"}}))["orders"][0]["orderid"], one["orderid"]);
}

// A shipped order reads the same on its list row, its detail's times and its courier's page: one
// courier number, placed before paid before shipped, the number carrying the day it was placed, and
// the courier's steps after the shipping and no later than now, until the buyer confirms receipt.
TEST_F(DemoServerStateTest, AShippedOrdersRowTimesAndTrackingPageAgree) {
    const json shipped = ok(get("sorder/my.json", {{"type", "2"}}))["orders"][0];
    const std::string number = shipped["express"]["expressno"];
    const int64_t created = shipped["creattime"], paid = shipped["paytime"], up = shipped["up"];
    EXPECT_LT(created, paid);
    EXPECT_LT(paid, up);
    EXPECT_LT(up, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::time_t placedAt = created / 1000 + 8 * 3600;  // the day in China
    std::tm day{};
    gmtime_r(&placedAt, &day);
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "ZV%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    EXPECT_EQ(shipped["orderno"].get<std::string>().rfind(prefix, 0), 0u) << shipped["orderno"];
    EXPECT_EQ(shipped["takeover"]["name"], "林晓");

    const std::string address = shipped["expressmove"];
    const std::string path = address.substr(address.find("/web/"));
    auto trackingPage = [&] {
        httplib::Client client("127.0.0.1", server_->port());
        auto res = client.Get(path);
        EXPECT_TRUE(res && res->status == 200) << path;
        return res ? res->body : std::string();
    };
    auto steps = [](const std::string& page) {
        size_t n = 0;
        for (size_t at = page.find("<h2>"); at != std::string::npos; at = page.find("<h2>", at + 1)) ++n;
        return n;
    };
    const std::string onTheWay = trackingPage();
    EXPECT_NE(onTheWay.find("运单号 " + number), std::string::npos) << onTheWay;
    EXPECT_NE(onTheWay.find("派送中"), std::string::npos);
    EXPECT_NE(onTheWay.find("预计今日送达"), std::string::npos) << "out for delivery arrives today";
    EXPECT_EQ(onTheWay.find("明日"), std::string::npos);
    EXPECT_EQ(steps(onTheWay), 5u);
    EXPECT_NE(onTheWay.find("【上海徐汇营业点】"), std::string::npos) << "the receiver's district";
    EXPECT_EQ(onTheWay.find("签收"), std::string::npos);

    ok(post("sorder/sign.json", {{"orderid", std::to_string(shipped["orderid"].get<int64_t>())}}));
    const std::string received = trackingPage();
    EXPECT_NE(received.find("已签收"), std::string::npos);
    EXPECT_EQ(received.find("预计"), std::string::npos);
    EXPECT_EQ(steps(received), 6u);
}

// A user's cheaper goods are theirs alone: the goods in their favourites or that they opened
// which are on sale below their former price, each once across the pages, counted; an opened goods item
// joins them, and only for whoever opened it.
TEST_F(DemoServerStateTest, AUsersCheaperGoodsAreTheirFavouritesAndOpenedGoodsSellingBelowTheirFormerPrice) {
    const auto cheaper = [&](int64_t uid) {
        std::vector<int64_t> listed;
        int64_t total = -1;
        for (int64_t start = 0; start < 40; start += 2) {
            const json page = ok(get("product/mycheap.json", {{"start", std::to_string(start)}, {"size", "2"}}, uid));
            total = page["ptotal"].get<int64_t>();
            for (const auto& row : page["ps"]) {
                EXPECT_NE(row["yprice"], "") << row.dump();
                listed.push_back(row["id"].get<int64_t>());
            }
            if (page["ps"].size() < 2) break;
        }
        EXPECT_EQ(static_cast<int64_t>(listed.size()), total);
        std::vector<int64_t> sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a goods item twice";
        return sorted;
    };
    // The seed's goods favourites of 王小曼, both on offer.
    EXPECT_EQ(cheaper(kMe), (std::vector<int64_t>{3002, 3003}));
    EXPECT_EQ(cheaper(kXiaolin), std::vector<int64_t>{});
    for (const char* goods : {"3202", "3401", "3202"}) ok(post("product/browse.json", {{"productid", goods}}));
    EXPECT_EQ(cheaper(kMe), (std::vector<int64_t>{3002, 3003, 3202, 3401}));
    EXPECT_EQ(cheaper(kXiaolin), std::vector<int64_t>{});
    // Goods off sale (3005) are no offer.
    ok(post("product/collect.json", {{"productid", "3006"}, {"type", "1"}}, kXiaolin));
    ok(post("product/browse.json", {{"productid", "3005"}}, kXiaolin));
    EXPECT_EQ(cheaper(kXiaolin), std::vector<int64_t>{3006});
    EXPECT_EQ(send(post("product/browse.json", {{"productid", "999999"}}))["status"], 404);
}

TEST_F(DemoServerStateTest, BadRequestsGetTheErrorEnvelopeAndChangeNothing) {
    struct Case {
        const char* name;
        Query call;
        int status;
    };
    const Case cases[] = {
        {"missing post", post("topic/praise.json", {{"type", "1"}}), 400},
        {"post id not a number", get("topic/info.json", {{"tid", "20101x"}}), 400},
        {"like of another kind", post("topic/praise.json", {{"tid", "20101"}, {"type", "3"}}), 400},
        {"like of an unknown post", post("topic/praise.json", {{"tid", "99999999"}, {"type", "1"}}), 404},
        {"empty reply", post("reply/add.json", {{"tid", "20101"}, {"c", ""}}), 400},
        {"reply to an unknown reply", post("reply/add.json", {{"pid", "77"}, {"c", "在吗"}}), 404},
        {"deleting another user's reply", post("reply/del.json", {{"replyid", "2010101"}}), 404},
        {"deleting another user's post", post("topic/del.json", {{"tid", "20101"}}), 404},
        {"page size out of range", get("home/home101.json", {{"start", "0"}, {"size", "100000"}}), 400},
        {"following oneself", post("care/edit.json", {{"touid", std::to_string(kMe)}, {"status", "1"}}), 400},
        {"following nobody", post("care/edit.json", {{"touid", "424242"}, {"status", "1"}}), 404},
        {"following no store", post("store/edit.json", {{"storeid", "424242"}, {"status", "1"}}), 404},
        {"a store follow of another kind", post("store/edit.json", {{"storeid", "21"}, {"status", "2"}}), 400},
        {"unknown SKU into the cart", post("buycar/edit.json", {{"productid", "3202"}, {"pnum", "1"}, {"skuId", "999999"}}), 404},
        {"SKU of other goods", post("buycar/edit.json", {{"productid", "3202"}, {"pnum", "1"}, {"skuId", "4600"}}), 404},
        {"goods no longer sold", post("buycar/edit.json", {{"productid", "3005"}, {"pnum", "1"}, {"skuId", "320"}}), 404},
        {"no quantity", post("buycar/edit.json", {{"productid", "3202"}, {"pnum", "0"}, {"skuId", "4610"}}), 400},
        {"another user's cart line", post("buycar/del.json", {{"ids", "11"}}, kVisitor), 404},
        {"checkout text that is no JSON", post("sorder/coInfo.json", {{"propertis", "{storeId:21"}}), 400},
        {"checkout of a SKU under another store", post("sorder/coInfo.json", {{"propertis", R"({"storeId":22,"products":[{"skuId":305,"pnum":1}]})"}}), 400},
        {"order to another user's address", post("sorder/affirm.json", {{"propertis", R"({"storeId":21,"products":[{"skuId":305,"pnum":1}]})"}, {"takeoverid", "71"}}, kVisitor), 404},
        {"paying another user's order", post("order/finishPay.json", {{"orderid", "9801"}}, kVisitor), 404},
        {"paying an unknown order", post("order/finishPay.json", {{"orderid", "1"}}), 404},
        {"receipt of an order not shipped", post("sorder/sign.json", {{"orderid", "9801"}}), 400},
        {"reviewing another user's order", post("order/appraise.json", {{"orderid", "9806"}, {"c", "好"}}, kVisitor), 404},
        {"reviews that do not read", post("pa/add.json", {{"orderid", "9806"}, {"propertis", "{star:5,c:"}}), 400},
        {"after-sales twice", post("exchange/apply.json", {{"orderid", "9807"}, {"skuId", "341"}, {"type", "1"}, {"name", "王小曼"},
                                                           {"mobile", "138"}, {"reason", "坏了"}}), 400},
        {"after-sales of another user's order", get("exchange/info.json", {{"orderid", "9807"}}, kVisitor), 404},
        {"message to oneself", post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kMe)}, {"content", "嗨"}}), 400},
        {"a token of one user naming another", {"GET", "topic/myTopic.json", {}, 7, std::string(kMyToken)}, 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = send(c.call);
        EXPECT_EQ(answer["status"], c.status) << answer.dump();
        EXPECT_TRUE(answer["attachment"].is_null());
        EXPECT_FALSE(answer["message"].get<std::string>().empty());
    }
    // Nothing of it stuck: the visitor paid nothing and 王小曼's cart and order are as they were.
    EXPECT_TRUE(contains(ids(ok(get("sorder/my.json", {{"type", "1"}}))["orders"], "orderid"), 9801));
    EXPECT_EQ(ok(get("sorder/my.json", {{"type", "0"}}, kVisitor))["total"], 0);
    EXPECT_EQ(ok(get("buycar/myBuyCar.json"))["datas"][0]["products"].size(), 3u);
}

// Every path the state answers or guards is one of three kinds. A visitor's read is answered to a
// request without a session (naming a user or not), with nothing of anyone's own marks in it. What
// acts for a user or reads what is theirs is refused (401, the app's "sign in again") without a
// token, with a token the server never gave, and with another user's token, and changes nothing;
// with the user's own token it is not refused. Signing in and out is open to a visitor.
TEST_F(DemoServerStateTest, OnlyAUsersOwnSessionActsForThemOrReadsWhatIsTheirs) {
    server_.reset();
    const fs::path folder = tempDir() / "guarded";
    server_ = makeServer(folder);
    const std::string myPosts = "22070", myReply = "2600001";
    const std::string selection = R"({"storeId":21,"products":[{"skuId":305,"pnum":1}]})";
    const Query signedInOnly[] = {
        // Posts: the user's own, publishing and deleting, likes and favourites.
        get("topic/myTopic.json"),
        post("topic/edit.json", {{"title", "冒名的晒物"}, {"ti", "1_ZARVT_正文"}, {"type", "1"}, {"tabids", "21"}}),
        post("topic/video.json", {{"videomid", "7001"}, {"des", "冒名的视频"}, {"tabids", "21"}}),
        post("topic/del.json", {{"tid", myPosts}}),
        post("topic/praise.json", {{"tid", "20103"}, {"type", "1"}}),
        post("topic/collect.json", {{"tid", "20104"}, {"type", "1"}}),
        get("topic/myCollOrPar.json", {{"type", "1"}}),
        get("topic/myCollOrPar.json", {{"type", "2"}}),
        // Replies.
        post("reply/add.json", {{"tid", "20103"}, {"c", "冒名的回复"}}),
        post("reply/del.json", {{"replyid", myReply}}),
        get("reply/myReply.json"),
        // People: follows, the Me page and the profile.
        post("care/edit.json", {{"touid", "2104"}, {"status", "1"}}),
        get("user/myPage.json"),
        post("user/edit.json", {{"nick", "冒名顶替"}}),
        // Hooked items, and an item added.
        post("article/attention.json", {{"articleid", "201"}, {"type", "1"}, {"tid", "20101"}}),
        post("article/addArticle.json", {{"name", "冒名的物品"}}),
        // Goods favourites and followed stores.
        post("product/collect.json", {{"productid", "3202"}, {"type", "1"}}),
        get("product/myCollect.json"),
        post("store/edit.json", {{"storeid", "23"}, {"status", "1"}}),
        // The goods they opened, and those of theirs selling below their former price.
        post("product/browse.json", {{"productid", "3202"}}),
        get("product/mycheap.json"),
        // The cart.
        post("buycar/edit.json", {{"storeid", "21"}, {"productid", "3202"}, {"pnum", "2"}, {"skuId", "4613"}}),
        post("buycar/del.json", {{"ids", "21"}}),
        post("buycar/delMyEx.json"),
        get("buycar/myBuyCar.json"),
        get("buycar/myBuyCarEx.json"),
        // Addresses, checkout, orders, payment, receipt and reviews.
        post("takeover/edit.json", {{"name", "韩梅梅"}, {"mobile", "13700137000"}, {"adress", "南京市 鼓楼区 中山路1号"}}),
        post("takeover/del.json", {{"takeoverid", "72"}}),
        post("sorder/coInfo.json", {{"propertis", selection}}),
        post("order/coInfo.json", {{"productid", "30021"}, {"num", "1"}}),
        post("sorder/affirm.json", {{"propertis", selection}, {"takeoverid", "71"}}),
        post("order/affirm.json", {{"productid", "3004"}, {"num", "1"}, {"takeoverid", "71"}, {"colorid", "16"}, {"standardid", "0"}}),
        post("order/finishPay.json", {{"orderid", "9801"}}),
        get("sorder/my.json", {{"type", "0"}}),
        post("sorder/sign.json", {{"orderid", "9802"}}),
        post("order/sign.json", {{"orderid", "9805"}}),
        post("pa/add.json", {{"orderid", "9806"}, {"propertis", R"({star:5,c:"好",productid:3001,skuId:301})"}}),
        post("order/appraise.json", {{"orderid", "9806"}, {"c", "好"}, {"star", "5"}}),
        // After-sales.
        post("exchange/apply.json", {{"orderid", "9806"}, {"productid", "3001"}, {"skuId", "301"}, {"type", "2"}, {"name", "王小曼"},
                                     {"mobile", "13800138000"}, {"reason", "右耳有杂音"}, {"report", "1"}, {"mids", ""}}),
        post("exchange/send.json", {{"orderid", "9807"}, {"expressid", "1"}, {"expressno", "0012345"}, {"productid", "3200"},
                                    {"skuId", "4600"}}),
        get("exchange/info.json", {{"orderid", "9807"}}),
        // Private messages.
        post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kVisitor)}, {"content", "冒名的私信"}, {"type", "1"}}),
        get("ptpmsg/getMsg.json"),
        get("ptpmsg/getOfflineMessage.json"),
        // Campaign entries.
        post("act/join.json", {{"actid", "91"}, {"mid", "51003"}, {"c", "冒名的参与"}}),
        // The data files of the same kinds: what the user was sent, coins, orders, the posts of
        // whom they follow, and acts in their name.
        get("msg/home.json"),
        get("reply/replyme.json"),
        get("topic/bePraise.json"),
        get("user/coinDetail.json"),
        get("order/my.json", {{"type", "0"}}),
        get("tab/cares.json"),
        post("act/addReply.json", {{"joinid", "1"}, {"c", "冒名"}}),
        post("act/delReply.json", {{"joinid", "1"}, {"replyid", "1"}}),
        post("act/praise.json", {{"joinid", "1"}, {"type", "1"}}),
        post("comm/cleanzdnew.json"),
        post("feedback/ceo.json", {{"c", "冒名的意见"}}),
        post("topic/report.json", {{"tid", "20101"}, {"reasons", "1"}}),
        post("tag/editPicTag.json", {{"mid", "51003"}, {"tags", "[]"}}),
        post("tour/join.json", {{"tid", "20101"}, {"productid", "3009"}, {"cardType", "1"}}),
        post("share/info.json", {{"c", "分享"}}),
        get("category/interested.json", {{"categoryids", "1"}}),
        post("bind/sinaBind.json"),
        post("user/bindPushInfo.json", {{"pushid", "device"}}),
        post("user/pushClick.json", {{"c", "1"}, {"f", "1"}}),
        post("order/addThirdOrder", {{"openid", "1"}, {"orderno", "1"}}),
        post("wxpay/productOrder.json", {{"orderid", "9801"}}),
    };
    const Query visitorReads[] = {
        get("home/home101.json", {{"start", "0"}, {"size", "20"}}),
        get("comm/info.json", {{"commid", "12"}}),
        get("user/levelRule.json", {{"touid", std::to_string(kMe)}}),
        get("topic/info.json", {{"tid", "20103"}}),
        get("topic/vInfo.json", {{"tid", "22001"}}),
        get("reply/list.json", {{"tid", "20103"}}),
        get("user/hisPage.json", {{"touid", std::to_string(kMe)}}),
        get("care/list.json", {{"touid", std::to_string(kMe)}}),
        get("care/fans.json", {{"touid", std::to_string(kMe)}}),
        get("store/list.json", {{"touid", std::to_string(kMe)}}),
        get("article/getByCategory.json", {{"categoryid", "0"}}),  // the hooked items of the user named
        get("article/getMore.json", {{"touid", std::to_string(kMe)}}),
        get("user/getUsers.json", {{"touids", "1001"}}),
        get("product/info1698.json", {{"productid", "3202"}}),
        get("product/getBaseInfo.json", {{"productid", "3202"}}),
        get("product/info.json", {{"productid", "3202"}}),
        get("product/getByArticleWord.json", {{"wordid", "302"}, {"articleid", "1001"}}),
        get("product/home.json", {{"type", "1"}}),
        get("product/byGrading.json", {{"gradingid", "302"}}),
        get("product/theme.json", {{"themeid", "501"}}),
        get("shop/home.json"),
        get("pa/list.json", {{"productid", "3002"}}),
        get("store/home.json", {{"storeid", "21"}}),
        get("home/seach.json", {{"keyword", "耳机"}}),
        get("product/seach.json", {{"keyword", "耳机"}}),
        get("user/seach.json", {{"keyword", "小"}}),
        get("tab/seach.json", {{"keyword", "咖啡"}}),
        get("article/official.json", {{"keyword", "耳机"}}),
        get("tag/official.json", {{"keyword", "咖啡"}}),
        get("act/home.json", {{"actid", "91"}}),
        // The community and circle tabs (the viewer's follows and hooked items, if any, pick what
        // they list), categories and tags and what carries a tag.
        get("tab/home2160.json", {{"type", "2"}}),
        get("tab/darenList.json"),
        get("comm/home.json"),
        get("tab/list.json"),
        get("tag/top.json"),
        get("tag/seachTag.json"),
        get("tag/son.json", {{"tagid", "302"}}),
        get("topic/listbytagid.json", {{"tagid", "302"}}),
        get("product/byClassly.json", {{"tagid", "302"}}),
        get("topic/listByArticle.json", {{"articleid", "1001"}}),
        get("topic/list.json", {{"articleid", "1001"}}),
        get("topic/listbyProduct.json", {{"productid", "3001"}}),
        get("topic/getByArticleWord.json", {{"articleid", "1002"}, {"wordid", "301"}}),
        get("topic/theme.json", {{"themeid", "601"}}),
        get("topic/vtheme.json", {{"themeid", "701"}}),
        get("topic/themeList.json"),
        get("topic/listbyhcid.json", {{"hcid", "1"}}),
        get("tab/home.json", {{"tabid", "1"}}),
        get("home/miss.json"),
        // Items: an item's page, the recommended items and the rankings, the item of a goods item,
        // the items of a post, a circle's card.
        get("article/articlePage.json", {{"articleid", "1001"}}),
        get("article/push.json"),
        get("article/toxicallrank.json"),
        get("article/toxicrank.json", {{"commid", "11"}}),
        get("article/getByProduct", {{"productid", "3001"}}),
        get("topic/topicAllArticle.json", {{"tid", "20101"}}),
        get("topic/rzappend.json", {{"commid", "11"}}),
        get("act/joininfo.json", {{"joinid", "9101"}}),
        post("login/visitorLogin.json", {{"deviceid", "device"}}),
    };
    // Signing in and out is for anyone: no sign-in is refused as a visitor's, whether it proves who
    // asks or not (what it takes is SignInTest's).
    const Query signIns[] = {
        post("user/phoneCode.json", {{"mobile", "13800138000"}, {"t", "0"}}),
        post("login/mobile.json", {{"mobile", "13800138000"}, {"code", "1234"}}),
        post("login/qqLogin.json", {{"oauth_token", "qq-token"}}),
        post("login/sinaLogin.json", {{"sinaUid", "1"}, {"sinaToken", "wb-token"}}),
        post("login/webchatLogin.json", {{"code", "wx-code"}}),
        post("login/loginOut.json"),
    };

    // What the state holds, table by table.
    const auto stateText = [&] {
        auto db = fnd::SqliteDatabase::open(folder / "state.sqlite");
        EXPECT_TRUE(db);
        std::string text;
        if (!db) return text;
        for (const auto& table : db->query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            const std::string name = table.get("name").stringValue();
            text += name + "\n";
            for (const auto& row : db->query("SELECT * FROM \"" + name + "\" ORDER BY rowid")) text += row.toJSON() + "\n";
        }
        return text;
    };
    struct Stranger {
        const char* name;
        std::optional<std::string> token;
    };
    const Stranger strangers[] = {
        {"without a token", std::string()},
        {"with a token the server never gave", std::string("demo-mobile-0000000000")},
        {"with another user's token", std::string(kVisitorToken)},
    };
    const std::string seeded = stateText();
    ASSERT_FALSE(seeded.empty());
    std::set<std::string> classed;
    for (const Query& call : signedInOnly) {
        classed.insert(call.path);
        for (const auto& stranger : strangers) {
            SCOPED_TRACE(call.path + " " + stranger.name);
            Query asStranger = call;
            asStranger.token = stranger.token;
            const json answer = send(asStranger);
            EXPECT_EQ(answer["status"], 401) << answer.dump().substr(0, 200);
            EXPECT_EQ(answer["message"], "验证失败,请重新登录");
        }
    }
    EXPECT_EQ(stateText(), seeded) << "a refused request changed the state";
    for (const Query& call : signedInOnly) {
        SCOPED_TRACE(call.path + " as its user");
        EXPECT_NE(send(call)["status"], 401);
    }

    // A visitor sees the posts, and none of 王小曼's marks on them, whoever the request names.
    ok(post("topic/praise.json", {{"tid", "20103"}, {"type", "1"}}));
    for (const Query& call : visitorReads) {
        classed.insert(call.path);
        SCOPED_TRACE(call.path + " as a visitor");
        Query asVisitor = call;
        asVisitor.token = std::string();
        EXPECT_EQ(send(asVisitor)["status"], 200);
    }
    for (const Query& call : signIns) {
        classed.insert(call.path);
        SCOPED_TRACE(call.path + " as a visitor");
        Query asVisitor = call;
        asVisitor.token = std::string();
        EXPECT_NE(send(asVisitor)["status"], 401);
    }
    Query likedPost = get("topic/info.json", {{"tid", "20103"}});
    EXPECT_EQ(ok(likedPost)["praise"]["ispraise"], 1);
    likedPost.token = std::string();
    EXPECT_EQ(ok(likedPost)["praise"]["ispraise"], 0);

    // The uploads, the courier's page (both reached by their links, as the web view and the player
    // open them, without a session), the payment app's look-up of what a prepay id pays (asked by
    // the vendor's app, which holds no session of ours, by an id no one guesses) and the state's
    // paths are all classed above.
    classed.insert("media/");
    classed.insert("web/track.html");
    classed.insert("wxpay/prepayInfo.json");
    for (const auto& path : server_->state()->paths()) EXPECT_TRUE(classed.count(path)) << path << " is in no list";
}

// A server stopped and started again on its state folder has what the user did: a post, an
// order, a follow, a cart line and the visit of the feed; without a folder it starts from the seed.
TEST_F(DemoServerStateTest, AStateFolderKeepsWhatTheUserDidAcrossRunsAndNoFolderStartsFromTheSeed) {
    struct Run {
        fs::path folder;
        bool seesTheFirstRun;
    };
    const fs::path kept = tempDir() / "state";
    const Run runs[] = {{kept, true}, {{}, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.folder.empty() ? "without a state folder" : "with a state folder");
        int64_t tid = 0, order = 0, line = 0;
        {
            auto first = makeServer(run.folder);
            tid = publish(*first, "带回家的海边石头");
            order = send(*first, post("order/affirm.json", {{"productid", "3004"}, {"num", "1"}, {"takeoverid", "71"},
                                                            {"colorid", "16"}, {"standardid", "0"}}))["attachment"]["orderid"];
            EXPECT_EQ(send(*first, post("care/edit.json", {{"touid", "2104"}, {"status", "1"}}))["status"], 200);
            line = send(*first, post("buycar/edit.json", {{"storeid", "21"}, {"productid", "3202"}, {"pnum", "2"},
                                                          {"skuId", "4613"}}))["attachment"]["id"];
            const json visit = send(*first, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
            EXPECT_GT(visit.value("missdate", int64_t{0}), 0) << "the seed's counts on the first visit";
        }
        auto second = makeServer(run.folder);
        // The visit: seen again at once, nothing was missed since.
        const json feed = send(*second, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
        EXPECT_EQ(feed.value("missdate", int64_t{-1}) == 0 && feed.value("misstopic", int64_t{-1}) == 0, run.seesTheFirstRun)
            << feed.value("missdate", int64_t{-1}) << " days, " << feed.value("misstopic", int64_t{-1}) << " posts";
        std::vector<int64_t> posts;
        for (const auto& row : feed["datas"])
            if (row["f"] == 1) posts.push_back(row["topic"]["id"]);
        EXPECT_EQ(contains(posts, tid), run.seesTheFirstRun);
        const json orders = send(*second, get("sorder/my.json", {{"type", "1"}}))["attachment"]["orders"];
        EXPECT_EQ(contains(ids(orders, "orderid"), order), run.seesTheFirstRun);
        const json follows = send(*second, get("care/list.json", {{"touid", std::to_string(kMe)}}))["attachment"]["datas"];
        EXPECT_EQ(contains(ids(follows, "uid"), 2104), run.seesTheFirstRun);
        const json cart = send(*second, get("buycar/myBuyCar.json"))["attachment"]["datas"];
        std::vector<int64_t> lines;
        for (const auto& store : cart)
            for (const auto& product : store["products"]) lines.push_back(product.value("buyCarId", int64_t{0}));
        EXPECT_EQ(contains(lines, line), run.seesTheFirstRun);
        // A post published now gets an id of its own, whatever the earlier run left.
        if (run.seesTheFirstRun) {
            EXPECT_NE(publish(*second, "第二次"), tid);
        }
    }
}

TEST_F(DemoServerStateTest, AScriptedReplyWinsOverTheState) {
    server_->reply("topic/praise.json", demo::Reply::envelope(500, "点赞失败"));
    const int64_t before = ok(get("topic/info.json", {{"tid", "20101"}}))["topic"]["praise"];
    EXPECT_EQ(send(post("topic/praise.json", {{"tid", "20101"}, {"type", "1"}}))["message"], "点赞失败");
    EXPECT_EQ(ok(get("topic/info.json", {{"tid", "20101"}}))["topic"]["praise"], before);
    // A handler that only looks leaves the answer to the state.
    server_->onRequest("topic/praise.json", [](const demo::Request&) { return demo::Reply::fromData(); });
    ok(post("topic/praise.json", {{"tid", "20101"}, {"type", "1"}}));
    EXPECT_EQ(ok(get("topic/info.json", {{"tid", "20101"}}))["topic"]["praise"], before + 1);
}

// The data's times move to the run: a run on another day sees the same ages.
TEST_F(DemoServerStateTest, TheDatasTimesAreRelativeToTheRun) {
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1900000000000));
    DemoServer::Options options{DemoServer::defaultDataDir()};
    options.clock = [now] { return now; };
    DemoServer later(options);
    later.start();
    const int64_t nowMs = 1900000000000;
    // A category's page, and the state's seeded feed.
    const json list = send(later, get("topic/listbyhcid.json", {{"hcid", "1"}}))["attachment"];
    int64_t newest = 0;
    for (const auto& row : list["datas"])
        if (row.contains("topic")) newest = std::max(newest, row["topic"].value("time", int64_t{0}));
    EXPECT_LE(newest, nowMs);
    EXPECT_GT(newest, nowMs - 30LL * 86400000);
    const json feed = send(later, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
    const int64_t first = feed["datas"][0]["topic"]["time"];
    EXPECT_LT(first, nowMs);
    EXPECT_GT(first, nowMs - 3600000);  // "…分钟前"
}

// A video post of the data has no pictures: its cover stands for it wherever a list shows the
// post's picture (its author's posts, and the replies to it in both reply lists).
TEST_F(DemoServerStateTest, AVideoPostWithoutPicturesIsListedWithItsCover) {
    auto endsWithCover = [](const json& pic) {
        const std::string img = pic.value("img", std::string());
        return img.size() >= 16 && img.compare(img.size() - 16, 16, "pic/video/v3.png") == 0;
    };
    ok(post("reply/add.json", {{"tid", "22001"}, {"c", "在哪里露营的？"}}));
    const json author = ok(get("user/hisPage.json", {{"touid", "1001"}}));
    const auto card = std::find_if(author["hisTopic"].begin(), author["hisTopic"].end(),
                                   [](const json& p) { return p.value("id", int64_t{0}) == 22001; });
    ASSERT_NE(card, author["hisTopic"].end());
    EXPECT_TRUE(endsWithCover((*card)["pic"])) << card->dump();
    ASSERT_EQ((*card)["pics"].size(), 1u) << card->dump();
    EXPECT_TRUE(endsWithCover((*card)["pics"][0])) << card->dump();
    const json mine = ok(get("reply/myReply.json"))["myReply"][0]["topicBeReplyModel"];
    EXPECT_EQ(mine["tid"], 22001);
    EXPECT_TRUE(endsWithCover(mine["firstpic"])) << mine.dump();
    const json listed = ok(get("user/hisPage.json", {{"touid", std::to_string(kMe)}}))["hisReply"][0]["topicBeReplyModel"];
    EXPECT_EQ(listed["tid"], 22001);
    EXPECT_TRUE(endsWithCover(listed["firstpic"])) << listed.dump();
}

// The missed-posts counts: since the data's visit on a viewer's first feed page, then what was
// missed since that viewer's last first page (whole days gone, the others' posts meanwhile); a
// next page leaves the visit alone.
TEST_F(DemoServerStateTest, TheFeedCountsWhatTheViewerMissedSinceTheirLastVisit) {
    constexpr int64_t kDay = 86400000;
    auto nowMs = std::make_shared<std::atomic<int64_t>>(1900000000000);
    DemoServer::Options options{DemoServer::defaultDataDir()};
    options.clock = [nowMs] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs->load())); };
    options.mediaSource = [this](int64_t mid) { return uploads_->fileForMid(mid); };
    DemoServer server(options);
    server.start();
    uploads_->attach(server);
    auto missed = [&](int64_t uid, const char* start = "0") {
        const json page = send(server, get("home/home101.json", {{"start", start}, {"size", "20"}}, uid))["attachment"];
        return std::pair{page.value("missdate", int64_t{-1}), page.value("misstopic", int64_t{-1})};
    };
    using Missed = std::pair<int64_t, int64_t>;

    const Missed seed = missed(kMe);
    EXPECT_GT(seed.first, 0);
    EXPECT_GT(seed.second, 0);
    EXPECT_EQ(missed(kMe), Missed(0, 0)) << "a reload greets again";
    EXPECT_EQ(missed(kVisitor), seed) << "another viewer's first visit";

    *nowMs += kDay;
    EXPECT_EQ(missed(kMe), Missed(1, 0));
    // Two and a half days on: the visitor's two posts count for 王小曼, her own does not; a next
    // page neither counts nor moves her visit.
    *nowMs += 2 * kDay + kDay / 2;
    publish(server, "秋天的第一杯咖啡", kVisitor);
    publish(server, "周末的山间小路", kVisitor);
    publish(server, "我的新晒物");
    missed(kMe, "20");
    EXPECT_EQ(missed(kMe), Missed(2, 2));
    EXPECT_EQ(missed(kMe), Missed(0, 0));
}

// The missed posts are those the last first feed page counted: the others' feed posts since the
// viewer's visit before it (the data's, for a first visit), newest first, each once.
TEST_F(DemoServerStateTest, TheMissedPostsAreThoseTheFeedCounted) {
    constexpr int64_t kDay = 86400000;
    auto nowMs = std::make_shared<std::atomic<int64_t>>(1900000000000);
    const auto running = makeServer({}, [nowMs] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs->load())); });
    DemoServer& server = *running;
    const auto counted = [&](int64_t uid) {
        return send(server, get("home/home101.json", {{"start", "0"}, {"size", "20"}}, uid))["attachment"].value("misstopic", int64_t{-1});
    };
    const auto missed = [&](int64_t uid) {
        std::vector<int64_t> ids;
        std::vector<int64_t> times;
        int64_t total = -1;
        for (int start = 0; start < 30; start += 4) {
            const json page = send(server, get("home/miss.json", {{"start", std::to_string(start)}, {"size", "4"}}, uid))["attachment"];
            total = page.value("total", int64_t{-1});
            for (const auto& row : page["datas"]) {
                ids.push_back(row["topic"]["id"].get<int64_t>());
                times.push_back(row["topic"]["time"].get<int64_t>());
                EXPECT_NE(row["topic"]["user"]["uid"], uid) << "their own post";
            }
        }
        EXPECT_EQ(total, static_cast<int64_t>(ids.size()));
        EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << "newest first";
        EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), ids.size()) << "a post twice";
        return ids;
    };
    const int64_t first = counted(kMe);
    EXPECT_GT(first, 3);
    const auto firstMissed = missed(kMe);
    EXPECT_EQ(static_cast<int64_t>(firstMissed.size()), first);
    EXPECT_EQ(missed(kVisitor), firstMissed) << "a viewer who never opened the feed missed the same";

    *nowMs += kDay;
    const int64_t tid = publish(server, "秋天的第一杯咖啡", kVisitor);
    publish(server, "我的新晒物");
    EXPECT_EQ(counted(kMe), 1);
    EXPECT_EQ(missed(kMe), std::vector<int64_t>{tid});
    // A reload has nothing new: nothing counted, nothing listed.
    EXPECT_EQ(counted(kMe), 0);
    EXPECT_TRUE(missed(kMe).empty());
}

// Feed pages asked one after another, again, out of turn and after changes are the same rows as
// the feed read whole at that moment: a page is found from the one before it, and a change to the
// posts (a post, a deletion) moves the pages after it, while a like changes only its counts.
TEST_F(DemoServerStateTest, FeedPagesAreTheFeedsRowsAtTheirOffsetsThroughChanges) {
    constexpr int kSize = 4;
    auto page = [&](int64_t start, int64_t size) {
        return ok(get("home/home101.json", {{"start", std::to_string(start)}, {"size", std::to_string(size)}}));
    };
    auto expectPagesOfTheWholeFeed = [&](std::vector<int64_t> starts) {
        const json whole = page(0, 100);
        const int64_t total = whole["total"];
        ASSERT_LT(total, 100);
        ASSERT_EQ(static_cast<int64_t>(whole["datas"].size()), total);
        for (int64_t start : starts) {
            SCOPED_TRACE("start " + std::to_string(start));
            const json answer = page(start, kSize);
            EXPECT_EQ(answer["total"], total);
            json expected = json::array();
            for (int64_t k = start; k < std::min<int64_t>(start + kSize, total); ++k) expected.push_back(whole["datas"][k]);
            EXPECT_EQ(answer["datas"], expected);
        }
    };
    // In turn, a page again, back, beyond the end, then deep at once.
    expectPagesOfTheWholeFeed({kSize, 2 * kSize, 3 * kSize, 3 * kSize, 4 * kSize, kSize, 5 * kSize, 9 * kSize, 1000});
    expectPagesOfTheWholeFeed({4 * kSize + 3, 5 * kSize + 3, 2});
    // Each change between a page and the next.
    const int64_t tid = publish(*server_, "秋天的第一杯咖啡");
    expectPagesOfTheWholeFeed({2 * kSize, 3 * kSize, 4 * kSize});
    // A post deep in the feed, on a page that was asked before.
    int64_t liked = 0;
    const json whole = page(0, 100);
    for (const auto& row : whole["datas"])
        if (row["f"] == 1) liked = row["topic"]["id"];
    ASSERT_GT(liked, 0);
    ok(post("topic/praise.json", {{"tid", std::to_string(liked)}, {"type", "1"}}));
    expectPagesOfTheWholeFeed({3 * kSize, 4 * kSize, 5 * kSize, 6 * kSize});
    ok(post("topic/del.json", {{"tid", std::to_string(tid)}}));
    expectPagesOfTheWholeFeed({4 * kSize, 5 * kSize});
}

// Lists in each order (newest first, oldest first, ties by an id that rises) paged one after
// another, again and out of turn are the list read whole.
TEST_F(DemoServerStateTest, ListPagesAreTheListsRowsAtTheirOffsets) {
    struct Case {
        Query call;
        const char* list;
    };
    const Case cases[] = {
        {get("care/list.json", {{"touid", std::to_string(kMe)}}), "datas"},
        {get("care/fans.json", {{"touid", std::to_string(kMe)}}), "datas"},
        {get("reply/list.json", {{"tid", "20102"}}), "reply"},
        {{"GET", "reply/myReply.json", {}, 1001, std::string("session-of-1001")}, "myReply"},
        {get("sorder/my.json", {{"type", "0"}}), "orders"},
        {get("topic/myTopic.json"), "myTopic"},
    };
    server_->addSession("session-of-1001", 1001);  // 小鹿爱数码, whose replies are many
    constexpr int64_t kSize = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.path);
        auto page = [&](int64_t start, int64_t size) {
            Query call = c.call;
            call.params.emplace("start", std::to_string(start));
            call.params.emplace("size", std::to_string(size));
            return ok(call)[c.list];
        };
        const json whole = page(0, 100);
        const int64_t count = static_cast<int64_t>(whole.size());
        ASSERT_GT(count, 2 * kSize);
        std::vector<int64_t> starts;
        for (int64_t start = kSize; start <= count; start += kSize) starts.push_back(start);
        for (int64_t start : {kSize, count - 2, 2 * kSize, int64_t{1}}) starts.push_back(start);
        for (int64_t start : starts) {
            SCOPED_TRACE("start " + std::to_string(start));
            json expected = json::array();
            for (int64_t k = start; k < std::min(start + kSize, count); ++k) expected.push_back(whole[k]);
            EXPECT_EQ(page(start, kSize), expected);
        }
    }
}

// A search filters by its keyword: posts by title or text, goods by title, people by nickname,
// official item and tag names by name.
TEST_F(DemoServerStateTest, SearchesFilterByTheirKeyword) {
    struct Case {
        Query call;
        const char* list;
        const char* field;
        const char* keyword;
        size_t atLeast;
    };
    const Case cases[] = {
        {get("product/seach.json", {{"c", "相机"}, {"f", "0"}}), "ps", "title", "相机", 4},
        {get("home/seach.json", {{"c", "相机"}, {"type", "0"}}), "pdatas", "title", "相机", 4},
        {get("home/seach.json", {{"c", "耳机"}, {"type", "0"}}), "tdatas", "title", "耳机", 1},
        {get("user/seach.json", {{"c", "耳机"}}), "datas", "nick", "耳机", 1},
        {get("tab/seach.json", {{"c", "咖啡"}}), "datas", "title", "咖啡", 1},
        {get("product/seach.json", {{"c", "%"}, {"f", "0"}}), "ps", "title", "%", 0},
        {get("article/official.json", {{"name", "相机"}}), "article", "name", "相机", 3},
        {get("article/official.json", {{"name", "x20"}}), "article", "name", "X20", 1},
        {get("tag/official.json", {{"name", "相机"}}), "ts", "name", "相机", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.path + " " + c.keyword);
        const json found = ok(c.call)[c.list];
        EXPECT_GE(found.size(), c.atLeast);
        for (const auto& item : found) {
            const std::string text = item[c.field].get<std::string>() + item.value("c", std::string());
            EXPECT_NE(text.find(c.keyword), std::string::npos) << text;
        }
    }
}

// The message centre counts, for whoever asks, the likes and replies they received since they last
// opened those lists (the seed says when that was), the notices since they last opened the centre
// and the private messages waiting; opening a list leaves nothing of it to count, and what others do
// next counts again.
TEST_F(DemoServerStateTest, TheMessageCentreCountsWhatTheAskerReceivedAndHasNotSeen) {
    // A clock that never reads the same millisecond twice: what happens after a look is later than it.
    server_ = makeServer({}, [tick = std::make_shared<std::atomic<int64_t>>(0)] {
        return std::chrono::system_clock::now() + std::chrono::milliseconds(++*tick);
    });
    struct Counts {
        int64_t praise, reply, notices, waiting;
    };
    const auto countsOf = [&](int64_t uid) {
        const json centre = ok(get("msg/home.json", {{"start", "0"}, {"size", "20"}, {"f", "0"}}, uid));
        EXPECT_FALSE(centre["datas"].empty()) << "the notices are everyone's";
        return Counts{centre["tpraise"], centre["tpreply"], centre["pmsg"], centre["ptpmsg"]};
    };
    const auto expectCounts = [&](int64_t uid, Counts want, const std::string& when) {
        const Counts got = countsOf(uid);
        EXPECT_EQ(got.praise, want.praise) << uid << " " << when;
        EXPECT_EQ(got.reply, want.reply) << uid << " " << when;
        EXPECT_EQ(got.notices, want.notices) << uid << " " << when;
        EXPECT_EQ(got.waiting, want.waiting) << uid << " " << when;
    };
    // 王小曼 has 3 likes and 2 answers to her replies she has not seen, and 4 messages wait for her;
    // 小林 has 2 likes and a reply on his newest post; the visitor has posts of no one's interest.
    expectCounts(kMe, {3, 2, 0, 4}, "seeded");
    expectCounts(kXiaolin, {2, 1, 0, 0}, "seeded");
    expectCounts(kVisitor, {0, 0, 0, 4}, "seeded");

    // Her lists hold every like and reply she received, the newest first; opening them sees them.
    json likes = ok(get("topic/bePraise.json", {{"start", "0"}, {"size", "100"}}));
    const json more = ok(get("topic/bePraise.json", {{"start", "100"}, {"size", "100"}}));
    for (const auto& like : more["bePra"]) likes["bePra"].push_back(like);
    EXPECT_EQ(likes["total"], likes["bePra"].size());
    EXPECT_GT(likes["bePra"].size(), 3u);
    for (const auto& like : likes["bePra"]) {
        EXPECT_NE(like["users"][0]["uid"], kMe);
        const json page = ok(get("topic/info.json", {{"tid", std::to_string(like["beReplyModel"]["tid"].get<int64_t>())}}));
        EXPECT_EQ(page["topic"]["user"]["uid"], kMe) << "a like of someone else's post";
    }
    const json replies = ok(get("reply/replyme.json", {{"start", "0"}, {"size", "100"}}));
    EXPECT_EQ(replies["total"], replies["myReply"].size());
    for (const auto& reply : replies["myReply"]) {
        EXPECT_NE(reply["user"]["uid"], kMe);
        EXPECT_EQ(reply["touser"]["uid"], kMe) << reply.dump();
    }
    expectCounts(kMe, {0, 0, 0, 4}, "after opening her lists");
    expectCounts(kXiaolin, {2, 1, 0, 0}, "after she opened hers");

    // 小林 likes her post and answers her reply: they count; his own doings count nothing for him.
    const int64_t herPost = likes["bePra"][0]["beReplyModel"]["tid"];
    const int64_t herReply = replies["myReply"][0]["pid"];
    ok(post("topic/praise.json", {{"tid", std::to_string(herPost)}, {"type", "1"}}, kXiaolin));
    ok(post("reply/add.json", {{"pid", std::to_string(herReply)}, {"c", "周末一起去看看？"}}, kXiaolin));
    expectCounts(kMe, {1, 1, 0, 4}, "after 小林 liked and answered");
    expectCounts(kXiaolin, {2, 1, 0, 0}, "after he liked and answered");
    EXPECT_EQ(ok(get("reply/replyme.json", {{"start", "0"}, {"size", "1"}}))["myReply"][0]["c"], "周末一起去看看？");

    // Messages fetched wait no more.
    ok(post("ptpmsg/getMsg.json"));
    expectCounts(kMe, {1, 0, 0, 0}, "after reading the new reply and fetching her messages");
}

// The community tab's lists are the state's posts: 最新 leads with a post published a moment ago, as the
// home feed does; 热门 holds the same posts, the most liked, replied and favoured first; a category
// holds its own; 关注 holds the posts of the people the viewer follows, and following someone brings
// theirs in.
TEST_F(DemoServerStateTest, TheCommunityListsAreTheStatesPosts) {
    const auto list = [&](int64_t type, int64_t category = 0) {
        return ok(get("tab/home2160.json", {{"type", std::to_string(type)}, {"tabid", std::to_string(category)},
                                            {"start", "0"}, {"size", "100"}}));
    };
    const json newest = list(1);
    EXPECT_EQ(newest["total"], newest["datas"].size());
    EXPECT_GT(newest["datas"].size(), 30u);
    for (size_t i = 1; i < newest["datas"].size(); ++i)
        EXPECT_GE(newest["datas"][i - 1]["ct"].get<int64_t>(), newest["datas"][i]["ct"].get<int64_t>()) << "最新 out of order at " << i;
    const json hot = list(0);
    EXPECT_EQ(hot["total"], newest["total"]);
    const auto heat = [](const json& post) { return post["praise"].get<int64_t>() + post["reply"].get<int64_t>() + post["collect"].get<int64_t>(); };
    for (size_t i = 1; i < hot["datas"].size(); ++i) EXPECT_GE(heat(hot["datas"][i - 1]), heat(hot["datas"][i])) << "热门 out of order at " << i;
    EXPECT_FALSE(hot["daren"].empty());
    EXPECT_FALSE(hot["tabs"].empty());
    EXPECT_FALSE(hot["ads"].empty()) << "the data's banners";
    const json food = list(1, 4);
    EXPECT_GT(food["total"].get<int64_t>(), 0);
    EXPECT_LT(food["total"].get<int64_t>(), newest["total"].get<int64_t>());
    for (const auto& post : food["datas"]) EXPECT_EQ(post["tabid"], 4) << post["title"];

    const int64_t tid = publish(*server_, "今天的手冲，豆子换成了耶加雪菲");
    const json after = list(1);
    EXPECT_EQ(after["total"], newest["total"].get<int64_t>() + 1);
    EXPECT_EQ(after["datas"][0]["id"], tid) << "a post just published is first in 最新";
    EXPECT_EQ(list(0)["total"], after["total"]);

    // 关注: 爱摄影的小林's posts come in once she follows him, newest first.
    const auto followedIds = [&] { return ids(ok(get("tab/cares.json", {{"start", "0"}, {"size", "100"}}))["datas"]); };
    const auto before = followedIds();
    const std::vector<int64_t> his = {22111, 22110};
    for (int64_t post : his) EXPECT_FALSE(contains(before, post));
    ok(post("care/edit.json", {{"touid", std::to_string(kXiaolin)}, {"status", "1"}}));
    const auto now = followedIds();
    EXPECT_EQ(now.size(), before.size() + his.size());
    for (int64_t post : his) EXPECT_TRUE(contains(now, post));
    EXPECT_LT(std::find(now.begin(), now.end(), 22111) - now.begin(), std::find(now.begin(), now.end(), 22110) - now.begin());

    // 中Zarv: the posts about the items she is hooked on; another's new post about one lights the
    // tab's dot until she opens it.
    const auto hookedIds = [&] { return ids(ok(get("comm/home.json", {{"type", "2"}, {"start", "0"}, {"size", "100"}}))["tdatas"]); };
    const auto dot = [&] { return ok(get("msg/home.json", {{"start", "0"}, {"size", "20"}}))["zdnew"].get<int64_t>(); };
    EXPECT_FALSE(contains(hookedIds(), 20901)) << "a post about an item she is not hooked on";
    ok(post("article/attention.json", {{"articleid", "1002"}, {"type", "1"}}));
    for (int64_t about : {20102, 20901, 22000, 30001}) EXPECT_TRUE(contains(hookedIds(), about)) << about;
    EXPECT_EQ(dot(), 0);
    const json hisPost = ok(post("topic/edit.json", {{"title", "山岚手冲壶的第一壶"}, {"type", "1"}, {"articleid", "1002"}}, kXiaolin));
    EXPECT_EQ(hookedIds().front(), hisPost["tid"]);
    EXPECT_EQ(dot(), 1);
    ok(post("comm/cleanzdnew.json"));
    EXPECT_EQ(dot(), 0);

    // A circle's page: a post just published in its category is first under the pinned ones; a
    // pinned post its author deletes leaves the circle's notices.
    const auto circlePage = [&](const char* circle) {
        return ok(get("comm/info.json", {{"commid", circle}, {"start", "0"}, {"size", "10"}}));
    };
    const json coffee = ok(post("topic/edit.json", {{"title", "换了新滤杯"}, {"ti", "1_ZARVT_正文"}, {"type", "1"}, {"tabids", "4"}}));
    EXPECT_EQ(circlePage("12")["topics"][0]["id"], coffee["tid"]);
    EXPECT_EQ(ids(circlePage("15")["top"]), std::vector<int64_t>{22073});
    ok(post("topic/del.json", {{"tid", "22073"}}));
    EXPECT_TRUE(circlePage("15")["top"].empty());
}

}  // namespace
