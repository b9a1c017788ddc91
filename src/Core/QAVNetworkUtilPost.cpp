// Feed, post and reply operations of the API facade.
#include "Core/ApiCall.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/QAVLogUtils.h"

namespace zarv {

// The outcome reaches the caller through success or failed; the bool is just what send() returns.
// Unlike the two list calls that follow, this one makes no cache() call.
bool QAVNetworkUtil::zarvHomeStart(int64_t start, int64_t size, int64_t type, Block success, Block failed) {
    return send(ApiCall::get("home/home101.json?").page(start, size).with("type", type), success, failed);
}

// The cache parts name the list by hcid alone: hcid 7 passes "HCID_" and 7, whatever start and
// size are.
bool QAVNetworkUtil::topicListbyhcidStart(int64_t start, int64_t size, int64_t hcid, Block success, Block failed) {
    return send(ApiCall::get("topic/listbyhcid.json?").page(start, size).with("hcid", hcid).cache("HCID_", hcid),
                success, failed);
}

// No uid goes into the request parameters here. The signed-in uid enters through cache(), so two
// accounts on one device pass different parts.
bool QAVNetworkUtil::topicListbyMissStart(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("home/miss.json?").page(start, size).cache("MISS_", QAVLoginUtil::selfUid()), success, failed);
}

// A tagid of 0 means no tag and keeps the parameter out of the request, but the cache parts carry
// it still: content "a" without a tag passes "_Content_", "a", "_Tagid_", 0.
bool QAVNetworkUtil::homeSeachContent(const std::optional<std::string>& content, int64_t start, int64_t tagid,
                                      int32_t type, Block success, Block failed) {
    // An absent content goes to with() as an empty optional, while cache() needs a plain string
    // and so gets value_or(""). The page size is fixed at 10, so the caller steers by start alone.
    return send(ApiCall::get("home/seach.json?").with("c", content).withIf(tagid != 0, "tagid", tagid).with("type", type)
                    .page(start, 10).cache("_Content_", content.value_or(""), "_Tagid_", tagid),
                success, failed);
}

// The result depends on the pair of ids, so both go into the cache parts: word 5 in article 8
// passes "_Wordid_", 5, "_Artcleid_", 8. With one of them alone, two words of the same article
// would share their parts.
bool QAVNetworkUtil::getByArticleWordid(int64_t wordid, int64_t articleid, int64_t start, Block success,
                                        Block failed) {
    return send(ApiCall::get("topic/getByArticleWord.json?").with("articleid", articleid).with("wordid", wordid)
                    .page(start, 10).cache("_Wordid_", wordid, "_Artcleid_", articleid),
                success, failed);
}

// Pages are fixed at ten entries; a caller that computes the next start must count on that number,
// since it has no parameter for it.
bool QAVNetworkUtil::topicListbyTagid(int64_t tagid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/listbytagid.json?").with("tagid", tagid).page(start, 10).cache("_TagId_", tagid),
                success, failed);
}

// Another list for an article id is fetched by zarvArticleid. The label "_Articleid_" here and
// "_ArticleidA_" there keep the parts of the two apart for the same id.
bool QAVNetworkUtil::topicListbyArticleid(int64_t articleid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/list.json?").with("articleid", articleid).page(start, 10).cache("_Articleid_", articleid),
                success, failed);
}

// Also fixed at ten entries a page, with the product id as the only varying cache part.
bool QAVNetworkUtil::topicListbyProduct(int64_t productid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/listbyProduct.json?").with("productid", productid).page(start, 10)
                    .cache("_Productid_", productid),
                success, failed);
}

// Here the caller chooses the page size, in contrast to topicListbyArticleid. Keep the odd label
// "_ArticleidA_": renaming it to "_Articleid_" would give both lists the same cache parts.
bool QAVNetworkUtil::zarvArticleid(int64_t articleid, int64_t size, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/listByArticle.json?").with("articleid", articleid).page(start, size)
                    .cache("_ArticleidA_", articleid),
                success, failed);
}

// Asks for 20 entries a page where topicThemeId asks for 15. The separate labels matter because
// one theme number may be used with both methods.
bool QAVNetworkUtil::videoThemeId(int64_t themeid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/vtheme.json?").with("themeid", themeid).page(start, 20).cache("_VideoThemeId_", themeid),
                success, failed);
}

// Fixed at 15 entries a page; theme 3 passes "_ThemeId_", 3, while the video list for it passes
// "_VideoThemeId_", 3.
bool QAVNetworkUtil::topicThemeId(int64_t themeid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/theme.json?").with("themeid", themeid).page(start, 15).cache("_ThemeId_", themeid),
                success, failed);
}

// isPushIn is sent under the name "banner", unchanged and even when it is 0.
bool QAVNetworkUtil::topicInfoTid(int64_t tid, int32_t isPushIn, Block success, Block failed) {
    return send(ApiCall::get("topic/info.json?").with("tid", tid).with("banner", isPushIn).cache("_Tid_", tid), success,
                failed);
}

