// Item, tag, circle and campaign operations of the API facade.
#include "Core/ApiCall.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/QAVLogUtils.h"

namespace zarv {

// Items and tags.

bool QAVNetworkUtil::articlePushStart(int64_t start, int32_t size, Block success, Block failed) {
    return send(ApiCall::get("article/push.json?").page(start, size), success, failed);
}

bool QAVNetworkUtil::articlePageid(int64_t articleid, uint64_t type, uint64_t start, Block success, Block failed) {
    return send(ApiCall::get("article/articlePage.json?").with("articleid", articleid).with("type", type)
                    .page(static_cast<int64_t>(start), 10).cache("_Articleid_", articleid),
                success, failed);
}

bool QAVNetworkUtil::articleToxicallrankStrat(int64_t start, Block success, Block failed) {
    return send(ApiCall::get("article/toxicallrank.json?").page(start, 20), success, failed);
}

bool QAVNetworkUtil::articleToxicRankCommid(int64_t commid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("article/toxicrank.json?").with("commid", commid).page(start, 20).cache("_Commid_", commid),
                success, failed);
}

bool QAVNetworkUtil::articleOfficialName(const std::string& name, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("article/official.json?").with("name", name).page(start, 20).cache("_Name_", name), success,
                failed);
}

bool QAVNetworkUtil::articleAddArticleName(const std::string& name, Block success, Block failed) {
    return send(ApiCall::post("article/addArticle.json?").with("name", name), success, failed);
}

bool QAVNetworkUtil::getByProductID(int64_t productid, Block success, Block failed) {
    return send(ApiCall::get("article/getByProduct?").with("productid", productid).cache("productid_", productid),
                success, failed);
}

bool QAVNetworkUtil::seachTagPage(int64_t page, Block success, Block failed) {
    return send(ApiCall::get("tag/seachTag.json?").with("page", page), success, failed);
}

bool QAVNetworkUtil::tagTopSuccess(Block success, Block failed) {
    return send(ApiCall::get("tag/top.json?"), success, failed);
}

bool QAVNetworkUtil::tagSonTagid(int64_t tagid, Block success, Block failed) {
    return send(ApiCall::get("tag/son.json?").with("tagid", tagid).cache("_Tagid_", tagid), success, failed);
}

bool QAVNetworkUtil::tagOfficialNname(const std::string& name, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("tag/official.json?").with("name", name).page(start, 20).cache("_Name_", name), success,
                failed);
}

// Community and circles.

bool QAVNetworkUtil::commHomeType(int32_t type, uint64_t start, Block success, Block failed) {
    return send(ApiCall::get("comm/home.json?").with("type", type).page(static_cast<int64_t>(start), 10)
                    .cache("_Type_", type, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::commInfoCommid(int64_t commid, uint64_t start, Block success, Block failed) {
    return send(ApiCall::get("comm/info.json?").with("commid", commid).page(static_cast<int64_t>(start), 10)
                    .cache("_Commid_", commid),
                success, failed);
}

bool QAVNetworkUtil::cleanZDNewSuccess(Block success, Block failed) {
    return send(ApiCall::post("comm/cleanzdnew.json").with("uid", QAVLoginUtil::selfUid()), success, failed);
}

bool QAVNetworkUtil::newCommunityTabid(int64_t tabid, int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("tab/home.json?").with("tabid", tabid).page(start, size).cache("_Tabid_", tabid, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::newCommunityType(int64_t type, int64_t tabid, int64_t start, int64_t size, Block success,
                                      Block failed) {
    return send(ApiCall::get("tab/home2160.json?").with("tabid", tabid).with("type", type).page(start, size)
                    .cache("_Type_", type, "_TabId_", tabid),
                success, failed);
}

bool QAVNetworkUtil::newCaresStrat(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("tab/cares.json?").page(start, size).cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

bool QAVNetworkUtil::newCommunitySearchWithC(const std::string& c, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("tab/seach.json?").with("c", c).page(start, 10).cache("_CStr_", c, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::newCommunitySearchPeopleWithC(const std::string& c, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("user/seach.json?").with("c", c).page(start, 20).cache("_CStr_", c, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::newCommunityHuodongstrat(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("topic/themeList.json?").page(start, size).cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

// Campaigns and tours.

bool QAVNetworkUtil::actHomeActid(int64_t actid, int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("act/home.json?").page(start, size).with("actid", actid).cache("ACTID_", actid), success,
                failed);
}

bool QAVNetworkUtil::actJoininfoJoinid(int64_t joinid, int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("act/joininfo.json?").page(start, size).with("joinid", joinid).cache("JOINID_", joinid),
                success, failed);
}

bool QAVNetworkUtil::actJoinActid(int64_t actid, int64_t mid, int64_t videoId, int64_t tabids,
                                  const std::string& content, Block success, Block failed) {
    auto call = ApiCall::post("act/join.json?").with("actid", actid).with("mid", mid).with("c", content)
                    .withIf(tabids > 0, "tabids", tabids).withIf(videoId > 0, "video", videoId);
    QAVLogUtils::addLogContentAndDictionary("发送视频活动请求 act/join 参数为", call.params());
    return send(call, success, failed);
}

bool QAVNetworkUtil::actAddReplyContent(const std::string& content, int64_t joinid, int64_t pid, Block success,
                                        Block failed) {
    return send(ApiCall::post("act/addReply.json?").withIf(joinid > 0, "joinid", joinid).withIf(pid > 0, "pid", pid)
                    .with("c", content),
                success, failed);
}

bool QAVNetworkUtil::actPraisejoinId(int64_t joinid, int32_t type, Block success, Block failed) {
    return send(ApiCall::post("act/praise.json?").with("joinid", joinid).with("type", type), success, failed);
}

bool QAVNetworkUtil::actDelReplyJoinid(int64_t joinid, int64_t replyid, Block success, Block failed) {
    return send(ApiCall::post("act/delReply.json?").withIf(joinid > 0, "joinid", joinid)
                    .withIf(replyid > 0, "replyid", replyid),
                success, failed);
}

bool QAVNetworkUtil::getTourMessage(int64_t productid, Block success, Block failed) {
    return send(ApiCall::get("tour/getTourInfo.json").with("productid", productid), success, failed);
}

bool QAVNetworkUtil::submitTourMessageTid(int64_t tid, int64_t productid, const std::string& name,
                                          const std::string& cardNumber, const std::string& email,
                                          const std::string& mobile, int32_t cardType, const std::string& setOut,
                                          const std::string& c, const std::string& peerFriend, Block success,
                                          Block failed) {
    return send(ApiCall::post("tour/join.json?").with("tid", tid).with("productid", productid).with("cardType", cardType)
                    .with("name", name).with("cardNumber", cardNumber).with("email", email).with("mobile", mobile)
                    .with("setOut", setOut).withIf(!c.empty(), "c", c).with("peerFriend", peerFriend),
                success, failed);
}

}  // namespace zarv
