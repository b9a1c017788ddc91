// The resumable upload against the demo upload service: the all-in-one check on the API server,
// the raw POST over a socket, resumes from the service's byte count, and every way it can fail.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Core/QAVBaseModel.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVUpLoadFileModel.h"
#include "AppTest.h"
#include "Category/QAVLogUtils.h"
#include "RequestLog.h"
#include "UploadService.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/OperationQueue.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

using demo::UploadService;
using Fault = UploadService::Fault;

std::string sha1Hex(const std::string& bytes) { return fnd::Digest::sha1Hex(bytes); }

// A given seed yields the same bytes on every run, since the standard fixes the output of mt19937.
// Different seeds keep the files of different cases apart, which matters because the service
// completes a file it already holds without an upload.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// What the callbacks of one operation reported.
struct Outcome {
    int allInOnes = 0;
    int completions = 0;
    int failures = 0;
    std::vector<int32_t> progress;
    std::vector<size_t> resumesAtProgress;  // resume queries the service had seen at each report
    fnd::Value failData;
    // Either kind of final callback counts; finish() afterwards checks that there was just one.
    bool ended() const { return completions + failures > 0; }
};

// The members are public because the case tables below reach them through an UploadTest& from
// inside a test body. That body belongs to a derived class, and C++ does not let a derived class
// use protected members through a reference to its base.
class UploadTest : public AppTest {
public:
    using AppTest::server;  // the cases below script it

    void SetUp() override {
        AppTest::SetUp();
        UploadService::Options options{tempDir() / "store"};
        // The uploads' bodies are read whole from the service's log.
        options.limits.requestLog = demo::RequestLogLimits::full();
        uploads_ = std::make_unique<UploadService>(options);
        uploads_->start();
        server.attach(*uploads_);
        // A user id is stored, so no visitor login comes first, and the token of the user's
        // session, which the upload host serves alone.
        storeUser(42, "secret-token");
    }

    void TearDown() override {
        uploads_->stop();
        AppTest::TearDown();
    }

    std::shared_ptr<QAVUpLoadFileModel> recordFor(const std::string& bytes, const std::string& kind = "png") {
        auto record = std::make_shared<QAVUpLoadFileModel>();
        record->setContentData(bytes);
        record->setFileType(kind);
        return record;
    }

    // Queues the operation and returns at once; nothing is waited for until finish() pumps the
    // loop. The callbacks write into out by reference, so out has to outlive the operation.
    std::shared_ptr<QAVFileUpLoadOperation> start(std::shared_ptr<QAVUpLoadFileModel> record, Outcome& out) {
        auto op = QAVFileUpLoadOperation::initFileUpLoadFor(
            AppEnvironment::top(), std::move(record), [&out](const auto&) { ++out.allInOnes; }, [&out](const auto&) { ++out.completions; },
            [&out](const auto&, const fnd::Value& data) {
                ++out.failures;
                out.failData = data;
            },
            [&out, this](const auto&, int32_t percent) {
                out.progress.push_back(percent);
                // Notes how many resume queries had reached the service when this percentage came
                // in. The two vectors grow together, so index i in both belongs to the same
                // report.
                out.resumesAtProgress.push_back(uploads_->requestCount(UploadService::kGetUploadPath));
            });
        fnd::OperationQueue::mainQueue()->addOperation(op);
        return op;
    }

    // Pumps real I/O; whenever nothing arrives for a moment, moves the virtual clock on, so that
    // timeouts and back-offs come due. Then checks that exactly one outcome was reported and stays so.
    void finish(Outcome& out) {
        // Real socket traffic gets up to 150 ms per round; only a quiet round moves the virtual
        // clock by 5 s. 400 rounds thus cover 2000 virtual seconds, enough for stalled reads and
        // repeated resumes without waiting for them in real time.
        for (int i = 0; i < 400 && !out.ended(); ++i)
            if (!loop().runUntil([&] { return out.ended(); }, std::chrono::milliseconds(150))) advance(5s);
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // check the counts in out themselves.
        ASSERT_TRUE(out.ended()) << "neither completion nor failure";
        // Another 5 x 60 s of virtual time give a late timer or a leftover retry the chance to
        // report a second outcome, which the check below would count.
        for (int i = 0; i < 5; ++i) {
            loop().runUntil([] { return false; }, std::chrono::milliseconds(20));
            advance(60s);
        }
        EXPECT_EQ(out.completions + out.failures, 1);
    }

