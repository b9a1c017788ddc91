/*
 * Exercises looking up property lists in an app's resource folder, and writing, reading and
 * parsing plists directly. The first test reads the resources the fixture has in place, while the
 * second points the bundle at a folder built under the temporary directory. Input that is missing
 * or unreadable comes back as an empty path or a nil value, so the tests check for those results
 * rather than for exceptions.
 */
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
    // The resource folder sits one level below the temporary directory, which makes secret.plist
    // its sibling. "../secret" therefore names a file that exists, and an empty answer means it
    // was refused, not merely absent.
    auto res = tempDir() / "res";
    std::filesystem::create_directories(res / "sub");
    fnd::Files::writeFileAtomically(tempDir() / "secret.plist", "x");
    fnd::Files::writeFileAtomically(res / "sub" / "a.txt", "x");
    // Cut off inside a key, so this file is found but cannot be parsed; it has to give nil just as
    // a missing one does.
    fnd::Files::writeFileAtomically(res / "Broken.plist", "<plist><dict><key>x");
    Bundle::setResourcePath(res);
    Bundle bundle = Bundle::main();
    EXPECT_EQ(bundle.pathForResource("sub/a", "txt"), (res / "sub" / "a.txt").string());
    // "sub/../../secret" enters sub, returns to res and then climbs out of it. The absolute path
    // matters because joining one with std::filesystem's / operator discards the folder on the
    // left. "sub" with no extension exists but is a directory.
    for (auto [name, ext] : std::vector<std::pair<std::string, std::string>>{
             {"missing", "plist"}, {"../secret", "plist"}, {"sub/../../secret", "plist"},
             {(tempDir() / "secret").string(), "plist"}, {"sub", ""}}) {
        EXPECT_EQ(bundle.pathForResource(name, ext), "") << name;
    }
    EXPECT_TRUE(bundle.plist("missing").isNil());
    EXPECT_TRUE(bundle.plist("Broken").isNil());
    EXPECT_TRUE(bundle.infoValue("CFBundleName").isNil());
}

TEST_F(BundleTest, WrittenPlistsReadBackWithEveryKindAndBinaryOnesAreRefused) {
    Value value = Value::dict({{"isDebug", 1},
                               {"negative", -5},
                               {"ratio", 0.5},
                               {"on", true},
                               {"name", "测试"},
                               {"list", Value::array({1, "two", Value::dict({{"k", "v"}})})},
                               {"skipped", Value::null()}});
    auto path = tempDir() / "Version.plist";
    ASSERT_TRUE(Bundle::writePlist(path, value));
    // Property lists have no null, so the writer leaves the key out; it must go from the expected
    // value too before the two are compared.
    value.erase("skipped");
    EXPECT_EQ(Bundle::readPlist(path), value);

    // A date and data, in XML; the same list in binary is refused, since the library's binary
    // reader aborts the process on some damaged files.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "date", plist_new_date(10, 0));  // 2001-01-01 00:00:10 UTC
    plist_dict_set_item(root, "data", plist_new_data("hi!", 3));
    plist_dict_set_item(root, "n", plist_new_uint(320));
    auto encoded = [&](bool binary) {
        char* out = nullptr;
        uint32_t length = 0;
        binary ? plist_to_bin(root, &out, &length) : plist_to_xml(root, &out, &length);
        // The length is passed on because binary output can hold zero bytes. The string takes its
        // own copy, so the library's buffer can be freed before returning.
        std::string bytes(out, length);
        binary ? plist_to_bin_free(out) : plist_to_xml_free(out);
        return bytes;
    };
    // Both encodings are taken before plist_free, since the lambda reads root by reference.
    const std::string xml = encoded(false), bin = encoded(true);
    plist_free(root);
    Value read = Bundle::parsePlist(xml);
    // The date is read back as seconds since 1970: 2001-01-01 is 978307200, and the 10 seconds on
    // top give 978307210.
    EXPECT_DOUBLE_EQ(read.get("date").doubleValue(), 978307210.0);
    // Data comes back as Base64 text: the three bytes of "hi!" become "aGkh".
    EXPECT_EQ(read.get("data"), Value("aGkh"));
    EXPECT_EQ(read.get("n"), Value(320));

    std::string error;
    EXPECT_TRUE(Bundle::parsePlist(bin, &error).isNil());
    EXPECT_NE(error.find("binary"), std::string::npos) << error;
}

}  // namespace
}  // namespace zarv::test
