// Every plain operation of the API facade against the demo server: the path exactly as sent,
// GET or POST, the parameter set (the conditions of each key), the page size and the cache
// identity of a first page.
#include <gmock/gmock.h>

#include <optional>

#include <set>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerAPIClient.h"
#include "AppTest.h"
#include "Category/QAVLogUtils.h"
#include "Core/PrivateChatMessageModel.h"
#include "Category/SafeAccess.h"
#include "SeedPhones.h"

namespace zarv::test {
namespace {

using Block = NetworkResultBlock;
using Op = std::function<bool(QAVNetworkUtil&, Block, Block)>;

// The operation as a page calls it, with `s` and `e` standing for its two callbacks.
#define OP(call) [](QAVNetworkUtil& f, Block s, Block e) { return f.call; }

// The signed-in user of the test. The cache keys in the table spell this id out as text, for
// example "_UID_7" and "MISS_7", so a change here has to be carried into those strings. Rows that
// need a second user pass 88, which keeps an id taken from the call apart from one taken from the
// session.
constexpr int64_t kSelf = 7;

// One entry of the table: a call to make and what must be seen afterwards. Rows are filled by
// position, so a field added or moved here has to be added or moved in each row too. Only `op`
// acts on the facade; the other fields are the name and the expectations that the test compares
// with the recorded request and the cache.
struct Row {
    // Goes into the scoped trace, which is how a failed check is tied to its row, because a single
    // test body runs the whole table. Keep names distinct for that reason.
    const char* name;
    // Takes the facade, then the success callback, then the failure callback, and must return
    // true. It is a std::function and not a plain function pointer because the two multi-store
    // rows capture a value.
    Op op;
    // "GET" makes the test look for the parameters in the query string and for a cached first
    // page. Another value makes it look in the form and expect no cache key.
    const char* method;
    // The final '?' is part of the expectation. A POST target is compared with it included, and a
    // GET cache id is built on it: "article/getByProduct?" with its key becomes
    // "article/getByProduct?_productid_3001". Adding or dropping the '?' therefore changes the
    // name under which a page is cached, even where the request reaches the same address.
    const char* path;        // exactly as the operation writes it
    // The complete set, since a missing key and an extra one both fail. An optional argument that
    // the operation leaves out must be left out here as well. Numbers and their digits are
    // equivalent because values are compared as text. A "start" above 0 also tells the test that
    // the page is not a first one, so no cache entry is looked up.
    fnd::Value params;       // besides `pname`, and `uid` unless the row sets it
    // Joined to the path with one "_", so a key with an underscore of its own gives two:
    // "reply/replyme.json?" and "_SelfUID_7" make "reply/replyme.json?__SelfUID_7". A key can name
    // an argument that was not sent: the post search without text or tag sends neither `c` nor
    // `tagid`, yet its key is "_Content__Tagid_0". It must be nullptr for a POST and for a later
    // page, which the test checks.
    const char* cacheKey;    // GET first pages: nullptr when the path alone names the cache
};

// Lets a row write its parameters as a braced list of pairs. P({}) gives an empty dictionary, not
// a nil value, for operations that send nothing beyond the common parameters; the test still adds
// `uid` and `pname` to a copy of it.
fnd::Value P(std::initializer_list<std::pair<const std::string, fnd::Value>> items) { return fnd::Value::dict(items); }

// Builds the message for the three private-message rows. Leaving out the last argument gives the
// sample text, while std::nullopt gives a message with no text at all. The rows show the effect on
// the request: zero for `popId` or `aId`, an empty `excontent` and absent text each leave their
// key out.
std::shared_ptr<PrivateChatMessageModel> chatMessage(int64_t popId, int64_t aId, fnd::Value excontent,
                                                     std::optional<std::string> content = "这款耳机降噪怎么样?") {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setContent(std::move(content));
    // The recipient and the type below are fixed for all three messages, so the rows expect touid
    // 1024 and type 1 in each of them.
    m->setToUserId(1024);
    m->setMessageType(1);
    m->setExcontent(std::move(excontent));
    m->setPopId(popId);
    m->setAId(aId);
    return m;
}

// Builds the table anew on each call, grouped by area of the API, and the test runs it from top to
// bottom. A new row needs an answer that ends in success: either the demo server knows the ids it
// uses, or its path must be given a reply in SetUp. A new GET row for a first page must also state
// its cache key, or nullptr when the path alone is the cache id.
std::vector<Row> rows() {
    // The messages are static for two reasons. The lambdas made by OP capture nothing, and a
    // static local can be used in them without capture; and the calls run after this function has
    // returned, when an ordinary local would be gone. The first message has no context, so its row
    // expects just content, touid and type.
    static auto plainMessage = chatMessage(0, 0, {});
    // Sets every optional part, so the row expects excontent, popid 31 and aid 9 beside the three
    // basic keys.
    static auto contextMessage = chatMessage(31, 9, "{\"productid\":3}");
    // Text is absent here, not empty, and the picture's local path travels in excontent. The row
    // therefore expects no `content` key at all.
    static auto pictureMessage = chatMessage(0, 0, "/tmp/a.jpg", std::nullopt);
    // One store with two kinds of goods: SKU 301 once and 302 twice, the two comma lists matching
    // by position. Unlike the messages this is an ordinary local, so the rows that use it write
    // out their own lambda and copy it in. Call and expectation both use toJSON() of the same
    // value, which keeps the order of the JSON keys out of the comparison.
    const fnd::Value stores = fnd::Value::array({P({{"storeid", 11}, {"skuids", "301,302"}, {"nums", "1,2"}})});
    // Many operations appear twice, once with full arguments and once with zeros or empty text,
    // because the treatment differs from one to the next. A reply with ids 0 and 0 sends neither
    // `tid` nor `pid`, but a single order with colour 0 sends colorid=0. An empty text is still
    // sent as `c` by the post search and dropped by the goods search. Zero can also be replaced: a
    // cart size of 0 is sent as 10, and experts of user 0 as touid 7. Do not carry one row's rule
    // over to another operation.
    return {
        // Account, messages and notices.
        {"phone login code", OP(getPhoneCodeMobile(kXiaomanMobile, 0, s, e)), "POST", "user/phoneCode.json",
         P({{"mobile", kXiaomanMobile}, {"t", 0}}), nullptr},
        {"phone login", OP(getLoginMobile(kXiaomanMobile, "1234", s, e)), "POST", "login/mobile.json",
         P({{"mobile", kXiaomanMobile}, {"code", "1234"}}), nullptr},
        {"sign-out", OP(loginOutSuccess(s, e)), "POST", "login/loginOut.json", P({}), nullptr},
        {"interests", OP(categoryInterestedCategoryIds("1444969786832,1444969786829", s, e)), "GET", "category/interested.json?",
         P({{"categoryids", "1444969786832,1444969786829"}}), nullptr},
        {"nick check", OP(checkInfoForNick("小满", s, e)), "POST", "user/checkInfo.json", P({{"nick", "小满"}}), nullptr},
        {"reset code", OP(verifycodeForMobile(kXiaomanMobile, "4321", s, e)), "POST", "reset/verifycode.json?",
         P({{"mobile", kXiaomanMobile}, {"code", "4321"}}), nullptr},
        {"reset password", OP(resetpwdForMobile(kXiaomanMobile, "4321", "n3w-pass", s, e)), "POST", "reset/resetpwd.json?",
         P({{"mobile", kXiaomanMobile}, {"code", "4321"}, {"password", "n3w-pass"}}), nullptr},
        {"phone check", OP(checkMobile(kXiaomanMobile, "8765", s, e)), "POST", "user/checkMobile.json",
         P({{"mobile", kXiaomanMobile}, {"code", "8765"}}), nullptr},
        {"phone check without code", OP(checkMobile(kXiaomanMobile, "", s, e)), "POST", "user/checkMobile.json",
         P({{"mobile", kXiaomanMobile}}), nullptr},
        {"advice", OP(adviseWithContact("qq:12345", 2, "希望增加夜间模式", s, e)), "POST", "append/advise.json?",
         P({{"contact", "qq:12345"}, {"content", "希望增加夜间模式"}, {"type", 2}}), nullptr},
        {"feedback sets uid", OP(zarvFankuiWithUid(88, "闪退了两次", s, e)), "POST", "feedback/ceo.json?",
         P({{"uid", 88}, {"c", "闪退了两次"}}), nullptr},
        {"feedback without text", OP(zarvFankuiWithUid(88, "", s, e)), "POST", "feedback/ceo.json?", P({{"uid", 88}}), nullptr},
        {"push opened", OP(pushClickMessage(P({{"c", "5566"}, {"f", 2}}), s, e)), "POST", "user/pushClick.json?",
         P({{"c", "5566"}, {"f", 2}}), nullptr},
        {"push opened without c", OP(pushClickMessage(P({{"f", 3}}), s, e)), "POST", "user/pushClick.json?", P({{"f", 3}}), nullptr},
        {"chat partner", OP(getUserInfoForToUID(1024, s, e)), "POST", "user/getUsers.json", P({{"touids", 1024}}), nullptr},
        {"private message", OP(privateChatMessage(*plainMessage, s, e)), "POST", "ptpmsg/sendMsg.json?",
         P({{"content", "这款耳机降噪怎么样?"}, {"touid", 1024}, {"type", 1}}), nullptr},
        {"private message with context", OP(privateChatMessage(*contextMessage, s, e)), "POST", "ptpmsg/sendMsg.json?",
         P({{"content", "这款耳机降噪怎么样?"}, {"touid", 1024}, {"type", 1}, {"excontent", "{\"productid\":3}"}, {"popid", 31}, {"aid", 9}}),
         nullptr},
        {"private message without text", OP(privateChatMessage(*pictureMessage, s, e)), "POST", "ptpmsg/sendMsg.json?",
         P({{"touid", 1024}, {"type", 1}, {"excontent", "/tmp/a.jpg"}}), nullptr},
        {"new messages", OP(getMsgSuccess(s, e)), "POST", "ptpmsg/getMsg.json", P({}), nullptr},
        {"offline messages", OP(getOfflineMessageSuccess(s, e)), "POST", "ptpmsg/getOfflineMessage.json", P({}), nullptr},
        {"message centre", OP(getMsgHomeStart(0, 1, s, e)), "GET", "msg/home.json", P({{"start", 0}, {"size", 20}, {"f", 1}}), nullptr},
        {"replies to me", OP(topicReplymeStrat(0, s, e)), "GET", "reply/replyme.json?", P({{"start", 0}, {"size", 20}}), "_SelfUID_7"},
        {"likes received", OP(topicBePraiseStrat(0, s, e)), "GET", "topic/bePraise.json?", P({{"start", 0}, {"size", 20}}), "_SelfUID_7"},

        // Feed, posts and replies.
        {"home feed", OP(zarvHomeStart(0, 12, 1, s, e)), "GET", "home/home101.json?", P({{"start", 0}, {"size", 12}, {"type", 1}}), nullptr},
        {"home category", OP(topicListbyhcidStart(0, 10, 3, s, e)), "GET", "topic/listbyhcid.json?",
         P({{"start", 0}, {"size", 10}, {"hcid", 3}}), "HCID_3"},
        {"missed posts", OP(topicListbyMissStart(0, 10, s, e)), "GET", "home/miss.json?", P({{"start", 0}, {"size", 10}}), "MISS_7"},
        {"post search", OP(homeSeachContent("降噪耳机", 0, 12, 1, s, e)), "GET", "home/seach.json?",
         P({{"c", "降噪耳机"}, {"tagid", 12}, {"type", 1}, {"start", 0}, {"size", 10}}), "_Content_降噪耳机_Tagid_12"},
        {"post search, no text or tag", OP(homeSeachContent(std::nullopt, 0, 0, 2, s, e)), "GET", "home/seach.json?",
         P({{"type", 2}, {"start", 0}, {"size", 10}}), "_Content__Tagid_0"},
        {"post search, an empty text", OP(homeSeachContent("", 0, 0, 0, s, e)), "GET", "home/seach.json?",
         P({{"c", ""}, {"type", 0}, {"start", 0}, {"size", 10}}), "_Content__Tagid_0"},
        {"posts by keyword", OP(getByArticleWordid(4, 201, 0, s, e)), "GET", "topic/getByArticleWord.json?",
         P({{"articleid", 201}, {"wordid", 4}, {"start", 0}, {"size", 10}}), "_Wordid_4_Artcleid_201"},
        {"posts by tag", OP(topicListbyTagid(12, 0, s, e)), "GET", "topic/listbytagid.json?",
         P({{"tagid", 12}, {"start", 0}, {"size", 10}}), "_TagId_12"},
        {"posts by item", OP(topicListbyArticleid(201, 0, s, e)), "GET", "topic/list.json?",
         P({{"articleid", 201}, {"start", 0}, {"size", 10}}), "_Articleid_201"},
        {"posts by goods", OP(topicListbyProduct(3001, 0, s, e)), "GET", "topic/listbyProduct.json?",
         P({{"productid", 3001}, {"start", 0}, {"size", 10}}), "_Productid_3001"},
        {"item's second list", OP(zarvArticleid(201, 8, 0, s, e)), "GET", "topic/listByArticle.json?",
         P({{"articleid", 201}, {"start", 0}, {"size", 8}}), "_ArticleidA_201"},
        {"video topic", OP(videoThemeId(61, 0, s, e)), "GET", "topic/vtheme.json?", P({{"themeid", 61}, {"start", 0}, {"size", 20}}),
         "_VideoThemeId_61"},
        {"post topic", OP(topicThemeId(62, 0, s, e)), "GET", "topic/theme.json?", P({{"themeid", 62}, {"start", 0}, {"size", 15}}),
         "_ThemeId_62"},
        {"post", OP(topicInfoTid(20101, 1, s, e)), "GET", "topic/info.json?", P({{"tid", 20101}, {"banner", 1}}), "_Tid_20101"},
        {"video post", OP(videoShowTid(30002, 0, s, e)), "GET", "topic/vInfo.json?", P({{"tid", 30002}, {"banner", 0}}), "_Tid_30002_UID_7"},
        {"more replies", OP(topicReplyListTid(20101, 20, s, e)), "GET", "reply/list.json?", P({{"tid", 20101}, {"start", 20}, {"size", 20}}),
         nullptr},
        {"circle append", OP(topicRZappendCommid(11, s, e)), "GET", "topic/rzappend.json?", P({{"commid", 11}}), "_Commid_11"},
        {"publishable circles", OP(getTabListSuccess(s, e)), "GET", "tab/list.json?", P({}), nullptr},
        {"video tip", OP(getVideoTipSuccess(s, e)), "POST", "topic/videoTip.json?", P({}), nullptr},
        {"items of a post", OP(topicAllArticleTid(20101, s, e)), "POST", "topic/topicAllArticle.json?", P({{"tid", 20101}}), nullptr},
        {"edit post", OP(topicEditTid(5001, 1, 2, "201,202", 62, 7788, "周末露营装备清单", "正文_ZARVTC_", s, e)), "POST", "topic/edit.json?",
         P({{"title", "周末露营装备清单"}, {"ti", "正文_ZARVTC_"}, {"type", 1}, {"tid", 5001}, {"firstpic", 7788}, {"tabids", 2},
            {"articleid", "201,202"}, {"themeid", 62}}),
         nullptr},
        {"new post, nothing optional", OP(topicEditTid(0, 1, 2, "", 0, 0, "标题", "正文", s, e)), "POST", "topic/edit.json?",
         P({{"title", "标题"}, {"ti", "正文"}, {"type", 1}, {"tabids", 2}}), nullptr},
        {"video post publish", OP(sendVideoId(9001, 9002, 2, "开箱视频", "201", s, e)), "POST", "topic/video.json?",
         P({{"videomid", 9001}, {"videopic", 9002}, {"des", "开箱视频"}, {"tabids", 2}, {"articleid", "201"}}), nullptr},
        {"picture tags", OP(uploadeditPicTagForMID(7788, "降噪耳机_120_80_1", s, e)), "POST", "tag/editPicTag.json?",
         P({{"mid", 7788}, {"tags", "降噪耳机_120_80_1"}}), nullptr},
        {"favourite post", OP(topicCollectTid(5001, 1, s, e)), "POST", "topic/collect.json?", P({{"tid", 5001}, {"type", 1}}), nullptr},
        {"like post", OP(attentionTid(5001, 2, s, e)), "POST", "topic/praise.json?", P({{"tid", 5001}, {"type", 2}}), nullptr},
        {"delete post", OP(topicDelTid(5001, s, e)), "POST", "topic/del.json?", P({{"tid", 5001}}), nullptr},
        {"delete posts", OP(topicDelTids("5001,5003", s, e)), "POST", "topic/del.json?", P({{"tids", "5001,5003"}}), nullptr},
        {"report post", OP(topicReportTid(5001, "广告", s, e)), "POST", "topic/report.json?", P({{"tid", 5001}, {"reasons", "广告"}}), nullptr},
        {"reading time", OP(setTopicVsTid(5001, 42, s, e)), "POST", "topic/vs.json?", P({{"tid", 5001}, {"s", 42}}), nullptr},
        {"reply to reply", OP(topicReplyAddTid(5001, 77, "同款,很好用", s, e)), "POST", "reply/add.json?",
         P({{"c", "同款,很好用"}, {"tid", 5001}, {"pid", 77}}), nullptr},
        {"reply with no ids", OP(topicReplyAddTid(0, 0, "顶", s, e)), "POST", "reply/add.json?", P({{"c", "顶"}}), nullptr},
        {"delete reply", OP(topicReplyDelTid(5001, 77, s, e)), "POST", "reply/del.json?", P({{"tid", 5001}, {"replyid", 77}}), nullptr},
        {"delete reply, no post", OP(topicReplyDelTid(0, 77, s, e)), "POST", "reply/del.json?", P({{"replyid", 77}}), nullptr},

        // Items, tags, circles and campaigns.
        {"recommended items", OP(articlePushStart(0, 6, s, e)), "GET", "article/push.json?", P({{"start", 0}, {"size", 6}}), nullptr},
        {"item page", OP(articlePageid(1001, 2, 0, s, e)), "GET", "article/articlePage.json?",
         P({{"articleid", 1001}, {"type", 2}, {"start", 0}, {"size", 10}}), "_Articleid_1001"},
        {"overall ranking", OP(articleToxicallrankStrat(0, s, e)), "GET", "article/toxicallrank.json?", P({{"start", 0}, {"size", 20}}),
         nullptr},
        {"circle ranking", OP(articleToxicRankCommid(11, 0, s, e)), "GET", "article/toxicrank.json?",
         P({{"commid", 11}, {"start", 0}, {"size", 20}}), "_Commid_11"},
        {"item name search", OP(articleOfficialName("风行", 0, s, e)), "GET", "article/official.json?",
         P({{"name", "风行"}, {"start", 0}, {"size", 20}}), "_Name_风行"},
        {"item name search without name", OP(articleOfficialName("", 0, s, e)), "GET", "article/official.json?",
         P({{"start", 0}, {"size", 20}}), "_Name_"},
        {"new item", OP(articleAddArticleName("松木香薰蜡烛", s, e)), "POST", "article/addArticle.json?", P({{"name", "松木香薰蜡烛"}}), nullptr},
        {"items of goods", OP(getByProductID(3001, s, e)), "GET", "article/getByProduct?", P({{"productid", 3001}}), "productid_3001"},
        {"tag catalogue", OP(seachTagPage(2, s, e)), "GET", "tag/seachTag.json?", P({{"page", 2}}), nullptr},
        {"top tags", OP(tagTopSuccess(s, e)), "GET", "tag/top.json?", P({}), nullptr},
        {"child tags", OP(tagSonTagid(12, s, e)), "GET", "tag/son.json?", P({{"tagid", 12}}), "_Tagid_12"},
        {"tag name search", OP(tagOfficialNname("露营", 0, s, e)), "GET", "tag/official.json?",
         P({{"name", "露营"}, {"start", 0}, {"size", 20}}), "_Name_露营"},
        {"community home", OP(commHomeType(1, 0, s, e)), "GET", "comm/home.json?", P({{"type", 1}, {"start", 0}, {"size", 10}}),
         "_Type_1_UID_7"},
        {"circle home", OP(commInfoCommid(12, 0, s, e)), "GET", "comm/info.json?", P({{"commid", 12}, {"start", 0}, {"size", 10}}),
         "_Commid_12"},
        {"clear circle mark sets uid", OP(cleanZDNewSuccess(s, e)), "POST", "comm/cleanzdnew.json", P({{"uid", kSelf}}), nullptr},
        {"community tab", OP(newCommunityTabid(4, 0, 10, s, e)), "GET", "tab/home.json?", P({{"tabid", 4}, {"start", 0}, {"size", 10}}),
         "_Tabid_4_UID_7"},
        {"community tab by type", OP(newCommunityType(2, 4, 0, 10, s, e)), "GET", "tab/home2160.json?",
         P({{"tabid", 4}, {"type", 2}, {"start", 0}, {"size", 10}}), "_Type_2_TabId_4"},
        {"followed people's posts", OP(newCaresStrat(0, 10, s, e)), "GET", "tab/cares.json?", P({{"start", 0}, {"size", 10}}), "_UID_7"},
        {"community search", OP(newCommunitySearchWithC("咖啡", 0, s, e)), "GET", "tab/seach.json?",
         P({{"c", "咖啡"}, {"start", 0}, {"size", 10}}), "_CStr_咖啡_UID_7"},
        {"people search", OP(newCommunitySearchPeopleWithC("阿朵", 0, s, e)), "GET", "user/seach.json?",
         P({{"c", "阿朵"}, {"start", 0}, {"size", 20}}), "_CStr_阿朵_UID_7"},
        {"campaigns", OP(newCommunityHuodongstrat(0, 10, s, e)), "GET", "topic/themeList.json?", P({{"start", 0}, {"size", 10}}), "_UID_7"},
        {"campaign home", OP(actHomeActid(81, 0, 10, s, e)), "GET", "act/home.json?", P({{"actid", 81}, {"start", 0}, {"size", 10}}),
         "ACTID_81"},
        {"campaign entry", OP(actJoininfoJoinid(9101, 0, 20, s, e)), "GET", "act/joininfo.json?",
         P({{"joinid", 9101}, {"start", 0}, {"size", 20}}), "JOINID_9101"},
        {"campaign entry submit", OP(actJoinActid(81, 9100, 9101, 2, "晒晒我的书桌", s, e)), "POST", "act/join.json?",
         P({{"actid", 81}, {"mid", 9100}, {"c", "晒晒我的书桌"}, {"tabids", 2}, {"video", 9101}}), nullptr},
        {"entry without circle or video", OP(actJoinActid(81, 9100, 0, 0, "书桌一角", s, e)), "POST", "act/join.json?",
         P({{"actid", 81}, {"mid", 9100}, {"c", "书桌一角"}}), nullptr},
        {"entry reply", OP(actAddReplyContent("好看!", 8101, 66, s, e)), "POST", "act/addReply.json?",
         P({{"joinid", 8101}, {"pid", 66}, {"c", "好看!"}}), nullptr},
        {"entry reply, no ids", OP(actAddReplyContent("好看!", 0, 0, s, e)), "POST", "act/addReply.json?", P({{"c", "好看!"}}), nullptr},
        {"entry like", OP(actPraisejoinId(8101, 1, s, e)), "POST", "act/praise.json?", P({{"joinid", 8101}, {"type", 1}}), nullptr},
        {"entry reply delete", OP(actDelReplyJoinid(8101, 66, s, e)), "POST", "act/delReply.json?",
         P({{"joinid", 8101}, {"replyid", 66}}), nullptr},
        {"entry reply delete, no entry", OP(actDelReplyJoinid(0, 66, s, e)), "POST", "act/delReply.json?", P({{"replyid", 66}}), nullptr},
        {"tour information", OP(getTourMessage(3009, s, e)), "GET", "tour/getTourInfo.json", P({{"productid", 3009}}), nullptr},
        {"tour sign-up", OP(submitTourMessageTid(5001, 3009, "林晓", "110101199001011234", "lx@example.cn", kLinXiaoMobile, 1, "上海", "素食", "王敏", s, e)),
         "POST", "tour/join.json?",
         P({{"tid", 5001}, {"productid", 3009}, {"cardType", 1}, {"name", "林晓"}, {"cardNumber", "110101199001011234"},
            {"email", "lx@example.cn"}, {"mobile", kLinXiaoMobile}, {"setOut", "上海"}, {"c", "素食"}, {"peerFriend", "王敏"}}),
         nullptr},
        {"tour sign-up, ids only", OP(submitTourMessageTid(5001, 3009, "", "", "", "", 2, "", "", "", s, e)), "POST", "tour/join.json?",
         P({{"tid", 5001}, {"productid", 3009}, {"cardType", 2}}), nullptr},

        // Profile and follows.
        {"my page sets uid", OP(zarvWoDeWithUid(88, s, e)), "GET", "user/myPage.json?", P({{"uid", 88}}), "_UID_88"},
        {"profile edit", OP(zarvWoDeBianjiWithUid(kSelf, 6001, "小满", 2, 310100, "1995-06-01", s, e)), "POST", "user/edit.json?",
         P({{"uid", kSelf}, {"mid", 6001}, {"nick", "小满"}, {"gender", 2}, {"city", 310100}, {"birthday", "1995-06-01"}}), nullptr},
        {"profile edit, nothing changed", OP(zarvWoDeBianjiWithUid(kSelf, 0, "", 0, 0, "", s, e)), "POST", "user/edit.json?",
         P({{"uid", kSelf}}), nullptr},
        {"coin history", OP(zarvMyZarvbiStart(0, 20, s, e)), "GET", "user/coinDetail.json?", P({{"start", 0}, {"size", 20}}), "_UID_7"},
        {"coin rules", OP(zarvMyZarvbiGuizeWithSuccess(s, e)), "GET", "user/coinRule.json?", P({}), "_UID_7"},
        {"level rules", OP(zarvMyLevelRuleWithToUid(1001, s, e)), "GET", "user/levelRule.json?", P({{"touid", 1001}}), "_UID_1001"},
        {"his page", OP(zarvTaDeWithUid(1001, 0, 10, s, e)), "GET", "user/hisPage.json?", P({{"touid", 1001}, {"start", 0}, {"size", 10}}),
         "_TOUID_1001"},
        {"his hooked items sets uid", OP(zarvMoreZhongZarvWithUid(88, 89, 0, s, e)), "GET", "article/getMore.json",
         P({{"uid", 88}, {"touid", 89}, {"start", 0}, {"size", 21}}), "UID_88"},
        {"hooked items of a category sets uid", OP(zarvWoDeChoseBtnWithCategoryid(5, 88, 0, 9, s, e)), "GET",
         "article/getByCategory.json?", P({{"size", 9}, {"start", 0}, {"uid", 88}, {"categoryid", 5}}), "_Categoryid_5"},
        {"my posts", OP(zarvWoDeFatieStart(0, 10, s, e)), "GET", "topic/myTopic.json?", P({{"start", 0}, {"size", 10}}), "_UID_7"},
        {"my replies", OP(zarvWoDeHuitieStart(0, 10, s, e)), "GET", "reply/myReply.json?", P({{"start", 0}, {"size", 10}}), "_UID_7"},
        {"liked or kept posts", OP(zarvWoDeZantieStart(0, 10, 2, s, e)), "GET", "topic/myCollOrPar.json?",
         P({{"start", 0}, {"size", 10}, {"type", 2}}), "Type_2_UID_7"},
        {"favourite goods", OP(zarvWoDeShoucangStart(0, 10, s, e)), "GET", "product/myCollect.json?", P({{"start", 0}, {"size", 10}}),
         "_UID_7"},
        {"follows", OP(careListStart(0, 20, 88, s, e)), "GET", "care/list.json?", P({{"start", 0}, {"size", 20}, {"touid", 88}}), "_ToUID_7"},
        {"fans", OP(fansListStart(0, 20, 88, s, e)), "GET", "care/fans.json?", P({{"start", 0}, {"size", 20}, {"touid", 88}}), "_ToUID_7"},
        {"experts", OP(daRenListStart(0, 20, 88, s, e)), "GET", "tab/darenList.json?", P({{"start", 0}, {"size", 20}, {"touid", 88}}),
         "_ToUID_7"},
        {"experts of nobody: the user's", OP(daRenListStart(0, 20, 0, s, e)), "GET", "tab/darenList.json?",
         P({{"start", 0}, {"size", 20}, {"touid", kSelf}}), "_ToUID_7"},
        {"followed stores", OP(closeStoreListStart(0, 20, 88, s, e)), "GET", "store/list.json?",
         P({{"start", 0}, {"size", 20}, {"touid", 88}}), "_HISUID_7"},
        {"follow", OP(careTouid(88, 1, s, e)), "POST", "care/edit.json?", P({{"touid", 88}, {"status", 1}}), nullptr},

        // Mall, goods and cart.
        {"mall", OP(zarvNewShoppingStart(0, 10, s, e)), "GET", "shop/home.json?", P({{"start", 0}, {"size", 10}}), "_Uid_7"},
        {"store home", OP(getNewStoreId(11, 0, 10, s, e)), "GET", "store/home.json?", P({{"storeid", 11}, {"start", 0}, {"size", 10}}),
         "_STOREID_11"},
        {"follow store", OP(closeStoreStoreid(11, 1, s, e)), "POST", "store/edit.json?", P({{"storeid", 11}, {"status", 1}}), nullptr},
        {"goods home", OP(zarvZarvStart(0, 10, 1, s, e)), "GET", "product/home.json?", P({{"start", 0}, {"size", 10}, {"type", 1}}),
         "_Type_1"},
        {"goods by grade", OP(productByGradingStart(0, 10, 302, s, e)), "GET", "product/byGrading.json?",
         P({{"start", 0}, {"size", 10}, {"gradingid", 302}}), "GradingID_302"},
        {"goods by tag", OP(zarvTagsProductStrat(0, 10, 12, s, e)), "GET", "product/byClassly.json?",
         P({{"tagid", 12}, {"start", 0}, {"size", 10}}), "_ZarVClassly_12"},
        {"goods, no tag", OP(zarvTagsProductStrat(0, 10, 0, s, e)), "GET", "product/byClassly.json?", P({{"start", 0}, {"size", 10}}),
         "_ZarVClassly_0"},
        {"goods search", OP(zarvSeachContent("保温杯", 1, 0, 10, 12, s, e)), "GET", "product/seach.json?",
         P({{"c", "保温杯"}, {"tagid", 12}, {"f", 1}, {"start", 0}, {"size", 10}}), "_ZarVContent_保温杯"},
        {"goods search, no text or tag", OP(zarvSeachContent("", 0, 0, 10, 0, s, e)), "GET", "product/seach.json?",
         P({{"f", 0}, {"start", 0}, {"size", 10}}), "_ZarVContent_"},
        {"goods by keyword", OP(zarvMoreShangPinWithWordid(4, 201, 0, s, e)), "GET", "product/getByArticleWord.json?",
         P({{"wordid", 4}, {"start", 0}, {"size", 10}, {"articleid", 201}}), "Wordid_4"},
        {"special price", OP(zarvMycheapWithUid(88, 0, s, e)), "GET", "product/mycheap.json?", P({{"start", 0}, {"size", 10}}), "_Uid_88"},
        {"goods topic", OP(zarvthemeid(501, 0, 10, s, e)), "GET", "product/theme.json?", P({{"themeid", 501}, {"start", 0}, {"size", 10}}),
         "_Themeid_501"},
        {"goods editorial", OP(zarvProductid(3001, s, e)), "GET", "product/info.json?", P({{"productid", 3001}}), "_Productid_3001"},
        {"mall goods", OP(getNewProductId(3001, s, e)), "GET", "product/info1698.json?", P({{"productid", 3001}}), "_PRODUCTID_3001"},
        {"goods base sets uid", OP(getProductWithID(3001, 88, s, e)), "POST", "product/getBaseInfo.json?",
         P({{"productid", 3001}, {"uid", 88}}), nullptr},
        {"favourite goods toggle", OP(zarvShangpinShoucangWithProductid(3001, 1, s, e)), "POST", "product/collect.json?",
         P({{"productid", 3001}, {"type", 1}}), nullptr},
        {"goods opened", OP(productBrowseProductId(3001, s, e)), "POST", "product/browse.json?", P({{"productid", 3001}}), nullptr},
        {"goods reviews", OP(getNewPingjiaListProductid(3001, 0, 10, s, e)), "GET", "pa/list.json?",
         P({{"productid", 3001}, {"start", 0}, {"size", 10}}), "_PRODUCTID_3001"},
        {"new cart line", OP(addBuyCar(0, 11, 3001, 2, 301, s, e)), "POST", "buycar/edit.json?",
         P({{"storeid", 11}, {"productid", 3001}, {"pnum", 2}, {"skuId", 301}}), nullptr},
        {"changed cart line", OP(addBuyCar(55, 11, 3001, 3, 301, s, e)), "POST", "buycar/edit.json?",
         P({{"id", 55}, {"storeid", 11}, {"productid", 3001}, {"pnum", 3}, {"skuId", 301}}), nullptr},
        {"remove cart lines", OP(delBuyCar("55,56", s, e)), "POST", "buycar/del.json?", P({{"ids", "55,56"}}), nullptr},
        {"remove invalid lines", OP(delAllBuyCarSuccess(s, e)), "POST", "buycar/delMyEx.json?", P({}), nullptr},
        {"cart, default size", OP(getMyBuyCarStart(0, 0, s, e)), "GET", "buycar/myBuyCar.json?", P({{"start", 0}, {"size", 10}}), "_UID:7"},
        {"cart, size 5", OP(getMyBuyCarStart(0, 5, s, e)), "GET", "buycar/myBuyCar.json?", P({{"start", 0}, {"size", 5}}), "_UID:7"},
        {"invalid cart lines", OP(getMyBuyCarExStart(0, 0, s, e)), "POST", "buycar/myBuyCarEx.json?", P({{"start", 0}, {"size", 10}}),
         nullptr},
        {"outside order", OP(addThirdOrderOpenId(4455, 20261212001, s, e)), "POST", "order/addThirdOrder?",
         P({{"openid", 4455}, {"orderno", 20261212001LL}}), nullptr},

        // Orders, payment and after-sales.
        {"checkout information", OP(orderCoInfoProductid(3001, 2, s, e)), "POST", "order/coInfo.json?",
         P({{"productid", 3001}, {"num", 2}}), nullptr},
        {"single order", OP(orderAffirmProductID(3001, 2, 71, 5, 6, "请周末送货", s, e)), "POST", "order/affirm.json?",
         P({{"productid", 3001}, {"num", 2}, {"takeoverid", 71}, {"colorid", 5}, {"standardid", 6}, {"postscript", "请周末送货"}}), nullptr},
        {"single order, no note, zero ids", OP(orderAffirmProductID(3001, 1, 71, 0, 0, "", s, e)), "POST", "order/affirm.json?",
         P({{"productid", 3001}, {"num", 1}, {"takeoverid", 71}, {"colorid", 0}, {"standardid", 0}}), nullptr},
        {"multi-store checkout", [stores](QAVNetworkUtil& f, Block s, Block e) { return f.orderSorderCoInfoPropertis(stores.toJSON(), s, e); },
         "POST", "sorder/coInfo.json?", P({{"propertis", stores.toJSON()}}), nullptr},
        {"multi-store order", [stores](QAVNetworkUtil& f, Block s, Block e) { return f.sorderAffirmPropertis(stores.toJSON(), 71, s, e); },
         "POST", "sorder/affirm.json?", P({{"propertis", stores.toJSON()}, {"takeoverid", 71}}), nullptr},
        {"Alipay data", OP(aliInfoSuccess(s, e)), "POST", "ali/info.json?", P({}), nullptr},
        {"WeChat Pay data", OP(wxpayOrderId(9901, s, e)), "POST", "wxpay/productOrder.json?", P({{"orderid", 9901}}), nullptr},
        {"payment done?", OP(orderFinishPayOrderId(9901, s, e)), "POST", "order/finishPay.json?", P({{"orderid", 9901}}), nullptr},
        {"multi-store payment done?", OP(sorderFinishPayOrderId(9902, s, e)), "POST", "order/finishPay.json?", P({{"orderid", 9902}}),
         nullptr},
        {"orders", OP(myNewOrderType(1, 10, 0, s, e)), "GET", "sorder/my.json?", P({{"type", 1}, {"start", 0}, {"size", 10}}),
         "Type_1_UID_7"},
        {"single orders", OP(mydingdanType(2, 10, 0, s, e)), "GET", "order/my.json?", P({{"type", 2}, {"size", 10}, {"start", 0}}),
         "Type_2_UID_7"},
        {"received", OP(newSignSorderId(9901, s, e)), "POST", "sorder/sign.json?", P({{"orderid", 9901}}), nullptr},
        {"single received", OP(querenShouhuoWithOrderid(9903, s, e)), "POST", "order/sign.json?", P({{"orderid", 9903}}), nullptr},
        {"order review", OP(newEvaluationOrderid(9901, "[{\"productid\":3001,\"star\":5}]", s, e)), "POST", "pa/add.json?",
         P({{"orderid", 9901}, {"propertis", "[{\"productid\":3001,\"star\":5}]"}}), nullptr},
        {"order review without reviews", OP(newEvaluationOrderid(9901, fnd::Value(), s, e)), "POST", "pa/add.json?",
         P({{"orderid", 9901}}), nullptr},
        {"single review", OP(shangpinPingjiaOrderid(9903, 4, "做工扎实", s, e)), "POST", "order/appraise.json?",
         P({{"orderid", 9903}, {"c", "做工扎实"}, {"star", 4}}), nullptr},
        {"single review, no stars or text", OP(shangpinPingjiaOrderid(9903, 0, "", s, e)), "POST", "order/appraise.json?",
         P({{"orderid", 9903}}), nullptr},
        {"return", OP(tuihuanOrderid(9901, 3001, 301, 1, "林晓", kLinXiaoMobile, "尺码偏小", 2, "7001,7002", s, e)), "POST",
         "exchange/apply.json?",
         P({{"orderid", 9901}, {"productid", 3001}, {"skuId", 301}, {"type", 1}, {"name", "林晓"}, {"mobile", kLinXiaoMobile},
            {"report", 2}, {"reason", "尺码偏小"}, {"mids", "7001,7002"}}),
         nullptr},
        {"return without pictures", OP(tuihuanOrderid(9901, 3001, 301, 2, "林晓", kLinXiaoMobile, "换颜色", 1, "", s, e)), "POST",
         "exchange/apply.json?",
         P({{"orderid", 9901}, {"productid", 3001}, {"skuId", 301}, {"type", 2}, {"name", "林晓"}, {"mobile", kLinXiaoMobile},
            {"report", 1}, {"reason", "换颜色"}}),
         nullptr},
        {"return state", OP(tuihuanhuoWithOrderid(9901, s, e)), "GET", "exchange/info.json?", P({{"orderid", 9901}}), "_orderid_9901"},
        {"return shipment", OP(logisticsWithOrderid(9901, "07700112233", 3, 3001, 301, s, e)), "POST", "exchange/send.json?",
         P({{"orderid", 9901}, {"expressid", 3}, {"expressno", "07700112233"}, {"productid", 3001}, {"skuId", 301}}), nullptr},
        {"new address", OP(takeoverAddName("林晓", kLinXiaoMobile, "上海市徐汇区青棠路126号", 0, s, e)), "POST", "takeover/edit.json?",
         P({{"name", "林晓"}, {"mobile", kLinXiaoMobile}, {"adress", "上海市徐汇区青棠路126号"}}), nullptr},
        {"edited address", OP(takeoverAddName("林晓", kLinXiaoMobile, "上海市徐汇区青棠路126号", 71, s, e)), "POST", "takeover/edit.json?",
         P({{"name", "林晓"}, {"mobile", kLinXiaoMobile}, {"adress", "上海市徐汇区青棠路126号"}, {"takeoverid", 71}}), nullptr},
        {"delete address", OP(takeoverDeleteTakeoverid(71, s, e)), "POST", "takeover/del.json?", P({{"takeoverid", 71}}), nullptr},
    };
}

// Drops a single '?' at the very end and returns other paths unchanged: "topic/edit.json?" gives
// "topic/edit.json", and "msg/home.json" stays as it is. The path must not be empty, since back()
// on an empty string is undefined.
std::string withoutQuery(const std::string& path) { return path.back() == '?' ? path.substr(0, path.size() - 1) : path; }

// Adds to the application fixture the replies that let each row end in success although its ids
// are made up. The test is about what is sent, so the content of these replies matters little;
// what counts is that the success callback receives code 200.
class FacadeOperationsTest : public AppTest {
protected:
    // Replies are registered by path without the trailing '?', the same form in which the test
    // compares request.path. A reply holds for the path and not for one row, so the two rows for
    // "act/join.json" share theirs. The lists below have no path in common; keep it so, or the
    // outcome would depend on which registration counts.
    void SetUp() override {
        // The base fixture goes first, because the replies below are put on the `server` it
        // provides and have to add to its set-up, not precede it.
        AppTest::SetUp();
        // The operations act on posts, orders and goods of the rows' own making, which the server
        // does not hold.
        for (const char* path : {"topic/edit.json", "topic/video.json", "topic/del.json", "topic/praise.json", "topic/collect.json",
                                 "reply/add.json", "reply/del.json", "care/edit.json", "user/edit.json", "buycar/edit.json",
                                 "buycar/del.json", "buycar/delMyEx.json", "takeover/edit.json", "takeover/del.json",
                                 "sorder/coInfo.json", "sorder/affirm.json", "order/coInfo.json", "order/affirm.json",
                                 "order/finishPay.json", "wxpay/productOrder.json", "order/sign.json", "sorder/sign.json", "pa/add.json",
                                 "order/appraise.json", "exchange/apply.json", "exchange/send.json", "exchange/info.json", "product/collect.json",
                                 "ptpmsg/sendMsg.json", "act/join.json"})
            answerAsCanned(path);
        // A like and replies of a campaign entry of the rows' own making, that campaign's page and the
        // sign-up of their tour goods (its settings and the sign-up itself).
        for (const char* path : {"act/praise.json", "act/addReply.json", "act/delReply.json", "act/home.json", "tour/getTourInfo.json",
                                 "tour/join.json"})
            server.reply(path, demo::Reply::envelopeText(200, "", "{}"));
        // Three rows name a user of their own (88) beside the signed-in one: the server would
        // refuse them (a token going with another user's id), so they are answered here.
        for (const char* path : {"feedback/ceo.json", "user/myPage.json", "product/getBaseInfo.json"})
            server.reply(path, demo::Reply::envelopeText(200, "", R"({"uid": 88})"));
        // The phone login and the phone check take only the code the server texted to the number,
        // and the sign-out would end the rows' session: they are answered here (LoginPagesTest and
        // TourSignUpTest meet the server's).
        for (const char* path : {"login/mobile.json", "user/checkMobile.json", "login/loginOut.json"})
            server.reply(path, demo::Reply::envelopeText(200, "", "{}"));
        // The lists of an item, a word, a tag, a user and the themes of the rows' own making, and the
        // searches by their tag, which the server does not hold either.
        for (const char* path : {"topic/getByArticleWord.json", "topic/list.json", "topic/listByArticle.json", "topic/listbytagid.json",
                                 "tag/son.json", "product/byClassly.json", "tab/home2160.json", "home/seach.json", "product/seach.json",
                                 "product/getByArticleWord.json", "article/getMore.json", "article/getByCategory.json", "care/list.json",
                                 "care/fans.json", "store/list.json", "topic/theme.json", "topic/vtheme.json"})
            server.reply(path, demo::Reply::envelopeText(200, "", R"({"total": 0})"));
    }
};

// Runs the table against one facade with one signed-in user. For each row it clears the request
// record, makes the call, waits for the server's answer, then checks callbacks, address,
// parameters and cache in that order. The ASSERT checks guard the steps after them and end the
// whole test, so later rows do not run after such a failure; the EXPECT checks report and let the
// loop go on. The upload log is read once, after the last row.
TEST_F(FacadeOperationsTest, EveryOperationSendsItsPathMethodParametersAndCacheIdentity) {
    // Has to come before the calls: a row that sets no `uid` expects 7 in its request, and many
    // cache keys contain the same id.
    storeUser(kSelf);
    auto facade = AppEnvironment::current().network();
    // The returned vector stays alive until the loop ends, so references to its rows are good
    // throughout. Nothing in the loop empties the cache or signs the user in again, so rows run on
    // the state that earlier ones left.
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        // Without this the record would still hold the previous row's request: the count below
        // would be 2 on the second row, and front() would return the wrong request.
        server.clearRequests();
        // New recorders for each row, so the sizes and codes read below cannot include calls made
        // for an earlier one.
        Recorder ok, fail;
        // The first block takes successes and the second failures. The return value is checked
        // before the wait, so a refused call is reported as such and not as an answer that never
        // came.
        ASSERT_TRUE(row.op(*facade, ok.block(), fail.block()));
        // A first page may be answered from the cache first (1000); wait for the server's answer.
        runUntil([&] { return fail.size() > 0 || std::count_if(ok.calls.begin(), ok.calls.end(), [](auto& c) { return c.code != 1000; }) > 0; });
        // Shows the codes that reached the failure block, with the first message to explain them.
        // If no callback came at all, this check passes and the next one reports the row.
        EXPECT_THAT(fail.codes(), ::testing::IsEmpty()) << (fail.size() ? fail.calls[0].message : "");
        // Must stay an ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(ok.calls.empty());
        // Looks at the last call since a cached page may come before the server's. The codes 1000,
        // 200 pass, and so does 200 alone; 200 followed by 1000 would fail, because the older page
        // would then have replaced the newer one.
        EXPECT_EQ(ok.calls.back().code, 200);

        // One call must lead to exactly one request, so a repeated or additional request fails
        // here. It also guarantees that front() on the next line has something to return.
        ASSERT_EQ(server.requestCount(), 1u);
        // Taken as a copy, so the checks below do not depend on the server's own list.
        const auto request = server.requests().front();
        const std::string path = row.path;
        EXPECT_EQ(request.method, row.method);
        // request.path has neither a leading slash nor a query, hence the trimmed path: the row
        // "home/home101.json?" has to arrive as "home/home101.json". The raw form, with slash and
        // '?', is checked through request.target below.
        EXPECT_EQ(request.path, withoutQuery(path));
        // Converted to std::string because comparing two character pointers would compare
        // addresses and not text.
        const bool get = std::string(row.method) == "GET";
        if (get) {
            // The query string follows the path as written: "x.json?" gains no second '?'.
            EXPECT_EQ(request.target.rfind("/" + withoutQuery(path) + "?", 0), 0u) << request.target;
            EXPECT_EQ(request.target.find("??"), std::string::npos) << request.target;
            // Parameters are compared on one side only, the query for a GET. This makes sure that
            // none went unnoticed into the body.
            EXPECT_TRUE(request.form.empty());
        } else {
            // The whole target is compared, so a '?' written in the row has to arrive as well:
            // "/order/addThirdOrder?" keeps its mark, and "/login/mobile.json" must have none.
            EXPECT_EQ(request.target, "/" + path);
            // The counterpart for a POST: all parameters belong in the form, so a final '?' must
            // have nothing after it.
            EXPECT_TRUE(request.query.empty());
        }

        // The parameter set: the row's, plus `pname`, plus the signed-in `uid` unless the row sets one.
        fnd::Value expected = row.params.mutableCopy();
        // Done on a copy, as the row itself is const. A row's own id is left alone: the feedback
        // row keeps uid 88, which shows that the operation's argument wins over the signed-in user
        // 7.
        if (!expected.contains("uid")) expected.set("uid", kSelf);
        expected.set("pname", "zarv");
        // Binds to one of the two maps inside `request`, without a copy, so `request` has to
        // outlive it.
        const demo::Params& sent = get ? request.query : request.form;
        std::set<std::string> sentKeys;
        for (const auto& [key, value] : sent) sentKeys.insert(key);
        const auto keys = expected.keys();
        // Compares in both directions. The new post with nothing optional expects title, ti, type,
        // tabids, uid and pname; a themeid=0 sent along would fail, and so would a missing tabids.
        // This is what gives the rows with zeros and empty texts their meaning.
        EXPECT_EQ(sentKeys, std::set<std::string>(keys.begin(), keys.end()));
        // The set keeps one copy of each key, so repeats show only in the size. With uid sent
        // twice beside pname and tid there would be four pairs but three keys.
        EXPECT_EQ(sent.size(), sentKeys.size()) << "a key sent twice";
        // Both sides are read as text, so the number 71 in a row equals "71" in the request. Large
        // ids are covered too: the order number 20261212001 does not fit in 32 bits, and a
        // shortened value would differ here.
        for (const auto& key : keys) EXPECT_EQ(request.param(key), stringValueForKey(expected, key)) << key;

        // A GET first page is kept under its path, or its path "_" its cache key.
        if (get && longlongForKey(expected, "start") <= 0) {
            // Rows without a "start", such as a single post, take this branch too, as if they
            // began at 0. The missed posts give "home/miss.json?_MISS_7", while the top tags,
            // having no key, give just "tag/top.json?".
            const std::string jsonCacheId = row.cacheKey ? path + "_" + row.cacheKey : path;
            bool written = false;
            // The success callback may arrive before the page has been stored, so an immediate
            // lookup could miss it. This block runs once the writes queued so far are done.
            CacheManager::afterPendingWrites([&] { written = true; });
            // The block holds `written` by reference, so the wait also keeps that variable in
            // scope until the block has run.
            runUntil([&] { return written; });
            // The identity is formed from the id and the parameters together, which is why
            // `expected` needs its `uid` and `pname` by now. The check is that an entry exists
            // under this identity; what it contains is not compared.
            EXPECT_FALSE(CacheManager::jsonCachesLoadFileForURLSting(ServerAPIClient::cacheIdentity(jsonCacheId, expected)).isNil())
                << jsonCacheId;
        } else {
            // Reached by a POST and by a later GET page, such as the further replies with start
            // 20. A key filled in there would look tested although nothing ever reads it, so the
            // table has to say nullptr.
            EXPECT_EQ(row.cacheKey, nullptr) << "a cache key that can have no effect";
        }
    }

    // The two publishing calls of the send queues leave their parameters in the upload log.
    const std::string log = QAVLogUtils::loadLogContent();
    // Read after the loop, so the entry comes from the row that publishes a video post. The
    // heading is matched literally and must change together with the text that the operation logs.
    EXPECT_THAT(log, ::testing::HasSubstr("发送视频帖子请求 topic/video 参数为"));
    // Parameters are logged as key=value followed by a comma. The comma belongs to the match:
    // without it, 90010 would pass for 9001.
    EXPECT_THAT(log, ::testing::HasSubstr("videomid=9001,"));
    // Both campaign entry rows call this operation, with and without a video, and either of them
    // can satisfy the check.
    EXPECT_THAT(log, ::testing::HasSubstr("发送视频活动请求 act/join 参数为"));
    // Both entry rows use campaign 81, so this holds whichever of them wrote the line; an id that
    // differed between the two would tie the check to one row.
    EXPECT_THAT(log, ::testing::HasSubstr("actid=81,"));
}

}  // namespace
}  // namespace zarv::test