    // Holds the operation in a local until finish() is done, and hands back the outcome by value.
    Outcome upload(std::shared_ptr<QAVUpLoadFileModel> record) {
        Outcome out;
        auto op = start(std::move(record), out);
        finish(out);
        return out;
    }

    std::vector<demo::Request> uploadRequests() const { return uploads_->requestsFor(UploadService::kUploadPath); }

    // Spells out the request head byte for byte, including the parameter order and the missing
    // space after each header's colon. length is the size of the whole file even for a resume:
    // going on at 200 of 500 gives uploadpos=200 with Content-Length:500, although only 300 bytes
    // follow. uid and token are those stored in SetUp().
    std::string expectedHead(const QAVUpLoadFileModel& r, int64_t position, size_t length) const {
        return "POST /quoxelupload/v2/upload.json?uid=42&mid=" + std::to_string(r.mid()) +
               "&upid=" + std::to_string(r.upid()) + "&uploadpos=" + std::to_string(position) +
               "&upchannel=3&suffix=" + r.fileType().value_or("") + "&folderid=-1 HTTP/1.1\r\nHost:" +
               uploads_->hostPort() + "\r\nContent-Length:" + std::to_string(length) + "\r\ntoken:secret-token\r\n\r\n";
    }

    std::string uploadLog() const { return QAVLogUtils::loadLogContent(); }

    std::unique_ptr<UploadService> uploads_;
};

TEST_F(UploadTest, NewFileArrivesWholeWithTheExactRequest) {
    const std::string data = randomBytes(500, 1);
    auto record = recordFor(data);
    const Outcome out = upload(record);

    // Later checks read values that only a completed upload fills in, so the test stops here
    // otherwise.
    ASSERT_EQ(out.completions, 1);
    EXPECT_EQ(out.allInOnes, 1);
    EXPECT_EQ(record->fileSha1(), sha1Hex(data));
    EXPECT_EQ(uploads_->storedFile(sha1Hex(data)), data);
    // The record is filled from the all-in-one reply: upid, host and mid are unset before the
    // upload and have to match the service's own afterwards.
    EXPECT_EQ(record->upid(), uploads_->upidFor(sha1Hex(data)));
    EXPECT_EQ(record->uploadip(), uploads_->hostPort());
    EXPECT_NE(record->mid(), 0);
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.back(), 100);

    const auto check = server.lastRequest(UploadService::kAllInOnePath);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->method, "GET");
    EXPECT_EQ(check->param("filename"), "nill");
    EXPECT_EQ(check->param("sha1"), sha1Hex(data));
    EXPECT_EQ(check->param("suffix"), "png");
    EXPECT_EQ(check->param("upchannel"), "3");
    EXPECT_EQ(check->param("size"), "500");
    EXPECT_EQ(check->param("f"), "0");
    EXPECT_EQ(check->header("token"), "secret-token");
    EXPECT_EQ(uploads_->requests().front().header("token"), "secret-token");

    const auto posts = uploadRequests();
    ASSERT_EQ(posts.size(), 1u);
    // The head is built from the record after the upload, when mid and upid are known.
    EXPECT_EQ(posts[0].head, expectedHead(*record, 0, 500));
    EXPECT_EQ(posts[0].body, data);
}

