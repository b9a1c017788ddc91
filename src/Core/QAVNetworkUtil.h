#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Core/NetworkResultBlock.h"
#include "foundation/Value.h"

namespace fnd {
class Timer;
}
namespace ui {
class AlertView;
}

namespace zarv {

class ApiCall;
class PrivateChatMessageModel;
class ServerAPIClient;

// The one facade of the server API: each operation builds its parameters, chooses GET or POST and
// the cache key of a first page, and sends through its client. Main thread only. Every operation
// answers true when a request (or a step leading to one) was started, and reports through its two
// callbacks (either may be empty).
//
// Text arguments are optional: an empty text is an absent one and is not sent. The operations
// with steps of their own live in QAVNetworkUtil.cpp; the plain ones, one server call each, in
// QAVNetworkUtil<Area>.cpp.
class QAVNetworkUtil : public std::enable_shared_from_this<QAVNetworkUtil> {
public:
    using Block = NetworkResultBlock;
    static constexpr int kUpdateOptionalTag = 2;
    static constexpr int kUpdateForcedTag = 3;
    static constexpr int kBindRetrySeconds = 15;

    // The app environment's facade (made on first use; dropped with the process state).
    static std::shared_ptr<QAVNetworkUtil> sharedInstance();
    // A facade on the shared client, or on a client of its own (a test's, pointed elsewhere).
    QAVNetworkUtil();
    explicit QAVNetworkUtil(std::shared_ptr<ServerAPIClient> client);
    ~QAVNetworkUtil();

    std::shared_ptr<ServerAPIClient> sharedClient() const { return sharedClient_; }
    // Sends every later operation to another server (certificates verified as everywhere).
    void changeClientNewSeverPatch(const std::string& baseURL);
    // Sets the client's `token` header from the stored token (removes it when there is none).
    void changeToken();

    bool testURL(const std::string& path, bool get, const fnd::Value& params, Block success, Block failed);

    // ---- Operations with steps of their own.
    bool getLaunchInfoSuccess(Block success, Block failed);
    // Binds the push token; retried every 15 s after a failure while a user and a chat-server id
    // are stored. false when nothing can be sent.
    bool bindDeviceTokenSuccess(Block success, Block failed);
    bool visitorLoginSuccess(Block success, Block failed);
    // Social login: 1 QQ, 3 Weibo, 6 WeChat.
    bool loginWithType(int64_t type, Block success, Block failed);
    bool bindSinaParams(const fnd::Value& params, Block success, Block failed);
    bool versionUpdateInfoNotUpDateSuccess(Block success, Block failed);
    // The answer to an update alert (the facade is their delegate).
    void alertView(ui::AlertView& alert, int64_t buttonIndex);
    void confirmTheUpgrade();
    bool shareInfoForChannel(int64_t channel, const std::string& functionId, Block success, Block failed);
    bool authWithWeiboContent(const std::string& content, Block success, Block failed);
    // Hooks (type 1) or unhooks (2) an item and posts kAttentionArticleidNotification.
    bool attentionArticleid(int64_t articleId, int32_t type, int64_t commId, int64_t topicId, Block success,
                            Block failed);
    bool attentionArticleid(int64_t articleId, int32_t type, int64_t commId, Block success, Block failed);

    // ---- Phone login and interests (QAVNetworkUtilLogin.cpp).
    // POST "user/phoneCode.json" with `mobile` and `t` (0 for the phone login).
    bool getPhoneCodeMobile(const std::string& mobile, int32_t type, Block success, Block failed);
    // POST "login/mobile.json" with `mobile` and `code`; the reply is a login reply with `first`.
    bool getLoginMobile(const std::string& mobile, const std::string& code, Block success, Block failed);
    // POST "login/loginOut.json": the server ends the session of the token the call carries.
    bool loginOutSuccess(Block success, Block failed);
    // GET "category/interested.json?" with `categoryids`, the chosen ids as one text.
    bool categoryInterestedCategoryIds(const std::string& categoryIds, Block success, Block failed);

