// Profile and follow operations of the API facade.
#include "Core/ApiCall.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"

namespace zarv {

// The uid asked for is also the cache part, so the page of each user has parts of its own.
bool QAVNetworkUtil::zarvWoDeWithUid(int64_t uid, Block success, Block failed) {
    return send(ApiCall::get("user/myPage.json?").with("uid", uid).cache("_UID_", uid), success, failed);
}

// The numeric fields are sent only when positive, so 0 leaves one out of the edit: gender 0 with
// city 5 sends city=5 and no gender. nick and birthday are plain strings and go out every time, so
// the caller must supply the values that are to stand.
bool QAVNetworkUtil::zarvWoDeBianjiWithUid(int64_t uid, int64_t mid, const std::string& nick, int64_t gender,
                                           int64_t city, const std::string& birthday, Block success, Block failed) {
    return send(ApiCall::post("user/edit.json?").with("uid", uid).withIf(mid > 0, "mid", mid).with("nick", nick)
                    .withIf(gender > 0, "gender", gender).withIf(city > 0, "city", city).with("birthday", birthday),
                success, failed);
}

// Posts to the same endpoint as zarvWoDeBianjiWithUid, under the same rule for mid, gender and
// city. The difference lies in nick and birthday, which are optionals here and reach with() still
// able to say "absent", something a plain string cannot express.
bool QAVNetworkUtil::zarvWoDeBianjiFields(int64_t uid, int64_t mid, const std::optional<std::string>& nick, int64_t gender,
                                          int64_t city, const std::optional<std::string>& birthday, Block success,
                                          Block failed) {
    return send(ApiCall::post("user/edit.json?").with("uid", uid).withIf(mid > 0, "mid", mid).with("nick", nick)
                    .withIf(gender > 0, "gender", gender).withIf(city > 0, "city", city).with("birthday", birthday),
                success, failed);
}

// The parameters name no user; the signed-in uid appears in the cache parts alone, which keeps
// accounts apart.
bool QAVNetworkUtil::zarvMyZarvbiStart(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("user/coinDetail.json?").page(start, size).cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

// Takes no paging values, but still passes the signed-in uid to cache().
bool QAVNetworkUtil::zarvMyZarvbiGuizeWithSuccess(Block success, Block failed) {
    return send(ApiCall::get("user/coinRule.json?").cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

// Both the parameter and the cache part use touid, the user asked about, not the signed-in one.
bool QAVNetworkUtil::zarvMyLevelRuleWithToUid(int64_t touid, Block success, Block failed) {
    return send(ApiCall::get("user/levelRule.json?").with("touid", touid).cache("_UID_", touid), success, failed);
}

// page() is given signed values, so the casts make the conversion explicit. start and size must
// not exceed INT64_MAX, or they would no longer keep their value.
bool QAVNetworkUtil::zarvTaDeWithUid(int64_t touid, uint64_t start, uint64_t size, Block success, Block failed) {
    return send(ApiCall::get("user/hisPage.json?").with("touid", touid).page(static_cast<int64_t>(start), static_cast<int64_t>(size))
                    .cache("_TOUID_", touid),
                success, failed);
}

// The page size is fixed at 21; only start moves through the list.
bool QAVNetworkUtil::zarvMoreZhongZarvWithUid(int64_t uid, int64_t touid, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("article/getMore.json").with("uid", uid).with("touid", touid).page(start, 21).cache("UID_", uid),
                success, failed);
}

bool QAVNetworkUtil::zarvWoDeChoseBtnWithCategoryid(int64_t categoryid, int64_t uid, int64_t start, int64_t size,
                                                    Block success, Block failed) {
    return send(ApiCall::get("article/getByCategory.json?").page(start, size).with("uid", uid).with("categoryid", categoryid)
                    .cache("_Categoryid_", categoryid),
                success, failed);
}

// Names no user in the parameters; the signed-in uid goes to cache() alone, as it does for
// zarvWoDeHuitieStart.
bool QAVNetworkUtil::zarvWoDeFatieStart(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("topic/myTopic.json?").page(start, size).cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

bool QAVNetworkUtil::zarvWoDeHuitieStart(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("reply/myReply.json?").page(start, size).cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

// type selects the list, so it has to be in the cache parts beside the uid. Type 2 for user 9
// passes "Type_", 2, "_UID_", 9; without the type, two lists of one user would have equal parts.
bool QAVNetworkUtil::zarvWoDeZantieStart(int64_t start, int64_t size, int64_t type, Block success, Block failed) {
    return send(ApiCall::get("topic/myCollOrPar.json?").page(start, size).with("type", type)
                    .cache("Type_", type, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

// Lists products, not topics; the request carries nothing but the paging values.
bool QAVNetworkUtil::zarvWoDeShoucangStart(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("product/myCollect.json?").page(start, size).cache("_UID_", QAVLoginUtil::selfUid()), success, failed);
}

// uid is sent as "touid" exactly as given. There is no fallback for 0 here, so a caller wanting
// the signed-in user's list must pass that uid itself.
bool QAVNetworkUtil::careListStart(int64_t start, int64_t size, int64_t uid, Block success, Block failed) {
    return send(ApiCall::get("care/list.json?").page(start, size).with("touid", uid).cache("_ToUID_", QAVLoginUtil::selfUid()), success,
                failed);
}

// Takes uid as careListStart does: unchanged, with no fallback.
bool QAVNetworkUtil::fansListStart(int64_t start, int64_t size, int64_t uid, Block success, Block failed) {
    return send(ApiCall::get("care/fans.json?").page(start, size).with("touid", uid).cache("_ToUID_", QAVLoginUtil::selfUid()), success,
                failed);
}

// A uid of 0 or below falls back to the signed-in user. With user 42 signed in, uid 0 sends
// touid=42 and uid 7 sends touid=7.
bool QAVNetworkUtil::daRenListStart(int64_t start, int64_t size, int64_t uid, Block success, Block failed) {
    return send(ApiCall::get("tab/darenList.json?").page(start, size).with("touid", uid > 0 ? uid : QAVLoginUtil::selfUid())
                    .cache("_ToUID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::closeStoreListStart(int64_t start, int64_t size, int64_t touid, Block success, Block failed) {
    return send(ApiCall::get("store/list.json?").page(start, size).with("touid", touid).cache("_HISUID_", QAVLoginUtil::selfUid()),
                success, failed);
}

// status is passed on unchecked and decides what the edit does; one endpoint serves all its
// values.
bool QAVNetworkUtil::careTouid(int64_t touid, int32_t status, Block success, Block failed) {
    return send(ApiCall::post("care/edit.json?").with("touid", touid).with("status", status), success, failed);
}

}  // namespace zarv