TEST_F(UploadTest, KnownFileCompletesWithProgress100AndNoSocket) {
    const std::string data = randomBytes(300, 2);
    // Puts the file into the service beforehand, so that the all-in-one check finds it by its
    // SHA-1.
    const int64_t mid = uploads_->storeFile(data);
    auto record = recordFor(data);
    Outcome out;
    auto op = start(record, out);
    // The operation is queued already, but the loop is not pumped before finish(), so the flag
    // still reaches the check: f is "1" below, against "0" for an operation without it.
    op->setIsTopicFirstPIC(true);
    finish(out);

    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(out.allInOnes, 0);
    EXPECT_EQ(out.progress, std::vector<int32_t>{100});
    EXPECT_EQ(record->mid(), mid);
    EXPECT_EQ(server.lastRequest(UploadService::kAllInOnePath)->param("f"), "1");
    // Counts requests of any path, so neither an upload nor a resume query went to the upload
    // host.
    EXPECT_EQ(uploads_->requestCount(), 0u);
}

// A cut resumes from the service's count: the new request states that position and the whole
// length, carries only the rest, and progress goes on from the position.
TEST_F(UploadTest, CutResumesFromTheServicesCount) {
    struct Case {
        size_t size;
        int64_t cut;
        // The share held at the cut: 200 of 500 and 400000 of 1000000 bytes are both 40 percent.
        int32_t percentAtCut;
    };
    for (const Case c : {Case{500, 200, 40}, Case{1000000, 400000, 40}}) {
        SCOPED_TRACE(c.size);
        uploads_->clearRequests();
        const std::string data = randomBytes(c.size, static_cast<unsigned>(c.size));
        // Has to be set before the operation starts, since it applies to the next upload the
        // service receives.
        uploads_->faultOnce(Fault::cutAt(c.cut));
        auto record = recordFor(data, "mov");
        Outcome out;
        auto op = start(record, out);
        finish(out);

        ASSERT_EQ(out.completions, 1);
        EXPECT_EQ(uploads_->storedFile(sha1Hex(data)), data);
        const auto posts = uploadRequests();
        ASSERT_EQ(posts.size(), 2u);
        EXPECT_EQ(posts[1].head, expectedHead(*record, c.cut, c.size));
        EXPECT_EQ(posts[1].param("uploadpos"), std::to_string(c.cut));
        // The body counted here is what really arrived: 500 - 200 = 300 bytes for the small file,
        // while the head still announces 500.
        EXPECT_EQ(posts[1].bodyBytes, static_cast<int64_t>(c.size) - c.cut);
        // substr() ends at the end of the data or after kKeptBody bytes, whichever comes first, to
        // match what the request log keeps of a body. The byte count above covers the full length.
        EXPECT_EQ(posts[1].body, data.substr(c.cut, demo::RequestLog::kKeptBody));

        // Progress reported after the resume query is counted from the service's position.
        const size_t progressBeforeResume = static_cast<size_t>(
            std::find(out.resumesAtProgress.begin(), out.resumesAtProgress.end(), 1u) - out.resumesAtProgress.begin());
        // If no report followed the resume query, find() returned the end and the index equals the
        // size. Stopping here keeps the next lines from reading past the vector.
        ASSERT_LT(progressBeforeResume, out.progress.size());
        // Counting from zero again would show up here as a percentage below 40.
        EXPECT_GE(out.progress[progressBeforeResume], c.percentAtCut);
        // The 300 bytes left of the small file may go out in one piece and be reported as 100
        // straight away. The large file has 600000 bytes to go, so its first report has to lie
        // near the cut, below 50.
        if (c.size > 500) {
            EXPECT_LT(out.progress[progressBeforeResume], c.percentAtCut + 10);
        }
        EXPECT_EQ(out.progress.back(), 100);

        // The upload host's calls carry the session's token.
        const auto query = uploads_->requestsFor(UploadService::kGetUploadPath);
        // One cut leads to one resume query; a second one would mean a needless round trip.
        ASSERT_EQ(query.size(), 1u);
        EXPECT_EQ(query[0].header("token"), "secret-token");
        EXPECT_EQ(query[0].param("upid"), std::to_string(record->upid()));
        EXPECT_EQ(query[0].param("mid"), std::to_string(record->mid()));
        EXPECT_EQ(query[0].param("suffix"), "mov");
        EXPECT_EQ(query[0].param("upchannel"), "3");
    }
}

