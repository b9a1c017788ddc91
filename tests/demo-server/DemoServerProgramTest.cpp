#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DemoServer.h"
#include "RawConnection.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"
#include "services/VendorCredential.h"

namespace {

// The program run as a child process, its standard output read through a pipe; with `files`, under
// that limit of open files; with `env`, those variables ("NAME=value") set besides this process's.
class Program {
public:
    explicit Program(std::vector<std::string> args, rlim_t files = 0, std::vector<std::string> env = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        // Made before fork(): the child makes only async-signal-safe calls before exec.
        std::string program = ZARV_DEMO_SERVER_PROGRAM;
        std::vector<char*> argv{program.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (files > 0) {
                rlimit limit{};
                getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = files;
                if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
            }
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Program() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // The next line of output; empty at end of output.
    std::string readLine() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    void signal(int sig) { kill(pid_, sig); }

    int exitStatus() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool waited_ = false;
};

class DemoServerProgramTest : public zarv::test::ZarvTest {};

TEST_F(DemoServerProgramTest, ServesTheDataFolderUntilSignalled) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto portFile = tempDir() / "port";
        Program program({"--data", demo::DemoServer::defaultDataDir().string(), "--port", "0",
                         "--port-file", portFile.string()});
        const std::string line = program.readLine();
        const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const int port = std::stoi(line.substr(prefix.size()));
        EXPECT_EQ(line, prefix + std::to_string(port) + "/");

        int filePort = 0;
        std::ifstream(portFile) >> filePort;
        EXPECT_EQ(filePort, port);

        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/versionupdateinfo.json", httplib::Params{{"version", "zarv"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->body.find("\"status\": 200"), std::string::npos);

        program.signal(sig);
        EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
        EXPECT_EQ(program.exitStatus(), 0);
    }
}

