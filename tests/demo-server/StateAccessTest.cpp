// What the state refuses: bad requests, and what a session may not do for another user.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <optional>
#include <set>

#include "DemoServerState.h"
#include "RawConnection.h"
#include "foundation/SqliteDatabase.h"
#include "UploadStore.h"
#include "state/ServerState.h"
#include "SeedPhones.h"

namespace demo::test {
namespace {

using zarv::test::kNewcomerMobile;
using zarv::test::kXiaomanMobile;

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

// A list asked for by the record it belongs to (a search by a tag, a tour sign-up by its goods), a
// record the server does not hold: the answer says which record is missing, as the records' own
// pages do, and a list of a record it holds is given.
TEST_F(DemoServerStateTest, AListOfARecordTheServerLacksIsRefusedWithWhatIsMissing) {
    struct Case {
        const char* name;
        Query missing;
        const char* message;
        Query held;
    };
    const std::string me = std::to_string(kMe);
    const Case cases[] = {
        {"a tag's posts", get("topic/listbytagid.json", {{"tagid", "999999"}}), "标签不存在",
         get("topic/listbytagid.json", {{"tagid", "302"}})},
        {"the community's posts of a tag", get("tab/home2160.json", {{"type", "0"}, {"tabid", "999999"}}), "标签不存在",
         get("tab/home2160.json", {{"type", "0"}, {"tabid", "301"}})},
        {"a tag's sub-tags", get("tag/son.json", {{"tagid", "999999"}}), "标签不存在", get("tag/son.json", {{"tagid", "302"}})},
        {"a tag's goods", get("product/byClassly.json", {{"tagid", "999999"}}), "标签不存在",
         get("product/byClassly.json", {{"tagid", "302"}})},
        {"a search by a tag", get("home/seach.json", {{"c", "耳机"}, {"tagid", "999999"}}), "标签不存在",
         get("home/seach.json", {{"c", "耳机"}, {"tagid", "302"}})},
        {"a goods search by a tag", get("product/seach.json", {{"c", "耳机"}, {"tagid", "999999"}}), "标签不存在",
         get("product/seach.json", {{"c", "耳机"}, {"tagid", "302"}})},
        {"an item word's goods", get("product/getByArticleWord.json", {{"wordid", "999999"}, {"articleid", "1001"}}), "标签不存在",
         get("product/getByArticleWord.json", {{"wordid", "302"}, {"articleid", "1001"}})},
        {"an item's goods", get("product/getByArticleWord.json", {{"wordid", "0"}, {"articleid", "999999"}}), "物品不存在",
         get("product/getByArticleWord.json", {{"wordid", "0"}, {"articleid", "1001"}})},
        {"a user's follows", get("care/list.json", {{"touid", "424242"}}), "用户不存在", get("care/list.json", {{"touid", me}})},
        {"a user's fans", get("care/fans.json", {{"touid", "424242"}}), "用户不存在", get("care/fans.json", {{"touid", me}})},
        {"a user's stores", get("store/list.json", {{"touid", "424242"}}), "用户不存在", get("store/list.json", {{"touid", me}})},
        {"more of a user's hooked items", get("article/getMore.json", {{"touid", "424242"}, {"start", "0"}}), "用户不存在",
         get("article/getMore.json", {{"touid", me}, {"start", "0"}})},
        // (The call names its user as the app's calls do, by the `uid` every call carries.)
        {"a user's hooked items of a category", get("article/getByCategory.json", {{"categoryid", "1"}}, 424242), "用户不存在",
         get("article/getByCategory.json", {{"categoryid", "1"}})},
        {"hooked items of no category", get("article/getByCategory.json", {{"categoryid", "99"}}), "分类不存在",
         get("article/getByCategory.json", {{"categoryid", "0"}})},
        {"the tour sign-up of goods the server lacks", get("tour/getTourInfo.json", {{"productid", "999999"}}), "商品不存在",
         get("tour/getTourInfo.json", {{"productid", "303"}})},
        {"the tour sign-up of goods that offer none", get("tour/getTourInfo.json", {{"productid", "3001"}}), "该商品暂无报名",
         get("tour/getTourInfo.json", {{"productid", "303"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = send(c.missing);
        EXPECT_EQ(answer["status"], 404) << answer.dump();
        EXPECT_EQ(answer["message"], c.message);
        EXPECT_TRUE(answer["attachment"].is_null());
        EXPECT_EQ(send(c.held)["status"], 200);
    }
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
        post("takeover/edit.json", {{"name", "韩梅梅"}, {"mobile", kNewcomerMobile}, {"adress", "南京市 鼓楼区 梧荫路1号"}}),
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
                                     {"mobile", kXiaomanMobile}, {"reason", "右耳有杂音"}, {"report", "1"}, {"mids", ""}}),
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
        post("tour/join.json", {{"tid", "20101"}, {"productid", "303"}, {"cardType", "1"}, {"mobile", kXiaomanMobile}}),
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
        // A tour sign-up's settings, which its form asks for before anyone has signed in.
        get("tour/getTourInfo.json", {{"productid", "303"}}),
        post("login/visitorLogin.json", {{"deviceid", "device"}}),
    };
    // Signing in and out is for anyone, as is the phone check: no sign-in is refused as a visitor's,
    // whether it proves who asks or not (what it takes is SignInTest's).
    const Query signIns[] = {
        post("user/phoneCode.json", {{"mobile", kXiaomanMobile}, {"t", "0"}}),
        post("login/mobile.json", {{"mobile", kXiaomanMobile}, {"code", "1234"}}),
        post("user/checkMobile.json", {{"mobile", kXiaomanMobile}, {"code", "1234"}}),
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

    // The uploads, the courier's page and the records' web pages (all reached by their links, as
    // the web view, the player and a friend's browser open them, without a session), the payment
    // app's look-up of what a prepay id pays (asked by the vendor's app, which holds no session of
    // ours, by an id no one guesses) and the state's paths are all classed above.
    classed.insert("media/");
    for (const char* page : {"web/track.html", "web/post.html", "web/goods.html", "web/store.html", "web/act.html", "web/entry.html",
                             "web/invite.html", "web/buy.html", "web/winter.html", "web/camping-list.html", "web/pourover-list.html",
                             "web/yunnan-beans.html"})
        classed.insert(page);
    classed.insert("wxpay/prepayInfo.json");
    for (const auto& path : server_->state()->paths()) EXPECT_TRUE(classed.count(path)) << path << " is in no list";
}

// The visitor's session, which every device has before anyone signs in, uploads nothing (no page
// lets a visitor publish): the all-in-one check refuses it as it refuses a request of no session,
// and the upload port answers it 401 from the request's head, while a signed-in user is offered
// an upload of the same file.
TEST_F(DemoServerStateTest, TheVisitorsSessionUploadsNothing) {
    const std::string file(5000, 'v');
    const auto check = [&](int64_t uid) {
        return send(get(UploadService::kAllInOnePath, {{"sha1", fnd::Digest::sha1Hex(file)}, {"size", "5000"}, {"suffix", "png"}}, uid));
    };
    EXPECT_EQ(check(kVisitor)["status"], 401);
    EXPECT_EQ(uploads_->upidFor(fnd::Digest::sha1Hex(file)), 0);
    const json offer = check(kMe)["attachment"];
    ASSERT_EQ(offer["status"], 0) << offer.dump();

    RawConnection upload(uploads_->port());
    ASSERT_TRUE(upload.send("POST /" + std::string(UploadService::kUploadPath) + "?uid=" + std::to_string(kVisitor) +
                            "&mid=" + std::to_string(offer.value("mid", int64_t{0})) + "&upid=" + std::to_string(offer.value("upid", 0)) +
                            "&uploadpos=0 HTTP/1.1\r\nHost:" + offer.value("uploadip", "") +
                            "\r\nContent-Length:5000\r\ntoken:" + kVisitorToken + "\r\n\r\n" + file));
    ASSERT_TRUE(upload.closedWithin(std::chrono::seconds(20)));
    EXPECT_EQ(upload.received().rfind("HTTP/1.1 401", 0), 0u) << upload.received();
    EXPECT_EQ(uploads_->bytesHeld(offer.value("upid", int64_t{0})), 0);
}

// An upload is its uploader's until a record names it: before, "media/<mid>" answers its uploader
// alone (another user, the visitor and a request of no session get no file: 404, as for an id that
// names none); once a post (a picture, its cover, a video), an avatar, a private message, a campaign
// entry or an after-sales request of the uploader's names it, anyone reads it, as the player and the
// web view do without a session. Another user's record naming it opens nothing (an avatar of it is
// refused).
TEST_F(DemoServerStateTest, AnUploadIsItsUploadersUntilARecordNamesIt) {
    struct Case {
        const char* name;
        std::function<Query(const std::string& mid, int64_t uid)> names;
        int othersStatus;  // what another user's record naming it is answered
    };
    const Case cases[] = {
        {"a post's picture",
         [](const std::string& mid, int64_t uid) {
             return post("topic/edit.json", {{"title", "晒图"}, {"ti", "2_ZARVT_" + mid + "_ZARVTC_"}, {"type", "1"}, {"tabids", "21"}}, uid);
         },
         200},
        {"a post's cover",
         [](const std::string& mid, int64_t uid) {
             return post("topic/edit.json", {{"title", "封面"}, {"ti", "1_ZARVT_正文"}, {"type", "1"}, {"tabids", "21"}, {"firstpic", mid}}, uid);
         },
         200},
        {"a video post's video",
         [](const std::string& mid, int64_t uid) { return post("topic/video.json", {{"videomid", mid}, {"des", "一段视频"}}, uid); }, 200},
        {"an avatar", [](const std::string& mid, int64_t uid) { return post("user/edit.json", {{"mid", mid}}, uid); }, 404},
        {"a private message's picture",
         [](const std::string& mid, int64_t uid) {
             return post("ptpmsg/sendMsg.json", {{"touid", std::to_string(uid == kMe ? kXiaolin : kMe)}, {"tp", "2"}, {"type", "2"}, {"excontent", mid}}, uid);
         },
         200},
        {"a campaign entry", [](const std::string& mid, int64_t uid) { return post("act/join.json", {{"actid", "91"}, {"mid", mid}, {"c", "参与"}}, uid); },
         200},
        {"an after-sales request's pictures",
         [](const std::string& mid, int64_t uid) {
             return post("exchange/apply.json", {{"orderid", "9806"}, {"productid", "3001"}, {"skuId", "301"}, {"type", "2"}, {"name", "王小曼"},
                                                 {"mobile", "13800000000"}, {"reason", "坏了"}, {"mids", "1," + mid}}, uid);
         },
         404},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = pngHead(320, 240) + "an upload of 王小曼's " + std::to_string(++round);
        const int64_t mid = uploadAs(kMe, picture);
        ASSERT_GT(mid, 0);
        EXPECT_EQ(readMedia(mid, kMyToken), std::make_pair(200, picture));
        for (const std::string& token : {std::string(kXiaolinToken), std::string(kVisitorToken), std::string()})
            EXPECT_EQ(readMedia(mid, token).first, 404) << token;
        EXPECT_EQ(readMedia(mid + 1, kMyToken).first, 404);

        EXPECT_EQ(send(c.names(std::to_string(mid), kXiaolin))["status"], c.othersStatus);
        EXPECT_EQ(readMedia(mid).first, 404) << "named by another user";
        EXPECT_EQ(send(c.names(std::to_string(mid), kMe))["status"], 200);
        EXPECT_EQ(readMedia(mid), std::make_pair(200, picture));
        EXPECT_EQ(readMedia(mid, kXiaolinToken).first, 200);
    }
}

// A file nothing names is removed a day after its upload (on the upload service's clock), while
// those a record names stay: the composer's picture never published goes, the post's stays.
TEST_F(DemoServerStateTest, AnUploadNothingNamesIsRemovedADayLater) {
    const std::string kept = pngHead(640, 480) + "published", dropped = pngHead(640, 480) + "never published";
    const int64_t keptMid = uploadAs(kMe, kept), droppedMid = uploadAs(kMe, dropped);
    ok(post("topic/edit.json", {{"title", "发布"}, {"ti", "2_ZARVT_" + std::to_string(keptMid) + "_ZARVTC_"}, {"type", "1"}, {"tabids", "21"}}));
    uploadsAhead_ = std::chrono::hours(23);
    EXPECT_EQ(uploads_->removeUnusedFiles(), 0u);
    uploadsAhead_ = std::chrono::hours(24) + std::chrono::minutes(1);
    EXPECT_EQ(uploads_->removeUnusedFiles(), 1u);
    EXPECT_EQ(readMedia(keptMid), std::make_pair(200, kept));
    EXPECT_EQ(readMedia(droppedMid, kMyToken).first, 404);
    EXPECT_FALSE(uploads_->hasFile(fnd::Digest::sha1Hex(dropped)));
    EXPECT_EQ(uploads_->bytesHeldBy(kMe), static_cast<int64_t>(kept.size()));
}

// A record that names an upload whose file went (nothing named it for a day) or that never was is
// refused with a text the person understands, and nothing of the request is kept: a post naming a
// live picture beside a gone one leaves the live one unnamed. A live upload is named as before;
// the data's own pictures pass, and so does every id when no upload service is attached.
TEST_F(DemoServerStateTest, ARecordNamingAnUploadWhoseFileWentIsRefused) {
    const std::string goneFile = pngHead(640, 480) + "uploaded the day before";
    const int64_t gone = uploadAs(kMe, goneFile);
    ASSERT_GT(gone, 0);
    uploadsAhead_ = std::chrono::hours(24) + std::chrono::minutes(1);
    ASSERT_EQ(uploads_->removeUnusedFiles(), 1u);
    ASSERT_EQ(readMedia(gone, kMyToken).first, 404);
    const int64_t never = UploadStore::kMidFloor + 1;

    struct Case {
        const char* name;
        std::function<Query(const std::string& mid)> names;
    };
    const Case cases[] = {
        {"a post's picture",
         [](const std::string& mid) {
             return post("topic/edit.json", {{"title", "晒图"}, {"ti", "2_ZARVT_" + mid + "_ZARVTC_"}, {"type", "1"}, {"tabids", "21"}});
         }},
        {"a post's cover",
         [](const std::string& mid) {
             return post("topic/edit.json", {{"title", "封面"}, {"ti", "1_ZARVT_正文"}, {"type", "1"}, {"tabids", "21"}, {"firstpic", mid}});
         }},
        {"a post's video",
         [](const std::string& mid) {
             return post("topic/edit.json", {{"title", "视频"}, {"ti", "3_ZARVT_" + mid + "_ZARVT_0"}, {"type", "1"}, {"tabids", "21"}});
         }},
        {"an edit of one's post",
         [](const std::string& mid) {
             return post("topic/edit.json", {{"tid", "22070"}, {"title", "改过"}, {"ti", "2_ZARVT_" + mid}, {"type", "1"}, {"tabids", "21"}});
         }},
        {"a video post", [](const std::string& mid) { return post("topic/video.json", {{"videomid", mid}, {"des", "一段视频"}}); }},
        {"an avatar", [](const std::string& mid) { return post("user/edit.json", {{"mid", mid}}); }},
        {"a private message's picture",
         [](const std::string& mid) {
             return post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kXiaolin)}, {"type", "2"}, {"excontent", mid}});
         }},
        {"a campaign entry", [](const std::string& mid) { return post("act/join.json", {{"actid", "91"}, {"mid", mid}, {"c", "参与"}}); }},
        {"an after-sales request's pictures",
         [](const std::string& mid) {
             return post("exchange/apply.json", {{"orderid", "9806"}, {"productid", "3001"}, {"skuId", "301"}, {"type", "2"},
                                                 {"name", "王小曼"}, {"mobile", "13800000000"}, {"reason", "坏了"}, {"mids", "1," + mid}});
         }},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int64_t dead : {gone, never}) {
            const json refused = send(c.names(std::to_string(dead)));
            EXPECT_EQ(refused["status"], 410) << refused.dump();
            EXPECT_EQ(refused["message"], "上传的图片或视频已过期");
        }
        const std::string file = pngHead(320, 240) + "a live upload " + std::to_string(++round);
        const int64_t live = uploadAs(kMe, file);
        ASSERT_GT(live, 0);
        const json named = send(c.names(std::to_string(live)));
        EXPECT_EQ(named["status"], 200) << named.dump();
        EXPECT_EQ(readMedia(live, kXiaolinToken), std::make_pair(200, file));
    }

    // Refused whole: the live picture beside the gone one stays its uploader's, no post is made.
    const size_t before = ok(get("topic/myTopic.json", {{"start", "0"}, {"size", "100"}}))["myTopic"].size();
    const int64_t live = uploadAs(kMe, pngHead(320, 240) + "beside a gone one");
    const json refused = send(post("topic/edit.json", {{"title", "两张"}, {"type", "1"}, {"tabids", "21"},
                                                       {"ti", "2_ZARVT_" + std::to_string(live) + "_ZARVTC_2_ZARVT_" + std::to_string(gone)}}));
    EXPECT_EQ(refused["status"], 410);
    EXPECT_EQ(readMedia(live, kXiaolinToken).first, 404);
    EXPECT_EQ(ok(get("topic/myTopic.json", {{"start", "0"}, {"size", "100"}}))["myTopic"].size(), before);

    // The data's own pictures: a seeded post edited with its cover and another seeded picture.
    ok(post("topic/edit.json", {{"tid", "22071"}, {"title", "旧图新文"}, {"type", "1"}, {"tabids", "21"}, {"firstpic", "51071"},
                                {"ti", "1_ZARVT_正文_ZARVTC_2_ZARVT_50008"}}));
    EXPECT_NE(ok(get("topic/info.json", {{"tid", "22071"}})).dump().find("pic/post/chair-3.png"), std::string::npos);

    // Without an upload service every id passes, as before there was one.
    DemoServer::Options options{DemoServer::defaultDataDir()};
    options.stateDir = tempDir() / "no-uploads";
    DemoServer bare(options);
    bare.start();
    const json answer = send(bare, post("topic/edit.json", {{"title", "无上传服务"}, {"type", "1"}, {"tabids", "21"},
                                                            {"ti", "2_ZARVT_" + std::to_string(never)}}));
    EXPECT_EQ(answer["status"], 200) << answer.dump();
}