TEST_F(UploadTest, RecordWithMidStartsWithTheResume) {
    const std::string data = randomBytes(500, 3);
    // An earlier all-in-one check gave these; the service holds nothing yet.
    httplib::Client client(server.host(), server.port());
    // Asks through a plain HTTP client rather than the app, so that this check is not among the
    // app's requests counted below. The reply gives the mid, upid and host that a record keeps
    // from an earlier, unfinished upload.
    auto reply = client.Get("/apiv2/allinone.json?sha1=" + sha1Hex(data) + "&size=500&suffix=png", {{"token", "secret-token"}});
    ASSERT_TRUE(reply);
    auto attachment = nlohmann::json::parse(reply->body)["attachment"];

    struct Case {
        const char* name;
        int64_t claim;  // -1: the bytes really held
        size_t posts;
    };
    // The order matters: the first case only claims that all 500 bytes are held, so nothing is
    // sent and nothing stored. The second gets the true count, 0, and sends the file with one
    // POST, which the check after the loop relies on.
    for (const Case c : {Case{"whole file held", 500, 0}, Case{"nothing held", -1, 1}}) {
        SCOPED_TRACE(c.name);
        uploads_->clearRequests();
        if (c.claim >= 0) uploads_->claimBytesOnce(c.claim);
        auto record = recordFor(data);
        // With these three fields set the record looks like one whose all-in-one check is behind
        // it, and the operation goes straight to the resume query.
        record->setMid(attachment["mid"].get<int64_t>());
        record->setUpid(attachment["upid"].get<int64_t>());
        record->setUploadip(attachment["uploadip"].get<std::string>());
        const Outcome out = upload(record);

        EXPECT_EQ(out.completions, 1);
        EXPECT_EQ(out.allInOnes, 0);
        EXPECT_EQ(sentCount(UploadService::kAllInOnePath), 0u);  // the test asked, the app did not
        const auto all = uploads_->requests();
        ASSERT_FALSE(all.empty());
        // Looks at the first request of any kind: the query has to come before a POST, as only its
        // answer tells where to start.
        EXPECT_EQ(all[0].path, UploadService::kGetUploadPath);
        EXPECT_EQ(uploadRequests().size(), c.posts);
    }
    EXPECT_EQ(uploads_->storedFile(sha1Hex(data)), data);
}

// A bad status line resumes; only "500 Internal" is logged as an interrupted connection.
TEST_F(UploadTest, BadReplyResumes) {
    struct Case {
        int status;
        bool logged;
    };
    for (const Case c : {Case{500, true}, Case{404, false}}) {
        SCOPED_TRACE(c.status);
        // Log entries stay on disk between cases. Without this, the line written for status 500
        // would still be found in the 404 case, where it must be absent.
        QAVLogUtils::deleteLog();
        uploads_->clearRequests();
        // Seeding with the status gives each case a file of its own; the same bytes again would be
        // known to the service after the first case and complete without a POST.
        const std::string data = randomBytes(500, static_cast<unsigned>(c.status));
        uploads_->faultOnce(Fault::answer(c.status));
        const Outcome out = upload(recordFor(data));

        EXPECT_EQ(out.completions, 1);
        EXPECT_EQ(uploads_->storedFile(sha1Hex(data)), data);
        // One POST that got the bad status and one after the resume.
        EXPECT_EQ(uploadRequests().size(), 2u);
        // Compares two truth values, so it fails both when the line is missing for 500 and when it
        // appears for 404.
        EXPECT_EQ(uploadLog().find("socket中断 从新断点续传") != std::string::npos, c.logged);
        EXPECT_NE(uploadLog().find("准备续传"), std::string::npos);
    }
}