    // ---- Account, messages and notices (QAVNetworkUtilMessage.cpp).
    bool checkInfoForNick(const std::string& nick, Block success, Block failed);
    bool verifycodeForMobile(const std::string& mobile, const std::string& code, Block success, Block failed);
    bool resetpwdForMobile(const std::string& mobile, const std::string& code, const std::string& password,
                           Block success, Block failed);
    bool checkMobile(const std::string& mobile, const std::string& code, Block success, Block failed);
    bool adviseWithContact(const std::string& contact, int32_t type, const std::string& content, Block success,
                           Block failed);
    bool zarvFankuiWithUid(int64_t uid, const std::string& feedback, Block success, Block failed);
    // Reports an opened push: the payload's `c` (when present) and its integer `f`.
    bool pushClickMessage(const fnd::Value& payload, Block success, Block failed);
    bool getUserInfoForToUID(int64_t touid, Block success, Block failed);
    bool privateChatMessage(const PrivateChatMessageModel& message, Block success, Block failed);
    bool getMsgSuccess(Block success, Block failed);
    // The number of private messages waiting: `ptpmsgtotal` in the reply.
    bool getOfflineMessageSuccess(Block success, Block failed);
    // One page (20 notices) of the message centre; `f` is 1 while the page is on screen.
    bool getMsgHomeStart(int64_t start, int32_t hasContent, Block success, Block failed);
    bool topicReplymeStrat(int64_t start, Block success, Block failed);
    bool topicBePraiseStrat(int64_t start, Block success, Block failed);

    // ---- Feed, posts and replies (QAVNetworkUtilPost.cpp).
    bool zarvHomeStart(int64_t start, int64_t size, int64_t type, Block success, Block failed);
    bool topicListbyhcidStart(int64_t start, int64_t size, int64_t hcid, Block success, Block failed);
    bool topicListbyMissStart(int64_t start, int64_t size, Block success, Block failed);
    // `c` is left out only when there is no text; an empty text is sent.
    bool homeSeachContent(const std::optional<std::string>& content, int64_t start, int64_t tagid, int32_t type,
                          Block success, Block failed);
    bool getByArticleWordid(int64_t wordid, int64_t articleid, int64_t start, Block success, Block failed);
    bool topicListbyTagid(int64_t tagid, int64_t start, Block success, Block failed);
    bool topicListbyArticleid(int64_t articleid, int64_t start, Block success, Block failed);
    bool topicListbyProduct(int64_t productid, int64_t start, Block success, Block failed);
    bool zarvArticleid(int64_t articleid, int64_t size, int64_t start, Block success, Block failed);
    bool videoThemeId(int64_t themeid, int64_t start, Block success, Block failed);
    bool topicThemeId(int64_t themeid, int64_t start, Block success, Block failed);
    // One post; `banner` is 1 when the page was opened from a push. Cached per post.
    bool topicInfoTid(int64_t tid, int32_t isPushIn, Block success, Block failed);
    bool videoShowTid(int64_t tid, int32_t isPushIn, Block success, Block failed);
    bool topicReplyListTid(int64_t tid, int64_t start, Block success, Block failed);
    bool topicRZappendCommid(int64_t commid, Block success, Block failed);
    bool getTabListSuccess(Block success, Block failed);
    bool getVideoTipSuccess(Block success, Block failed);
    bool topicAllArticleTid(int64_t tid, Block success, Block failed);
    // Publishes a post (tid 0) or saves an edited one; content is the post's body string.
    bool topicEditTid(int64_t tid, int64_t type, int64_t tabidsId, const std::string& articleIdStr, int64_t themeid,
                      int64_t firstPic, const std::string& titleStr, const std::string& content, Block success,
                      Block failed);
    bool sendVideoId(int64_t videoId, int64_t coverMid, int64_t commid, const std::string& content,
                     const std::string& articleStr, Block success, Block failed);
    bool uploadeditPicTagForMID(int64_t mid, const std::string& tags, Block success, Block failed);
    bool topicCollectTid(int64_t tid, int32_t type, Block success, Block failed);
    bool attentionTid(int64_t tid, int32_t type, Block success, Block failed);
    bool topicDelTid(int64_t tid, Block success, Block failed);
    bool topicDelTids(const std::string& tids, Block success, Block failed);
    bool topicReportTid(int64_t tid, const std::string& reasons, Block success, Block failed);
    bool setTopicVsTid(int64_t tid, int64_t seconds, Block success, Block failed);
    bool topicReplyAddTid(int64_t tid, int64_t pid, const std::string& content, Block success, Block failed);
    bool topicReplyDelTid(int64_t tid, int64_t replyid, Block success, Block failed);

