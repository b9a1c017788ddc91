/*
 * Checks a keychain kept in a file, where a service and an account together identify an item and
 * each call answers with a status code. The tests follow items through their life, across a
 * reinstall, under a forced failure and after the file is damaged. Folder, file and forced status
 * are shared by all calls, so the failure test clears its status before checking what was stored.
 */
#include "foundation/Keychain.h"

#include <sys/stat.h>

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"

namespace zarv::test {
namespace {

using fnd::Keychain;

unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    // A path that cannot be examined gives 0, which matches neither 0600 nor 0700, so a missing
    // file fails the expectation.
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

using KeychainTest = ZarvTest;

TEST_F(KeychainTest, ItemsAddFindUpdateRemoveWithThePlatformsStatuses) {
    std::string data;
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecItemNotFound);
    // Updating never creates an item; a caller has to add it after errSecItemNotFound.
    EXPECT_EQ(Keychain::update("svc", "acct", "x"), fnd::errSecItemNotFound);
    EXPECT_EQ(Keychain::remove("svc", "acct"), fnd::errSecItemNotFound);

    // A zero byte and 0xff, which is not valid UTF-8, show that values are kept as raw bytes and
    // not as text.
    std::string bytes("a\0b\xff", 4);
    EXPECT_EQ(Keychain::add("svc", "acct", bytes), fnd::errSecSuccess);
    // A refused duplicate must leave the stored value alone, which the find below confirms.
    EXPECT_EQ(Keychain::add("svc", "acct", "other"), fnd::errSecDuplicateItem);
    EXPECT_EQ(Keychain::add("svc", "acct2", "second"), fnd::errSecSuccess);
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecSuccess);
    EXPECT_EQ(data, bytes);

    EXPECT_EQ(Keychain::update("svc", "acct", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), fnd::errSecSuccess);
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecSuccess);
    EXPECT_EQ(data, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

    EXPECT_EQ(Keychain::remove("svc", "acct"), fnd::errSecSuccess);
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecItemNotFound);
    // Removal goes by the exact account, so the other one under the same service survives.
    EXPECT_EQ(Keychain::find("svc", "acct2", &data), fnd::errSecSuccess);
    EXPECT_EQ(data, "second");
}

TEST_F(KeychainTest, ItemsOutliveANewSandboxInAPrivateFile) {
    ASSERT_EQ(Keychain::add("svc", "device", "ID-1"), fnd::errSecSuccess);
    EXPECT_EQ(modeOf(Keychain::filePath()), 0600u);
    EXPECT_EQ(modeOf(Keychain::directory()), 0700u);
    // A result other than 0 means the path does not begin with the sandbox home, so replacing that
    // home leaves the keychain in place.
    EXPECT_NE(Keychain::directory().string().rfind(fnd::Sandbox::home().string(), 0), 0u) << "inside the sandbox";

    // The app is removed and installed again: a new home, same keychain.
    fnd::Sandbox::setHome(tempDir() / "home2");
    fnd::ProcessState::reset();
    std::string data;
    EXPECT_EQ(Keychain::find("svc", "device", &data), fnd::errSecSuccess);
    EXPECT_EQ(data, "ID-1");
    // No temporary file is left next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Keychain::directory()), {}), 1);
}

TEST_F(KeychainTest, ForcedFailureAnswersEveryCallUntilCleared) {
    ASSERT_EQ(Keychain::add("svc", "acct", "v"), fnd::errSecSuccess);
    Keychain::setFailureForTesting(fnd::errSecNotAvailable);
    std::string data;
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecNotAvailable);
    EXPECT_EQ(Keychain::add("svc", "other", "v"), fnd::errSecNotAvailable);
    EXPECT_EQ(Keychain::update("svc", "acct", "w"), fnd::errSecNotAvailable);
    EXPECT_EQ(Keychain::remove("svc", "acct"), fnd::errSecNotAvailable);
    Keychain::setFailureForTesting(std::nullopt);
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecSuccess);
    EXPECT_EQ(data, "v");
    // The add refused during the forced failure must not have stored anything, so its account is
    // still unknown.
    EXPECT_EQ(Keychain::find("svc", "other", &data), fnd::errSecItemNotFound);
}

TEST_F(KeychainTest, UnreadableFileIsKeptAside) {
    // The atomic write does not create parent folders, so the directory has to exist before the
    // damaged file is planted.
    std::filesystem::create_directories(Keychain::directory());
    fnd::Files::writeFileAtomically(Keychain::filePath(), "not json", 0600);
    std::string data;
    EXPECT_EQ(Keychain::find("svc", "acct", &data), fnd::errSecItemNotFound);
    // The damaged content moves to a numbered name and the lookup reports a plain "not found". The
    // next add can then start a fresh file without destroying the old bytes.
    EXPECT_EQ(fnd::Files::readFile(Keychain::filePath().string() + ".corrupt-1"), "not json");
    EXPECT_EQ(Keychain::add("svc", "acct", "v"), fnd::errSecSuccess);
}

}  // namespace
}  // namespace zarv::test