// Every way the upload cannot go on ends in one failure callback.
TEST_F(UploadTest, FailuresEndInOneFailureCallback) {
    struct Case {
        const char* name;
        std::function<void(UploadTest&)> arrange;
        size_t maxPosts;  // upload connections the service may see at most
    };
    // Builds a case's arrange step: a single well-formed all-in-one reply that names the given
    // host. The string is captured by value, since the step runs long after the argument is gone.
    auto allInOneNaming = [](std::string uploadip) {
        return [uploadip](UploadTest& t) {
            t.server.replyOnce(UploadService::kAllInOnePath,
                             demo::Reply::envelope(200, "", {{"mid", 5}, {"status", 0}, {"upid", 6},
                                                             {"uploadip", uploadip}, {"uploadpos", 0}}));
        };
    };
    // A port that was free a moment ago and has nobody listening.
    const int closedPort = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the address, and port 0 makes the kernel choose a free port in bind();
        // getsockname() then reads back which one it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return static_cast<int>(ntohs(addr.sin_port));
    }();
    // The faults that never end allow kMaxResumesWithoutProgress + 1 connections: the first
    // attempt and the resumes that gained nothing. Cases with 0 have to fail before an upload is
    // received. The service's port plus 65536 would become its real port again if cut to 16 bits,
    // so that case fails if the number is truncated instead of checked.
    const std::vector<Case> cases = {
        {"refused connection", allInOneNaming("127.0.0.1:" + std::to_string(closedPort)), 0},
        {"stalled read", [](UploadTest& t) { t.uploads_->faultAlways(Fault::stall()); },
         QAVFileUpLoadOperation::kMaxResumesWithoutProgress + 1},
        {"endless bad replies", [](UploadTest& t) { t.uploads_->faultAlways(Fault::answer(404)); },
         QAVFileUpLoadOperation::kMaxResumesWithoutProgress + 1},
        {"byte above the length",
         [](UploadTest& t) {
             // The cut forces a resume query, and the claim answers it with 501 of 500 bytes. No
             // position can be taken from that, so the POST that was cut stays the only one.
             t.uploads_->faultOnce(Fault::cutAt(100));
             t.uploads_->claimBytesOnce(501);
         },
         1},
        {"byte below 0",
         [](UploadTest& t) {
             // The same route with a count below the range: -1 must not be used as an offset into
             // the data.
             t.uploads_->faultOnce(Fault::cutAt(100));
             t.uploads_->claimBytesOnce(-1);
         },
         1},
        {"all-in-one reply without a host", allInOneNaming(""), 0},
        {"port beyond 65535", [&](UploadTest& t) { allInOneNaming("127.0.0.1:" + std::to_string(t.uploads_->port() + 65536))(t); }, 0},
        {"port 0", allInOneNaming("127.0.0.1:0"), 0},
        {"no port", allInOneNaming("127.0.0.1"), 0},
        {"a path for a host", allInOneNaming("127.0.0.1:80/x?"), 0},
        {"all-in-one check refused", [](UploadTest& t) { t.server.replyOnce(UploadService::kAllInOnePath, demo::Reply::envelope(500, "服务器错误")); }, 0},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // faultAlways() stays in force until it is cleared, so it would otherwise spill over into
        // the next case.
        uploads_->clearFaults();
        uploads_->clearRequests();
        c.arrange(*this);
        // A new seed per case, from 101 on, means new bytes and a new SHA-1, so the 100 bytes held
        // after a cut in one case do not count for the next.
        const Outcome out = upload(recordFor(randomBytes(500, ++seed)));
        EXPECT_EQ(out.failures, 1);
        EXPECT_LE(uploadRequests().size(), c.maxPosts);
    }
}

