/*
 * Exercises the media helpers and the upload log through what they return and leave behind:
 * requests at the demo server, files in the flash image folder and keys in the user defaults. A
 * splash ask with a well-formed hash downloads the picture unless it is already on disk, compares
 * the picture's SHA-1 with the hash asked for, and on a match stores the file name in the
 * defaults. The tests wait until the request is answered or the key appears, then check what was
 * kept. The log test needs no server.
 */
#include <gmock/gmock.h>

#include <regex>

#include "Core/CacheManager.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/QAVLogUtils.h"
#include "Category/VOZedor.h"
#include "foundation/Files.h"
#include "foundation/LogCapture.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;

class MediaAndLogTest : public AppTest {};

TEST_F(MediaAndLogTest, MediaAddressesAndHashes) {
    struct Case {
        fnd::Value in;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{{fnd::Value(), ""},
                                           {fnd::Value::null(), ""},
                                           {"http://a.cn/x.png", "http://a.cn/x.png"},
                                           {"https://a.cn/x.png", "https://a.cn/x.png"},
                                           {"2017/01/p.jpg", "http://media.zarv.cn/videos/2017/01/p.jpg"}})
        EXPECT_EQ(VOZedor::checkURLStrWhit(c.in), c.out);
    EXPECT_EQ(VOZedor::sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(VOZedor::md5HexDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Unlike sha1, which gives the real digest of empty input, md5HexDigest answers an empty
    // string, or a value that is no string such as 12, with an empty result.
    EXPECT_EQ(VOZedor::md5HexDigest(""), "");
    EXPECT_EQ(VOZedor::md5HexDigest(12), "");
    EXPECT_EQ(VOZedor::levelPicHeightWithPicURL("http://a.cn/lv08.png"), 15);
    EXPECT_EQ(VOZedor::levelPicHeightWithPicURL("http://a.cn/lv30.png"), 30);
    EXPECT_EQ(VOZedor::levelPicHeightWithPicURL("a.png"), 15);
    EXPECT_EQ(VOZedor::jiexi("id", "http://a.cn/p?x=1&id=42&y=2"), "42");
    EXPECT_EQ(VOZedor::jiexi("i.", "http://a.cn/p?ix=1"), "");  // the name is matched literally
    EXPECT_EQ(VOZedor::jiexi("id", ""), "");
}

TEST_F(MediaAndLogTest, SplashPictureIsKeptOnlyWhenItsHashMatches) {
    const std::string url = server.urlFor("pic/splash/spring.png");
    const std::string sha1 = "29e6c658a30261852ca852619ea41cb191a3c824";
    auto defaults = fnd::UserDefaults::standard();

    // Forty letters have the length of a SHA-1 digest, so the ask passes as a hash and the
    // download starts; the picture is turned down only once its own digest is known.
    VOZedor::saveFlashScreenForPath(url, std::string(40, 'a'));
    ASSERT_EQ(sentCount("pic/splash/spring.png"), 1u);
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_FALSE(fs::exists(CacheManager::flashImageFolder() / (std::string(40, 'a') + ".png.download")));
    EXPECT_TRUE(defaults->objectForKey(VOZedor::kFlashImagePathStr).isNil());
    EXPECT_FALSE(fs::exists(CacheManager::flashImageFolder() / (std::string(40, 'a') + ".png")));

    VOZedor::saveFlashScreenForPath(url, sha1);
    runUntil([&] { return !defaults->objectForKey(VOZedor::kFlashImagePathStr).isNil(); });
    EXPECT_EQ(defaults->stringForKey(VOZedor::kFlashImagePathStr), sha1 + ".png");
    // Without this the name from the ask before would still be there and the next check would pass
    // by itself.
    defaults->removeObjectForKey(VOZedor::kFlashImagePathStr);
    VOZedor::saveFlashScreenForPath(url, sha1);  // verified from disk, no download
    EXPECT_EQ(defaults->stringForKey(VOZedor::kFlashImagePathStr), sha1 + ".png");
    // One request for the wrong hash and one for the right one; the third ask added none.
    EXPECT_EQ(sentCount("pic/splash/spring.png"), 2u);

    VOZedor::saveFlashScreenForPath("clear", fnd::Value());
    EXPECT_TRUE(defaults->objectForKey(VOZedor::kFlashImagePathStr).isNil());
    EXPECT_TRUE(fs::exists(CacheManager::flashImageFolder() / (sha1 + ".png")));
    VOZedor::saveFlashScreenForPath(url, "../../etc/passwd");  // not a hash: nothing is stored
    EXPECT_TRUE(defaults->objectForKey(VOZedor::kFlashImagePathStr).isNil());
}

TEST_F(MediaAndLogTest, AsksForASplashOnItsWayWaitForItsDownload) {
    const std::string url = server.urlFor("pic/splash/spring.png");
    const std::string sha1 = "29e6c658a30261852ca852619ea41cb191a3c824";
    auto defaults = fnd::UserDefaults::standard();
    fnd::LogCapture log;

    // A failed download leaves the way free for the next ask.
    server.replyOnce("pic/splash/spring.png", demo::Reply::httpError(500));
    VOZedor::saveFlashScreenForPath(url, sha1);
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_TRUE(defaults->objectForKey(VOZedor::kFlashImagePathStr).isNil());

    // The launch information twice at once: one download, verified and kept.
    server.hold("pic/splash/spring.png");
    VOZedor::saveFlashScreenForPath(url, sha1);
    VOZedor::saveFlashScreenForPath(url, sha1);
    runUntil([&] { return server.heldCount("pic/splash/spring.png") >= 1; });
    runUntilIdle();
    // One request for the failed ask and one shared by the two held ones; the idle run before
    // gives a second download time to show up.
    EXPECT_EQ(sentCount("pic/splash/spring.png"), 2u);
    server.release("pic/splash/spring.png");
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_EQ(defaults->stringForKey(VOZedor::kFlashImagePathStr), sha1 + ".png");
    // A missing file reads as an empty string, whose digest differs from sha1, so this also fails
    // when nothing was written.
    EXPECT_EQ(VOZedor::sha1(fnd::Files::readFile(CacheManager::flashImageFolder() / (sha1 + ".png")).value_or("")), sha1);
    EXPECT_FALSE(log.contains("does not match"));
}

TEST_F(MediaAndLogTest, LaunchInformationFetchesTheSplash) {
    storeUser(7);
    QAVLoginUtil::saveLaunchInfoWithDict(fnd::Value::fromJSON(
        R"({"screen":{"pic":{"img":")" + server.urlFor("pic/splash/spring.png") +
        R"("},"sha1":"29e6c658a30261852ca852619ea41cb191a3c824","stime":3}})"));
    runUntil([&] { return !fnd::UserDefaults::standard()->objectForKey(VOZedor::kFlashImagePathStr).isNil(); });
    EXPECT_DOUBLE_EQ(fnd::UserDefaults::standard()->doubleForKey("FlashingDuration"), 3);
}

