// Sign-ins by the thousand (wrong codes, one identity again and again, texts asked for by strangers)
// against the demo server as `make run` starts it (the demo data, its state kept in a folder), each
// case in a minute against a server of its own:
// - 7,000 wrong codes, each for a 7,000-character "number", half of them to `login/mobile.json` and
//   half to `user/checkMobile.json`, from four connections;
// - 7,000 wrong codes for numbers of the right form that were sent no code, each from a client
//   address of its own (127.0.x.y), so that every one is counted (for its address and its block:
//   past a block's hundred an hour they are refused as the block's, "当前网络验证码错误次数过多").
// - 7,000 sign-ins of one QQ identity, each a session of its own (a user keeps twenty).
// - Texts: on a server whose clock runs 60 times as fast (an hour in a minute), strangers ask for
//   王小曼's number from blocks of their own until it is refused and void the code they were sent
//   with five wrong tries, then 1,000 asks for made-up numbers come from 300 addresses (ten in each
//   of 30 blocks) over the rest of the hour; meanwhile 王小曼, who signed in from her usual address
//   (127.0.0.1) before, asks for a code from it four times (the number's texts kept for its owner)
//   and signs in with each. Target: a code every time, each sign-in taken.
// - Texts of three blocks: on such a server, twelve addresses of three blocks ask for codes for
//   made-up numbers all hour, one ask every 20 ms; half an hour in, a new number is asked for from
//   a fourth block. Target: its code is texted (the three blocks spent the hour's 60 texts for
//   strangers' asks; a block within its fair share of the hour is served past them).
// Meanwhile a normal request (a user's posts, an answer the state makes) every 100 ms on a new
// connection, and the server's resident memory every 100 ms.
// Targets: the normal requests' median within 100 ms and the worst within 1 s; the server's memory
// within 150 MB of its start while the codes come, and again within 150 MB of it 2 s after they
// stop. The program prints the figures (the wrong codes' own times too, the first 500 against the
// last 500) and exits non-zero when a target is missed.
// The program's arguments, when given, choose the cases by words of their names ("texts").
//   build/tools/bench/zarv-bench-sign-in-flood

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <limits>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "ForkedServer.h"
#include "Tally.h"
#include "services/VendorCredential.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kWrongCodes = 7000;
constexpr auto kFloodTime = 60s;
constexpr int kFloodConnections = 4;
constexpr size_t kNumberLength = 7000;
constexpr auto kRoundGap = 100ms;
constexpr double kMedianTargetMs = 100;
constexpr double kWorstTargetMs = 1000;
constexpr double kMemoryTargetMB = 150;

// The vendors' keys of this run, made at its start (before any server is forked): the servers check
// the cases' sign-ins with them.
const svc::VendorKeys kVendorKeys = svc::VendorKeys::made();

// The demo server on the demo data with its state in a folder, in a child process; with `speed`, on
// a clock that runs that many times as fast as the wall clock from its start, its text messages
// written to stateDir/texts as lines "NUMBER TEXT".
class ServerChild {
public:
    explicit ServerChild(const fs::path& stateDir, int speed = 1)
        : child_(1, [&](const zarv::bench::ForkedServer::Ready& ready) {
              demo::DemoServer::Options options{demo::DemoServer::defaultDataDir()};
              options.stateDir = stateDir;
              options.vendorKeys = kVendorKeys;
              const auto start = std::chrono::system_clock::now();
              if (speed > 1) options.clock = [start, speed] { return start + (std::chrono::system_clock::now() - start) * speed; };
              auto texts = std::make_shared<std::ofstream>(stateDir / "texts", std::ios::app);
              options.onTextMessage = [texts](const demo::DemoServer::TextMessage& message) {
                  *texts << message.mobile << ' ' << message.text << std::endl;
              };
              demo::DemoServer server(options);
              server.start();
              ready({server.port()});
              server.stop();
          }) {}
    int port() const { return child_.port(); }
    double memoryMB() const { return child_.memory().first; }

private:
    zarv::bench::ForkedServer child_;
};

