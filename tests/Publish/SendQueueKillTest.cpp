// The post send queue survives being killed at any step: a child program runs the queue on this
// test's sandbox home; the test stops it with SIGKILL at one step, starts it again on that home,
// and then checks what the server and the upload service hold and what is left on the device.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "SendQueueTestSupport.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "services/PhotoLibrary.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using demo::UploadService;
using svc::PhotoLibrary;

// One run of the child program with its stdin and stdout on pipes.
class Child {
public:
    Child(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        // Made before fork(): the child makes only async-signal-safe calls before exec.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Child() {
        kill();
        close(toChild_);
        close(fromChild_);
    }
    // The next line the child writes, waiting at most ms (20 s unless given); nothing at its end or
    // on time-out.
    std::optional<std::string> line(int ms = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Waits on the child's output for at most ms (a bounded pause between looks at the server).
    void pause(int ms) {
        pollfd p{fromChild_, POLLIN, 0};
        poll(&p, 1, ms);
    }
    void go() { (void)!write(toChild_, "go\n", 3); }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits for the end of a child that goes by itself; its exit status.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// Where the first run is stopped: at the nth time a step is passed; or, with `bytes`, once the
// service holds that many bytes of the transfer that follows that step (the service is told to stop
// reading there); or once the publish call arrived (its answer held).
struct KillPoint {
    std::string name;
    std::string step;
    int nth = 1;
    int64_t bytes = -1;
    bool publishArrived = false;
};
// Shown by GoogleTest (and in ctest's list) as its name.
void PrintTo(const KillPoint& point, std::ostream* out) { *out << point.name; }

class SendQueueKillTest : public SendQueueTest, public ::testing::WithParamInterface<KillPoint> {
protected:
    void SetUp() override {
        SendQueueTest::SetUp();
        const auto cover = tempDir() / "cover.jpg";
        ASSERT_TRUE(fnd::Files::writeFileAtomically(cover, jpegPhoto(96, 64, 1)));
        const auto photo = tempDir() / "photo.jpg";
        ASSERT_TRUE(fnd::Files::writeFileAtomically(photo, jpegPhoto(160, 120, 1)));
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { assetId_ = r.createAssetFromImageFile(photo); });
        runUntilIdle();
        video_ = randomBytes(200000, 7);
        videoCover_ = randomBytes(3000, 8);
        const auto docs = fnd::Sandbox::documents();
        fnd::Files::ensureDirectory(docs / "VideoTempFile");
        fnd::Files::ensureDirectory(docs / "UpLoadFile");
        ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "VideoTempFile" / "k.MOV", video_));
        ASSERT_TRUE(fnd::Files::writeFileAtomically(docs / "UpLoadFile" / "kc.jpg", videoCover_));
        coverPath_ = cover.string();
    }
    std::vector<std::string> args(const std::string& mode, const std::string& queue, bool enqueue) {
        std::vector<std::string> a{SEND_QUEUE_CHILD, fnd::Sandbox::home().string(), bundleDir().string(), mode, queue};
        if (enqueue) {
            a.push_back(coverPath_);
            if (queue == "post") a.push_back(assetId_);
        }
        return a;
    }
    // Bytes of the transfer the service holds unfinished (the largest part file).
    int64_t bytesInParts() {
        int64_t most = 0;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(uploads->storeDir() / "parts", ec))
            most = std::max<int64_t>(most, static_cast<int64_t>(fs::file_size(e.path(), ec)));
        return most;
    }

    // The upload service stores that many files, and a transfer the point cut partway resumed
    // from the service's count.
    void expectStoredAndResumed(const KillPoint& point, size_t uploadsBefore, size_t files) {
        size_t stored = 0;
        for (auto& e : fs::directory_iterator(uploads->storeDir() / "files")) stored += e.is_regular_file();
        EXPECT_EQ(stored, files);
        if (point.bytes < 0) return;
        auto sends = uploads->requestsFor(UploadService::kUploadPath);
        ASSERT_GT(sends.size(), uploadsBefore);
        const auto& resumed = sends[uploadsBefore];
        EXPECT_EQ(resumed.param("uploadpos"), std::to_string(point.bytes));
        EXPECT_EQ(resumed.bodyBytes + point.bytes, resumed.contentLength);
    }

    // Runs the queue in a child process on this test's device, stops it with SIGKILL at the point,
    // runs it again to its end, and then calls check.
    void killAt(const KillPoint& point, const std::string& queue, const std::string& publishPath,
                const std::function<void(const KillPoint&, size_t uploadsBefore)>& check) {
        {
            Child first(args("gated", queue, true));
            int seen = 0;
            bool killed = false;
            while (auto l = first.line()) {
                if (l->rfind("STEP ", 0) != 0) continue;
                const std::string step = l->substr(5);
                if (step != point.step || ++seen != point.nth) {
                    first.go();
                    continue;
                }
                if (point.bytes >= 0) {
                    // The next upload connection is this transfer's; the child goes on through its
                    // steps until the service has stopped reading at the byte.
                    uploads->faultOnce(UploadService::Fault::stall(point.bytes));
                    first.go();
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (bytesInParts() < point.bytes && std::chrono::steady_clock::now() < deadline)
                        if (auto next = first.line(5); next && next->rfind("STEP ", 0) == 0) first.go();
                    ASSERT_GE(bytesInParts(), point.bytes);
                } else if (point.publishArrived) {
                    server.hold(publishPath);
                    first.go();
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (server.heldCount(publishPath) == 0 && std::chrono::steady_clock::now() < deadline)
                        first.pause(5);
                    ASSERT_EQ(server.heldCount(publishPath), 1u);
                }
                first.kill();
                killed = true;
                break;
            }
            ASSERT_TRUE(killed);
            server.release(publishPath);
        }
        const size_t uploadsBefore = uploads->requestsFor(UploadService::kUploadPath).size();

        Child second(args("free", queue, false));
        std::optional<std::string> last;
        while (auto l = second.line()) last = l;
        ASSERT_EQ(second.wait(), 0);
        EXPECT_EQ(last, "IDLE");
        check(point, uploadsBefore);
    }

    std::string assetId_, coverPath_, video_, videoCover_;
};