// The cache parts hold the signed-in uid beside the topic id, which topicInfoTid leaves out. Topic
// 7 seen by user 9 passes "_Tid_", 7, "_UID_", 9, so a change of account changes the parts.
bool QAVNetworkUtil::videoShowTid(int64_t tid, int32_t isPushIn, Block success, Block failed) {
    return send(ApiCall::get("topic/vInfo.json?").with("tid", tid).with("banner", isPushIn)
                    .cache("_Tid_", tid, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

// Replies come 20 a page and without a cache() call.
bool QAVNetworkUtil::topicReplyListTid(int64_t tid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("reply/list.json?").with("tid", tid).page(start, 20), success, failed);
}

bool QAVNetworkUtil::topicRZappendCommid(int64_t commid, Block success, Block failed) {
    return send(ApiCall::get("topic/rzappend.json?").with("commid", commid).cache("_Commid_", commid), success, failed);
}

bool QAVNetworkUtil::getTabListSuccess(Block success, Block failed) {
    return send(ApiCall::get("tab/list.json?"), success, failed);
}

// Sent as a POST although it has no parameters, and without a cache() call.
bool QAVNetworkUtil::getVideoTipSuccess(Block success, Block failed) {
    return send(ApiCall::post("topic/videoTip.json?"), success, failed);
}

bool QAVNetworkUtil::topicAllArticleTid(int64_t tid, Block success, Block failed) {
    return send(ApiCall::post("topic/topicAllArticle.json?").with("tid", tid), success, failed);
}

// One endpoint serves calls with and without an existing topic: a tid of 0 is left out of the
// request. The tests differ: tid and firstPic are dropped only at exactly 0, themeid at 0 and
// below. With tid 0, firstPic 12 and themeid 0, firstpic=12 is sent but neither tid nor themeid.
bool QAVNetworkUtil::topicEditTid(int64_t tid, int64_t type, int64_t tabidsId, const std::string& articleIdStr,
                                  int64_t themeid, int64_t firstPic, const std::string& titleStr,
                                  const std::string& content, Block success, Block failed) {
    // The parameter names do not follow the argument names: content travels as "ti" and tabidsId
    // as "tabids".
    return send(ApiCall::post("topic/edit.json?").with("title", titleStr).with("ti", content).with("type", type)
                    .withIf(tid != 0, "tid", tid).withIf(firstPic != 0, "firstpic", firstPic).with("tabids", tabidsId)
                    .with("articleid", articleIdStr).withIf(themeid > 0, "themeid", themeid),
                success, failed);
}

// The call is kept in a variable so that the log entry and the request share one set of
// parameters. commid is sent as "tabids" and coverMid as "videopic".
bool QAVNetworkUtil::sendVideoId(int64_t videoId, int64_t coverMid, int64_t commid, const std::string& content,
                                 const std::string& articleStr, Block success, Block failed) {
    auto call = ApiCall::post("topic/video.json?").with("videomid", videoId).with("videopic", coverMid)
                    .with("des", content).with("tabids", commid).with("articleid", articleStr);
    // Logged before the send, so the parameters are on record even when the request fails.
    QAVLogUtils::addLogContentAndDictionary("发送视频帖子请求 topic/video 参数为", call.params());
    return send(call, success, failed);
}

bool QAVNetworkUtil::uploadeditPicTagForMID(int64_t mid, const std::string& tags, Block success, Block failed) {
    return send(ApiCall::post("tag/editPicTag.json?").with("mid", mid).with("tags", tags), success, failed);
}

// type passes through unchecked; the caller decides with it what the server is asked to do.
bool QAVNetworkUtil::topicCollectTid(int64_t tid, int32_t type, Block success, Block failed) {
    return send(ApiCall::post("topic/collect.json?").with("tid", tid).with("type", type), success, failed);
}

// Goes to the praise endpoint, despite the method's name.
bool QAVNetworkUtil::attentionTid(int64_t tid, int32_t type, Block success, Block failed) {
    return send(ApiCall::post("topic/praise.json?").with("tid", tid).with("type", type), success, failed);
}

bool QAVNetworkUtil::topicDelTid(int64_t tid, Block success, Block failed) {
    return send(ApiCall::post("topic/del.json?").with("tid", tid), success, failed);
}

// Uses the same endpoint as topicDelTid; the parameter name, "tids" instead of "tid", is what
// tells a list from a single topic. The text is sent as the caller joined it, with no check of its
// form here.
bool QAVNetworkUtil::topicDelTids(const std::string& tids, Block success, Block failed) {
    return send(ApiCall::post("topic/del.json?").with("tids", tids), success, failed);
}

bool QAVNetworkUtil::topicReportTid(int64_t tid, const std::string& reasons, Block success, Block failed) {
    return send(ApiCall::post("topic/report.json?").with("tid", tid).with("reasons", reasons), success, failed);
}

bool QAVNetworkUtil::setTopicVsTid(int64_t tid, int64_t seconds, Block success, Block failed) {
    return send(ApiCall::post("topic/vs.json?").with("tid", tid).with("s", seconds), success, failed);
}

// Ids of 0 or below are left out, so a caller passes 0 for the one that does not apply: tid 7 with
// pid 0 sends just the content and tid=7.
bool QAVNetworkUtil::topicReplyAddTid(int64_t tid, int64_t pid, const std::string& content, Block success,
                                      Block failed) {
    return send(ApiCall::post("reply/add.json?").with("c", content).withIf(tid > 0, "tid", tid).withIf(pid > 0, "pid", pid),
                success, failed);
}

// Follows the same rule as topicReplyAddTid: an id that is not positive is not sent.
bool QAVNetworkUtil::topicReplyDelTid(int64_t tid, int64_t replyid, Block success, Block failed) {
    return send(ApiCall::post("reply/del.json?").withIf(tid > 0, "tid", tid).withIf(replyid > 0, "replyid", replyid),
                success, failed);
}

}  // namespace zarv