// What one user adds to the state is bounded a day: 500 records (posts, replies, messages,
// entries, addresses, orders…) and 1 MiB of what their requests carried, whichever comes first; past
// it the act is refused with the message the app shows and nothing is kept, while another user acts
// on. A day later the user adds again.
TEST_F(DemoServerStateTest, WhatAUserAddsIsBoundedADay) {
    std::atomic<int64_t> nowMs{1718611200000};
    server_ = makeServer({}, [&] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs.load())); });
    struct Case {
        const char* name;
        std::function<Query(int i)> act;
        int allowed;
    };
    // A post of forty paragraphs as long as a paragraph may be: 200,000 bytes.
    std::string longPost;
    for (int i = 0; i < 40; ++i) longPost += (i ? "_ZARVTC_1_ZARVT_" : "1_ZARVT_") + std::string(5000, 'x');
    const Case cases[] = {
        {"500 replies a day", [](int i) { return post("reply/add.json", {{"tid", "20101"}, {"c", "第" + std::to_string(i) + "条"}}); }, 500},
        {"1 MiB a day of what the requests carried",
         [&](int) { return post("topic/edit.json", {{"title", "长文"}, {"type", "1"}, {"tabids", "21"}, {"ti", longPost}}); }, 5},
        {"private messages count with the rest",
         [](int i) { return post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kXiaolin)}, {"content", std::to_string(i)}}); }, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nowMs += 25LL * 60 * 60 * 1000;
        for (int i = 0; i < c.allowed; ++i) ASSERT_EQ(send(c.act(i))["status"], 200) << i;
        const json refused = send(c.act(c.allowed));
        EXPECT_EQ(refused["status"], 400);
        EXPECT_EQ(refused["message"], "今日发布内容已达上限，请明天再试");
        Query theirs = c.act(0);
        theirs.uid = kXiaolin;
        if (theirs.path == "ptpmsg/sendMsg.json") theirs.params = {{"touid", std::to_string(kMe)}, {"content", "在吗"}};
        EXPECT_EQ(send(theirs)["status"], 200);
        nowMs += 24LL * 60 * 60 * 1000;
        EXPECT_EQ(send(c.act(0))["status"], 200);
    }
}

}  // namespace
}  // namespace demo::test
