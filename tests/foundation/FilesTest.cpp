/*
 * Covers joining untrusted names to a folder, writing files atomically, reading them whole and
 * locating the sandbox folders. The joins and the read answer with an optional, while a write
 * returns a bool and can fill in an error text. Files are created in the sandbox's documents
 * folder, and the join cases use only path values.
 */
#include "foundation/Files.h"

#include <sys/stat.h>

#include "ZarvTest.h"
#include "foundation/Sandbox.h"

namespace zarv::test {
namespace {

using fnd::Files;

using FilesTest = ZarvTest;

TEST_F(FilesTest, SafeJoinRefusesNamesThatLeaveTheFolder) {
    const std::filesystem::path dir = "/data/Documents";
    struct Case {
        std::string input;
        // Whether safeJoinName accepts the input, which has to be a single component; pathOk is
        // the same for safeJoin, which also allows subfolders.
        bool nameOk;
        bool pathOk;
    };
    // "a//b" and "a/" are refused for their empty component. "..a" passes because only a component
    // that is exactly ".." climbs. The string with a zero byte needs its explicit length, or it
    // would be built as plain "a".
    const Case cases[] = {
        {"a.jpg", true, true},       {"sub/a.jpg", false, true},    {"..", false, false},
        {".", false, false},         {"../a", false, false},        {"sub/../../a", false, false},
        {"/etc/passwd", false, false}, {"", false, false},          {"a//b", false, false},
        {"a/", false, false},        {std::string("a\0b", 3), false, false}, {"..a", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Files::safeJoinName(dir, c.input).has_value(), c.nameOk);
        EXPECT_EQ(Files::safeJoin(dir, c.input).has_value(), c.pathOk);
    }
    EXPECT_EQ(Files::safeJoin(dir, "sub/a.jpg"), dir / "sub" / "a.jpg");
}

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    auto dir = fnd::Sandbox::documents();
    auto path = dir / "cache.json";
    ASSERT_TRUE(Files::writeFileAtomically(path, "old"));
    // Nine bytes: three for "new", one zero byte and five for "bytes". The second write also has
    // to apply the new mode to a file that already exists.
    ASSERT_TRUE(Files::writeFileAtomically(path, std::string("new\0bytes", 9), 0600));
    EXPECT_EQ(Files::readFile(path), std::string("new\0bytes", 9));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Comparing the whole listing catches a leftover temporary file whatever it is called.
    EXPECT_EQ(names, std::vector<std::string>{"cache.json"});

    // A write that cannot happen reports it and leaves nothing behind.
    std::string error;
    // The parent folder is not created on demand, so callers have to make it first.
    EXPECT_FALSE(Files::writeFileAtomically(dir / "missing" / "x", "y", 0644, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Files::readFile(dir / "nothing").has_value());
    EXPECT_FALSE(Files::readFile(dir).has_value());
}

TEST_F(FilesTest, ReadFileGivesEveryByteAndRefusesWhatIsNotAFile) {
    const auto dir = fnd::Sandbox::documents();
    // The 7 extra bytes make the size odd, so reading in power-of-two blocks ends on a partial
    // one. The pattern below starts 0, 16, 32, 49 and includes zero bytes.
    std::string large(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) >> 3);
    for (const std::string& content : {std::string(), std::string("\0", 1), large}) {
        SCOPED_TRACE(content.size());
        const auto path = dir / "read.bin";
        ASSERT_TRUE(Files::writeFileAtomically(path, content));
        // For the empty file this expects an optional holding an empty string, which is distinct
        // from the nullopt of a failed read.
        EXPECT_EQ(Files::readFile(path), content);
    }
    // A pipe is refused at once, not waited on for a writer.
    const auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, so a regression here
    // would show as a hang.
    EXPECT_FALSE(Files::readFile(pipe).has_value());
}

TEST_F(FilesTest, SandboxHasTheStandardFolders) {
    for (const auto& dir : {fnd::Sandbox::documents(), fnd::Sandbox::caches(), fnd::Sandbox::preferences(),
                            fnd::Sandbox::tmp()}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
        // rfind with position 0 can match only at the start, which makes this a "starts with"
        // check.
        EXPECT_EQ(dir.string().rfind((tempDir() / "home").string(), 0), 0u) << dir;
    }
}

}  // namespace
}  // namespace zarv::test
