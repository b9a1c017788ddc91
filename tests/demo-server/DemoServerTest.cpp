#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DataFolder.h"
#include "DemoServer.h"
#include "RawConnection.h"
#include "ServerClock.h"
#include "media/ImageDecoder.h"
#include "media/VideoFile.h"
#include "ZarvTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using demo::DemoServer;
using demo::Reply;
using demo::test::RawConnection;
using json = nlohmann::json;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class DemoServerTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        dataDir_ = tempDir() / "data";
        writeFile(dataDir_ / "topic/info.json",
                  R"({"status":200,"message":"","attachment":{"id":20001,"title":"降噪耳机"}})");
        server_ = std::make_unique<DemoServer>(DemoServer::Options{dataDir_});
        server_->start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(10, 0);
    }
    void TearDown() override {
        client_.reset();
        server_.reset();
        ZarvTest::TearDown();
    }

    DemoServer& server() { return *server_; }
    httplib::Client& client() { return *client_; }
    const fs::path& dataDir() const { return dataDir_; }

    static json body(const httplib::Result& res) { return json::parse(res->body); }

private:
    fs::path dataDir_;
    std::unique_ptr<DemoServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DemoServerTest, DataFileAnswersGetAndPostAndRecordsTheirParameters) {
    client().set_url_encode(false);  // send the query exactly as written
    auto get = client().Get("/topic/info.json?tid=20001&banner=0&c=%E8%80%B3%E6%9C%BA+pro");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(body(get)["attachment"]["title"], "降噪耳机");

    httplib::Params form{{"uid", "100086"}, {"pname", "zarv"}, {"c", "好物 & 推荐"}};
    auto post = client().Post("/topic/info.json?", form);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
    EXPECT_EQ(body(post)["status"], 200);

    auto all = server().requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].path, "topic/info.json");
    EXPECT_EQ(all[0].query,
              (demo::Params{{"tid", "20001"}, {"banner", "0"}, {"c", "耳机 pro"}}));
    EXPECT_TRUE(all[0].form.empty());

    EXPECT_EQ(all[1].method, "POST");
    EXPECT_EQ(all[1].path, "topic/info.json");
    EXPECT_TRUE(all[1].query.empty());
    EXPECT_EQ(all[1].form, (demo::Params{{"uid", "100086"}, {"pname", "zarv"}, {"c", "好物 & 推荐"}}));
    EXPECT_EQ(all[1].param("c"), "好物 & 推荐");
    EXPECT_EQ(server().requestCount("topic/info.json?"), 2u);
    EXPECT_EQ(server().requestsFor("/topic/info.json").size(), 2u);
}

TEST_F(DemoServerTest, PathWithoutFileAnswersHttp404) {
    for (const char* target : {"/topic/missing.json", "/topic", "/"}) {
        SCOPED_TRACE(target);
        auto res = client().Get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(body(res)["status"], 404);
    }
}

// The app's activation ping, sent to the server when the bundle names no ad-tracking host, is
// taken; a path like it that is none is answered as any other.
TEST_F(DemoServerTest, TheActivationPingIsTaken) {
    auto ping = client().Get("/ping/5f3a9c1e7b2d4068a1c9e3f7/?devicename=Zarv&mac=&idfa=&idfv=1C50");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->status, 200);
    EXPECT_EQ(server().requestsFor("ping/5f3a9c1e7b2d4068a1c9e3f7/").size(), 1u);
    for (const char* target : {"/ping/../x/", "/ping/a/b/"}) {
        auto res = client().Get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << target;
    }
}

TEST_F(DemoServerTest, PathsLeavingTheDataFolderAreRefused) {
    writeFile(tempDir() / "secret.json", R"({"status":200,"message":"secret"})");
    fs::create_directories(dataDir() / "a");
    fs::create_directory_symlink(tempDir(), dataDir() / "link");

    const char* targets[] = {
        "/../secret.json",
        "/a/../../secret.json",
        "/a/%2e%2e/%2E%2E/secret.json",
        "/a%2F..%2F..%2Fsecret.json",
        "//etc/passwd",
        "/%2Fetc%2Fpasswd",
        "/a%5C..%5C..%5Csecret.json",
        "/topic/info.json%00.png",
        "/./topic/info.json",
    };
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        server().reply(std::string_view(target).substr(1), Reply::envelope(200, "scripted"));
        auto res = client().Get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
        EXPECT_EQ(res->body.find("scripted"), std::string::npos);
    }
    EXPECT_EQ(server().requestCount(), std::size(targets));

    // A link inside the folder that leads out of it is not followed.
    auto linked = client().Get("/link/secret.json");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->status, 404);
    EXPECT_EQ(linked->body.find("secret"), std::string::npos);
}