    // ---- Items, tags, circles and campaigns (QAVNetworkUtilCircle.cpp).
    bool articlePushStart(int64_t start, int32_t size, Block success, Block failed);
    bool articlePageid(int64_t articleid, uint64_t type, uint64_t start, Block success, Block failed);
    bool articleToxicallrankStrat(int64_t start, Block success, Block failed);
    bool articleToxicRankCommid(int64_t commid, int64_t start, Block success, Block failed);
    bool articleOfficialName(const std::string& name, int64_t start, Block success, Block failed);
    bool articleAddArticleName(const std::string& name, Block success, Block failed);
    bool getByProductID(int64_t productid, Block success, Block failed);
    bool seachTagPage(int64_t page, Block success, Block failed);
    bool tagTopSuccess(Block success, Block failed);
    bool tagSonTagid(int64_t tagid, Block success, Block failed);
    bool tagOfficialNname(const std::string& name, int64_t start, Block success, Block failed);
    bool commHomeType(int32_t type, uint64_t start, Block success, Block failed);
    bool commInfoCommid(int64_t commid, uint64_t start, Block success, Block failed);
    bool cleanZDNewSuccess(Block success, Block failed);
    bool newCommunityTabid(int64_t tabid, int64_t start, int64_t size, Block success, Block failed);
    bool newCommunityType(int64_t type, int64_t tabid, int64_t start, int64_t size, Block success, Block failed);
    bool newCaresStrat(int64_t start, int64_t size, Block success, Block failed);
    bool newCommunitySearchWithC(const std::string& c, int64_t start, Block success, Block failed);
    bool newCommunitySearchPeopleWithC(const std::string& c, int64_t start, Block success, Block failed);
    bool newCommunityHuodongstrat(int64_t start, int64_t size, Block success, Block failed);
    bool actHomeActid(int64_t actid, int64_t start, int64_t size, Block success, Block failed);
    bool actJoininfoJoinid(int64_t joinid, int64_t start, int64_t size, Block success, Block failed);
    bool actJoinActid(int64_t actid, int64_t mid, int64_t videoId, int64_t tabids, const std::string& content,
                      Block success, Block failed);
    bool actAddReplyContent(const std::string& content, int64_t joinid, int64_t pid, Block success, Block failed);
    bool actPraisejoinId(int64_t joinid, int32_t type, Block success, Block failed);
    // Deletes a reply on a campaign entry: POST "act/delReply.json?".
    bool actDelReplyJoinid(int64_t joinid, int64_t replyid, Block success, Block failed);
    bool getTourMessage(int64_t productid, Block success, Block failed);
    // An empty message `c` is left out.
    bool submitTourMessageTid(int64_t tid, int64_t productid, const std::string& name, const std::string& cardNumber,
                              const std::string& email, const std::string& mobile, int32_t cardType,
                              const std::string& setOut, const std::string& c, const std::string& peerFriend,
                              Block success, Block failed);

