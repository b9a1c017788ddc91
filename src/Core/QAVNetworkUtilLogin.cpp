// The account operations of the phone login and the interest picker.
#include "Core/ApiCall.h"
#include "Core/QAVNetworkUtil.h"

namespace zarv {

bool QAVNetworkUtil::getPhoneCodeMobile(const std::string& mobile, int32_t type, Block success, Block failed) {
    return send(ApiCall::post("user/phoneCode.json").with("mobile", mobile).with("t", type), success, failed);
}

bool QAVNetworkUtil::getLoginMobile(const std::string& mobile, const std::string& code, Block success, Block failed) {
    return send(ApiCall::post("login/mobile.json").with("mobile", mobile).with("code", code), success, failed);
}

bool QAVNetworkUtil::loginOutSuccess(Block success, Block failed) {
    return send(ApiCall::post("login/loginOut.json"), success, failed);
}

bool QAVNetworkUtil::categoryInterestedCategoryIds(const std::string& categoryIds, Block success, Block failed) {
    return send(ApiCall::get("category/interested.json?").with("categoryids", categoryIds), success, failed);
}

}  // namespace zarv