// The media drawn by the build complete the data folder: what the data folder holds answers first,
// and a link in the media folder leads no further out than one in the data folder.
TEST_F(DemoServerTest, TheMediaFolderAnswersWhatTheDataFolderLacks) {
    const fs::path media = tempDir() / "media";
    writeFile(dataDir() / "pic/video/both.png", "from the data");
    writeFile(media / "pic/video/both.png", "from the media");
    writeFile(media / "video/v9.mov", "drawn clip");
    writeFile(tempDir() / "secret.json", R"({"status":200,"message":"secret"})");
    fs::create_directory_symlink(tempDir(), media / "link");
    DemoServer server(DemoServer::Options{dataDir(), media});
    server.start();
    httplib::Client client("127.0.0.1", server.port());

    struct Case {
        const char* target;
        int status;
        const char* body;  // what the answer holds (200), or must not hold (404)
    } cases[] = {
        {"/pic/video/both.png", 200, "from the data"},
        {"/video/v9.mov", 200, "drawn clip"},
        {"/topic/info.json", 200, "降噪耳机"},
        {"/video/v8.mov", 404, "drawn"},
        {"/link/secret.json", 404, "secret"},
        {"/video/../link/secret.json", 404, "secret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = client.Get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body.find(c.body) != std::string::npos, c.status == 200);
    }
    EXPECT_EQ(client.Get("/video/v9.mov")->get_header_value("Content-Type"), "video/quicktime");
}

// A picture or a video is left on disk and sent from there as its client takes it (an API answer,
// whose text the server fills in, is read whole). An answer begun on one version of the file is
// cut short once the file is replaced, never finished with the new one's bytes, and the next
// request gets the new version under another tag.
TEST_F(DemoServerTest, DataFilesSentAsTheyStandGoFromTheDisk) {
    using demo::DataFolder;
    writeFile(dataDir() / "video/a.mov", std::string(1000, 'a'));
    DataFolder folder(dataDir());
    const DataFolder::Entry video = folder.read("video/a.mov", "http://127.0.0.1/", DataFolder::Reading::FromDisk);
    ASSERT_EQ(video.result, DataFolder::Result::Found);
    ASSERT_TRUE(video.file);
    EXPECT_EQ(video.file->size, 1000u);
    EXPECT_TRUE(video.bytes.empty());
    const DataFolder::Entry answer = folder.read("topic/info.json", "http://127.0.0.1/", DataFolder::Reading::FromDisk);
    EXPECT_FALSE(answer.file);
    EXPECT_NE(answer.bytes.find("降噪耳机"), std::string::npos);

    constexpr size_t kVideo = size_t{4} << 20;
    const auto replace = [&](char fill) {
        writeFile(dataDir() / "video/next.mov", std::string(kVideo, fill));
        fs::rename(dataDir() / "video/next.mov", dataDir() / "video/big.mov");
    };
    replace('v');
    RawConnection slow(server().port(), nullptr, 4096);
    ASSERT_TRUE(slow.send("GET /video/big.mov HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(slow.receivedWithin("\r\n\r\n"));
    replace('w');
    ASSERT_TRUE(slow.closedWithin(20s));
    const std::string& received = slow.received();
    const std::string body = received.substr(received.find("\r\n\r\n") + 4);
    EXPECT_LT(body.size(), kVideo);
    EXPECT_EQ(body.find_first_not_of('v'), std::string::npos);
    const auto before = received.substr(0, received.find("\r\n\r\n"));

    auto res = client().Get("/video/big.mov");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, std::string(kVideo, 'w'));
    EXPECT_EQ(before.find(res->get_header_value("ETag")), std::string::npos) << before;
}

// A request of more parameters than any of the app's (1,000, in its query or its body) is answered
// 400 "参数错误"; one of 1,000 is answered as any other.
TEST_F(DemoServerTest, ARequestOfMoreThanAThousandParametersIsRefused) {
    const auto many = [](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += (i ? "&p" : "p") + std::to_string(i) + "=";
        return text;
    };
    struct Case {
        const char* name;
        size_t query, form;
        int status;
    };
    for (const Case& c : {Case{"1,000 in the form", 0, 1000, 200}, Case{"1,001 in the form", 0, 1001, 400},
                          Case{"1,001 in the query", 1001, 0, 400}}) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        client().set_url_encode(false);
        auto res = client().Post("/topic/info.json?" + many(c.query), many(c.form), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(body(res)["status"], c.status);
        if (c.status == 400) {
            EXPECT_EQ(body(res)["message"], "参数错误");
        }
    }
}

TEST_F(DemoServerTest, ParameterVariantAnswersAheadOfThePlainFile) {
    auto envelope = [](const std::string& which) {
        return R"({"status":200,"message":")" + which + R"(","attachment":{}})";
    };
    writeFile(dataDir() / "home/home101.json", envelope("plain"));
    writeFile(dataDir() / "home/home101/start=20.json", envelope("start20"));
    writeFile(dataDir() / "home/home101/size=10.json", envelope("size10"));
    writeFile(dataDir() / "home/home101/type=a.b.json", envelope("dotted"));
    writeFile(dataDir() / "home/secret.json", envelope("secret"));
    writeFile(dataDir() / "topic/info/tid=7.json", envelope("tid7"));

    struct Case {
        const char* target;
        const char* answer;
    };
    const Case cases[] = {
        {"/home/home101.json?start=0&size=20&type=1", "plain"},
        {"/home/home101.json?start=20&size=20&type=1", "start20"},
        // Both have files: the first parameter in name order wins.
        {"/home/home101.json?start=20&size=10", "size10"},
        // Values other than letters, digits, '-' and '_' are never looked up.
        {"/home/home101.json?type=a.b", "plain"},
        {"/home/home101.json?start=..%2Fsecret", "plain"},
        {"/home/home101.json?start=", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = client().Get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(body(res)["message"], c.answer);
    }

    // A form parameter of a POST names a variant too; without a variant the plain file answers.
    auto post = client().Post("/topic/info.json?", httplib::Params{{"tid", "7"}});
    ASSERT_TRUE(post);
    EXPECT_EQ(body(post)["message"], "tid7");
    auto other = client().Post("/topic/info.json?", httplib::Params{{"tid", "8"}});
    ASSERT_TRUE(other);
    EXPECT_EQ(body(other)["attachment"]["title"], "降噪耳机");
}

TEST_F(DemoServerTest, ScriptedRepliesOverrideTheFileOnceOrUntilCleared) {
    const std::string path = "topic/info.json";
    server().replyOnce(path, Reply::envelope(201, "已处理", {{"n", 1}}));
    server().replyOnce(path, Reply::envelopeText(403, "请先登录", R"([1,"二"])"));

    auto first = client().Get("/topic/info.json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, R"({"status":201,"message":"已处理","attachment":{"n":1}})");
    auto second = client().Get("/topic/info.json");
    ASSERT_TRUE(second);
    EXPECT_EQ(body(second), json::parse(R"({"status":403,"message":"请先登录","attachment":[1,"二"]})"));
    auto third = client().Get("/topic/info.json");  // queue used up: the file again
    ASSERT_TRUE(third);
    EXPECT_EQ(body(third)["attachment"]["id"], 20001);

    server().reply(path, Reply::envelope(405, "男士止步"));
    for (int i = 0; i < 2; ++i) {
        auto res = client().Post("/topic/info.json", "", "text/plain");
        ASSERT_TRUE(res);
        EXPECT_EQ(body(res)["status"], 405);
    }
    // A one-shot reply goes before the sticky one.
    server().replyOnce(path, Reply::envelope(200, "once"));
    EXPECT_EQ(body(client().Get("/topic/info.json"))["message"], "once");
    EXPECT_EQ(body(client().Get("/topic/info.json"))["message"], "男士止步");

    server().clearReplies(path);
    EXPECT_EQ(body(client().Get("/topic/info.json"))["status"], 200);

    // A scripted path needs no data file.
    server().reply("/tag/editPicTag.json?", Reply::envelope(200, "ok"));
    auto res = client().Post("/tag/editPicTag.json?", httplib::Params{{"mid", "5"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(body(res)["message"], "ok");
    EXPECT_THROW(Reply::envelopeText(200, "", "{not json"), std::invalid_argument);
}

TEST_F(DemoServerTest, ScriptedRawBytesAndHttpErrors) {
    struct Case {
        Reply reply;
        int httpStatus;
        std::string body;
        std::string contentType;
    };
    const Case cases[] = {
        {Reply::raw("not json at all", "text/html"), 200, "not json at all", "text/html"},
        {Reply::raw(""), 200, "", "application/octet-stream"},
        {Reply::raw(std::string("\x89PNG\0\x01", 6), "image/png"), 200, std::string("\x89PNG\0\x01", 6),
         "image/png"},
        {Reply::json(json::array()), 200, "[]", "application/json; charset=utf-8"},
        {Reply::httpError(500, R"({"status":200,"message":"","attachment":null})"), 500,
         R"({"status":200,"message":"","attachment":null})", "text/plain; charset=utf-8"},
        {Reply::httpError(502), 502, "", "text/plain; charset=utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server().replyOnce("topic/info.json", c.reply.withHeader("X-Case", "1"));
        auto res = client().Get("/topic/info.json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.httpStatus);
        EXPECT_EQ(res->body, c.body);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.contentType);
        EXPECT_EQ(res->get_header_value("X-Case"), "1");
    }
}

TEST_F(DemoServerTest, ClosedConnectionGivesNoAnswerThenTheFileAnswersAgain) {
    server().replyOnce("topic/info.json", Reply::closeConnection());
    auto dropped = client().Get("/topic/info.json");
    EXPECT_FALSE(dropped);
    EXPECT_EQ(dropped.error(), httplib::Error::Read);
    EXPECT_EQ(server().requestCount("topic/info.json"), 1u);

    auto res = client().Get("/topic/info.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(body(res)["attachment"]["id"], 20001);
}

TEST_F(DemoServerTest, DelayedReplyStillAnswersAndStopCutsALongDelayShort) {
    server().replyOnce("topic/info.json", Reply::envelope(200, "late").delayed(20ms));
    auto res = client().Get("/topic/info.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(body(res)["message"], "late");

    server().replyOnce("topic/info.json", Reply::envelope(200, "never").delayed(60s));
    bool answered = true;
    std::thread caller([&] { answered = static_cast<bool>(client().Get("/topic/info.json")); });
    ASSERT_TRUE(server().waitForRequests(2, 10s));
    const auto before = std::chrono::steady_clock::now();
    server().stop();
    caller.join();
    // Stopping does not wait out the scripted minute; the waiting client gets no answer.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(server().isRunning());
}

TEST_F(DemoServerTest, HeldPathAnswersOnlyWhenReleasedAndStopDropsIt) {
    // Spins until cond holds (the server answers on its own threads); false after 10 s.
    auto eventually = [](const std::function<bool()>& cond) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!cond())
            if (std::chrono::steady_clock::now() > limit) return false;
            else std::this_thread::yield();
        return true;
    };
    server().hold("/topic/info.json?");
    server().replyOnce("topic/info.json", Reply::envelope(200, "first"));
    std::atomic<int> answered{0};
    std::string message;
    std::thread caller([&] {
        httplib::Client c("127.0.0.1", server().port());
        c.set_read_timeout(10, 0);
        auto res = c.Get("/topic/info.json");
        if (res) message = body(res)["message"];
        answered = res ? 1 : -1;
    });
    EXPECT_TRUE(eventually([&] { return server().heldCount("topic/info.json") == 1; }));
    // The answer was chosen on arrival: a script queued now is for the next request.
    server().replyOnce("topic/info.json", Reply::envelope(200, "second"));
    // Other paths are not held.
    auto other = client().Get("/nothing/here.json");
    EXPECT_TRUE(other && other->status == 404);
    // Nor are the requests a chosen hold leaves alone.
    server().hold("pic/a.png", [](const demo::Request& r) { return r.param("size") == "big"; });
    auto small = client().Get("/pic/a.png?size=small");
    EXPECT_TRUE(small && small->status == 404);
    server().release("pic/a.png");
    EXPECT_EQ(answered, 0);
    server().release("topic/info.json");
    caller.join();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(message, "first");
    EXPECT_EQ(server().heldCount("topic/info.json"), 0u);
    EXPECT_EQ(body(client().Get("/topic/info.json"))["message"], "second");  // released for good

    server().hold("topic/info.json");
    answered = 0;
    std::thread dropped([&] {
        httplib::Client c("127.0.0.1", server().port());
        c.set_read_timeout(10, 0);
        answered = c.Get("/topic/info.json") ? 1 : -1;
    });
    EXPECT_TRUE(eventually([&] { return server().heldCount("topic/info.json") == 1; }));
    server().stop();
    dropped.join();
    EXPECT_EQ(answered, -1);
}

TEST_F(DemoServerTest, HandlerSeesTheRequestAndMayFallBackToTheFile) {
    server().onRequest("topic/info.json", [](const demo::Request& r) {
        if (r.param("tid") == "7") return Reply::envelope(200, "", {{"tid", 7}, {"token", r.header("TOKEN")}});
        return Reply::fromData();
    });
    httplib::Headers headers{{"token", "abc"}};
    auto seven = client().Get("/topic/info.json?tid=7", headers);
    ASSERT_TRUE(seven);
    EXPECT_EQ(body(seven)["attachment"], json({{"tid", 7}, {"token", "abc"}}));
    auto other = client().Get("/topic/info.json?tid=8");
    ASSERT_TRUE(other);
    EXPECT_EQ(body(other)["attachment"]["id"], 20001);

    // A sticky reply replaces the handler.
    server().reply("topic/info.json", Reply::envelope(202, ""));
    EXPECT_EQ(body(client().Get("/topic/info.json?tid=7"))["status"], 202);
}

TEST_F(DemoServerTest, RecordsHeadersBodiesAndMultipartParts) {
    const auto started = std::chrono::system_clock::now();
    httplib::Headers headers{{"token", "demo-token"}, {"User-Agent", "Zarv/1.0"}};
    ASSERT_TRUE(client().Post("/ptpmsg/sendMsg.json?", headers, "touid=5&content=%E4%BD%A0%E5%A5%BD",
                              "application/x-www-form-urlencoded"));
    ASSERT_TRUE(client().Post("/apiv2/allinone.json", R"({"sha1":"ab"})", "application/json"));
    httplib::MultipartFormDataItems items{{"uid", "100086", "", ""},
                                          {"file", std::string("\x01\x02", 2), "a.jpg", "image/jpeg"}};
    ASSERT_TRUE(client().Post("/user/head.json", items));

    auto all = server().requests();
    ASSERT_EQ(all.size(), 3u);
    const auto& msg = all[0];
    EXPECT_EQ(msg.path, "ptpmsg/sendMsg.json");
    EXPECT_EQ(msg.target, "/ptpmsg/sendMsg.json?");
    EXPECT_EQ(msg.header("Token"), "demo-token");
    EXPECT_EQ(msg.header("user-agent"), "Zarv/1.0");
    EXPECT_TRUE(msg.hasHeader("content-length"));
    EXPECT_FALSE(msg.hasHeader("remote_addr"));
    EXPECT_EQ(msg.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(msg.body, "touid=5&content=%E4%BD%A0%E5%A5%BD");
    EXPECT_EQ(msg.form, (demo::Params{{"touid", "5"}, {"content", "你好"}}));
    EXPECT_GE(msg.time, started - 1s);
    EXPECT_LE(msg.time, std::chrono::system_clock::now());

    EXPECT_EQ(all[1].body, R"({"sha1":"ab"})");
    EXPECT_TRUE(all[1].form.empty());

    const auto& upload = all[2];
    ASSERT_EQ(upload.parts.size(), 2u);
    EXPECT_EQ(upload.form, (demo::Params{{"uid", "100086"}}));
    const auto& file = upload.parts[0].name == "file" ? upload.parts[0] : upload.parts[1];
    EXPECT_EQ(file.filename, "a.jpg");
    EXPECT_EQ(file.contentType, "image/jpeg");
    EXPECT_EQ(file.content, std::string("\x01\x02", 2));

    ASSERT_TRUE(server().lastRequest("apiv2/allinone.json"));
    server().clearRequests();
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_FALSE(server().lastRequest("apiv2/allinone.json"));
}

TEST(DemoServerData, ShippedDataFilesAreEnvelopesServedWithTheServersAddress) {
    const auto dir = DemoServer::defaultDataDir();
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // API answers: ".json" files, and files without an extension ("order/addThirdOrder"); the
        // state's seed is none.
        if (!entry.is_regular_file() || (entry.path().has_extension() && entry.path().extension() != ".json")) continue;
        if (*entry.path().lexically_relative(dir).begin() == "seed") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        auto env = json::parse(in, nullptr, false);
        ASSERT_FALSE(env.is_discarded());
        ASSERT_TRUE(env.is_object());
        EXPECT_TRUE(env["status"].is_number_integer());
        EXPECT_TRUE(env["message"].is_string());
        EXPECT_TRUE(env.contains("attachment"));
    }
    EXPECT_GE(files, 4u);

    DemoServer server({dir});
    server.start();
    httplib::Client client("127.0.0.1", server.port());
    auto login = client.Post("/login/visitorLogin.json", httplib::Params{{"device", "X"}});
    ASSERT_TRUE(login);
    auto user = json::parse(login->body)["attachment"]["user"];
    EXPECT_EQ(user["head"], server.baseUrl() + "pic/head/visitor.png");

    auto thirdOrder = client.Post("/order/addThirdOrder", httplib::Params{});
    ASSERT_TRUE(thirdOrder);
    EXPECT_EQ(thirdOrder->get_header_value("Content-Type"), "application/json; charset=utf-8");
    auto items = client.Get("/article/getByProduct?productid=3001");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(items->body.find("{{base}}"), std::string::npos);
    EXPECT_NE(items->body.find(server.baseUrl() + "pic/"), std::string::npos);

    // The pay information carries a private key made by this server, never one from the data.
    auto payInfo = json::parse(client.Post("/ali/info.json?", httplib::Params{})->body)["attachment"]["payInfos"].back();
    const std::string key = payInfo["pks"];
    EXPECT_GT(key.size(), 1000u);
    EXPECT_EQ(key.find("-----"), std::string::npos);
    EXPECT_NE(server.alipayPublicKeyPem().find("BEGIN PUBLIC KEY"), std::string::npos);

    auto seed = client.Get("/seed/users.json");
    ASSERT_TRUE(seed);
    EXPECT_EQ(seed->status, 404);

    auto picture = client.Get("/pic/head/visitor.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
}

// Every video and cover the demo data names (drawn by the build) is served: a clip with sound,
// and a cover of the clip's own shape. A clip the data drips in plays on while it arrives: it
// takes fewer bytes a second than it drips at.
TEST_F(DemoServerTest, EveryVideoTheDemoDataNamesIsServedWithSoundAndACoverOfItsShape) {
    const auto dir = DemoServer::defaultDataDir();
    std::map<std::string, int64_t> videos;  // name: the slowest drip it is asked with (0: none)
    std::set<std::string> covers;
    const std::regex video(R"(\{\{base\}\}video/([A-Za-z0-9_-]+)\.mov(\?drip=([0-9]+))?)"),
        cover(R"(\{\{base\}\}pic/video/([A-Za-z0-9_-]+)\.png)");
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), video), end; m != end; ++m) {
            auto& slowest = videos[(*m)[1]];
            if ((*m)[3].matched) {
                const int64_t drip = std::stoll((*m)[3]);
                slowest = slowest == 0 ? drip : std::min(slowest, drip);
            }
        }
        for (std::sregex_iterator m(text.begin(), text.end(), cover), end; m != end; ++m) covers.insert((*m)[1]);
    }
    ASSERT_FALSE(videos.empty());
    // A cover belongs to a video of its name.
    for (const auto& name : covers) EXPECT_TRUE(videos.count(name)) << name;

    DemoServer server({dir});
    server.start();
    httplib::Client client("127.0.0.1", server.port());
    const fs::path folder = tempDir() / "videos";
    for (const auto& [name, drip] : videos) {
        SCOPED_TRACE(name);
        auto clip = client.Get("/video/" + name + ".mov");
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->status, 200);
        writeFile(folder / (name + ".mov"), clip->body);
        const auto file = media::VideoFile::read(folder / (name + ".mov"));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->hasAudio);
        EXPECT_GT(file->duration, 1.0);
        if (drip > 0) {
            EXPECT_LT(static_cast<double>(clip->body.size()) / file->duration, 0.9 * static_cast<double>(drip));
        }
        auto png = client.Get("/pic/video/" + name + ".png");
        ASSERT_TRUE(png);
        ASSERT_EQ(png->status, 200);
        const auto picture = media::ImageDecoder::decode(png->body).bitmap;
        ASSERT_TRUE(picture);
        EXPECT_EQ(static_cast<int64_t>(picture->width) * file->height, static_cast<int64_t>(picture->height) * file->width);
    }
}

TEST_F(DemoServerTest, BodiesDripPauseUntilReleasedOrAreCutOff) {
    std::string movie(40000, ' ');
    for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>('a' + i % 26);
    writeFile(dataDir() / "video/a.mov", movie);
    struct Fetch {
        std::atomic<size_t> received{0};
        std::atomic<int> pieces{0};
        std::string bytes;
        std::string length;
        bool ok = false;
    };
    // Reads the body as it arrives.
    auto fetch = [&](Fetch& f, const std::string& target) {
        httplib::Client c("127.0.0.1", server().port());
        c.set_read_timeout(10, 0);
        auto res = c.Get(target, [&](const httplib::Response& r) {
            f.length = r.get_header_value("Content-Length");
            return true;
        }, [&](const char* data, size_t n) {
            f.bytes.append(data, n);
            f.received += n;
            ++f.pieces;
            return true;
        });
        f.ok = res && res->status == 200;
    };

    // Asked for slowly, by the server's clock: 200 000 bytes a second, a tenth of it every
    // twentieth of a second, the first at once; with a burst, its bytes at once, then nothing for
    // the lull, then the drip.
    {
        DemoServer::Options options{dataDir()};
        auto clock = std::make_shared<demo::TestClock>();
        options.loopClock = clock;
        DemoServer paced(options);
        paced.start();
        const auto bodyOf = [](RawConnection& c) {
            c.closedWithin(0ms);
            const size_t at = c.received().find("\r\n\r\n");
            return at == std::string::npos ? std::string() : c.received().substr(at + 4);
        };
        struct Step {
            std::chrono::milliseconds after;
            size_t received;
        };
        const struct {
            const char* target;
            size_t first;
            std::vector<Step> steps;
        } cases[] = {
            {"/video/a.mov?drip=200000", 10000, {{49ms, 10000}, {1ms, 20000}, {50ms, 30000}, {50ms, 40000}}},
            {"/video/a.mov?drip=200000&burst=25000&lull=300", 25000, {{299ms, 25000}, {1ms, 35000}, {49ms, 35000}, {1ms, 40000}}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.target);
            RawConnection dripped(paced.port());
            ASSERT_TRUE(dripped.send("GET " + std::string(c.target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
            ASSERT_TRUE(dripped.readUntil([&](const std::string& received) {
                const size_t at = received.find("\r\n\r\n");
                return at != std::string::npos && received.size() - at - 4 >= c.first;
            })) << dripped.received();
            EXPECT_EQ(bodyOf(dripped).size(), c.first);
            for (const auto& step : c.steps) {
                clock->advance(step.after);
                EXPECT_EQ(bodyOf(dripped).size(), step.received);
            }
            EXPECT_TRUE(dripped.closedWithin(20s));
            EXPECT_EQ(bodyOf(dripped), movie);
        }
    }

    // Paused after 10 000 bytes until the path is released; the whole length is announced.
    server().replyOnce("video/a.mov", Reply::fromData().pausedAfter(10000));
    Fetch paused;
    std::thread reader([&] { fetch(paused, "/video/a.mov"); });
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (paused.received < 10000 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_EQ(paused.received, 10000u);
    server().release("video/a.mov");
    reader.join();
    EXPECT_TRUE(paused.ok);
    EXPECT_EQ(paused.length, "40000");
    EXPECT_EQ(paused.bytes, movie);

    // Cut off after 15 000 bytes: the reader sees the connection end short of the length.
    server().replyOnce("video/a.mov", Reply::fromData().cutAfter(15000));
    Fetch cut;
    fetch(cut, "/video/a.mov");
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.bytes, movie.substr(0, 15000));
}

}  // namespace

namespace {

// A part of a body is answered as asked (206 and where it lies in the whole), whatever the case of
// its unit; a range past the end with 416; and a Range the server does not take (another unit,
// several ranges, none, one that does not read) is ignored: the whole body. The connection stays
// open after a part alone. Small bodies and large ones (sent piece by piece) alike.
TEST_F(DemoServerTest, RangesAreAnsweredWithTheirPartAndKeepTheConnection) {
    for (const size_t size : {size_t{1000}, size_t{300000}}) {
        std::string bodyBytes(size, ' ');
        for (size_t i = 0; i < size; ++i) bodyBytes[i] = static_cast<char>(i * 7 % 251);
        server().reply("video/r.mov", Reply::raw(bodyBytes, "video/quicktime"));
        const std::string n = std::to_string(size);
        struct Case {
            std::string range;
            int status;
            size_t first;
            size_t count;
        };
        const Case cases[] = {
            {"bytes=0-9", 206, 0, 10},
            {"bytes=" + std::to_string(size - 10) + "-", 206, size - 10, 10},
            {"bytes=-5", 206, size - 5, 5},
            {"bytes=-" + std::to_string(size * 2), 206, 0, size},
            {"bytes=" + std::to_string(size / 2) + "-" + std::to_string(size * 3), 206, size / 2, size - size / 2},
            {"bytes=" + n + "-", 416, 0, 0},
            {"bytes=0-1,5-6", 200, 0, size},
            {"bytes=-0", 200, 0, size},
            {"BYTES=0-9", 206, 0, 10},
            {"Bytes=-5", 206, size - 5, 5},
            {"items=0-5", 200, 0, size},
            {"ITEMS=0-5", 200, 0, size},
            {"bytes 0-9", 200, 0, size},
            {"bytes=9-0", 200, 0, size},
            {"bytes=x-9", 200, 0, size},
            {"bytes=", 200, 0, size},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.range + " of " + n);
            httplib::Client kept("127.0.0.1", server().port());
            kept.set_keep_alive(true);
            kept.set_read_timeout(10, 0);
            auto res = kept.Get("/video/r.mov", {{"Range", c.range}});
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, c.status);
            EXPECT_EQ(res->body, bodyBytes.substr(c.first, c.count));
            const std::string contentRange = c.status == 206   ? "bytes " + std::to_string(c.first) + "-" +
                                                                     std::to_string(c.first + c.count - 1) + "/" + n
                                             : c.status == 416 ? "bytes */" + n
                                                               : "";
            EXPECT_EQ(res->get_header_value("Content-Range"), contentRange);
            // The next request on the same client: on the same connection after a part alone.
            ASSERT_TRUE(kept.Get("/video/r.mov", {{"Range", "bytes=0-0"}}));
            const auto requests = server().requestsFor("video/r.mov");
            ASSERT_GE(requests.size(), 2u);
            EXPECT_EQ(requests[requests.size() - 1].remotePort == requests[requests.size() - 2].remotePort, c.status == 206);
        }
    }
    // A reply that takes no ranges, and one paced, cut off before the part asked for.
    std::string whole(300000, 'w');
    server().replyOnce("video/r.mov", Reply::raw(whole, "video/quicktime").withHeader("Accept-Ranges", "none"));
    auto res = client().Get("/video/r.mov", {{"Range", "bytes=0-9"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, whole);
    // If-Range: the part only while the body is the version named there.
    server().reply("video/r.mov", Reply::raw(whole, "video/quicktime"));
    const std::string tag = client().Get("/video/r.mov")->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    server().reply("video/d.mov", Reply::raw(whole, "video/quicktime").withHeader("Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"));
    struct Version {
        std::string path, ifRange;
        int status;
    };
    for (const auto& v : {Version{"/video/r.mov", tag, 206}, Version{"/video/r.mov", "\"other\"", 200},
                          Version{"/video/r.mov", "W/" + tag, 200},
                          Version{"/video/d.mov", "Tue, 15 Dec 2026 08:00:00 GMT", 206},
                          Version{"/video/d.mov", "Wed, 16 Dec 2026 08:00:00 GMT", 200}}) {
        SCOPED_TRACE(v.path + " If-Range " + v.ifRange);
        res = client().Get(v.path, {{"Range", "bytes=0-9"}, {"If-Range", v.ifRange}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, v.status);
        EXPECT_EQ(res->body.size(), v.status == 206 ? 10u : whole.size());
    }
    server().clearReplies("video/r.mov");
    server().replyOnce("video/r.mov", Reply::raw(whole, "video/quicktime").cutAfter(150000));
    EXPECT_FALSE(client().Get("/video/r.mov", {{"Range", "bytes=200000-"}}));
    server().replyOnce("video/r.mov", Reply::raw(whole, "video/quicktime").cutAfter(150000));
    res = client().Get("/video/r.mov", {{"Range", "bytes=100000-149999"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, whole.substr(100000, 50000));
}

}  // namespace

namespace {

constexpr std::string_view kSlowHead = "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

// Connections that send nothing, and connections that send a request head a byte at a time and
// never end it, hold none of the server's threads: with more of them open than it has threads
// (16), a request is answered, and so is the next part asked on a connection kept open after a
// part. (With a thread for each connection from its accept, the slow heads would hold them all.)
TEST_F(DemoServerTest, ConnectionsWaitingForTheirRequestHoldNoAnsweringThread) {
    // Connections stay open here for as long as the test runs, on a busy machine too.
    DemoServer::Options options{dataDir()};
    options.limits.headDeadline = std::chrono::minutes(10);
    DemoServer patient(options);
    patient.start();
    std::string movie(5000, 'm');
    writeFile(dataDir() / "video/k.mov", movie);
    std::vector<std::unique_ptr<httplib::Client>> players;
    for (int i = 0; i < 20; ++i) {
        auto player = std::make_unique<httplib::Client>("127.0.0.1", patient.port());
        player->set_keep_alive(true);
        player->set_read_timeout(20, 0);
        auto part = player->Get("/video/k.mov", {{"Range", "bytes=0-99"}});
        ASSERT_TRUE(part);
        ASSERT_EQ(part->status, 206);
        players.push_back(std::move(player));
    }
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<RawConnection>(patient.port()));
        slow.push_back(std::make_unique<RawConnection>(patient.port()));
        ASSERT_TRUE(idle.back()->connected() && slow.back()->connected());
        ASSERT_TRUE(slow.back()->send(kSlowHead));
    }
    // The slow heads go on a byte at a time until the request is answered.
    std::atomic<bool> answered{false};
    std::thread trickle([&] {
        while (!answered) {
            for (auto& connection : slow) connection->send("a");
            slow.front()->closedWithin(20ms);  // the pace of the bytes
        }
    });
    httplib::Client client("127.0.0.1", patient.port());
    client.set_read_timeout(20, 0);
    auto res = client.Get("/topic/info.json");
    answered = true;
    trickle.join();
    ASSERT_TRUE(res) << "no answer while slow heads were arriving";
    EXPECT_EQ(body(res)["attachment"]["id"], 20001);

    // A player's next part comes on its kept connection.
    const size_t before = patient.requestsFor("video/k.mov").size();
    auto next = players.back()->Get("/video/k.mov", {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 206);
    EXPECT_EQ(next->body, movie.substr(100, 100));
    const auto requests = patient.requestsFor("video/k.mov");
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().remotePort, requests[players.size() - 1].remotePort);
    // The slow heads were never answered.
    for (auto& connection : slow) EXPECT_EQ(connection->received(), "");
}

// A request head must be whole within the head deadline from the connection's accept or its
// previous answer: a head that goes on arriving a byte at a time, and a connection kept open after
// a part that asks for nothing more, are closed without an answer once it has passed. A head sent
// whole in time is answered.
TEST_F(DemoServerTest, AHeadNotWholeWithinTheDeadlineClosesItsConnection) {
    DemoServer::Options options{dataDir()};
    options.limits.headDeadline = 300ms;
    auto clock = std::make_shared<demo::TestClock>();
    options.loopClock = clock;
    DemoServer quick(options);
    quick.start();
    writeFile(dataDir() / "video/k.mov", std::string(5000, 'm'));

    RawConnection trickling(quick.port());
    RawConnection kept(quick.port());
    ASSERT_TRUE(kept.send("GET /video/k.mov HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-9\r\n\r\n"));
    ASSERT_TRUE(kept.receivedWithin("mmmmmmmmmm")) << kept.received();
    EXPECT_EQ(kept.received().rfind("HTTP/1.1 206", 0), 0u) << kept.received();
    ASSERT_TRUE(trickling.send(kSlowHead));
    // A byte every 50 ms, far more often than any per-byte timeout.
    ASSERT_TRUE(trickling.trickle(5, [&] { clock->advance(50ms); }));
    EXPECT_FALSE(trickling.closedWithin(0ms));
    EXPECT_FALSE(kept.closedWithin(0ms));
    clock->advance(51ms);
    EXPECT_TRUE(trickling.closedWithin(20s)) << "the slow head's connection stayed open";
    EXPECT_EQ(trickling.received(), "");
    EXPECT_TRUE(kept.closedWithin(20s)) << "the kept connection stayed open";

    RawConnection whole(quick.port());
    ASSERT_TRUE(whole.send("GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(whole.closedWithin(20s));
    EXPECT_EQ(whole.received().rfind("HTTP/1.1 200", 0), 0u) << whole.received();
}

}  // namespace
