/*
 * Requests the signed-in user's page and hands on only its profile part; with an empty callback
 * the answer is dropped.
 */
#include "Profile/FetchMyInfo.h"

#include "Core/AppEnvironment.h"
#include "Core/MyPage.h"
#include "Core/QAVNetworkUtil.h"

namespace zarv {

void fetchMyInfo(AppEnvironment& env, std::function<void(const User& info)> got) {
    env.network()->zarvWoDeWithUid(
        env.selfUid(),
        [got = std::move(got)](int64_t, const std::string&, const fnd::Value& data) {
            if (got) got(MyPage(data).info());
        },
        showFailureOnly);
}

}  // namespace zarv