// A normal request on a new connection: its time in ms, infinite when it was not answered 200.
double normalRequest(int port) {
    const auto start = Clock::now();
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(30, 0);
    client.set_read_timeout(30, 0);
    auto res = client.Get("/topic/myTopic.json?uid=200852");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return res && res->status == 200 ? ms : std::numeric_limits<double>::infinity();
}

// A "number" of kNumberLength digits of its own.
std::string junkNumber(int i) {
    std::string number = std::to_string(i);
    number.resize(kNumberLength, static_cast<char>('0' + i % 10));
    return number;
}

// A POST of an url-encoded form from the client address given (one of 127/8) on a connection of
// its own: the answer, "" when none came.
std::string postFrom(const std::string& from, int port, const std::string& path, const std::string& form) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{}, server{};
    local.sin_family = server.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0) {
        const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                    std::to_string(form.size()) + "\r\n\r\n" + form;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char chunk[4096];
            for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<size_t>(n));
        }
    }
    if (fd >= 0) ::close(fd);
    return answer;
}

double at(const std::vector<double>& sorted, double share) {
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

std::string timesText(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const auto unanswered = std::count(times.begin(), times.end(), std::numeric_limits<double>::infinity());
    char text[160];
    std::snprintf(text, sizeof text, "median %.1f ms, 99th %.1f ms, worst %.1f ms of %zu%s", at(times, 0.5), at(times, 0.99),
                  times.back(), times.size(), unanswered ? (", " + std::to_string(unanswered) + " unanswered").c_str() : "");
    return text;
}

// What a case measures besides its own requests: a normal request every kRoundGap and the server's
// memory every 100 ms, from its making until stop(), then the memory 2 s later; report() prints
// them and says whether the targets were met.
class Watch {
public:
    explicit Watch(const ServerChild& server) : server_(server) {
        // The server's first answers, before it is measured.
        for (int i = 0; i < 10; ++i) normalRequest(server_.port());
        startMB_ = peakMB_ = server_.memoryMB();
        rounds_ = std::thread([this] {
            while (!done_) {
                times_.push_back(normalRequest(server_.port()));
                std::this_thread::sleep_for(kRoundGap);
            }
        });
        memory_ = std::thread([this] {
            while (!done_) {
                peakMB_ = std::max(peakMB_.load(), server_.memoryMB());
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    ~Watch() { stop(); }
    void stop() {
        if (done_.exchange(true)) return;
        rounds_.join();
        memory_.join();
        std::this_thread::sleep_for(2s);
        afterMB_ = server_.memoryMB();
    }
    bool report() {
        stop();
        std::vector<double> normal = times_;
        std::sort(normal.begin(), normal.end());
        const bool timesMet = at(normal, 0.5) <= kMedianTargetMs && normal.back() <= kWorstTargetMs;
        const double peakMB = peakMB_;
        const bool duringMet = peakMB - startMB_ <= kMemoryTargetMB;
        const bool afterMet = afterMB_ - startMB_ <= kMemoryTargetMB;
        std::printf("  normal requests: %s (target median within %.0f ms, worst within %.0f ms): %s\n", timesText(times_).c_str(),
                    kMedianTargetMs, kWorstTargetMs, timesMet ? "met" : "NOT MET");
        std::printf("  server memory: %.1f MB at start, peak %.1f MB (+%.1f MB, target within %.0f MB): %s; "
                    "2 s after: %.1f MB (+%.1f MB, target within %.0f MB): %s\n",
                    startMB_, peakMB, peakMB - startMB_, kMemoryTargetMB, duringMet ? "met" : "NOT MET", afterMB_, afterMB_ - startMB_,
                    kMemoryTargetMB, afterMet ? "met" : "NOT MET");
        return timesMet && duringMet && afterMet;
    }

private:
    const ServerChild& server_;
    std::atomic<bool> done_{false};
    std::vector<double> times_;
    double startMB_ = 0, afterMB_ = 0;
    std::atomic<double> peakMB_{0};
    std::thread rounds_, memory_;
};

// One wrong code of the case: whether the server refused it as it should.
using WrongCode = std::function<bool(int port, int i)>;

// Sends kWrongCodes wrong codes evenly over kFloodTime from kFloodConnections threads against a
// server of its own, with the rounds of normal requests and the memory readings meanwhile; prints
// the figures and says whether the targets were met.
bool runCase(const fs::path& state, const std::string& name, const WrongCode& wrongCode) {
    fs::create_directories(state);
    ServerChild server(state);
    Watch watch(server);
    std::mutex lock;
    std::vector<double> wrongTimes, firstWrongTimes, lastWrongTimes;
    std::atomic<int> otherAnswers{0};
    const auto floodStart = Clock::now();
    std::vector<std::thread> flood;
    for (int t = 0; t < kFloodConnections; ++t) {
        flood.emplace_back([&, t] {
            for (int i = t; i < kWrongCodes; i += kFloodConnections) {
                std::this_thread::sleep_until(floodStart + kFloodTime * i / kWrongCodes);
                const auto start = Clock::now();
                if (!wrongCode(server.port(), i)) ++otherAnswers;
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                std::lock_guard guard(lock);
                wrongTimes.push_back(ms);
                if (i < 500) firstWrongTimes.push_back(ms);
                if (i >= kWrongCodes - 500) lastWrongTimes.push_back(ms);
            }
        });
    }
    for (auto& thread : flood) thread.join();
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    std::printf("%s: %d in %.1f s, %d not answered as they should be\n", name.c_str(), kWrongCodes, floodSeconds, otherAnswers.load());
    std::printf("  its requests: %s\n    the first 500: %s\n    the last 500: %s\n", timesText(wrongTimes).c_str(),
                timesText(firstWrongTimes).c_str(), timesText(lastWrongTimes).c_str());
    return watch.report() && otherAnswers == 0;
}

// The envelope's message of an answer postFrom() got, or why there is none.
std::string messageOf(const std::string& answer) {
    const auto body = answer.find("\r\n\r\n");
    const auto json = nlohmann::json::parse(body == std::string::npos ? std::string() : answer.substr(body + 4), nullptr, false);
    return json.is_object() ? json.value("message", std::string()) : "no answer";
}

// The code of the last text the case's server sent the number ("" when none): stateDir/texts.
std::string lastCodeFor(const fs::path& stateDir, const std::string& mobile) {
    std::ifstream in(stateDir / "texts");
    std::string code;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("验证码");
        if (line.rfind(mobile + " ", 0) == 0 && at != std::string::npos) code = line.substr(at + std::string("验证码").size(), 4);
    }
    return code;
}

// "57 验证码已发送; 943 验证码发送繁忙，请…后再试": how many of each answer (the waits they name left
// out), in the order first met.
std::string tally(const std::vector<std::string>& answers) {
    std::vector<std::string> kinds;
    for (const auto& answer : answers) kinds.push_back(std::regex_replace(answer, std::regex("请[0-9]+(秒|分钟|小时)后再试"), "请…后再试"));
    return zarv::bench::tally(kinds);
}

// The texts case (see the top): an hour of the server's clock in a minute.
bool textsCase(const fs::path& state) {
    constexpr int kSpeed = 60, kStrangerAsks = 1000, kOwnerAsks = 4;
    constexpr auto kHour = 60s;  // of the wall clock
    const std::string owner = "10900200852", usual = "127.0.0.1";
    fs::create_directories(state);
    ServerChild server(state, kSpeed);
    const int port = server.port();
    // 王小曼 signed in from her usual address before.
    const std::string firstAsk = messageOf(postFrom(usual, port, "/user/phoneCode.json", "mobile=" + owner));
    const std::string firstSignIn =
        messageOf(postFrom(usual, port, "/login/mobile.json", "mobile=" + owner + "&code=" + lastCodeFor(state, owner)));
    Watch watch(server);
    std::mutex lock;
    std::vector<std::string> strangers, strangersOnHers, ownerAnswers;
    const auto start = Clock::now();
    // The strangers: 1,000 asks for made-up numbers over the rest of the hour (once the strangers on
    // her number are through), from 300 addresses in 30 blocks.
    constexpr auto kHers = 8s;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < kStrangerAsks; i += 4) {
                std::this_thread::sleep_until(start + kHers + (kHour - kHers) * i / kStrangerAsks);
                const std::string from = "127.4." + std::to_string(i % 30) + "." + std::to_string(1 + (i / 30) % 10);
                const std::string mobile = "109" + std::to_string(30000000 + i * 7919 % 60000000);
                const std::string answer = messageOf(postFrom(from, port, "/user/phoneCode.json", "mobile=" + mobile));
                std::lock_guard guard(lock);
                strangers.push_back(answer);
            }
        });
    // Strangers on her number first: asks a minute (of the server's clock) apart from blocks of their
    // own until refused, then five wrong codes from another.
    threads.emplace_back([&] {
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_until(start + 1100ms * (i + 1));
            const std::string from = "127.5." + std::to_string(i) + ".1";
            strangersOnHers.push_back(messageOf(postFrom(from, port, "/user/phoneCode.json", "mobile=" + owner)));
        }
        for (int i = 0; i < 5; ++i) {
            const std::string form = "mobile=" + owner + "&code=" + std::to_string(1000 + i);
            strangersOnHers.push_back(messageOf(postFrom("127.6.0.1", port, "/login/mobile.json", form)));
        }
    });
    // Her asks, from her usual address, once the strangers are through with her number.
    threads.emplace_back([&] {
        for (int i = 0; i < kOwnerAsks; ++i) {
            std::this_thread::sleep_until(start + 15s * (i + 1) - 2s);
            const std::string asked = messageOf(postFrom(usual, port, "/user/phoneCode.json", "mobile=" + owner));
            const std::string signedIn =
                messageOf(postFrom(usual, port, "/login/mobile.json", "mobile=" + owner + "&code=" + lastCodeFor(state, owner)));
            ownerAnswers.push_back(asked + " / " + signedIn);
        }
    });
    for (auto& thread : threads) thread.join();
    const bool ownerMet = ownerAnswers.size() == kOwnerAsks && std::all_of(ownerAnswers.begin(), ownerAnswers.end(), [](const std::string& a) {
                              return a == "验证码已发送 / 登录成功";
                          });
    std::printf("texts: an hour of the server's clock in %.0f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("  王小曼 before: %s, %s\n", firstAsk.c_str(), firstSignIn.c_str());
    std::printf("  1,000 asks for made-up numbers from 300 addresses in 30 blocks: %s\n", tally(strangers).c_str());
    std::printf("  strangers on her number: %s\n", tally(strangersOnHers).c_str());
    std::printf("  her asks from her usual address: %s: %s\n", tally(ownerAnswers).c_str(), ownerMet ? "met" : "NOT MET");
    return watch.report() && ownerMet;
}

// Strangers of three blocks (twelve addresses) asking for texts for made-up numbers all hour, as
// fast as they are answered, spend the hour's texts for strangers' asks; half an hour in, a new
// number asked for from a fourth block gets its code. An hour of the server's clock in a minute.
bool threeBlocksCase(const fs::path& state) {
    constexpr int kSpeed = 60;
    constexpr auto kHour = 60s;  // of the wall clock
    fs::create_directories(state);
    ServerChild server(state, kSpeed);
    const int port = server.port();
    std::vector<std::string> strangers;
    std::string newcomer;
    const auto start = Clock::now();
    bool asked = false;
    for (int i = 0; Clock::now() - start < kHour; ++i) {
        if (!asked && Clock::now() - start >= kHour / 2) {
            const std::string mobile = "10950000001";
            newcomer = messageOf(postFrom("127.8.3.1", port, "/user/phoneCode.json", "mobile=" + mobile));
            if (!lastCodeFor(state, mobile).empty()) newcomer += " (its code texted)";
            asked = true;
        }
        const std::string from = "127.8." + std::to_string(i % 3) + "." + std::to_string(1 + i / 3 % 4);
        const std::string mobile = "109" + std::to_string(40000000 + i);
        strangers.push_back(messageOf(postFrom(from, port, "/user/phoneCode.json", "mobile=" + mobile)));
        std::this_thread::sleep_for(20ms);
    }
    const bool met = newcomer == "验证码已发送 (its code texted)";
    std::printf("texts of three blocks: an hour of the server's clock in %.0f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("  %zu asks for made-up numbers from twelve addresses in three blocks: %s\n", strangers.size(), tally(strangers).c_str());
    std::printf("  a new number asked for from a fourth block half an hour in: %s: %s\n", newcomer.c_str(), met ? "met" : "NOT MET");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::temp_directory_path() / ("zarv-bench-sign-in-" + std::to_string(::getpid()));
    const std::vector<std::string> chosen(argv + 1, argv + argc);
    const auto wanted = [&](const std::string& name) {
        return chosen.empty() ||
               std::any_of(chosen.begin(), chosen.end(), [&](const std::string& w) { return name.find(w) != std::string::npos; });
    };
    bool met = true;

    // Four connections kept alive, one a thread.
    const std::string junk = "7000 wrong codes with 7000-character numbers";
    if (wanted(junk)) {
        met = runCase(dir / "junk", junk,
                      [made = std::make_shared<std::vector<std::unique_ptr<httplib::Client>>>(kFloodConnections)](int port, int i) {
                          auto& client = (*made)[static_cast<size_t>(i % kFloodConnections)];
                          if (!client) {
                              client = std::make_unique<httplib::Client>("127.0.0.1", port);
                              client->set_keep_alive(true);
                              client->set_read_timeout(30, 0);
                          }
                          const char* path = i % 2 ? "/user/checkMobile.json" : "/login/mobile.json";
                          auto res = client->Post(path, httplib::Params{{"mobile", junkNumber(i)}, {"code", "1234"}});
                          return res && res->body.find("手机号输入错误") != std::string::npos;
                      }) &&
              met;
    }

    // Each refused as a wrong code, or (past its block's tries) as the block's: "验证码错误次数过多".
    const std::string numbers = "7000 wrong codes for numbers sent none, each from an address of its own";
    if (wanted(numbers)) {
        met = runCase(dir / "numbers", numbers,
                      [](int port, int i) {
                          const std::string from = "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
                          const std::string answer =
                              postFrom(from, port, "/login/mobile.json", "mobile=109" + std::to_string(10000000 + i) + "&code=1234");
                          return answer.find("验证码错误") != std::string::npos;
                      }) &&
              met;
    }

    // One QQ identity signing in again and again: each sign-in a session, twenty kept a user.
    const std::string sessions = "7000 sign-ins of one QQ identity";
    if (wanted(sessions)) {
        const svc::VendorKeys& keys = kVendorKeys;
        const std::string token =
            svc::VendorCredential::issue(keys, svc::Vendor::QQ, "5E551045000000001", std::chrono::system_clock::now());
        met = runCase(dir / "sessions", sessions,
                      [token](int port, int) {
                          const std::string answer = postFrom("127.0.0.1", port, "/login/qqLogin.json", "oauth_token=" + token);
                          return messageOf(answer) == "登录成功";
                      }) &&
              met;
    }

    if (wanted("texts")) met = textsCase(dir / "texts") && met;
    if (wanted("texts of three blocks")) met = threeBlocksCase(dir / "three-blocks") && met;

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return met ? 0 : 1;
}
