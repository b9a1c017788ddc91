/*
 * Checks what the login helpers leave in storage: the device identifier, the token and IM
 * signature, the signed-in user's record and the launch settings. Each test calls the static
 * helpers, then reads the user defaults, the keychain or the API client directly to see where a
 * value ended up. The steps inside a test build on what earlier steps stored, so their order
 * matters.
 */
#include <gmock/gmock.h>

#include "Core/AppEnvironment.h"
#include "Core/DeviceIdentifier.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerAPIClient.h"
#include "Core/BuySDKUtils.h"
#include "Category/SafeAccess.h"
#include "Core/QAVSheetView.h"
#include "SeedPhones.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Window.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Keychain.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

class LoginUtilTest : public ZarvTest {
protected:
    std::shared_ptr<fnd::UserDefaults> defaults() { return fnd::UserDefaults::standard(); }
};

TEST_F(LoginUtilTest, DeviceIdentifierSurvivesANewSandboxThroughTheKeychain) {
    std::string first = DeviceIdentifier::identifier();
    // The length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(DeviceIdentifier::identifier(), first);

    // "Reinstall": a new home folder, the same keychain.
    fnd::Sandbox::setHome(tempDir() / "home2");
    fnd::ProcessState::reset();
    // The vendor identifier has changed with the new home, so the match on the next line can only
    // come from the keychain entry.
    EXPECT_NE(fnd::Device::identifierForVendor(), first);
    EXPECT_EQ(DeviceIdentifier::identifier(), first);

    // With the entry gone there is nothing to restore, and the identifier falls back to the
    // current vendor identifier.
    fnd::Keychain::remove(DeviceIdentifier::kKeychainService, DeviceIdentifier::kKeychainAccount);
    std::string vendor = fnd::Device::identifierForVendor();
    EXPECT_EQ(DeviceIdentifier::identifier(), vendor);
    EXPECT_EQ(DeviceIdentifier::identifier(), vendor);

    // Removed again before the failure is set, so the answer cannot come from a stored entry.
    fnd::Keychain::remove(DeviceIdentifier::kKeychainService, DeviceIdentifier::kKeychainAccount);
    fnd::Keychain::setFailureForTesting(fnd::errSecNotAvailable);
    EXPECT_EQ(DeviceIdentifier::identifier(), vendor);  // an unusable keychain still gives an answer
}

TEST_F(LoginUtilTest, SecretsLiveInTheKeychainAndClearOnesMoveThere) {
    // Both values are planted in clear under their defaults keys. Reading them through the
    // accessors is what moves them, so the reads must come before the checks that the keys are
    // gone.
    defaults()->setObject("clear-token", "selftoken");
    defaults()->setObject("clear-sig", "ImSDK_User_sig");
    EXPECT_EQ(QAVLoginUtil::selfToken(), "clear-token");
    EXPECT_EQ(QAVLoginUtil::imUserSig(), "clear-sig");
    EXPECT_TRUE(defaults()->objectForKey("selftoken").isNil());
    EXPECT_TRUE(defaults()->objectForKey("ImSDK_User_sig").isNil());
    // The raw file is searched too, because the token must be gone from the disk and not just from
    // the lookup.
    auto file = fnd::Files::readFile(defaults()->filePath()).value_or("");
    EXPECT_EQ(file.find("clear-token"), std::string::npos);

    // A numeric token is kept as its decimal text, and the API client must hold the same text as
    // the store.
    QAVLoginUtil::saveLoginInfoWithDict(fnd::Value::dict({{"token", 12345}, {"uid", 5}}));
    EXPECT_EQ(QAVLoginUtil::selfToken(), "12345");
    EXPECT_EQ(AppEnvironment::current().apiClient()->token(), "12345");
}