    // ---- Profile and follows (QAVNetworkUtilProfile.cpp).
    bool zarvWoDeWithUid(int64_t uid, Block success, Block failed);
    bool zarvWoDeBianjiWithUid(int64_t uid, int64_t mid, const std::string& nick, int64_t gender, int64_t city,
                               const std::string& birthday, Block success, Block failed);
    // The same with the texts as chosen: an absent text is left out, an empty one is sent empty.
    bool zarvWoDeBianjiFields(int64_t uid, int64_t mid, const std::optional<std::string>& nick, int64_t gender, int64_t city,
                              const std::optional<std::string>& birthday, Block success, Block failed);
    bool zarvMyZarvbiStart(int64_t start, int64_t size, Block success, Block failed);
    bool zarvMyZarvbiGuizeWithSuccess(Block success, Block failed);
    bool zarvMyLevelRuleWithToUid(int64_t touid, Block success, Block failed);
    bool zarvTaDeWithUid(int64_t touid, uint64_t start, uint64_t size, Block success, Block failed);
    bool zarvMoreZhongZarvWithUid(int64_t uid, int64_t touid, int64_t start, Block success, Block failed);
    bool zarvWoDeChoseBtnWithCategoryid(int64_t categoryid, int64_t uid, int64_t start, int64_t size, Block success,
                                        Block failed);
    bool zarvWoDeFatieStart(int64_t start, int64_t size, Block success, Block failed);
    bool zarvWoDeHuitieStart(int64_t start, int64_t size, Block success, Block failed);
    bool zarvWoDeZantieStart(int64_t start, int64_t size, int64_t type, Block success, Block failed);
    bool zarvWoDeShoucangStart(int64_t start, int64_t size, Block success, Block failed);
    bool careListStart(int64_t start, int64_t size, int64_t uid, Block success, Block failed);
    bool fansListStart(int64_t start, int64_t size, int64_t uid, Block success, Block failed);
    bool daRenListStart(int64_t start, int64_t size, int64_t uid, Block success, Block failed);
    bool closeStoreListStart(int64_t start, int64_t size, int64_t touid, Block success, Block failed);
    bool careTouid(int64_t touid, int32_t status, Block success, Block failed);

    // ---- Mall, goods and cart (QAVNetworkUtilMall.cpp).
    bool zarvNewShoppingStart(int64_t start, int64_t size, Block success, Block failed);
    bool getNewStoreId(int64_t storeid, int64_t start, int64_t size, Block success, Block failed);
    bool closeStoreStoreid(int64_t storeid, int32_t status, Block success, Block failed);
    bool zarvZarvStart(int64_t start, int64_t size, int64_t type, Block success, Block failed);
    bool productByGradingStart(int64_t start, int64_t size, int64_t gradingid, Block success, Block failed);
    bool zarvTagsProductStrat(int64_t start, int32_t size, int64_t tagid, Block success, Block failed);
    bool zarvSeachContent(const std::string& content, int32_t ftype, int64_t start, int32_t size, int64_t tagid,
                          Block success, Block failed);
    bool zarvMoreShangPinWithWordid(int64_t wordid, int64_t articleid, int64_t start, Block success, Block failed);
    // The uid only names the cache; the client sends the signed-in user.
    bool zarvMycheapWithUid(int64_t uid, uint64_t start, Block success, Block failed);
    bool zarvthemeid(int64_t themeid, int64_t start, int32_t size, Block success, Block failed);
    bool zarvProductid(int64_t productid, Block success, Block failed);
    bool getNewProductId(int64_t productid, Block success, Block failed);
    bool getProductWithID(int64_t productid, int64_t uid, Block success, Block failed);
    bool zarvShangpinShoucangWithProductid(int64_t productid, int64_t type, Block success, Block failed);
    bool productBrowseProductId(int64_t productid, Block success, Block failed);
    bool getNewPingjiaListProductid(int64_t productid, int64_t start, int64_t size, Block success, Block failed);
    // A new cart line when id is 0, else a change of that line.
    bool addBuyCar(int64_t id, int64_t storeid, int64_t productid, int32_t pnum, int64_t skuId, Block success,
                   Block failed);
    bool delBuyCar(const std::string& ids, Block success, Block failed);
    bool delAllBuyCarSuccess(Block success, Block failed);
    // Size 0 asks for 10.
    bool getMyBuyCarStart(uint64_t start, int32_t size, Block success, Block failed);
    bool getMyBuyCarExStart(int64_t start, int32_t size, Block success, Block failed);
    bool addThirdOrderOpenId(int64_t openid, int64_t orderno, Block success, Block failed);