TEST_F(UploadTest, RecordWithoutReadableFileFailsWithoutAServerCall) {
    // No name, a name of the right length without a file behind it, and a path that leads out of
    // the upload folder. All three have to fail in the same way.
    for (const char* name : {"", "0123456789abcdef0123456789abcdef01234567", "../../etc/passwd"}) {
        SCOPED_TRACE(name);
        auto record = std::make_shared<QAVUpLoadFileModel>();
        record->setFileSha1(std::string(name));
        const Outcome out = upload(record);
        EXPECT_EQ(out.failures, 1);
    }
    // Checked before the second half of the test, which does talk to the server.
    EXPECT_EQ(sent().count(), 0u);

    // A file under its SHA-1 in Documents/UpLoadFile is read and sent.
    const std::string data = randomBytes(700, 7);
    const auto folder = fnd::Sandbox::documents() / "UpLoadFile";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(fnd::Files::writeFileAtomically(folder / sha1Hex(data), data));
    auto record = std::make_shared<QAVUpLoadFileModel>();
    record->setFileSha1(sha1Hex(data));
    // A null pointer means there are no bytes in memory, so the operation has to find the file
    // through its SHA-1.
    record->setContentData(std::shared_ptr<const std::string>());
    EXPECT_EQ(upload(record).completions, 1);
    EXPECT_EQ(uploads_->storedFile(sha1Hex(data)), data);
}

// Cut at 20 random points, the file still arrives whole, each resume sending only what the
// service lacks.
TEST_F(UploadTest, RandomCutsStillDeliverTheWholeFile) {
    struct Case {
        size_t size;
        unsigned seed;
    };
    for (const Case c : {Case{5000, 11}, Case{300000, 12}, Case{1 << 20, 13}}) {
        SCOPED_TRACE(c.size);
        uploads_->clearRequests();
        const std::string data = randomBytes(c.size, c.seed);
        // A generator of its own for the cut points, separate from the one inside randomBytes().
        std::mt19937 rng(c.seed);
        // The set drops duplicates and sorts. Both are needed: each upload starts where the last
        // one was cut, so the next cut must lie beyond it. The points run from 1 to size - 1 (1 to
        // 4999 for the first case), so no cut falls before the first byte or after the last.
        std::set<int64_t> points;
        while (points.size() < 20) points.insert(1 + static_cast<int64_t>(rng() % (c.size - 1)));
        // Queues the cuts in rising order; each POST uses up one of them.
        for (int64_t p : points) uploads_->faultOnce(Fault::cutAt(p));

        const Outcome out = upload(recordFor(data));
        ASSERT_EQ(out.completions, 1);
        EXPECT_EQ(uploads_->storedFile(sha1Hex(data)), data);

        const auto posts = uploadRequests();
        // 20 uploads that are cut and one that runs to the end.
        ASSERT_EQ(posts.size(), 21u);
        // from is the position the next POST has to state. With cuts at 120 and 900, say, the
        // POSTs start at 0, 120 and 900.
        int64_t from = 0;
        auto cut = points.begin();
        for (size_t i = 0; i < posts.size(); ++i) {
            EXPECT_EQ(posts[i].param("uploadpos"), std::to_string(from));
            EXPECT_EQ(posts[i].contentLength, static_cast<int64_t>(c.size));
            // Only an upper bound, because a POST that is cut delivers less than the rest of the
            // file.
            EXPECT_LE(posts[i].bodyBytes, static_cast<int64_t>(c.size) - from);
            // After the 20th POST the cuts are used up, so from stays at the last one for the
            // final POST and for the exact check below.
            if (cut != points.end()) from = *cut++;
        }
        EXPECT_EQ(posts.back().bodyBytes, static_cast<int64_t>(c.size) - from);
    }
}