TEST_F(LoginUtilTest, SavingLoginRepliesKeepsWhatTheReplyLeavesOut) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto sheets = [&] { return findAll<QAVSheetView>(window).size(); };
    // The profile sits in a nested user record here, while the token and hassina stand beside it.
    // Gender 0 is stored as 1.
    QAVLoginUtil::saveLoginInfoWithDict(fnd::Value::dict({{"token", "t1"}, {"hassina", 1}, {"user", fnd::Value::dict({{"uid", 5}, {"gender", 0}, {"nick", "阿明"}})}}));
    EXPECT_EQ(defaults()->integerForKey("selfuid"), 5);
    EXPECT_EQ(defaults()->integerForKey("selfgender"), 1);
    EXPECT_EQ(defaults()->integerForKey("hassina"), 1);
    // Saving a reply does not sign anybody in: the state changes only with setLoginState, so the
    // gate still refuses and puts up its sheet.
    EXPECT_FALSE(QAVLoginUtil::checkLoginStateOnly());
    EXPECT_FALSE(QAVLoginUtil::getLoginState());
    EXPECT_EQ(sheets(), 1u);

    // A bare user record: profile changes, token stays; no gender keeps the stored one.
    QAVLoginUtil::saveLoginInfoWithDict(fnd::Value::dict({{"nick", "阿明2"}, {"head", "h.png"}}));
    EXPECT_EQ(defaults()->stringForKey("selfnick"), "阿明2");
    EXPECT_EQ(defaults()->integerForKey("selfgender"), 1);
    EXPECT_EQ(QAVLoginUtil::selfToken(), "t1");
    // A user record that is not a dictionary stores no profile keys but the token.
    QAVLoginUtil::saveLoginInfoWithDict(fnd::Value::dict({{"token", "t2"}, {"user", "oops"}}));
    EXPECT_EQ(QAVLoginUtil::selfToken(), "t2");
    EXPECT_EQ(defaults()->integerForKey("selfuid"), 5);
    // A token that is a list or a record is no token: the stored one stays.
    for (auto bad : {fnd::Value::dictionary(), fnd::Value::array()}) {
        // Only the token is refused: the uid in the same reply is still saved, which is why
        // selfuid goes from 5 to 6 below.
        QAVLoginUtil::saveLoginInfoWithDict(fnd::Value::dict({{"token", bad}, {"uid", 6}}));
        EXPECT_EQ(QAVLoginUtil::selfToken(), "t2");
    }
    EXPECT_EQ(defaults()->integerForKey("selfuid"), 6);

    QAVLoginUtil::setLoginState(true);
    EXPECT_TRUE(QAVLoginUtil::getLoginState());
    // The one sheet is still that of the refused call above; a gate that lets the user through
    // adds none.
    EXPECT_EQ(sheets(), 1u);

    EXPECT_TRUE(QAVLoginUtil::getFirstLoginState());
    // Ended before the sign-out, to show that signing out does not bring the first run back.
    QAVLoginUtil::setFirstLoginStateNO();
    // These two settings do not belong to the user, so they must outlive the sign-out that clears
    // the profile keys.
    defaults()->setBool(true, "Products_Online");
    defaults()->setInteger(9, "kXMPPStreamSeverID");
    defaults()->setObject(kXiaomanMobile, "selfmobile");
    QAVLoginUtil::setLoginState(false);
    EXPECT_FALSE(QAVLoginUtil::getFirstLoginState());
    EXPECT_TRUE(defaults()->boolForKey("Products_Online"));
    EXPECT_EQ(defaults()->integerForKey("kXMPPStreamSeverID"), 9);
    for (const char* key : {"selfuid", "selfmobile", "selfnick", "selfgender", "selfhead", "hassina"})
        EXPECT_TRUE(defaults()->objectForKey(key).isNil()) << key;
    EXPECT_EQ(QAVLoginUtil::selfToken(), "");
    EXPECT_EQ(BuySDKUtils::logoutCount(), 2);
}

TEST_F(LoginUtilTest, LaunchInformationStoresOnlyWhatItCarries) {
    QAVLoginUtil::saveLaunchInfoWithDict(fnd::Value::dict({{"taobao", 0}, {"xmpp", fnd::Value::dict({{"ip", "10.1.1.1"}, {"port", 5222}, {"serverid", 77}, {"xm", "zarv.chat"}})}}));
    EXPECT_EQ(defaults()->integerForKey("TaoBaoOpenType"), 0);
    // An absent integer also reads as 0, so only this check proves that the 0 was stored.
    EXPECT_FALSE(defaults()->objectForKey("TaoBaoOpenType").isNil());
    EXPECT_EQ(defaults()->integerForKey("kXMPPStreamHostPort"), 5222);
    // This reply carries neither taobao nor xmpp, so the values from the first call, such as
    // server id 77, must stay.
    QAVLoginUtil::saveLaunchInfoWithDict(fnd::Value::dict({{"r", 1}}));
    EXPECT_EQ(defaults()->integerForKey("kXMPPStreamSeverID"), 77);
    EXPECT_EQ(defaults()->stringForKey("kXMPPStreamHostName"), "10.1.1.1");
    EXPECT_EQ(defaults()->stringForKey("xmppxm"), "zarv.chat");
}

}  // namespace
}  // namespace zarv::test