    // ---- Orders, payment and after-sales (QAVNetworkUtilOrder.cpp).
    bool orderCoInfoProductid(int64_t productid, int32_t buyCount, Block success, Block failed);
    bool orderAffirmProductID(int64_t productid, int32_t buyCount, int64_t takeoverID, int64_t colorID,
                              int64_t standardID, const std::string& postscript, Block success, Block failed);
    bool orderSorderCoInfoPropertis(const fnd::Value& propertis, Block success, Block failed);
    bool sorderAffirmPropertis(const fnd::Value& propertis, int64_t takeoverid, Block success, Block failed);
    bool aliInfoSuccess(Block success, Block failed);
    bool wxpayOrderId(int64_t orderid, Block success, Block failed);
    // Whether an order's payment is complete: 403 reaches success and means "not yet".
    bool orderFinishPayOrderId(int64_t orderid, Block success, Block failed);
    bool sorderFinishPayOrderId(int64_t orderid, Block success, Block failed);
    bool myNewOrderType(int32_t type, int64_t size, int64_t start, Block success, Block failed);
    bool mydingdanType(int32_t type, int64_t size, int64_t start, Block success, Block failed);
    bool newSignSorderId(int64_t orderid, Block success, Block failed);
    bool querenShouhuoWithOrderid(int64_t orderid, Block success, Block failed);
    bool newEvaluationOrderid(int64_t orderid, const fnd::Value& propertis, Block success, Block failed);
    bool shangpinPingjiaOrderid(int64_t orderid, int64_t star, const std::string& text, Block success, Block failed);
    bool tuihuanOrderid(int64_t orderid, int64_t productid, int64_t skuid, int32_t type, const std::string& name,
                        const std::string& mobile, const std::string& reason, int32_t report, const std::string& mids,
                        Block success, Block failed);
    bool tuihuanhuoWithOrderid(int64_t orderid, Block success, Block failed);
    // expressno: the tracking number's digits as typed (leading zeros kept).
    bool logisticsWithOrderid(int64_t orderid, const std::string& expressno, int64_t expressid, int64_t productid,
                              int64_t skuid, Block success, Block failed);
    // A new address when takeoverid is 0, else a change of that address.
    bool takeoverAddName(const std::string& name, const std::string& mobile, const std::string& adress,
                         int64_t takeoverid, Block success, Block failed);
    bool takeoverDeleteTakeoverid(int64_t takeoverid, Block success, Block failed);

    // The store address of the last update check.
    const std::string& iurl() const { return iurl_; }
    bool hasPendingBindRetry() const { return bindRetry_ != nullptr; }

    // The calls of the resumable upload (QAVNetworkUtilUpload.cpp). The all-in-one check goes to the
    // API server; the other two go to the upload host "host:port" in plain HTTP, without the token.
    bool allinoneForFileSha1(const std::string& sha1, const std::string& suffix, int64_t size, bool isTopicFirstPIC,
                             Block success, Block failed);
    bool getuploadForBaseURL(const std::string& uploadHost, int64_t upid, int64_t mid, const std::string& suffix,
                             Block success, Block failed);
    bool upLoadOverForBaseURL(const std::string& uploadHost, const std::string& sha1, const std::string& suffix,
                              int64_t size, int64_t upid, int64_t mid, Block success, Block failed);

private:
    class AlertAnswer;
    // The one road of the operations: the call's path, method, parameters and cache key to the client.
    bool send(const ApiCall& call, Block success, Block failed);
    void post(const std::string& path, const fnd::Value& params, Block success, Block failed);
    void showUpdateAlert(const std::string& message, bool forced);

    std::shared_ptr<ServerAPIClient> sharedClient_;
    // Clients replaced by a server switch (see changeClientNewSeverPatch).
    std::vector<std::shared_ptr<ServerAPIClient>> retiredClients_;
    std::string iurl_;
    std::shared_ptr<fnd::Timer> bindRetry_;
    std::shared_ptr<AlertAnswer> alertAnswer_;
};

}  // namespace zarv