TEST_F(UploadTest, UploadLogHoldsTheProtocolSteps) {
    uploads_->faultOnce(Fault::cutAt(10));
    auto record = recordFor(randomBytes(100, 21));
    ASSERT_EQ(upload(record).completions, 1);
    const std::string text = uploadLog();
    // The search for a line starts behind the one found before. This proves the order and makes
    // the two connection steps, listed twice, match two separate entries.
    size_t at = 0;
    for (const std::string& line : {"allinOne接口调用成功...mid:" + std::to_string(record->mid()),
                                   std::string("准备建立socket连接"), std::string("建立socket连接成功 开始上传文件"),
                                   std::string("准备续传"), std::string("准备建立socket连接"),
                                   std::string("建立socket连接成功 开始上传文件"), std::string("文件上传成功")}) {
        // The "---" closing an entry is part of the search, so that a mid of 5 does not match an
        // entry with 57.
        at = text.find(line + "---", at);
        ASSERT_NE(at, std::string::npos) << line << " missing in order in:\n" << text;
        at += line.size();
    }

    QAVLogUtils::deleteLog();
    server.replyOnce(UploadService::kAllInOnePath, demo::Reply::envelope(500, "服务器错误"));
    EXPECT_EQ(upload(recordFor(randomBytes(100, 22))).failures, 1);
    EXPECT_NE(uploadLog().find("allinOne接口调用失败..."), std::string::npos);

    // The upload stalls until the service goes, so that the resume query comes after it.
    QAVLogUtils::deleteLog();
    uploads_->faultOnce(Fault::stall(10));
    server.onRequest(UploadService::kAllInOnePath, nullptr);
    server.attach(*uploads_);
    auto second = recordFor(randomBytes(100, 23));
    Outcome out;
    auto op = start(second, out);
    // Waits until the POST has reached the service. Stopping it earlier would make the connection
    // itself fail, and no resume query would be tried.
    loop().runUntil([&] { return uploads_->requestCount(UploadService::kUploadPath) > 0; });
    // TearDown() stops the service again, so stop() has to bear a second call.
    uploads_->stop();  // the resume query finds nobody
    finish(out);
    EXPECT_EQ(out.failures, 1);
    EXPECT_NE(uploadLog().find("续传信息获取失败"), std::string::npos);
}

TEST_F(UploadTest, IPAndPortTakesOnlyAHostAndAPortInRange) {
    using P = std::optional<std::pair<std::string, uint16_t>>;
    EXPECT_EQ(QAVFileUpLoadOperation::IPAndPort("127.0.0.1:8080"), P({"127.0.0.1", 8080}));
    EXPECT_EQ(QAVFileUpLoadOperation::IPAndPort("up.example.com:1"), P({"up.example.com", 1}));
    EXPECT_EQ(QAVFileUpLoadOperation::IPAndPort("a:65535"), P({"a", 65535}));
    for (const char* bad : {"", ":80", "host", "host:", "host:0", "host:65536", "host:131152", "host:-1", "host:8o",
                            "1.2.3.4.5:80", "256.1.1.1:80", "a b:80", "h/x:80", "a:1:2", "host:+80", "-a:80"})
        EXPECT_EQ(QAVFileUpLoadOperation::IPAndPort(bad), std::nullopt) << bad;
}