// What one run of the program keeps in its state folder, the next run finds.
TEST_F(DemoServerProgramTest, AStateFolderOutlivesTheRun) {
    const auto state = tempDir() / "state";
    int64_t post = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Program program({"--data", demo::DemoServer::defaultDataDir().string(), "--state", state.string()});
        const std::string line = program.readLine();
        const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
        const httplib::Headers signedIn{{"token", "demo-mobile-7c3e1a9f52"}};
        if (run == 0) {
            auto sent = client.Post("/topic/edit.json", signedIn, httplib::Params{{"uid", "200852"}, {"title", "两次运行之间"}, {"ti", "1_ZARVT_还在"}});
            ASSERT_TRUE(sent);
            post = nlohmann::json::parse(sent->body)["attachment"]["tid"];
        } else {
            auto mine = client.Get("/topic/myTopic.json?uid=200852", signedIn);
            ASSERT_TRUE(mine);
            EXPECT_EQ(nlohmann::json::parse(mine->body)["attachment"]["myTopic"][0]["id"], post);
        }
        program.signal(SIGTERM);
        EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
        EXPECT_EQ(program.exitStatus(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(state / "state.sqlite"));
    EXPECT_TRUE(std::filesystem::is_directory(state / "uploads" / "files"));
}

// The vendors' keys are made for each run and handed over in a file only the run's user reads,
// written before the port file; a state folder keeps its run's keys for the next run. A QQ token
// signed with the keys the run wrote signs in; one signed with another run's is refused.
TEST_F(DemoServerProgramTest, AVendorsKeysAreTheRunsOwn) {
    const auto state = tempDir() / "state";
    struct Run {
        bool withState;
        svc::VendorKeys keys;
    };
    std::vector<Run> runs{{false, {}}, {false, {}}, {true, {}}, {true, {}}};
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const auto keysFile = tempDir() / ("keys-" + std::to_string(i));
        std::vector<std::string> args{"--data", demo::DemoServer::defaultDataDir().string(), "--vendor-keys-file", keysFile.string()};
        if (runs[i].withState) args.insert(args.end(), {"--state", state.string()});
        Program program(args);
        const std::string line = program.readLine();
        const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_EQ(std::filesystem::status(keysFile).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        runs[i].keys = svc::VendorKeys::read(keysFile);
        ASSERT_EQ(runs[i].keys.qq.size(), 64u);
        httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
        const auto signIn = [&](const svc::VendorKeys& keys) {
            const std::string token =
                svc::VendorCredential::issue(keys, svc::Vendor::QQ, "6D1F0C2B9A8E4D3C", std::chrono::system_clock::now());
            auto res = client.Post("/login/qqLogin.json", httplib::Params{{"oauth_token", token}});
            return res ? nlohmann::json::parse(res->body).value("status", 0) : 0;
        };
        EXPECT_EQ(signIn(runs[i].keys), 200);
        if (i > 0) {
            EXPECT_EQ(signIn(runs[i - 1].keys), i == 3 ? 200 : 400);
        }
        program.signal(SIGTERM);
        EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
        EXPECT_EQ(program.exitStatus(), 0);
    }
    EXPECT_NE(runs[0].keys.qq, runs[1].keys.qq);
    EXPECT_EQ(runs[2].keys.qq, runs[3].keys.qq);
    EXPECT_EQ(std::filesystem::status(state / "vendor-keys.json").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Without a state kept across runs, the run's uploads and its state are folders of its own under
// the system's temp, removed with them when the server stops.
TEST_F(DemoServerProgramTest, ARunWithoutAStateTakesItsUploadsAwayWhenItStops) {
    const auto temp = tempDir() / "temp";
    std::filesystem::create_directories(temp);
    Program program({"--data", demo::DemoServer::defaultDataDir().string()}, 0, {"TMPDIR=" + temp.string()});
    const std::string line = program.readLine();
    const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    httplib::Client api("127.0.0.1", std::stoi(line.substr(prefix.size())));
    // 王小曼 uploads a picture, signed in with a session of the seed's.
    const std::string token = "demo-mobile-7c3e1a9f52", file(3000, 'p'), sha1 = fnd::Digest::sha1Hex(file);
    auto check = api.Get("/apiv2/allinone.json?filename=nill&sha1=" + sha1 + "&suffix=png&upchannel=3&size=3000&f=0",
                         {{"token", token}});
    ASSERT_TRUE(check);
    const auto offer = nlohmann::json::parse(check->body)["attachment"];
    const std::string uploadip = offer.value("uploadip", "");
    demo::test::RawConnection upload(std::stoi(uploadip.substr(uploadip.find(':') + 1)));
    ASSERT_TRUE(upload.send("POST /quoxelupload/v2/upload.json?uid=200852&mid=" + std::to_string(offer.value("mid", int64_t{0})) +
                            "&upid=" + std::to_string(offer.value("upid", int64_t{0})) + "&uploadpos=0 HTTP/1.1\r\nHost:" + uploadip +
                            "\r\nContent-Length:3000\r\ntoken:" + token + "\r\n\r\n" + file));
    ASSERT_TRUE(upload.closedWithin(std::chrono::seconds(20)));
    ASSERT_EQ(upload.received().rfind("HTTP/1.1 200 OK", 0), 0u) << upload.received();
    // Its uploads and its state, each in a folder of the run's own.
    std::vector<std::filesystem::path> stores;
    for (const auto& entry : std::filesystem::directory_iterator(temp)) stores.push_back(entry.path());
    std::sort(stores.begin(), stores.end());
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].filename().string().rfind("zarv-state-run-", 0), 0u) << stores[0];
    EXPECT_TRUE(std::filesystem::exists(stores[0] / "state.sqlite"));
    EXPECT_EQ(stores[1].filename().string().rfind("zarv-upload-store-", 0), 0u) << stores[1];
    EXPECT_TRUE(std::filesystem::exists(stores[1] / "files" / sha1));

    program.signal(SIGTERM);
    EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
    EXPECT_EQ(program.exitStatus(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

// A run killed before it could take its uploads and its state away leaves their folders; the next
// run without a state removes them when it starts, and leaves alone the folders of a run still going.
TEST_F(DemoServerProgramTest, ARunRemovesTheUploadsThatKilledRunsLeft) {
    const auto temp = tempDir() / "temp";
    std::filesystem::create_directories(temp);
    // The folders of one kind: the runs' uploads, or their states.
    const auto folders = [&](const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto stores = [&] { return folders("zarv-upload-store-"); };
    const auto states = [&] { return folders("zarv-state-run-"); };
    const std::vector<std::string> args{"--data", demo::DemoServer::defaultDataDir().string()};
    const std::string env = "TMPDIR=" + temp.string();
    std::vector<std::string> killed, killedState;
    {
        Program first(args, 0, {env});
        ASSERT_NE(first.readLine(), "");
        killed = stores();
        killedState = states();
        ASSERT_EQ(killed.size(), 1u);
        ASSERT_EQ(killedState.size(), 1u);
        std::ofstream(temp / killed[0] / "files" / "left") << "bytes a killed run left";
        first.signal(SIGKILL);
        first.exitStatus();
    }
    ASSERT_EQ(stores(), killed);
    ASSERT_EQ(states(), killedState);
    Program running(args, 0, {env});
    ASSERT_NE(running.readLine(), "");
    const auto live = stores();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live, killed);
    const auto liveState = states();
    ASSERT_EQ(liveState.size(), 1u);
    EXPECT_NE(liveState, killedState);
    Program another(args, 0, {env});
    ASSERT_NE(another.readLine(), "");
    const auto both = stores();
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(std::count(both.begin(), both.end(), live[0]), 1);
    const auto bothStates = states();
    EXPECT_EQ(bothStates.size(), 2u);
    EXPECT_EQ(std::count(bothStates.begin(), bothStates.end(), liveState[0]), 1);
}

// The sign-in limits are the program's to set: here a code as often as asked, two a day to a
// number, three from an address, four an hour to every number, a code voided by its first wrong
// try, two tries from an address.
TEST_F(DemoServerProgramTest, TakesTheSignInLimitsItIsGiven) {
    Program program({"--data", demo::DemoServer::defaultDataDir().string(), "--code-interval", "0", "--texts-per-number", "2",
                     "--texts-per-address", "3", "--texts-per-hour", "4", "--wrong-codes-per-code", "1", "--tries-per-address",
                     "2"});
    const std::string line = program.readLine();
    const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));
    httplib::Client client("127.0.0.1", port);
    const auto message = [&](const std::string& path, const httplib::Params& params) {
        auto res = client.Post("/" + path, params);
        return res ? nlohmann::json::parse(res->body)["message"].get<std::string>() : std::string("no answer");
    };
    const auto ask = [&](const std::string& mobile) { return message("user/phoneCode.json", {{"mobile", mobile}}); };
    EXPECT_EQ(ask("10900401111"), "验证码已发送");
    EXPECT_EQ(ask("10900401111"), "验证码已发送");
    EXPECT_EQ(ask("10900401111"), "该手机号今日获取验证码次数已达上限，请明天再试");
    EXPECT_EQ(ask("10900402222"), "验证码已发送");
    EXPECT_EQ(ask("10900403333"), "当前网络今日获取验证码次数已达上限，请明天再试");
    // From another address, the hour's fourth text, then none.
    const auto askFromAnother = [&](const std::string& mobile) {
        demo::test::RawConnection connection(port, "127.0.0.2");
        const std::string form = "mobile=" + mobile;
        connection.send("POST /user/phoneCode.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
        if (!connection.closedWithin(std::chrono::seconds(20))) return std::string("no answer");
        const auto body = nlohmann::json::parse(connection.received().substr(connection.received().find("\r\n\r\n") + 4), nullptr, false);
        return body.is_object() ? body.value("message", "") : connection.received();
    };
    EXPECT_EQ(askFromAnother("10900404444"), "验证码已发送");
    EXPECT_EQ(askFromAnother("10900405555"), "验证码发送繁忙，请60分钟后再试");
    EXPECT_EQ(message("login/mobile.json", {{"mobile", "10900402222"}, {"code", "12345"}}), "验证码错误次数过多，请重新获取验证码");
    EXPECT_EQ(message("login/mobile.json", {{"mobile", "10900401111"}, {"code", "12345"}}), "验证码错误次数过多，请重新获取验证码");
    EXPECT_TRUE(message("login/mobile.json", {{"mobile", "10900403333"}, {"code", "12345"}}).starts_with("当前网络验证码错误次数过多，请"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
    EXPECT_EQ(program.exitStatus(), 0);
}

// Under a limit of 256 open files, 400 connections waiting for their request leave room for one
// more: the server closes those that have waited longest and answers it at once, while a
// connection whose body is arriving (which its deadline would have closed before any of the
// waiting ones) goes on.
TEST_F(DemoServerProgramTest, ConnectionsPastTheFileLimitCloseTheLongestWaiting) {
    using namespace std::chrono_literals;
    Program program({"--data", demo::DemoServer::defaultDataDir().string(), "--port", "0"}, 256);
    const std::string line = program.readLine();
    const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));

    demo::test::RawConnection arriving(port);
    ASSERT_TRUE(arriving.send("POST /versionupdateinfo.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 12\r\n\r\nversion"));
    // The server has read that head once a request asked after it on another connection is
    // answered (twice over: its loop has turned past the bytes that came first); until then the
    // connection is, for the server, one more that waits for its request.
    for (int i = 0; i < 2; ++i) {
        httplib::Client before("127.0.0.1", port);
        before.set_read_timeout(60, 0);
        auto answered = before.Get("/versionupdateinfo.json");
        ASSERT_TRUE(answered && answered->status == 200);
    }
    std::vector<std::unique_ptr<demo::test::RawConnection>> waiting;
    for (int i = 0; i < 400; ++i) {
        waiting.push_back(std::make_unique<demo::test::RawConnection>(port));
        ASSERT_TRUE(waiting.back()->connected());
    }
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    auto res = client.Get("/versionupdateinfo.json");
    ASSERT_TRUE(res) << "no answer past the file limit";
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(arriving.closedWithin(0ms)) << "answered only once the deadlines had closed connections";
    EXPECT_TRUE(waiting.front()->closedWithin(20s));
    EXPECT_FALSE(waiting.back()->closedWithin(0ms));
    ASSERT_TRUE(arriving.send("=zarv"));
    ASSERT_TRUE(arriving.closedWithin(20s));
    EXPECT_EQ(arriving.received().rfind("HTTP/1.1 200", 0), 0u) << arriving.received();

    program.signal(SIGTERM);
    EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
    EXPECT_EQ(program.exitStatus(), 0);
}

// Under a limit of 256 open files, 1,000 connections to the upload service that send nothing or a
// part of a request head leave an upload and a request to the API answered at once: the upload
// service closes those that have waited longest, keeping the files the API's listener counts on.
TEST_F(DemoServerProgramTest, AThousandWaitingUploadConnectionsLeaveUploadsAnswered) {
    using namespace std::chrono_literals;
    // This process holds the thousand connections.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &files);
    Program program({"--data", demo::DemoServer::defaultDataDir().string(), "--port", "0", "--upload-store",
                     (tempDir() / "uploads").string()},
                    256);
    const std::string line = program.readLine();
    const std::string prefix = "Zarv demo server listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));

    const std::string file(100000, 'u');
    // The uploads' user, signed in: 王小曼 in a session of the seed's.
    const std::string token = "demo-mobile-7c3e1a9f52";
    httplib::Client api("127.0.0.1", port);
    api.set_read_timeout(60, 0);
    auto check = api.Get("/apiv2/allinone.json?filename=nill&sha1=" + fnd::Digest::sha1Hex(file) +
                         "&suffix=mov&upchannel=3&size=100000&f=0", {{"token", token}});
    ASSERT_TRUE(check);
    const auto upload = nlohmann::json::parse(check->body)["attachment"];
    const std::string uploadip = upload.value("uploadip", "");
    const int uploadPort = std::stoi(uploadip.substr(uploadip.find(':') + 1));

    std::vector<std::unique_ptr<demo::test::RawConnection>> waiting;
    for (int i = 0; i < 1000; ++i) {
        waiting.push_back(std::make_unique<demo::test::RawConnection>(uploadPort));
        ASSERT_TRUE(waiting.back()->connected()) << i;
        if (i % 2) {
            ASSERT_TRUE(waiting.back()->send("POST /quoxelupload/v2/upload.json?uid=42"));
        }
    }
    auto res = api.Get("/versionupdateinfo.json");
    ASSERT_TRUE(res) << "no answer from the API";
    EXPECT_EQ(res->status, 200);

    demo::test::RawConnection uploading(uploadPort);
    ASSERT_TRUE(uploading.send("POST /quoxelupload/v2/upload.json?uid=200852&mid=" + std::to_string(upload.value("mid", int64_t{0})) +
                               "&upid=" + std::to_string(upload.value("upid", int64_t{0})) +
                               "&uploadpos=0&upchannel=3&suffix=mov&folderid=-1 HTTP/1.1\r\nHost:" + uploadip +
                               "\r\nContent-Length:100000\r\ntoken:" + token + "\r\n\r\n" + file));
    ASSERT_TRUE(uploading.closedWithin(20s)) << "no answer to the upload";
    EXPECT_EQ(uploading.received().rfind("HTTP/1.1 200 OK", 0), 0u) << uploading.received();
    EXPECT_TRUE(waiting.front()->closedWithin(20s));
    EXPECT_FALSE(waiting.back()->closedWithin(0ms));

    program.signal(SIGTERM);
    EXPECT_EQ(program.readLine(), "Zarv demo server stopped");
    EXPECT_EQ(program.exitStatus(), 0);
}

TEST_F(DemoServerProgramTest, RejectsBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--data"},
        {"--data", (tempDir() / "absent").string()},
        {"--data", tempDir().string(), "--port", "http"},
        {"--data", tempDir().string(), "--port", "70000"},
        {"--data", tempDir().string(), "--verbose"},
        {"--data", tempDir().string(), "--code-interval", "soon"},
        {"--data", tempDir().string(), "--texts-per-number", "-1"},
    };
    for (const auto& args : cases) {
        Program program(args);
        EXPECT_EQ(program.readLine(), "");
        EXPECT_EQ(program.exitStatus(), 2);
    }
}

}  // namespace
