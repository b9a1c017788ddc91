// Account, message and notice operations of the API facade.
#include "Core/ApiCall.h"
#include "Core/ChatPushPayload.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/PrivateChatMessageModel.h"

namespace zarv {

bool QAVNetworkUtil::checkInfoForNick(const std::string& nick, Block success, Block failed) {
    return send(ApiCall::post("user/checkInfo.json").with("nick", nick), success, failed);
}

bool QAVNetworkUtil::verifycodeForMobile(const std::string& mobile, const std::string& code, Block success,
                                         Block failed) {
    return send(ApiCall::post("reset/verifycode.json?").with("mobile", mobile).with("code", code), success, failed);
}

bool QAVNetworkUtil::resetpwdForMobile(const std::string& mobile, const std::string& code, const std::string& password,
                                       Block success, Block failed) {
    return send(ApiCall::post("reset/resetpwd.json?").with("mobile", mobile).with("code", code).with("password", password),
                success, failed);
}

bool QAVNetworkUtil::checkMobile(const std::string& mobile, const std::string& code, Block success, Block failed) {
    return send(ApiCall::post("user/checkMobile.json").with("mobile", mobile).with("code", code), success, failed);
}

bool QAVNetworkUtil::adviseWithContact(const std::string& contact, int32_t type, const std::string& content,
                                       Block success, Block failed) {
    return send(ApiCall::post("append/advise.json?").with("contact", contact).with("content", content).with("type", type),
                success, failed);
}

bool QAVNetworkUtil::zarvFankuiWithUid(int64_t uid, const std::string& feedback, Block success, Block failed) {
    return send(ApiCall::post("feedback/ceo.json?").with("uid", uid).with("c", feedback), success, failed);
}

bool QAVNetworkUtil::pushClickMessage(const fnd::Value& payload, Block success, Block failed) {
    const ChatPushPayload push(payload);
    return send(ApiCall::post("user/pushClick.json?").with("c", push.item()).with("f", push.f()), success, failed);
}

bool QAVNetworkUtil::getUserInfoForToUID(int64_t touid, Block success, Block failed) {
    return send(ApiCall::post("user/getUsers.json").with("touids", touid), success, failed);
}

bool QAVNetworkUtil::privateChatMessage(const PrivateChatMessageModel& m, Block success, Block failed) {
    return send(ApiCall::post("ptpmsg/sendMsg.json?")
                    .with("content", m.content() ? fnd::Value(*m.content()) : fnd::Value())
                    .with("touid", m.toUserId())
                    .with("type", m.messageType())
                    .with("excontent", m.excontent())
                    .withIf(m.popId() > 0, "popid", m.popId())
                    .withIf(m.aId() > 0, "aid", m.aId()),
                success, failed);
}

bool QAVNetworkUtil::getMsgSuccess(Block success, Block failed) {
    return send(ApiCall::post("ptpmsg/getMsg.json"), success, failed);
}

bool QAVNetworkUtil::getOfflineMessageSuccess(Block success, Block failed) {
    return send(ApiCall::post("ptpmsg/getOfflineMessage.json"), success, failed);
}

bool QAVNetworkUtil::getMsgHomeStart(int64_t start, int32_t hasContent, Block success, Block failed) {
    return send(ApiCall::get("msg/home.json").page(start, 20).with("f", hasContent), success, failed);
}

bool QAVNetworkUtil::topicReplymeStrat(int64_t start, Block success, Block failed) {
    return send(ApiCall::get("reply/replyme.json?").page(start, 20).cache("_SelfUID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::topicBePraiseStrat(int64_t start, Block success, Block failed) {
    return send(ApiCall::get("topic/bePraise.json?").page(start, 20).cache("_SelfUID_", QAVLoginUtil::selfUid()),
                success, failed);
}

}  // namespace zarv