// A record made by its constructor and one read from a dictionary differ in what "not set" looks
// like: the first holds empty strings, the second no value at all.
TEST(UploadRecordTest, DefaultsAndDictionaryForm) {
    QAVUpLoadFileModel fresh;
    EXPECT_EQ(fresh.fileSha1(), "");
    EXPECT_EQ(fresh.fileType(), "");
    EXPECT_EQ(fresh.uploadip(), "");
    EXPECT_EQ(fresh.content(), "");
    EXPECT_EQ(fresh.otherMessage(), fnd::Value(""));
    EXPECT_EQ(fresh.contentData(), nullptr);
    EXPECT_EQ(fresh.reserveText1(), "");
    EXPECT_EQ(fresh.sendFailedStr(), std::nullopt);

    // A missing key overwrites the constructor's empty string with no value, while numbers fall
    // back to 0.
    auto empty = QAVUpLoadFileModel::modelWithDic(fnd::Value::dictionary());
    EXPECT_EQ(empty->fileSha1(), std::nullopt);
    EXPECT_EQ(empty->fileType(), std::nullopt);
    EXPECT_EQ(empty->uploadip(), std::nullopt);
    EXPECT_EQ(empty->content(), std::nullopt);
    EXPECT_TRUE(empty->otherMessage().isNil());
    EXPECT_EQ(empty->reserveText1(), std::nullopt);
    EXPECT_EQ(empty->mid(), 0);

    // Several keys differ from the accessors they fill: batchid, sha1, uid and the reserve fields
    // without their 1. The values also mix types on purpose: a number as text ("9" reads as 9), a
    // null and a negative size.
    auto full = QAVUpLoadFileModel::modelWithDic(fnd::Value::fromJSON(
        R"({"batchid":"9","sha1":null,"fileType":"mov","fileSize":-4,"mid":7,"upid":8,"uploadip":"h:1",)"
        R"("content":"c","upLoadOver":1,"useFulnessType":2,"uid":3,"otherMessage":{"k":1},"reserveInt":4,)"
        R"("reserveLonglong":5,"reserveText":"r","data":"bytes"})"));
    EXPECT_EQ(full->upBatchID(), 9);
    EXPECT_EQ(full->fileSha1(), std::nullopt);
    EXPECT_EQ(full->fileType(), "mov");
    // The size is unsigned; -4 becomes 0 instead of wrapping round to a huge number.
    EXPECT_EQ(full->fileSize(), 0u);
    EXPECT_EQ(full->mid(), 7);
    EXPECT_EQ(full->upid(), 8);
    EXPECT_EQ(full->uploadip(), "h:1");
    EXPECT_EQ(full->upLoadOver(), 1);
    EXPECT_EQ(full->useFulnessType(), 2);
    EXPECT_EQ(full->upUserId(), 3);
    EXPECT_TRUE(full->otherMessage().isDictionary());
    EXPECT_EQ(full->reserveInt1(), 4);
    EXPECT_EQ(full->reserveLonglong1(), 5);
    EXPECT_EQ(full->reserveText1(), "r");
    ASSERT_NE(full->contentData(), nullptr);
    EXPECT_EQ(*full->contentData(), "bytes");

    // Rows read through the record's own dictionary reader; the base reads nothing.
    EXPECT_EQ(QAVBaseModel::modelWithFMResultSet<QAVUpLoadFileModel>(fnd::Value::dict({{"mid", 11}}))->mid(), 11);
    EXPECT_EQ(QAVBaseModel::modelWithDic(fnd::Value::dict({{"reserveInt1", 5}}))->reserveInt1(), 0);
    // Input that is no dictionary still gives a record with its defaults, not a null pointer.
    EXPECT_EQ(QAVBaseModel::modelWithDic(fnd::Value("not a dictionary"))->reserveText2(), "");
}

TEST(BaseModelTest, JsonHelpers) {
    EXPECT_EQ(QAVBaseModel::toArrayOrNSDictionary(fnd::Value("[1,2]")), fnd::Value::array({1, 2}));
    // A lone number is accepted as JSON too, not just arrays and dictionaries.
    EXPECT_EQ(QAVBaseModel::toArrayOrNSDictionary(fnd::Value("3")), fnd::Value(3));
    EXPECT_TRUE(QAVBaseModel::toArrayOrNSDictionary(fnd::Value("{\"a\":")).isNil());
    // Only text is parsed; a value that is a number already gives nil, unlike the text "3" above.
    EXPECT_TRUE(QAVBaseModel::toArrayOrNSDictionary(fnd::Value(3)).isNil());

    const auto text = QAVBaseModel::toJsonString(fnd::Value::dict({{"a", 1}}));
    ASSERT_TRUE(text);
    // rfind() with position 0 tests for a prefix. The line break after the brace shows that the
    // output is the indented form.
    EXPECT_EQ(text->rfind("{\n", 0), 0u);
    EXPECT_EQ(fnd::Value::fromJSON(*text), fnd::Value::dict({{"a", 1}}));
    // Nil and the empty string give empty text, whereas a number gives no value, so a caller can
    // tell "nothing to write" from "cannot be written".
    EXPECT_EQ(QAVBaseModel::toJsonString(fnd::Value()), "");
    EXPECT_EQ(QAVBaseModel::toJsonString(fnd::Value("")), "");
    EXPECT_EQ(QAVBaseModel::toJsonString(fnd::Value(5)), std::nullopt);
}

}  // namespace
}  // namespace zarv::test