TEST_F(MediaAndLogTest, UploadLogAppendsTypedEntries) {
    EXPECT_EQ(QAVLogUtils::loadLogContent(), "");
    QAVLogUtils::addLogContent("allinOne接口调用成功...mid:", 42);
    EXPECT_TRUE(fs::exists(QAVLogUtils::logPath()));
    // The pattern has to cover the whole file, so it also proves that a single entry was written:
    // text, value, ---, time to the minute, line break.
    std::regex line(R"(allinOne接口调用成功\.\.\.mid:42---\d{4}-\d{2}-\d{2} \d{2}:\d{2}\n)");
    EXPECT_TRUE(std::regex_match(QAVLogUtils::loadLogContent(), line)) << QAVLogUtils::loadLogContent();
    QAVLogUtils::addLogContentAndDictionary("发布参数:", fnd::Value::dict({{"a", "100%d"}, {"b", 2}}));
    // Text with printf conversions has to come out unchanged, as does the 100%d inside the
    // dictionary above.
    QAVLogUtils::addLogContent("%s%n%d");
    auto text = QAVLogUtils::loadLogContent();
    EXPECT_NE(text.find("发布参数:a=100%d,b=2,---"), std::string::npos);
    EXPECT_NE(text.find("\n%s%n%d---"), std::string::npos);
    QAVLogUtils::deleteLog();
    // The second call finds no file left and has to pass all the same.
    QAVLogUtils::deleteLog();
    EXPECT_EQ(QAVLogUtils::loadLogContent(), "");
}

}  // namespace
}  // namespace zarv::test
