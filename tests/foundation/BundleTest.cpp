#include "foundation/Bundle.h"

#include <plist/plist.h>

#include "ZarvTest.h"
#include "foundation/Files.h"

namespace zarv::test {
namespace {

using fnd::Bundle;
using fnd::Value;

using BundleTest = ZarvTest;

TEST_F(BundleTest, ReadsVersionPlistAndInfoFromTheAppResources) {
    Bundle bundle = Bundle::main();
    Value version = bundle.plist("Version");
    ASSERT_TRUE(version.isDictionary());
    EXPECT_EQ(version.get("isDebug"), Value(0));
    EXPECT_EQ(version.get("isTestVersion"), Value(0));
    EXPECT_EQ(version.get("InterfaceServerPath"), Value("http://127.0.0.1:8080/"));
    EXPECT_EQ(version.get("InterfaceServerPathDebug"), Value("http://127.0.0.1:8080/"));
    EXPECT_EQ(version.get("PName"), Value("zarv"));
    EXPECT_EQ(bundle.bundleName(), "Zarv");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.zarv.app");
    EXPECT_EQ(bundle.shortVersionString(), "3.2.0");
    EXPECT_EQ(bundle.bundleVersion(), "320");
}

TEST_F(BundleTest, MissingOrEscapingResourcesGiveNothing) {
    auto res = tempDir() / "res";
    std::filesystem::create_directories(res / "sub");
    fnd::Files::writeFileAtomically(tempDir() / "secret.plist", "x");
    fnd::Files::writeFileAtomically(res / "sub" / "a.txt", "x");
    fnd::Files::writeFileAtomically(res / "Broken.plist", "<plist><dict><key>x");
    Bundle::setResourcePath(res);
    Bundle bundle = Bundle::main();
    EXPECT_EQ(bundle.pathForResource("sub/a", "txt"), (res / "sub" / "a.txt").string());
    for (auto [name, ext] : std::vector<std::pair<std::string, std::string>>{
             {"missing", "plist"}, {"../secret", "plist"}, {"sub/../../secret", "plist"},
             {(tempDir() / "secret").string(), "plist"}, {"sub", ""}}) {
        EXPECT_EQ(bundle.pathForResource(name, ext), "") << name;
    }
    EXPECT_TRUE(bundle.plist("missing").isNil());
    EXPECT_TRUE(bundle.plist("Broken").isNil());
    EXPECT_TRUE(bundle.infoValue("CFBundleName").isNil());
}

TEST_F(BundleTest, WrittenAndBinaryPlistsReadBackWithEveryKind) {
    Value value = Value::dict({{"isDebug", 1},
                               {"negative", -5},
                               {"ratio", 0.5},
                               {"on", true},
                               {"name", "测试"},
                               {"list", Value::array({1, "two", Value::dict({{"k", "v"}})})},
                               {"skipped", Value::null()}});
    auto path = tempDir() / "Version.plist";
    ASSERT_TRUE(Bundle::writePlist(path, value));
    value.erase("skipped");
    EXPECT_EQ(Bundle::readPlist(path), value);

    // A binary plist with a date and data.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "date", plist_new_date(10, 0));  // 2001-01-01 00:00:10 UTC
    plist_dict_set_item(root, "data", plist_new_data("hi!", 3));
    plist_dict_set_item(root, "n", plist_new_uint(320));
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::string bytes(bin, length);
    plist_to_bin_free(bin);
    plist_free(root);
    Value read = Bundle::parsePlist(bytes);
    EXPECT_DOUBLE_EQ(read.get("date").doubleValue(), 978307210.0);
    EXPECT_EQ(read.get("data"), Value("aGkh"));
    EXPECT_EQ(read.get("n"), Value(320));
}

}  // namespace
}  // namespace zarv::test