// Each kill point is a test of its own (the child program runs twice for each), named after it.
std::string killPointName(const ::testing::TestParamInfo<KillPoint>& info) {
    std::string name;
    bool upper = true;
    for (char c : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

std::vector<KillPoint> postQueueKillPoints() {
    std::vector<KillPoint> points{{"enqueue committed", "enqueued"}};
    const char* files[] = {"cover", "picture", "video", "video cover"};
    const int64_t partway[] = {300, 300, 120000, 1000};
    for (int i = 0; i < 4; ++i) {
        points.push_back({std::string("all-in-one answered: ") + files[i], "all-in-one", i + 1});
        // The transfer after the cover's enqueue, or after the previous file's MID.
        points.push_back({std::string("bytes into: ") + files[i], i == 0 ? "enqueued" : "mid-written", std::max(i, 1),
                          partway[i]});
        points.push_back({std::string("mid written: ") + files[i], "mid-written", i + 1});
    }
    points.push_back({"publish received, not answered", "marked", 1, -1, true});
    points.push_back({"answer received, batch not deleted", "publish-answered"});
    return points;
}

class PostQueueKillTest : public SendQueueKillTest {};

TEST_P(PostQueueKillTest, PublishesExactlyOnce) {
    killAt(GetParam(), "post", "topic/edit.json", [&](const KillPoint& point, size_t uploadsBefore) {
        // Exactly one post, naming every medium, with the cover as first picture.
        auto posts = published.postsFor("topic/edit.json");
        ASSERT_EQ(posts.size(), 1u);
        const std::string ti = posts[0].param("ti");
        const std::string firstpic = posts[0].param("firstpic");
        EXPECT_THAT(ti, ::testing::MatchesRegex("1_ZARVT_秋天的第一杯咖啡_ZARVTC_2_ZARVT_[1-9][0-9]*_ZARVTC_3_ZARVT_[1-9][0-9]*_ZARVT_[1-9][0-9]*"));
        EXPECT_THAT(firstpic, ::testing::MatchesRegex("[1-9][0-9]*"));
        EXPECT_EQ(posts[0].param("title"), "一杯咖啡");

        // Each file stored once, whole; the video and its cover are those of the device.
        EXPECT_EQ(uploads->storedFile(sha1(video_)), video_);
        EXPECT_EQ(uploads->storedFile(sha1(videoCover_)), videoCover_);
        expectStoredAndResumed(point, uploadsBefore, 4);
        // Nothing left on the device.
        EXPECT_TRUE(readQueueRows("SELECT * FROM WaitSendTopicTable").empty());
        EXPECT_TRUE(readQueueRows("SELECT * FROM TopicMessageTable").empty());
        for (auto folder : {"UpLoadFile", "VideoTempFile"})
            EXPECT_TRUE(fs::is_empty(fnd::Sandbox::documents() / folder)) << folder;
    });
}

INSTANTIATE_TEST_SUITE_P(EachStep, PostQueueKillTest, ::testing::ValuesIn(postQueueKillPoints()), killPointName);

// The video queue killed at each of its steps: after it starts again the video post is made once,
// also when the publish call went out and its answer never came back.
class VideoQueueKillTest : public SendQueueKillTest {};

TEST_P(VideoQueueKillTest, PublishesExactlyOnce) {
    fs::remove(fnd::Sandbox::documents() / "UpLoadFile" / "kc.jpg");  // the post queue's, not this one's
    killAt(GetParam(), "video", "topic/video.json", [&](const KillPoint& point, size_t uploadsBefore) {
        auto posts = published.postsFor("topic/video.json");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].param("des"), "秋天的第一段视频");
        EXPECT_THAT(posts[0].param("videomid"), ::testing::MatchesRegex("[1-9][0-9]*"));
        EXPECT_THAT(posts[0].param("videopic"), ::testing::MatchesRegex("[1-9][0-9]*"));
        // The video and its cover each stored once, whole.
        EXPECT_EQ(uploads->storedFile(sha1(video_)), video_);
        expectStoredAndResumed(point, uploadsBefore, 2);
        EXPECT_TRUE(readQueueRows("SELECT * FROM WaitSendVideoTable").empty());
        for (auto folder : {"UpLoadFile", "VideoTempFile"})
            EXPECT_TRUE(fs::is_empty(fnd::Sandbox::documents() / folder)) << folder;
    });
}

INSTANTIATE_TEST_SUITE_P(EachStep, VideoQueueKillTest, ::testing::ValuesIn(std::vector<KillPoint>{
    {"enqueue committed", "enqueued"},
    {"all-in-one answered: video", "all-in-one", 1},
    {"bytes into: video", "enqueued", 1, 120000},
    {"resume state written", "resume-written"},
    {"mid written: video", "mid-written", 1},
    {"all-in-one answered: cover", "all-in-one", 2},
    {"bytes into: cover", "mid-written", 1, 300},
    {"mid written: cover", "mid-written", 2},
    {"publish received, not answered", "marked", 1, -1, true},
    {"answer received, batch not deleted", "publish-answered"},
}), killPointName);

}  // namespace
}  // namespace zarv::test
