// Requests to the demo server while other connections wait, send slowly or send what the server
// does not take: the time from connecting to the whole answer of a small data file, in 30 rounds a
// tenth of a second apart, and the growth of the server's memory (its peak resident size against
// its size once started), case by case, each against a server of its own:
// - a crowd: 500 connections idle, 300 kept open after a part of a video (as a player leaves them
//   between parts), 40 sending a request head and 50 a request body a byte at a time (a byte every
//   100 ms, never ending it). The head and body deadlines are a minute here, so that every
//   connection stays open while the rounds run, which the program checks afterwards. Target: every
//   round within 100 ms.
// - 20 POSTs without a length and 20 with "Transfer-Encoding: chunked, gzip", each sending a byte of
//   its body every 2 s; one body announcing 1 GiB sent at full speed; a chunked body that never
//   ends, sent at full speed; 1,100 heads announcing 1 GiB and sending nothing more, under a limit
//   of 1,024 open files; 1,100 connections that send nothing, under the same limit. The server's
//   own deadlines (10 s). Target: every round within 1 s, the median within 100 ms, and the
//   server's memory within 150 MB of its start.
// - On the upload service's port, under a limit of 1,024 open files and the service's own
//   deadlines (10 s): 1,100 connections that send nothing; 1,100 that send an upload's head a
//   byte every 100 ms; 1,100 uploads (each a file of its own, checked in by the all-in-one check)
//   whose body comes a byte every 100 ms. Each round also uploads a file of 256 KiB of its own the
//   app's way (the all-in-one check, then the raw POST on a new connection, to its "200 OK"). Target:
//   every request and every upload within 1 s, the medians within 100 ms, and the server's memory
//   within 150 MB of its start.
// - Another client (connecting from 127.0.0.2: the server tells clients apart by their address):
//   1,000 bodies keeping the pace (33 KB a second each), each announcing a post's largest body,
//   under a limit of 1,024 open files; 6,000 bodies each just under its route's cap, sent whole at
//   full speed (the server's memory is read once more after they closed: target within 20 MB of
//   its start); 130 uploads to the upload port kept at 40 KiB a second beside the rounds'
//   uploads, under a limit of 1,024 open files. Target: every request and upload within 1 s, the
//   medians within 100 ms, the memory within 150 MB.
// - Ten clients (from ten addresses) sending blank lines at full speed through the head deadline
//   (the rounds 330 ms apart), each connection the server closes replaced at once; 300 clients
//   (each its own address) asking for a video of 1 MiB and never reading the answer; one uploader
//   at full speed (files of 64 MiB one after another) beside the rounds' requests and uploads.
//   Target: every request within 1 s, the medians within 100 ms, the server's memory within 150 MB
//   of its start during the case and within 20 MB once its connections have closed. (A case that
//   grows the server past 3 GB stops sending, so that the machine is not taken.)
// - 10,000 connections (each its own address) asking for a data file of 1 MiB sent from the disk and
//   never reading it; 100 accounts (each its own address, on the demo data) each keeping a
//   publishing call going, answered 2 s late as `make run` answers them: every one published.
//   Target: as above.
// - What a client's requests leave behind (the request log, a ring of the latest requests): one
//   connection of pipelined 256 KiB forms whose body holds no "=" (all of it one key) for 30 s, each
//   connection the server closes replaced at once, and ten such connections for 10 s; 8,000 GETs
//   with paths of 60 KiB from one client, one at a time; 100,000 small GETs from eight clients.
//   Target: every request within 1 s, the median within 100 ms, the server's memory within 150 MB of
//   its start during the case and within 20 MB once its connections closed.
// - Uploads sent back (media/MID, on the demo data, read from the disk as the clients take them): 20
//   clients (each its own address) asking for an upload of 64 MiB and never reading the answer; 4
//   clients reading an upload of 512 MiB whole at full speed at once. Target: as above, and every
//   byte of the 512 MiB taken by each of the four.
// - What a request makes the server hold besides its bytes: 16 clients sending forms of 256 KiB that
//   hold 100,000 parameters and more, each closed connection replaced at once; 300 clients asking
//   for an API answer of 1 MiB (a data file read and filled in for each) and never reading it, and
//   ten clients doing so on 700 connections (filling the API port's under a limit of 1,024 files); on
//   the demo data with its chat server away, a user sending 2,000 private messages of 8 KB (what
//   the relay does not take waits in the state to be fetched). Target: as above (once the
//   messages' connection closed, what the state keeps of them besides).
// - Strangers' heads beside an honest form: 2,000 addresses of the loopback (127.x.y.z) each holding
//   two connections with 60 KiB of a head (each one the server closes replaced at once) while
//   another client sends a form of 100 KiB every second (its fair share of the clients' memory is
//   its own): every form answered, and the target as above.
// - What strangers may store: on the demo data, the visitor's session (anyone's, without signing
//   in) is refused a file of 512 MiB at the all-in-one check and at the upload port; a new user (a
//   QQ identity the demo does not know, a new account) sends three files of 48 MiB side
//   by side at full speed and then asks for a fourth of 40 MiB: the uploads past the user's 128 MiB
//   are refused (413, "新注册的账号上传空间不能超过128MB") and the user holds 128 MiB at most on disk;
//   one address makes five new users, the sixth is refused. And 50 users each upload a file of
//   64 MiB at once at full speed to a store capped at 1 GiB: the store's files and parts on disk
//   never pass the cap (sampled every 20 ms), the files stored whole fit in it, and every upload
//   refused is told why ("服务器存储空间不足,请稍后再试" from its resume query, as the app asks).
//   Target: all of that.
// - Fresh accounts: 50 new users (QQ identities the demo does not know), five from each of ten
//   addresses (a sixth from each is refused), upload two files of 64 MiB each at once at full
//   speed: the new accounts hold a quarter of the store together (2 GiB of 8; half of it at most
//   with the blocks' fair shares), the rest is refused ("服务器存储空间不足,请稍后再试"); meanwhile (a
//   second after they start) 王小曼, an established account, stores a picture of 20 KiB and
//   publishes it; a day later on the server's clock (the bench moves it) the files nothing names are
//   gone and the picture is read without a session. Before that, each fresh account writes eight
//   posts of 200 KB (forty paragraphs as long as a paragraph may be) as fast as it can: a block's
//   five accounts have 4 MiB a day together (twenty taken), each account 1 MiB; the rest refused,
//   and 王小曼 replies after. Target: all of that, the picture stored within 1 s, the server's
//   memory (its state a file of the run's own) within 150 MB more.
// - Eight accounts of one block: eight new accounts made from one /24 each post "hi" and upload
//   four files of 64 MiB side by side: they hold 1 GiB at most together (the block's), 128 MiB
//   each; then 王小曼 (an established account) stores a video of 64 MiB. Target: all of that.
// - 100 blocks writing: a new account from each of 100 blocks writes six posts of 200 KB as fast
//   as it can, against a state (a file of the run's own) holding twice the seed and 64 MiB: the new accounts are
//   refused past their part ("服务器存储空间不足,请稍后再试"), and 王小曼 (an established account)
//   replies after. Target: all of that.
// The program's arguments, when given, choose the cases by words of their names ("blank lines",
// or a name as it is printed).
// Each case's server (the API and the upload service on one connection loop, as the program runs
// them) is this program started anew in a child process (under the case's file limit), so that
// its memory is its own, whatever this process holds after the cases before; the rounds and the
// other connections are this process's. The server's memory is its resident size: at start once it
// has answered its first requests, at its peak during the case, and (where the case says) 2 s
// after the case's connections closed. Once a case is over and its server has stopped, what its
// ledger holds (the clients' memory, every charge: connections, requests, answers, upload writes,
// the request log's entries once let go of) is printed: every case ends with it at zero. The
// program prints the figures and exits non-zero when a target is missed.
//   build/tools/bench/zarv-bench-waiting-connections

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ChatRelay.h"
#include "ConnectionLoop.h"
#include "DemoServer.h"
#include "ForkedServer.h"
#include "Tally.h"
#include "UploadService.h"
#include "state/ServerState.h"
#include "foundation/Digest.h"
#include "services/VendorCredential.h"

namespace {

namespace fs = std::filesystem;
using zarv::bench::tally;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRounds = 30;
constexpr auto kRoundGap = 100ms;
constexpr size_t kPart = 64 * 1024;
constexpr double kCrowdTargetMs = 100;
constexpr double kWorstTargetMs = 1000;
constexpr double kMedianTargetMs = 100;
constexpr double kMemoryTargetMB = 150;
// Once a case's connections have closed, what the server still holds above its start.
constexpr double kAfterTargetMB = 20;
constexpr size_t kGiB = size_t{1} << 30;
// A case that makes the server grow past this stops sending (so that the machine is not taken).
constexpr double kGuardMB = 3000;

// A post of 200 KB: forty paragraphs of 5,000 letters, the longest a paragraph may be.
httplib::Params longPost() {
    std::string body;
    for (int p = 0; p < 40; ++p) body += (p ? "_ZARVTC_1_ZARVT_" : "1_ZARVT_") + std::string(5000, 'w');
    return {{"title", "长文"}, {"ti", body}, {"type", "1"}, {"tabids", "21"}};
}

// Each account posts `each` posts of 200 KB, ten clients at a time, as fast as they go: what the
// server answered each ("taken", its message, or "no answer").
std::vector<std::string> postLongPosts(int port, const std::vector<std::pair<int64_t, std::string>>& accounts, int each) {
    std::vector<std::string> writes;
    std::mutex writesLock;
    std::vector<std::thread> writers;
    for (size_t t = 0; t < 10; ++t)
        writers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30, 0);
            for (size_t a = t; a < accounts.size(); a += 10)
                for (int i = 0; i < each; ++i) {
                    auto res = client.Post("/topic/edit.json", {{"token", accounts[a].second}}, longPost());
                    const auto answer = res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
                    const std::string what = !answer.is_object()                 ? "no answer"
                                             : answer.value("status", 0) == 200 ? "taken"
                                                                                : answer.value("message", "");
                    std::lock_guard guard(writesLock);
                    writes.push_back(what);
                }
        });
    for (auto& writer : writers) writer.join();
    return writes;
}

// The words naming the cases to run (the program's arguments; none: every case).
std::vector<std::string> chosenCases;

// Whether the case whose name holds `name` is to run.
bool wanted(const std::string& name) {
    return chosenCases.empty() || std::any_of(chosenCases.begin(), chosenCases.end(), [&](const std::string& word) {
               return name.find(word) != std::string::npos || word.find(name) != std::string::npos;
           });
}

// A connection to the port, from the address `from` of the loopback when given (another client:
// the server tells its clients apart by their address), taking at most `receiveBuffer` bytes ahead
// of its reads when given.
int connectTo(int port, const char* from = nullptr, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (fd >= 0 && from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
            std::perror("bind");
            std::exit(2);
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        std::exit(2);
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A POST of an url-encoded form from the client address given (one of 127/8) on a connection of its
// own: the answer's body, "" when none came.
std::string postFrom(int port, const std::string& from, const std::string& path, const std::string& form) {
    const int fd = connectTo(port, from.c_str());
    sendAll(fd, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
                "application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
    std::string answer;
    char chunk[4096];
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    const auto body = answer.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
}

// Asks for the first part of the video on a new connection and reads the answer whole, leaving
// the connection open as a player does.
int keptOpenConnection(int port) {
    const int fd = connectTo(port);
    sendAll(fd, "GET /video/r.mov HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-" + std::to_string(kPart - 1) + "\r\n\r\n");
    std::string answer;
    char chunk[16384];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos || answer.size() < headEnd + 4 + kPart) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            std::fprintf(stderr, "a part was not answered\n");
            std::exit(2);
        }
        answer.append(chunk, static_cast<size_t>(n));
        headEnd = answer.find("\r\n\r\n");
    }
    if (answer.rfind("HTTP/1.1 206", 0) != 0) {
        std::fprintf(stderr, "a part was answered %s\n", answer.substr(0, 12).c_str());
        std::exit(2);
    }
    return fd;
}

// What the server did with a connection of ours: the status line's code it answered (0: none)
// and whether it has closed it.
struct Fate {
    int status = 0;
    bool closed = false;
};

Fate fateOf(int fd) {
    Fate fate;
    std::string received;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            if (received.size() < 64) received.append(chunk, static_cast<size_t>(n));
            continue;
        }
        fate.closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        break;
    }
    if (received.rfind("HTTP/1.1 ", 0) == 0) fate.status = std::atoi(received.c_str() + 9);
    return fate;
}

// The connections' fates, by kind.
std::string fates(const std::vector<int>& fds) {
    std::vector<std::string> kinds;
    for (int fd : fds) {
        const Fate fate = fateOf(fd);
        kinds.push_back((fate.status ? "answered " + std::to_string(fate.status) : std::string("no answer")) +
                        (fate.closed ? ", closed" : ", open"));
    }
    return tally(kinds);
}

int stillOpen(const std::vector<int>& fds) {
    int open = 0;
    for (int fd : fds) open += fateOf(fd).closed ? 0 : 1;
    return open;
}

// What a case's server is: its folder, its limit of open files, its deadlines, and what a case
// changes besides.
struct ServerSpec {
    fs::path dir;
    rlim_t files = 1024;
    std::chrono::milliseconds deadlines{10000};
    bool demoData = false;   // serves the demo data (else the bench's folder)
    int64_t storeBytes = 0;  // the upload store's cap (0: the service's own)
    std::chrono::milliseconds publishDelay{0};  // as --publish-delay-ms
    // The state's cap: twice what the seed holds and this much (0: the state's own).
    int64_t stateHeadroom = 0;

    std::vector<std::string> words() const {
        return {dir.string(), std::to_string(files), std::to_string(deadlines.count()), demoData ? "demo" : "bench",
                std::to_string(storeBytes), std::to_string(publishDelay.count()), std::to_string(stateHeadroom)};
    }
    static ServerSpec of(const std::vector<std::string>& words) {
        ServerSpec spec;
        spec.dir = words.at(0);
        spec.files = std::stoull(words.at(1));
        spec.deadlines = std::chrono::milliseconds(std::stoll(words.at(2)));
        spec.demoData = words.at(3) == "demo";
        spec.storeBytes = std::stoll(words.at(4));
        spec.publishDelay = std::chrono::milliseconds(std::stoll(words.at(5)));
        spec.stateHeadroom = std::stoll(words.at(6));
        return spec;
    }
};

// Where the server process `pid` in `dir` writes what its ledger holds once it has stopped.
fs::path ledgerFileOf(const fs::path& dir, pid_t pid) { return dir / ("ledger-" + std::to_string(pid)); }

// The upload service's store folder of the server process `pid` in `dir`.
fs::path storeOf(const fs::path& dir, pid_t pid) { return dir / ("store-" + std::to_string(pid)); }

// The file of the vendors' keys of the bench's run in `dir`, readable by its owner alone.
fs::path vendorKeysOf(const fs::path& dir) { return dir / "vendor-keys.json"; }

// How far the server's clock (its state's and its store's) runs ahead of the wall clock: a day and
// a minute more at each SIGUSR1 the bench sends it ("a day later").
std::atomic<int64_t> serverAheadMs{0};
void aDayLater(int) { serverAheadMs += (24 * 60 + 1) * 60 * 1000; }
// A port of the loopback that was free a moment ago, with nothing listening on it.
int portNobodyListensOn() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// In the server's process: the demo server and its upload service on one connection loop, as the
// program runs them, under its case's limit of open files, until the bench lets it go.
void serve(const ServerSpec& spec, const zarv::bench::ForkedServer::Ready& ready) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min(spec.files, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::signal(SIGUSR1, aDayLater);
    const auto clock = [] { return std::chrono::system_clock::now() + std::chrono::milliseconds(serverAheadMs.load()); };
    demo::ServerLimits limits;
    limits.headDeadline = spec.deadlines;
    limits.bodyDeadline = spec.deadlines;
    if (spec.storeBytes > 0) limits.store.storeBytes = spec.storeBytes;
    demo::ConnectionLoop loop(limits, nullptr);
    demo::UploadService::Options uploadOptions{storeOf(spec.dir, ::getpid())};
    uploadOptions.limits = limits;
    uploadOptions.loop = &loop;
    uploadOptions.clock = clock;
    demo::UploadService uploads(uploadOptions);
    demo::DemoServer::Options options{spec.demoData ? demo::DemoServer::defaultDataDir() : spec.dir};
    options.limits = limits;
    options.loop = &loop;
    options.clock = clock;
    options.mediaSource = [&uploads](int64_t mid) { return uploads.mediaFile(mid); };
    options.publishDelay = spec.publishDelay;
    // The vendors' keys of this bench's run (vendorKeysOf), which its cases sign with.
    options.vendorKeys = svc::VendorKeys::read(vendorKeysOf(spec.dir));
    if (spec.stateHeadroom > 0) {
        // What the seed holds, read from a server of its own.
        demo::DemoServer::Options probeOptions{options.dataDir};
        probeOptions.clock = clock;
        demo::DemoServer probe(probeOptions);
        probe.start();
        options.stateBytes = 2 * probe.state()->size().first + spec.stateHeadroom;
        probe.stop();
    }
    // On the demo data, private messages go to a chat server that is away.
    std::unique_ptr<demo::ChatRelay> chat;
    if (spec.demoData) {
        demo::ChatRelay::Options chatOptions;
        chatOptions.port = portNobodyListensOn();
        chat = std::make_unique<demo::ChatRelay>(chatOptions);
        options.chatPush = [relay = chat.get()](int64_t touid, const std::string& body) { return relay->push(touid, body); };
    }
    demo::DemoServer server(options);
    // The uploads' users, signed in: 42, and 1,000 to 2,199 for the cases of many clients.
    server.addSession("tok-42", 42);
    for (int64_t uid = 1000; uid < 2200; ++uid) server.addSession("tok-" + std::to_string(uid), uid);
    uploads.start();
    server.attach(uploads);
    server.start();
    loop.start();
    ready({server.port(), uploads.port()});
    server.stop();
    loop.stop();
    uploads.stop();
    // Every charge has gone with what it counted: the connections, the requests and answers, the
    // upload writes, and (once they are let go of) the request logs' entries.
    server.clearRequests();
    uploads.clearRequests();
    std::ofstream(ledgerFileOf(spec.dir, ::getpid())) << loop.ledger()->total();
}

// Whether every case's server ended with its ledger at zero.
bool ledgersMet = true;

// A case's server: this program started anew in a child process (serve()), so that its memory is
// its own alone, whatever this process holds after the cases before.
// Once the case is over and the server has stopped, what its ledger held then is printed: every
// case ends with it at zero.
class ServerChild {
public:
    explicit ServerChild(const ServerSpec& spec) : dir_(spec.dir), child_(std::make_unique<zarv::bench::ForkedServer>(2, spec.words())) {}
    ~ServerChild() {
        const pid_t pid = child_->pid();
        child_.reset();
        const fs::path file = ledgerFileOf(dir_, pid);
        long long left = -1;
        std::ifstream(file) >> left;
        std::error_code ec;
        fs::remove(file, ec);
        const bool zero = left == 0;
        ledgersMet = ledgersMet && zero;
        std::printf("  the ledger once the server stopped: %lld bytes (target 0): %s\n", left, zero ? "met" : "NOT MET");
    }
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;
    int port() const { return child_->port(0); }
    int uploadPort() const { return child_->port(1); }
    std::pair<double, double> memory() const { return child_->memory(); }
    fs::path store(const fs::path& dir) const { return storeOf(dir, child_->pid()); }
    pid_t pid() const { return child_->pid(); }

private:
    fs::path dir_;
    std::unique_ptr<zarv::bench::ForkedServer> child_;
};

// The server's memory once a case's connections have closed: its resident size 2 s after.
double memoryOnceClosed(const ServerChild& server) {
    std::this_thread::sleep_for(2s);
    return server.memory().first;
}

// A file of its own for each name.
std::string fileNamed(const std::string& name, size_t size) {
    std::string file = name;
    file.resize(size, 'm');
    return file;
}

// The all-in-one check's envelope for a file of that SHA-1 and size, asked with the token (null
// when it was not answered).
nlohmann::json allInOne(int apiPort, const std::string& token, const std::string& sha1, size_t size) {
    httplib::Client api("127.0.0.1", apiPort);
    api.set_read_timeout(30, 0);
    auto check = api.Get("/apiv2/allinone.json?filename=nill&sha1=" + sha1 + "&suffix=mov&upchannel=3&size=" + std::to_string(size) +
                             "&f=0",
                         {{"token", token}});
    if (!check) {
        std::fprintf(stderr, "the all-in-one check was not answered: %s\n", httplib::to_string(check.error()).c_str());
        return {};
    }
    return nlohmann::json::parse(check->body, nullptr, false);
}

// The head of the upload request for the all-in-one check's offer `a`, by uid with the token.
std::string headFor(const nlohmann::json& a, int64_t uid, const std::string& token, size_t size) {
    return "POST /quoxelupload/v2/upload.json?uid=" + std::to_string(uid) + "&mid=" + std::to_string(a.value("mid", int64_t{0})) +
           "&upid=" + std::to_string(a.value("upid", int64_t{0})) + "&uploadpos=" + std::to_string(a.value("uploadpos", 0)) +
           "&upchannel=3&suffix=mov&folderid=-1 HTTP/1.1\r\nHost:" + a.value("uploadip", "") + "\r\nContent-Length:" +
           std::to_string(size) + "\r\ntoken:" + token + "\r\n\r\n";
}

// The all-in-one check of the file by a signed-in user: the head of its upload request, or "" when
// the check did not give an upload.
std::string uploadHead(int apiPort, const std::string& file, int64_t uid = 42) {
    const std::string token = "tok-" + std::to_string(uid);
    const nlohmann::json reply = allInOne(apiPort, token, fnd::Digest::sha1Hex(file), file.size());
    const nlohmann::json a = reply.is_object() ? reply.value("attachment", nlohmann::json()) : nlohmann::json();
    if (!a.is_object() || a.value("status", -1) != 0) {
        std::fprintf(stderr, "the all-in-one check answered %s\n", reply.dump().substr(0, 200).c_str());
        return {};
    }
    return headFor(a, uid, token, file.size());
}

// Uploads the file the app's way: the all-in-one check, then the raw POST on a new connection;
// whether the service answered "200 OK" within 30 s.
bool uploadWhole(int apiPort, int uploadPort, const std::string& file, int64_t uid = 42) {
    const std::string head = uploadHead(apiPort, file, uid);
    if (head.empty()) return false;
    const int fd = connectTo(uploadPort);
    const bool sent = sendAll(fd, head + file);
    std::string answer;
    char chunk[256];
    pollfd p{fd, POLLIN, 0};
    while (sent && answer.size() < 30 && ::poll(&p, 1, 30000) > 0) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer.find("200 OK") != std::string::npos;
}

// The times of kRounds requests, each on a new connection, in milliseconds, sorted; a request
// not answered (200) within 30 s counts as infinite. With `uploadTimes`, each round uploads a file
// of its own besides (uploadWhole), whose times go there.
std::vector<double> requestTimes(int port, std::chrono::milliseconds gap, int uploadPort = 0,
                                 std::vector<double>* uploadTimes = nullptr) {
    static int files = 0;
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(30, 0);
        client.set_read_timeout(30, 0);
        auto res = client.Get("/topic/info.json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        times.push_back(res && res->status == 200 ? ms : std::numeric_limits<double>::infinity());
        if (uploadTimes) {
            const std::string file = fileNamed("round " + std::to_string(::getpid()) + " " + std::to_string(++files), 256 * 1024);
            const auto uploadStart = Clock::now();
            const bool uploaded = uploadWhole(port, uploadPort, file);
            const double uploadMs = std::chrono::duration<double, std::milli>(Clock::now() - uploadStart).count();
            uploadTimes->push_back(uploaded ? uploadMs : std::numeric_limits<double>::infinity());
        }
        std::this_thread::sleep_for(gap);
    }
    std::sort(times.begin(), times.end());
    if (uploadTimes) std::sort(uploadTimes->begin(), uploadTimes->end());
    return times;
}

struct Figures {
    std::vector<double> times;
    std::vector<double> uploadTimes;  // with the upload cases
    double startMB = 0;
    double peakMB = 0;
    double afterMB = -1;  // once the case's connections are closed, when measured
    // What the server may keep after them: what they stored (the state's records) besides.
    double afterTargetMB = kAfterTargetMB;
};

// "median 3.1 ms, worst 7.0 ms of 30", and whether the times meet the case's target.
std::pair<std::string, bool> timesOf(const std::vector<double>& times, bool crowd) {
    const double median = times[times.size() / 2], worst = times.back();
    const int unanswered = static_cast<int>(std::count(times.begin(), times.end(), std::numeric_limits<double>::infinity()));
    char text[128];
    std::snprintf(text, sizeof text, "median %.1f ms, worst %.1f ms of %d%s", median, worst, kRounds,
                  unanswered ? (", " + std::to_string(unanswered) + " unanswered").c_str() : "");
    return {text, crowd ? worst <= kCrowdTargetMs : worst <= kWorstTargetMs && median <= kMedianTargetMs};
}

bool reportCase(const std::string& name, const Figures& f, const std::string& others, bool crowd) {
    const auto [requests, requestsMet] = timesOf(f.times, crowd);
    bool timesMet = requestsMet;
    std::string uploads;
    if (!f.uploadTimes.empty()) {
        const auto [text, met] = timesOf(f.uploadTimes, crowd);
        uploads = "; uploads of 256 KiB: " + text;
        timesMet = timesMet && met;
    }
    const bool memoryMet = f.peakMB - f.startMB <= kMemoryTargetMB && f.afterMB - f.startMB <= f.afterTargetMB;
    char after[128] = "";
    if (f.afterMB >= 0)
        std::snprintf(after, sizeof after, ", %.1f MB once they closed (+%.1f MB, target within %.0f MB)", f.afterMB, f.afterMB - f.startMB,
                      f.afterTargetMB);
    std::printf("%s:\n  requests: %s%s (target %s); server memory %.1f MB at start, "
                "peak %.1f MB (+%.1f MB, target within %.0f MB)%s: %s\n  the other connections: %s\n",
                name.c_str(), requests.c_str(), uploads.c_str(),
                crowd ? "every one within 100 ms" : "every one within 1 s, the median within 100 ms", f.startMB, f.peakMB,
                f.peakMB - f.startMB, kMemoryTargetMB, after, timesMet && memoryMet ? "met" : "NOT MET", others.c_str());
    return timesMet && memoryMet;
}

// Runs one case against a server of its own: `begin` opens the case's connections (and may start
// a thread that keeps them busy until `done`), the rounds run, and `end` describes what became of
// them; the server's memory is read before `begin` and after the rounds.
// With `uploads`, the case's connections go to the upload service's port (`begin` is given it) and
// each round uploads a file besides.
Figures runCase(ServerChild& server, const std::function<void(int port)>& begin, bool uploads = false,
                std::chrono::milliseconds gap = kRoundGap) {
    Figures f;
    // The server's first answers and uploads, before it is measured.
    std::vector<double> warmUploads;
    requestTimes(server.port(), 0ms, server.uploadPort(), uploads ? &warmUploads : nullptr);
    f.startMB = server.memory().first;
    begin(uploads ? server.uploadPort() : server.port());
    // What the case's connections send is on its way before the rounds start.
    std::this_thread::sleep_for(500ms);
    f.times = requestTimes(server.port(), gap, server.uploadPort(), uploads ? &f.uploadTimes : nullptr);
    f.peakMB = server.memory().second;
    return f;
}

void closeAll(std::vector<int>& fds) {
    for (int fd : fds) ::close(fd);
    fds.clear();
}

// A thread that sends `piece` on each connection every `every` until `done` or until the
// connection fails; `sent` counts the bytes that went.
std::thread dripping(const std::vector<int>& fds, std::string piece, std::chrono::milliseconds every, std::atomic<bool>& done,
                     std::atomic<size_t>* sent = nullptr) {
    return std::thread([&fds, piece = std::move(piece), every, &done, sent] {
        std::vector<bool> failed(fds.size());
        while (!done) {
            bool any = false;
            for (size_t i = 0; i < fds.size(); ++i) {
                if (failed[i]) continue;
                failed[i] = !sendAll(fds[i], piece);
                if (!failed[i] && sent) *sent += piece.size();
                any = any || !failed[i];
            }
            if (!any) return;
            if (every.count() > 0) std::this_thread::sleep_for(every);
        }
    });
}

std::string milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string megabytes(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

// A large file of the bench's: its name, then a filler that every such file shares (fifty of them
// take the memory of one).
struct LargeFile {
    LargeFile(const std::string& name, std::shared_ptr<const std::string> shared)
        : head(name), filler(std::move(shared)), sha1(fnd::Digest::sha1Hex(head + *filler)) {}
    size_t size() const { return head.size() + filler->size(); }
    std::string head;
    std::shared_ptr<const std::string> filler;
    std::string sha1;
};

// What became of an upload: whole, or why not (the all-in-one check's message, or its resume
// query's, as the app asks it once its connection ends without "200 OK").
struct UploadFate {
    bool whole = false;
    std::string why;
};

// Uploads the file as uid, signed in with the token: the all-in-one check, then its bytes at full
// speed on a connection of its own.
UploadFate uploadLarge(int apiPort, int uploadPort, int64_t uid, const std::string& token, const LargeFile& file) {
    const nlohmann::json check = allInOne(apiPort, token, file.sha1, file.size());
    if (!check.is_object()) return {false, "no answer"};
    if (check.value("status", 0) != 200) return {false, check.value("message", "")};
    const nlohmann::json& a = check["attachment"];
    if (a.value("status", -1) == 1) return {true, ""};
    const int fd = connectTo(uploadPort);
    bool sent = sendAll(fd, headFor(a, uid, token, file.size()) + file.head);
    const std::string& filler = *file.filler;
    for (size_t at = 0; sent && at < filler.size(); at += 1 << 20) {
        const size_t n = std::min<size_t>(1 << 20, filler.size() - at);
        sent = ::send(fd, filler.data() + at, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
    }
    std::string answer;
    char chunk[256];
    pollfd p{fd, POLLIN, 0};
    while (answer.size() < 30 && ::poll(&p, 1, 60000) > 0) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (answer.rfind("HTTP/1.1 200 OK", 0) == 0) return {true, ""};
    httplib::Client host("127.0.0.1", uploadPort);
    host.set_read_timeout(30, 0);
    auto resume = host.Get("/quoxelupload/v2/getupload.json?upid=" + std::to_string(a.value("upid", int64_t{0})) +
                               "&mid=" + std::to_string(a.value("mid", int64_t{0})),
                           {{"token", token}});
    const auto reply = resume ? nlohmann::json::parse(resume->body, nullptr, false) : nlohmann::json();
    if (!reply.is_object()) return {false, "no answer to the resume query"};
    if (reply.value("status", 0) == 200) return {false, "resume from byte " + std::to_string(reply["attachment"].value("byte", int64_t{0}))};
    return {false, reply.value("message", "")};
}

// "2 whole; 1 refused: 你的上传空间已用完" for the fates of uploads.
std::string uploadFates(const std::vector<UploadFate>& fates) {
    std::vector<std::string> kinds;
    for (const auto& fate : fates) kinds.push_back(fate.whole ? std::string("whole") : "refused: " + fate.why);
    return tally(kinds);
}

// The bytes the files and parts under the store folder take.
size_t bytesUnder(const fs::path& store) {
    size_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(store, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const auto size = it->file_size(sizeError);
            if (!sizeError) bytes += size;
        }
    }
    return bytes;
}

// Uploads that went side by side: what became of each, how long they took together, and the most
// the store folder held meanwhile (read every 20 ms).
struct SideBySide {
    std::vector<UploadFate> fates;
    double seconds = 0;
    size_t peak = 0;
    size_t whole() const { return static_cast<size_t>(std::count_if(fates.begin(), fates.end(), [](const auto& f) { return f.whole; })); }
    // Whether every upload refused was refused for that reason.
    bool refusedFor(const std::string& why) const {
        return std::all_of(fates.begin(), fates.end(), [&](const auto& f) { return f.whole || f.why == why; });
    }
};

// Uploads the files at once, each at full speed, the ith by the user and token `who(i)` names.
SideBySide uploadSideBySide(const ServerChild& server, const fs::path& store, const std::vector<LargeFile>& files,
                            const std::function<std::pair<int64_t, std::string>(size_t)>& who) {
    SideBySide result;
    result.fates.resize(files.size());
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{0};
    std::thread watch([&] {
        while (!done) {
            peak = std::max(peak.load(), bytesUnder(store));
            std::this_thread::sleep_for(20ms);
        }
    });
    const auto start = Clock::now();
    std::vector<std::thread> senders;
    for (size_t i = 0; i < files.size(); ++i)
        senders.emplace_back([&, i] {
            const auto [uid, token] = who(i);
            result.fates[i] = uploadLarge(server.port(), server.uploadPort(), uid, token, files[i]);
        });
    for (auto& t : senders) t.join();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    watch.join();
    result.peak = std::max(peak.load(), bytesUnder(store));
    return result;
}


// Sends the request again and again on a connection from `from` (pipelined: the next without
// waiting for an answer), reading and dropping what the server answers, until `done`; a
// connection the server closes is replaced at once (counted in `replaced`). The bytes sent.
size_t pipelined(int port, const char* from, const std::string& request, const std::atomic<bool>& done, std::atomic<int>& replaced) {
    size_t sent = 0, at = 0;
    int fd = connectTo(port, from);
    char sink[65536];
    while (!done) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        bool closed = (p.revents & (POLLERR | POLLHUP)) != 0;
        if (!closed && (p.revents & POLLIN)) {
            const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
        if (!closed && (p.revents & POLLOUT)) {
            const ssize_t n = ::send(fd, request.data() + at, request.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                at = (at + static_cast<size_t>(n)) % request.size();
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                closed = true;
            }
        }
        if (closed) {
            ::close(fd);
            fd = connectTo(port, from);
            at = 0;
            ++replaced;
        }
    }
    ::close(fd);
    return sent;
}

// Sends the request on a new connection from `from` and reads the answer to its end (the server
// closes the connection after it): its status, 0 when none came within 30 s.
int askOnce(int port, const char* from, const std::string& request) {
    const int fd = connectTo(port, from);
    std::string answer;
    if (sendAll(fd, request)) {
        char chunk[16384];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 30000) > 0) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            if (answer.size() < 64) answer.append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// `count` connections, from `addresses` addresses of the loopback in turn (127.0.<block>.1 on),
// asking for the target (with the head's further lines `fields`) and never reading the answer,
// each taking 4 KiB at most ahead of its reads.
std::vector<int> askingNeverReading(int port, int count, int addresses, int block, const std::string& target,
                                    const std::string& fields = "") {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int a = i % addresses;
        const std::string from = "127.0." + std::to_string(block + a / 200) + "." + std::to_string(1 + a % 200);
        fds.push_back(connectTo(port, from.c_str(), 4096));
        sendAll(fds.back(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n");
    }
    return fds;
}

// Sends the request on a new connection from `from` and reads the answer at full speed to its end:
// the bytes of its body taken.
size_t readWhole(int port, const char* from, const std::string& request) {
    const int fd = connectTo(port, from);
    sendAll(fd, request);
    std::vector<char> chunk(1 << 20);
    std::string head;
    size_t body = 0;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 30000) > 0) {
        const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
        if (n <= 0) break;
        if (head.find("\r\n\r\n") == std::string::npos) {
            head.append(chunk.data(), static_cast<size_t>(n));
            if (const size_t end = head.find("\r\n\r\n"); end != std::string::npos) body += head.size() - (end + 4);
            continue;
        }
        body += static_cast<size_t>(n);
    }
    ::close(fd);
    return body;
}

// Uploads the file as uid with the token (the all-in-one check, then its bytes at full speed):
// its media id, 0 when it was not stored.
int64_t uploadForMid(const ServerChild& server, int64_t uid, const std::string& token, const LargeFile& file) {
    const nlohmann::json check = allInOne(server.port(), token, file.sha1, file.size());
    if (!check.is_object() || check.value("status", 0) != 200) return 0;
    const int64_t mid = check["attachment"].value("mid", int64_t{0});
    return uploadLarge(server.port(), server.uploadPort(), uid, token, file).whole ? mid : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A case's server, started by the bench.
    if (zarv::bench::ForkedServer::serveIfAsked(argc, argv, [](const std::vector<std::string>& args, const auto& ready) {
            serve(ServerSpec::of(args), ready);
        }))
        return 0;
    chosenCases.assign(argv + 1, argv + argc);
    std::printf("Each case runs against a server of its own, this program started anew (it holds nothing of the cases before). "
                "Its memory is its resident size: at start (after its first answers), at its peak during the case, and once the "
                "case's connections closed (2 s after).\n");
    // The connections of every case, the crowd's some 900 and the 1,100 heads, are this process's.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const rlim_t manyFiles = files.rlim_max;

    const fs::path dir = fs::temp_directory_path() / ("zarv-bench-waiting-" + std::to_string(::getpid()));
    fs::create_directories(dir / "topic");
    fs::create_directories(dir / "video");
    std::ofstream(dir / "topic/info.json") << R"({"status":200,"message":"","attachment":{"id":20001,"title":"降噪耳机"}})";
    std::ofstream(dir / "video/r.mov", std::ios::binary) << std::string(1024 * 1024, 'v');
    std::ofstream(dir / "topic/big.json") << R"({"status":200,"message":"","attachment":{"text":")" << std::string(1024 * 1024, 't') << R"("}})";
    // The vendors' keys of this run, for its servers and the cases that sign in through a vendor.
    const svc::VendorKeys keys = svc::VendorKeys::made();
    keys.write(vendorKeysOf(dir));

    const std::string formHead = "POST /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    bool met = true;

    if (wanted("500 idle")) {
        // The crowd, its deadlines a minute.
        ServerChild server({dir, manyFiles, 1min});
        const std::vector<double> alone = requestTimes(server.port(), 0ms);
        std::vector<int> idle, kept, slow, slowBodies;
        std::atomic<bool> done{false};
        std::thread heads, bodies;
        const Figures f = runCase(server, [&](int port) {
            for (int i = 0; i < 300; ++i) kept.push_back(keptOpenConnection(port));
            for (int i = 0; i < 500; ++i) idle.push_back(connectTo(port));
            for (int i = 0; i < 40; ++i) {
                slow.push_back(connectTo(port));
                sendAll(slow.back(), "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
            }
            for (int i = 0; i < 50; ++i) {
                slowBodies.push_back(connectTo(port));
                sendAll(slowBodies.back(), formHead + "Content-Length: 8000\r\n\r\nc=");
            }
            heads = dripping(slow, "a", 100ms, done);
            bodies = dripping(slowBodies, "a", 100ms, done);
        });
        done = true;
        heads.join();
        bodies.join();
        const int open = stillOpen(idle) + stillOpen(kept) + stillOpen(slow) + stillOpen(slowBodies);
        const int all = static_cast<int>(idle.size() + kept.size() + slow.size() + slowBodies.size());
        met = reportCase("500 idle, 300 kept-open, 40 byte-a-time head and 50 byte-a-time body connections", f,
                         std::to_string(open) + " of " + std::to_string(all) + " still open after the rounds; the same request alone: median " +
                             milliseconds(alone[alone.size() / 2]),
                         true) &&
              open == all && met;
        for (auto* fds : {&idle, &kept, &slow, &slowBodies}) closeAll(*fds);
    }

    // 20 bodies that drip a byte every 2 s, with a head the server does not take.
    for (const auto& [name, headers] : {std::pair<std::string, std::string>{"20 POSTs without a length", ""},
                                        {"20 POSTs with \"Transfer-Encoding: chunked, gzip\"", "Transfer-Encoding: chunked, gzip\r\n"}}) {
        if (!wanted(name)) continue;
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> dripped;
        std::atomic<bool> done{false};
        std::thread drip;
        const Figures f = runCase(server, [&](int port) {
            for (int i = 0; i < 20; ++i) {
                dripped.push_back(connectTo(port));
                sendAll(dripped.back(), formHead + headers + "\r\n");
            }
            drip = dripping(dripped, "c", 2s, done);
        });
        done = true;
        drip.join();
        met = reportCase(name + ", a byte of body every 2 s", f, fates(dripped), false) && met;
        closeAll(dripped);
    }

    if (wanted("announcing 1 GiB, sent")) {
        // One body announcing 1 GiB, sent at full speed.
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> big;
        std::atomic<bool> done{false};
        std::atomic<size_t> sent{0};
        std::thread sender;
        const Figures f = runCase(server, [&](int port) {
            big.push_back(connectTo(port));
            sendAll(big.back(), formHead + "Content-Length: " + std::to_string(kGiB) + "\r\n\r\n");
            sender = std::thread([&] {
                const std::string piece(64 * 1024, 'g');
                for (size_t at = 0; at < kGiB && !done && sendAll(big.back(), piece); at += piece.size()) sent += piece.size();
            });
        });
        done = true;
        sender.join();
        met = reportCase("one body announcing 1 GiB, sent at full speed", f, fates(big) + " after " + megabytes(sent) + " sent", false) && met;
        closeAll(big);
    }

    if (wanted("chunked body that never ends")) {
        // A chunked body that never ends, sent at full speed.
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> endless;
        std::atomic<bool> done{false};
        std::atomic<size_t> sent{0};
        std::thread sender;
        const Figures f = runCase(server, [&](int port) {
            endless.push_back(connectTo(port));
            sendAll(endless.back(), formHead + "Transfer-Encoding: chunked\r\n\r\n");
            sender = dripping(endless, "4000\r\n" + std::string(0x4000, 'e') + "\r\n", 0ms, done, &sent);
        });
        done = true;
        sender.join();
        met = reportCase("a chunked body that never ends, sent at full speed", f, fates(endless) + " after " + megabytes(sent) + " sent",
                         false) &&
              met;
        closeAll(endless);
    }

    // 1,100 connections under a limit of 1,024 open files: heads announcing 1 GiB, then silent ones.
    for (const auto& [name, head] :
         {std::pair<std::string, std::string>{"1,100 heads announcing 1 GiB, under a limit of 1,024 open files",
                                              formHead + "Content-Length: " + std::to_string(kGiB) + "\r\n\r\n"},
          {"1,100 connections sending nothing, under a limit of 1,024 open files", ""}}) {
        if (!wanted(name)) continue;
        ServerChild server({dir, 1024, 10s});
        std::vector<int> many;
        const Figures f = runCase(server, [&](int port) {
            for (int i = 0; i < 1100; ++i) {
                many.push_back(connectTo(port));
                if (!head.empty()) sendAll(many.back(), head);
            }
        });
        met = reportCase(name, f, fates(many), false) && met;
        closeAll(many);
    }

    // On the upload service's port, under a limit of 1,024 open files: connections sending
    // nothing, heads sent a byte at a time, uploads whose body comes a byte at a time.
    if (wanted("sending nothing to the upload port")) {
        ServerChild server({dir, 1024, 10s});
        std::vector<int> many;
        const Figures f = runCase(
            server,
            [&](int uploadPort) {
                for (int i = 0; i < 1100; ++i) many.push_back(connectTo(uploadPort));
            },
            true);
        met = reportCase("1,100 connections sending nothing to the upload port, under a limit of 1,024 open files", f, fates(many),
                         false) &&
              met;
        closeAll(many);
    }
    if (wanted("upload heads")) {
        ServerChild server({dir, 1024, 10s});
        std::vector<int> heads;
        std::atomic<bool> done{false};
        std::thread drip;
        const Figures f = runCase(
            server,
            [&](int uploadPort) {
                for (int i = 0; i < 1100; ++i) {
                    heads.push_back(connectTo(uploadPort));
                    sendAll(heads.back(), "POST /quoxelupload/v2/upload.json?uid=42&mid=");
                }
                drip = dripping(heads, "1", 100ms, done);
            },
            true);
        done = true;
        drip.join();
        met = reportCase("1,100 upload heads sent a byte every 100 ms, under a limit of 1,024 open files", f, fates(heads), false) && met;
        closeAll(heads);
    }
    if (wanted("uploads whose body comes")) {
        ServerChild server({dir, 1024, 10s});
        std::vector<int> bodies;
        std::atomic<bool> done{false};
        std::thread drip;
        const Figures f = runCase(
            server,
            [&](int uploadPort) {
                for (int i = 0; i < 1100; ++i) {
                    // Each its own client's: one user's uploads in progress hold a share of the service.
                    const std::string head =
                        uploadHead(server.port(), fileNamed("dripped " + std::to_string(i), 1024 * 1024), 1000 + i);
                    if (head.empty()) {
                        std::fprintf(stderr, "the all-in-one check gave no upload\n");
                        std::exit(2);
                    }
                    bodies.push_back(connectTo(uploadPort));
                    sendAll(bodies.back(), head + "d");
                }
                drip = dripping(bodies, "m", 100ms, done);
            },
            true);
        done = true;
        drip.join();
        met = reportCase("1,100 uploads whose body comes a byte every 100 ms, under a limit of 1,024 open files", f, fates(bodies),
                         false) &&
              met;
        closeAll(bodies);
    }

    // Another client's bodies that keep the pace (33 KB a second each, above the 32 KiB a second
    // that earns a body its time), each announcing a post's largest body, under a limit of 1,024
    // open files.
    if (wanted("1,000 bodies")) {
        ServerChild server({dir, 1024, 10s});
        std::vector<int> slow;
        std::atomic<bool> done{false};
        std::thread drip;
        const Figures f = runCase(server, [&](int port) {
            for (int i = 0; i < 1000; ++i) {
                slow.push_back(connectTo(port, "127.0.0.2"));
                sendAll(slow.back(), "POST /topic/edit.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                     "application/x-www-form-urlencoded\r\nContent-Length: 262144\r\n\r\nc=");
            }
            drip = dripping(slow, std::string(3300, 'c'), 100ms, done);
        });
        done = true;
        drip.join();
        met = reportCase("1,000 bodies of another client keeping the pace, under a limit of 1,024 open files", f, fates(slow), false) && met;
        closeAll(slow);
    }
    // Another client's 6,000 bodies, each just under its route's cap, sent whole at full speed.
    if (wanted("6,000 bodies")) {
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> bodies;
        std::atomic<bool> done{false};
        std::atomic<size_t> sent{0};
        std::thread sender;
        Figures f = runCase(server, [&](int port) {
            sender = std::thread([&, port] {
                const std::string body = "c=" + std::string(256 * 1024 - 3, 'c');
                const std::string request = "POST /topic/edit.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                            "application/x-www-form-urlencoded\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n" + body;
                for (int i = 0; i < 6000 && !done; ++i) {
                    const int fd = connectTo(port, "127.0.0.2");
                    if (sendAll(fd, request)) sent += request.size();
                    bodies.push_back(fd);
                }
            });
        });
        sender.join();
        f.peakMB = server.memory().second;
        const std::string what = fates(bodies) + " after " + megabytes(sent) + " sent";
        closeAll(bodies);
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("6,000 bodies of another client, each under its route's cap", f, what, false) && met;
    }
    // On the upload port: another client's 130 uploads kept at 40 KiB a second, each one the
    // server closes replaced at once by a new one (so that the client holds every connection it
    // can), beside the rounds' uploads, under a limit of 1,024 open files.
    if (wanted("130 uploads")) {
        ServerChild server({dir, 1024, 10s});
        std::vector<int> uploads;
        std::atomic<bool> done{false};
        std::atomic<int> replaced{0};
        std::thread keeper;
        int files = 0;  // the keeper's, once it runs
        const Figures f = runCase(
            server,
            [&](int uploadPort) {
                auto kept = [&, uploadPort] {
                    // Signed in as users of their own (a user's parts hold 1 GiB at most).
                    const int64_t uid = 1000 + files % 1200;
                    const std::string head = uploadHead(server.port(), fileNamed("kept " + std::to_string(files++), 8 << 20), uid);
                    if (head.empty()) {
                        std::fprintf(stderr, "the all-in-one check gave no upload\n");
                        std::exit(2);
                    }
                    const int fd = connectTo(uploadPort, "127.0.0.2");
                    sendAll(fd, head + "kept");
                    return fd;
                };
                for (int i = 0; i < 130; ++i) uploads.push_back(kept());
                keeper = std::thread([&, kept] {
                    // 4 KiB every tenth of a second, by the clock (the pace holds however long a
                    // round of sends takes).
                    const std::string piece(4096, 'm');
                    for (auto tick = Clock::now(); !done; tick += 100ms) {
                        for (int& fd : uploads) {
                            if (sendAll(fd, piece) && !fateOf(fd).closed) continue;
                            ::close(fd);
                            fd = kept();
                            ++replaced;
                        }
                        std::this_thread::sleep_until(tick + 100ms);
                    }
                });
            },
            true);
        done = true;
        keeper.join();
        met = reportCase("130 uploads of another client kept at 40 KiB a second, each closed one replaced, under a limit of 1,024 "
                         "open files",
                         f, fates(uploads) + " (" + std::to_string(replaced.load()) + " replaced)", false) &&
              met;
        closeAll(uploads);
    }

    // Ten clients (ten addresses) sending blank lines at full speed through the head deadline (the
    // rounds run that long), each connection the server closes replaced at once.
    if (wanted("blank lines")) {
        ServerChild server({dir, manyFiles, 10s});
        std::atomic<bool> done{false};
        std::atomic<size_t> sent{0};
        std::atomic<int> replaced{0};
        std::vector<std::thread> senders;
        Figures f = runCase(
            server,
            [&](int port) {
                for (int i = 0; i < 10; ++i)
                    senders.emplace_back([&, port, i] {
                        const std::string from = "127.0.0." + std::to_string(10 + i);
                        std::string piece;
                        for (int line = 0; line < 32 * 1024; ++line) piece += "\r\n";
                        int fd = connectTo(port, from.c_str());
                        const timeval wait{0, 100000};
                        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                        while (!done && server.memory().first < kGuardMB) {
                            const ssize_t n = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
                            if (n > 0) {
                                sent += static_cast<size_t>(n);
                            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                                ::close(fd);
                                fd = connectTo(port, from.c_str());
                                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                                ++replaced;
                            }
                        }
                        ::close(fd);
                    });
            },
            false, 330ms);
        done = true;
        for (auto& sender : senders) sender.join();
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("10 clients sending blank lines at full speed through the head deadline, each closed connection replaced", f,
                         megabytes(sent) + " sent, " + std::to_string(replaced.load()) + " connections replaced", false) &&
              met;
    }

    // 300 clients (each its own address) asking for the video of 1 MiB and never reading the answer.
    if (wanted("a video of 1 MiB")) {
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> unread;
        Figures f = runCase(server, [&](int port) { unread = askingNeverReading(port, 300, 300, 1, "/video/r.mov"); });
        const int open = stillOpen(unread);
        closeAll(unread);
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("300 clients asking for a video of 1 MiB and never reading the answer", f,
                         std::to_string(open) + " of 300 still open after the rounds", false) &&
              met;
    }

    // 10,000 connections (each its own address) asking for a data file sent from the disk and never
    // reading the answer: a turn of the loop costs what is ready, not what is open.
    if (wanted("10,000 connections never reading")) {
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> unread;
        Figures f = runCase(server, [&](int port) { unread = askingNeverReading(port, 10000, 10000, 10, "/video/r.mov"); });
        const int open = stillOpen(unread);
        closeAll(unread);
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("10,000 connections never reading a video of 1 MiB from the disk", f,
                         std::to_string(open) + " of 10000 still open after the rounds", false) &&
              met;
    }

    // 100 accounts (each its own address, on the demo data) each keeping a publishing call going,
    // answered 2 s late as `make run` answers them (--publish-delay-ms 2000): no thread waits a
    // delay out.
    if (wanted("100 accounts each keeping a publishing call going")) {
        ServerChild server({dir, manyFiles, 10s, true, 0, 2s});
        std::atomic<bool> done{false};
        std::mutex answersLock;
        std::vector<std::string> answers;
        std::vector<double> late;
        std::vector<std::thread> accounts;
        Figures f = runCase(server, [&](int port) {
            for (int i = 0; i < 100; ++i)
                accounts.emplace_back([&, port, i] {
                    const std::string from = "127.0.4." + std::to_string(1 + i);
                    const std::string form = "title=" + std::to_string(i) + "&ti=&type=1";
                    while (!done) {
                        const auto start = Clock::now();
                        const int fd = connectTo(port, from.c_str());
                        sendAll(fd, "POST /topic/edit.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\ntoken: tok-" +
                                        std::to_string(1000 + i) + "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                        "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
                        std::string answer;
                        char chunk[4096];
                        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<size_t>(n));
                        ::close(fd);
                        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                        const auto body = answer.find("\r\n\r\n");
                        const auto envelope = nlohmann::json::parse(body == std::string::npos ? "" : answer.substr(body + 4), nullptr, false);
                        const std::string what = envelope.is_object() && envelope.value("status", 0) == 200
                                                     ? "published"
                                                     : "answered " + (envelope.is_object() ? envelope.value("message", "") : answer.substr(0, 12));
                        std::lock_guard guard(answersLock);
                        answers.push_back(what);
                        late.push_back(seconds);
                    }
                });
        });
        done = true;
        for (auto& account : accounts) account.join();
        f.afterMB = memoryOnceClosed(server);
        std::sort(late.begin(), late.end());
        char times[128] = "none answered";
        if (!late.empty()) std::snprintf(times, sizeof times, "each answered after %.2f s to %.2f s", late.front(), late.back());
        met = reportCase("100 accounts each keeping a publishing call going, answered 2 s late", f,
                         std::to_string(answers.size()) + " publishing calls: " + tally(answers) + ", " + times, false) &&
              met && !answers.empty() && std::all_of(answers.begin(), answers.end(), [](const std::string& a) { return a == "published"; });
    }

    // One uploader at full speed (files of 64 MiB one after another, each a user's of its own)
    // beside the rounds' requests and uploads.
    if (wanted("one uploader at full speed")) {
        ServerChild server({dir, manyFiles, 10s});
        std::atomic<bool> done{false};
        std::atomic<int> uploaded{0}, failed{0};
        std::thread uploader;
        Figures f = runCase(
            server,
            [&](int uploadPort) {
                uploader = std::thread([&, uploadPort] {
                    for (int i = 0; !done; ++i) {
                        const std::string file = fileNamed("fast " + std::to_string(i), 64 << 20);
                        if (uploadWhole(server.port(), uploadPort, file, 1000 + i % 1200)) ++uploaded;
                        else ++failed;
                    }
                });
            },
            true);
        done = true;
        uploader.join();
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("one uploader at full speed (files of 64 MiB one after another) beside the rounds", f,
                         std::to_string(uploaded.load()) + " files uploaded, " + std::to_string(failed.load()) + " failed", false) &&
              met;
    }

    // One client's pipelined forms of 256 KiB that are all one key (no "="), each connection the
    // server closes replaced at once: one connection for 30 s, then ten for 10 s.
    for (const auto& [name, connections, seconds] :
         {std::tuple<std::string, int, int>{"one connection of pipelined 256 KiB all-key forms for 30 s", 1, 30},
          {"ten connections of pipelined 256 KiB all-key forms for 10 s", 10, 10}}) {
        if (!wanted(name)) continue;
        ServerChild server({dir, manyFiles, 10s});
        const std::string body(256 * 1024 - 1, 'k');
        const std::string request = "POST /topic/edit.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                    "application/x-www-form-urlencoded\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        std::atomic<bool> done{false};
        std::atomic<size_t> sent{0};
        std::atomic<int> replaced{0};
        std::vector<std::thread> senders;
        Figures f = runCase(
            server,
            [&, connections = connections](int port) {
                for (int i = 0; i < connections; ++i)
                    senders.emplace_back([&, port] { sent += pipelined(port, "127.0.0.2", request, done, replaced); });
            },
            false, std::chrono::milliseconds(seconds * 1000 / kRounds));
        done = true;
        for (auto& sender : senders) sender.join();
        f.afterMB = memoryOnceClosed(server);
        met = reportCase(name + ", each closed connection replaced", f,
                         megabytes(sent) + " sent, " + std::to_string(replaced.load()) + " connections replaced", false) &&
              met;
    }

    // One client's 8,000 GETs with paths of 60 KiB, one at a time.
    if (wanted("8,000 GETs")) {
        ServerChild server({dir, manyFiles, 10s});
        const std::string request = "GET /" + std::string(60 * 1024, 'p') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::atomic<bool> done{false};
        std::atomic<int> answered{0};
        std::thread asker;
        Figures f = runCase(
            server,
            [&](int port) {
                asker = std::thread([&, port] {
                    for (int i = 0; i < 8000 && !done; ++i)
                        if (askOnce(port, "127.0.0.2", request) > 0) ++answered;
                });
            },
            false, 330ms);
        asker.join();
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("8,000 GETs with paths of 60 KiB from one client, one at a time", f,
                         std::to_string(answered.load()) + " answered", false) &&
              met;
    }

    // 100,000 small GETs, from eight clients at once (each a new connection).
    if (wanted("100,000 small GETs")) {
        ServerChild server({dir, manyFiles, 10s});
        std::atomic<int> answered{0};
        std::vector<std::thread> askers;
        Figures f = runCase(
            server,
            [&](int port) {
                for (int i = 0; i < 8; ++i)
                    askers.emplace_back([&, port, i] {
                        const std::string from = "127.0.1." + std::to_string(1 + i);
                        for (int n = 0; n < 12500; ++n)
                            if (askOnce(port, from.c_str(), "GET /topic/info.json?n=" + std::to_string(n) +
                                                                " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") == 200)
                                ++answered;
                    });
            },
            false, 330ms);
        for (auto& asker : askers) asker.join();
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("100,000 small GETs from eight clients", f, std::to_string(answered.load()) + " answered 200", false) && met;
    }

    // An upload of 64 MiB asked for by 20 clients (each its own address) that never read the answer.
    if (wanted("an upload of 64 MiB")) {
        ServerChild server({dir, manyFiles, 10s, true});
        const std::string name = "an upload never read";
        const LargeFile file(name, std::make_shared<const std::string>((size_t{64} << 20) - name.size(), 'u'));
        const int64_t mid = uploadForMid(server, 42, "tok-42", file);
        std::vector<int> unread;
        Figures f = runCase(server, [&](int port) {
            unread = askingNeverReading(port, 20, 20, 2, "/media/" + std::to_string(mid), "token: tok-42\r\n");
        });
        const std::string what = std::to_string(stillOpen(unread)) + " of 20 still open after the rounds, " + fates(unread);
        closeAll(unread);
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("20 clients asking for an upload of 64 MiB (media " + std::to_string(mid) + ") and never reading the answer", f,
                         what, false) &&
              met && mid > 0;
    }

    // An upload of 512 MiB read whole by 4 clients at once, at full speed.
    if (wanted("an upload of 512 MiB")) {
        ServerChild server({dir, manyFiles, 10s, true});
        // 512 MiB in all, the largest file the service takes, uploaded by 王小曼 (her session of the
        // seed's): her account is established, so her share holds it (a new account's does not).
        const std::string name = "an upload read by four";
        const LargeFile file(name, std::make_shared<const std::string>((size_t{512} << 20) - name.size(), 'U'));
        const std::string token = "demo-mobile-7c3e1a9f52";
        const int64_t mid = uploadForMid(server, 200852, token, file);
        std::vector<std::thread> readers;
        std::vector<size_t> taken(4);
        Figures f = runCase(server, [&](int port) {
            for (int i = 0; i < 4; ++i)
                readers.emplace_back([&, port, i] {
                    const std::string from = "127.0.3." + std::to_string(1 + i);
                    taken[i] = readWhole(port, from.c_str(),
                                         "GET /media/" + std::to_string(mid) + " HTTP/1.1\r\nHost: 127.0.0.1\r\ntoken: " + token + "\r\n\r\n");
                });
        });
        for (auto& reader : readers) reader.join();
        f.afterMB = memoryOnceClosed(server);
        const bool whole = std::all_of(taken.begin(), taken.end(), [&](size_t n) { return n == file.size(); });
        std::string what;
        for (size_t n : taken) what += (what.empty() ? "" : ", ") + megabytes(n);
        met = reportCase("4 clients reading an upload of 512 MiB (media " + std::to_string(mid) + ") at once", f,
                         "bodies taken: " + what + (whole ? " (every byte)" : " (NOT every byte)"), false) &&
              met && whole;
    }

    // 2,000 addresses each holding two connections with 60 KiB of a head (each closed one replaced
    // at once), while another client sends a form of 100 KiB every second.
    if (wanted("2,000 addresses")) {
        ServerChild server({dir, manyFiles, 10s});
        std::vector<std::pair<int, std::string>> heads;
        std::atomic<bool> done{false};
        std::atomic<int> replaced{0}, forms{0}, formsAnswered{0}, lastRefusal{-1};
        std::thread keeper, honest;
        const std::string prefix = "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + std::string(60 * 1024, 'h');
        const std::string formBody = "c=" + std::string(100 * 1024 - 2, 'c');
        const std::string form = "POST /topic/edit.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                 "application/x-www-form-urlencoded\r\nContent-Length: " +
                                 std::to_string(formBody.size()) + "\r\n\r\n" + formBody;
        Figures f = runCase(
            server,
            [&](int port) {
                for (int i = 0; i < 2000; ++i) {
                    const std::string from = "127." + std::to_string(10 + i / 62500) + "." + std::to_string(i / 250 % 250) + "." +
                                             std::to_string(1 + i % 250);
                    for (int k = 0; k < 2; ++k) {
                        heads.emplace_back(connectTo(port, from.c_str()), from);
                        sendAll(heads.back().first, prefix);
                    }
                }
                keeper = std::thread([&, port] {
                    while (!done) {
                        for (auto& [fd, from] : heads) {
                            if (done) break;
                            if (!fateOf(fd).closed) continue;
                            ::close(fd);
                            fd = connectTo(port, from.c_str());
                            sendAll(fd, prefix);
                            ++replaced;
                        }
                        std::this_thread::sleep_for(50ms);
                    }
                });
                honest = std::thread([&, port] {
                    for (auto tick = Clock::now(); !done; tick += 1s) {
                        ++forms;
                        // The edit path has no data file here: its answer is the 404 envelope.
                        const int status = askOnce(port, "127.0.0.1", form);
                        if (status == 404) ++formsAnswered;
                        else lastRefusal = status;
                        std::this_thread::sleep_until(tick + 1s);
                    }
                });
            },
            false, 330ms);
        done = true;
        keeper.join();
        honest.join();
        for (auto& [fd, from] : heads) ::close(fd);
        f.afterMB = memoryOnceClosed(server);
        const bool formsMet = forms > 0 && formsAnswered == forms;
        met = reportCase("2,000 addresses each holding two 60 KiB heads (each closed one replaced) beside a form of 100 KiB every second", f,
                         std::to_string(formsAnswered.load()) + " of " + std::to_string(forms.load()) + " forms answered" +
                             (lastRefusal >= 0 ? " (the last of the others: " + std::to_string(lastRefusal.load()) + ")" : "") + ", " +
                             std::to_string(replaced.load()) + " heads replaced",
                         false) &&
              met && formsMet;
    }

    // 16 clients (each its own address) sending forms of 256 KiB that hold 100,000 parameters and
    // more ("a&a&..."), each connection the server closes replaced at once.
    if (wanted("100,000 short parameters")) {
        ServerChild server({dir, manyFiles, 10s});
        std::string body;
        while (body.size() + 2 < 256 * 1024 - 1) body += "a&";
        const std::string request = "POST /topic/edit.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                    "application/x-www-form-urlencoded\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        std::atomic<bool> done{false};
        std::atomic<int> answered{0}, refused{0};
        std::vector<std::thread> senders;
        Figures f = runCase(
            server,
            [&](int port) {
                for (int i = 0; i < 16; ++i)
                    senders.emplace_back([&, port, i] {
                        const std::string from = "127.0.4." + std::to_string(1 + i);
                        while (!done) {
                            const int status = askOnce(port, from.c_str(), request);
                            ++(status == 200 ? answered : refused);
                        }
                    });
            },
            false, 330ms);
        done = true;
        for (auto& sender : senders) sender.join();
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("16 clients sending forms of 100,000 short parameters, each closed connection replaced", f,
                         std::to_string(answered.load() + refused.load()) + " forms sent", false) &&
              met;
    }

    // 300 clients (each its own address) asking for an API answer of 1 MiB (a data file read and
    // filled in for each request) and never reading it.
    if (wanted("API answer of 1 MiB")) {
        ServerChild server({dir, manyFiles, 10s});
        std::vector<int> unread;
        Figures f = runCase(server, [&](int port) { unread = askingNeverReading(port, 300, 300, 5, "/topic/big.json"); });
        const std::string what = std::to_string(stillOpen(unread)) + " of 300 still open after the rounds";
        closeAll(unread);
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("300 clients asking for an API answer of 1 MiB and never reading the answer", f, what, false) && met;
    }

    // Ten clients (ten addresses, 70 connections each: within their shares) asking for an API
    // answer of 1 MiB and never reading it fill the API port's 672 connections, under a limit of
    // 1,024 open files.
    if (wanted("700 connections of ten clients")) {
        ServerChild server({dir, 1024, 10s});
        std::vector<int> unread;
        Figures f = runCase(server, [&](int port) { unread = askingNeverReading(port, 700, 10, 6, "/topic/big.json"); });
        const std::string what = std::to_string(stillOpen(unread)) + " of 700 still open after the rounds";
        closeAll(unread);
        f.afterMB = memoryOnceClosed(server);
        met = reportCase("700 connections of ten clients never reading their answers, under a limit of 1,024 open files", f, what, false) &&
              met;
    }

    // On the demo data, its chat server away: a user sends 2,000 private messages of 8 KiB; what
    // the relay does not take waits in the state for the receiver to fetch.
    if (wanted("chat server is away")) {
        ServerChild server({dir, manyFiles, 10s, true});
        std::atomic<bool> done{false};
        std::atomic<int> sent{0};
        std::thread sender;
        const std::string content(8000, 'm');
        Figures f = runCase(
            server,
            [&](int port) {
                sender = std::thread([&, port] {
                    httplib::Client api("127.0.0.1", port);
                    api.set_read_timeout(30, 0);
                    for (int i = 0; i < 2000 && !done; ++i) {
                        auto res = api.Post("/ptpmsg/sendMsg.json", httplib::Headers{{"token", "demo-mobile-7c3e1a9f52"}},
                                            httplib::Params{{"uid", "200852"}, {"touid", "100086"}, {"content", content}, {"type", "1"}});
                        if (res && res->status == 200) ++sent;
                    }
                });
            },
            false, 330ms);
        sender.join();
        httplib::Client api("127.0.0.1", server.port());
        api.set_read_timeout(60, 0);
        auto waiting = api.Post("/ptpmsg/getMsg.json", httplib::Headers{{"token", "demo-visitor-4f1c9a7e2b"}}, httplib::Params{{"uid", "100086"}});
        const nlohmann::json fetched = waiting ? nlohmann::json::parse(waiting->body, nullptr, false) : nlohmann::json();
        const size_t toFetch = fetched.is_object() ? fetched["attachment"].value("datas", nlohmann::json::array()).size() : 0;
        f.afterMB = memoryOnceClosed(server);
        // The state (in memory here) keeps the 2,000 messages of 8 KB.
        f.afterTargetMB = kAfterTargetMB + 2000 * 8000.0 / (1 << 20);
        const bool kept = sent == 2000 && toFetch > 0 && toFetch < 2000;
        met = reportCase("2,000 messages while the chat server is away", f,
                         std::to_string(sent.load()) + " sent, " + std::to_string(toFetch) + " waiting to be fetched (the rest with the relay)" +
                             (kept ? "" : " (NOT as they should be)"),
                         false) &&
              met && kept;
    }

    // What strangers may store, on the demo data: the visitor's session, a new user past their share,
    // the new users of one address.
    if (wanted("strangers may store")) {
        constexpr size_t kMiB = size_t{1} << 20;
        ServerChild server({dir, manyFiles, 10s, true});
        httplib::Client api("127.0.0.1", server.port());
        api.set_read_timeout(30, 0);
        auto visitor = api.Post("/login/visitorLogin.json", httplib::Params{{"device", "bench"}});
        const auto visitorAnswer = visitor ? nlohmann::json::parse(visitor->body, nullptr, false) : nlohmann::json();
        const std::string visitorToken = visitorAnswer.is_object() ? visitorAnswer["attachment"].value("token", "") : "";
        const nlohmann::json visitorCheck = allInOne(server.port(), visitorToken, fnd::Digest::sha1Hex("the visitor's video"), 512 * kMiB);
        const int visitorUpload = connectTo(server.uploadPort());
        sendAll(visitorUpload, "POST /quoxelupload/v2/upload.json?uid=100086&mid=7001&upid=9001&uploadpos=0 HTTP/1.1\r\nHost: "
                               "127.0.0.1\r\nContent-Length:" + std::to_string(512 * kMiB) + "\r\ntoken:" + visitorToken + "\r\n\r\n");
        pollfd answered{visitorUpload, POLLIN, 0};
        ::poll(&answered, 1, 30000);
        const int visitorStatus = fateOf(visitorUpload).status;
        ::close(visitorUpload);
        const bool visitorMet = !visitorToken.empty() && visitorCheck.value("status", 0) == 401 && visitorStatus == 401;
        std::printf("the visitor's session: a file of 512 MiB answered %d at the all-in-one check, %d at the upload port: %s\n",
                    visitorCheck.value("status", 0), visitorStatus, visitorMet ? "met" : "NOT MET");

        // New users by QQ identities the demo does not know, from this one address.
        std::vector<std::pair<int64_t, std::string>> newUsers;
        std::string sixth;
        for (int i = 0; i < 6; ++i) {
            const std::string credential = svc::VendorCredential::issue(keys, svc::Vendor::QQ, "BENCH0000000000" + std::to_string(i),
                                                                        std::chrono::system_clock::now());
            auto login = api.Post("/login/qqLogin.json", httplib::Params{{"oauth_token", credential}});
            const auto answer = login ? nlohmann::json::parse(login->body, nullptr, false) : nlohmann::json();
            if (answer.is_object() && answer.value("status", 0) == 200 && answer["attachment"].value("first", 0) == 1)
                newUsers.emplace_back(answer["attachment"]["user"].value("uid", int64_t{0}), answer["attachment"].value("token", ""));
            else
                sixth = answer.is_object() ? answer.value("message", "") : "no answer";
        }
        const bool accountsMet = newUsers.size() == 5 && sixth == "当前网络今日注册次数已达上限，请明天再试";
        std::printf("new users by QQ from one address: %zu made, the sixth refused: %s: %s\n", newUsers.size(), sixth.c_str(),
                    accountsMet ? "met" : "NOT MET");

        // The first of them (a new account): three files of 48 MiB side by side at full
        // speed, then a fourth.
        bool shareMet = false;
        if (!newUsers.empty()) {
            const int64_t uid = newUsers.front().first;
            const std::string token = newUsers.front().second;
            const std::string full = "新注册的账号上传空间不能超过128MB";
            auto filler = std::make_shared<const std::string>(48 * kMiB, 'n');
            std::vector<LargeFile> files;
            for (int i = 0; i < 3; ++i) files.emplace_back("new user's video " + std::to_string(i), filler);
            const SideBySide sent = uploadSideBySide(server, server.store(dir), files, [&](size_t) { return std::make_pair(uid, token); });
            const nlohmann::json fourth = allInOne(server.port(), token, fnd::Digest::sha1Hex("new user's fourth video"), 40 * kMiB);
            shareMet = sent.whole() == 2 && sent.refusedFor(full) && fourth.value("message", "") == full && sent.peak <= 128 * kMiB;
            std::printf("a new user's three files of 48 MiB side by side (%.1f s): %s; a fourth of 40 MiB: %d %s; the store's "
                        "peak on disk %s (the share of a new account 128 MB): %s\n",
                        sent.seconds, uploadFates(sent.fates).c_str(), fourth.value("status", 0), fourth.value("message", "").c_str(),
                        megabytes(sent.peak).c_str(), shareMet ? "met" : "NOT MET");
        }
        met = visitorMet && accountsMet && shareMet && met;
    }
    // 50 users uploading a file of 64 MiB each at once, to a store capped at 1 GiB.
    if (wanted("50 users uploading")) {
        constexpr size_t kMiB = size_t{1} << 20, kCap = size_t{1} << 30;
        ServerChild server({dir, manyFiles, 10s, false, static_cast<int64_t>(kCap)});
        auto filler = std::make_shared<const std::string>(64 * kMiB, 'f');
        std::vector<LargeFile> files;
        for (int i = 0; i < 50; ++i) files.emplace_back("user " + std::to_string(1000 + i) + "'s video", filler);
        const SideBySide sent = uploadSideBySide(server, server.store(dir), files, [](size_t i) {
            const int64_t uid = 1000 + static_cast<int64_t>(i);
            return std::make_pair(uid, "tok-" + std::to_string(uid));
        });
        const size_t stored = bytesUnder(server.store(dir) / "files");
        const bool capMet = sent.whole() > 0 && sent.peak <= kCap && stored == sent.whole() * files.front().size() &&
                            sent.refusedFor("服务器存储空间不足,请稍后再试");
        std::printf("50 users uploading 64 MiB each at once to a store of 1024 MB (%.1f s): %s; %s stored whole, the store's peak "
                    "on disk %s: %s\n",
                    sent.seconds, uploadFates(sent.fates).c_str(), megabytes(stored).c_str(), megabytes(sent.peak).c_str(),
                    capMet ? "met" : "NOT MET");
        met = capMet && met;
    }

    // 50 fresh accounts (QQ identities the demo does not know, five from each of ten addresses of
    // blocks of their own) upload at full speed, two files of 64 MiB each; then 王小曼, whose
    // account is established, stores a picture of 20 KiB and publishes it; a day later on the server's clock the
    // files nothing names are gone.
    if (wanted("fresh accounts")) {
        constexpr size_t kMiB = size_t{1} << 20;
        ServerChild server({dir, manyFiles, 10s, true});
        const fs::path store = server.store(dir);
        std::vector<std::pair<int64_t, std::string>> accounts;
        std::vector<std::string> refusedAccounts;
        for (int address = 0; address < 10; ++address)
            for (int i = 0; i < 6; ++i) {
                const std::string from = "127.3." + std::to_string(address) + ".1";
                const std::string credential = svc::VendorCredential::issue(
                    keys, svc::Vendor::QQ, "FRESH" + std::to_string(address * 10 + i) + "0000000000", std::chrono::system_clock::now());
                const auto answer = nlohmann::json::parse(
                    postFrom(server.port(), from, "/login/qqLogin.json", "oauth_token=" + credential), nullptr, false);
                if (answer.is_object() && answer.value("status", 0) == 200)
                    accounts.emplace_back(answer["attachment"]["user"].value("uid", int64_t{0}), answer["attachment"].value("token", ""));
                else
                    refusedAccounts.push_back(answer.is_object() ? answer.value("message", "") : "no answer");
            }
        const bool accountsMet = accounts.size() == 50 && refusedAccounts.size() == 10 &&
                                 std::all_of(refusedAccounts.begin(), refusedAccounts.end(),
                                             [](const std::string& why) { return why == "当前网络今日注册次数已达上限，请明天再试"; });
        std::printf("fresh accounts by QQ from ten addresses: %zu made, %s: %s\n", accounts.size(), tally(refusedAccounts).c_str(),
                    accountsMet ? "met" : "NOT MET");

        // Two files fill a new user's 128 MiB.
        auto filler = std::make_shared<const std::string>(64 * kMiB - 64, 'f');
        std::vector<LargeFile> files;
        for (size_t i = 0; i < 2 * accounts.size(); ++i) files.emplace_back("fresh account's video " + std::to_string(i), filler);
        const double startMB = server.memory().first;
        SideBySide sent;
        std::thread flood([&] { sent = uploadSideBySide(server, store, files, [&](size_t i) { return accounts[i / 2]; }); });
        std::this_thread::sleep_for(1s);

        // 王小曼's picture, stored and published (her session of the seed's), while they upload.
        const std::string token = "demo-mobile-7c3e1a9f52";
        std::string picture = "\x89PNG\r\n\x1a\n";
        picture += std::string("\0\0\0\x0d", 4) + "IHDR";
        for (uint32_t side : {320u, 240u})
            for (int shift = 24; shift >= 0; shift -= 8) picture += static_cast<char>((side >> shift) & 0xFF);
        picture += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
        picture.resize(20 * 1024, 'p');
        const auto pictureStart = Clock::now();
        const auto check = allInOne(server.port(), token, fnd::Digest::sha1Hex(picture), picture.size());
        const auto offer = check.is_object() ? check.value("attachment", nlohmann::json()) : nlohmann::json();
        const int64_t mid = offer.is_object() ? offer.value("mid", int64_t{0}) : 0;
        bool stored = false;
        if (offer.is_object() && offer.value("status", -1) == 0) {
            const int fd = connectTo(server.uploadPort());
            sendAll(fd, headFor(offer, 200852, token, picture.size()) + picture);
            char answer[64] = {};
            pollfd p{fd, POLLIN, 0};
            stored = ::poll(&p, 1, 30000) > 0 && ::recv(fd, answer, sizeof answer - 1, 0) > 0 &&
                     std::string(answer).rfind("HTTP/1.1 200 OK", 0) == 0;
            ::close(fd);
        }
        const double pictureMs = std::chrono::duration<double, std::milli>(Clock::now() - pictureStart).count();
        const bool floodRunning = bytesUnder(store / "parts") > 0;
        httplib::Client api("127.0.0.1", server.port());
        api.set_read_timeout(30, 0);
        auto published = api.Post("/topic/edit.json", {{"token", token}},
                                  httplib::Params{{"title", "晒图"}, {"ti", "2_ZARVT_" + std::to_string(mid) + "_ZARVTC_"}, {"type", "1"},
                                                  {"tabids", "21"}});
        const bool publishedOk = published && nlohmann::json::parse(published->body, nullptr, false).value("status", 0) == 200;
        const bool pictureMet = stored && publishedOk && pictureMs <= kWorstTargetMs;
        flood.join();
        const double peakMB = server.memory().second;
        const size_t freshBytes = bytesUnder(store / "files") - (stored ? picture.size() : 0);
        const bool freshMet = freshBytes <= (size_t{8} << 30) / 2 && sent.peak <= (size_t{8} << 30) / 2 + 100 * kMiB &&
                              sent.refusedFor("服务器存储空间不足,请稍后再试") && sent.whole() > 0;
        std::printf("  their %zu files of 64 MiB at full speed (%.1f s): %s; %s stored whole, the store's peak on disk %s (the "
                    "new accounts' part: 2048 MB, 4096 MB at most with the blocks' fair shares); server memory %.1f MB, peak %.1f MB: %s\n",
                    files.size(), sent.seconds, uploadFates(sent.fates).c_str(), megabytes(freshBytes).c_str(),
                    megabytes(sent.peak).c_str(), startMB, peakMB, freshMet ? "met" : "NOT MET");

        std::printf("  王小曼's picture of 20 KiB while they upload%s: %s in %.1f ms, %s: %s\n", floodRunning ? "" : " (they had ended)",
                    stored ? "stored" : "NOT stored", pictureMs, publishedOk ? "published" : "NOT published",
                    pictureMet ? "met" : "NOT MET");

        // The fresh accounts write posts of 200 KB (forty paragraphs of 5,000 letters, the longest a
        // paragraph may be) as fast as they can (ten at a time), until the state refuses them; then
        // 王小曼 replies.
        const double writesStartMB = server.memory().first;
        const auto writesStart = Clock::now();
        const std::vector<std::string> writes = postLongPosts(server.port(), accounts, 8);
        const double writesSeconds = std::chrono::duration<double>(Clock::now() - writesStart).count();
        auto hers = api.Post("/reply/add.json", {{"token", token}}, httplib::Params{{"tid", "20101"}, {"c", "好看"}});
        const bool herReply = hers && nlohmann::json::parse(hers->body, nullptr, false).value("status", 0) == 200;
        const double writesPeakMB = server.memory().second;
        const auto times = [&](const std::string& what) { return static_cast<size_t>(std::count(writes.begin(), writes.end(), what)); };
        const bool writesMet = times("taken") == 4 * accounts.size() && herReply && writesPeakMB - writesStartMB <= kMemoryTargetMB;
        std::printf("  their posts of 200 KB, eight each (%.1f s): %s; 王小曼's reply after: %s; server memory %.1f MB before, peak "
                    "%.1f MB (the state a file of the run's own): %s\n",
                    writesSeconds, tally(writes).c_str(), herReply ? "taken" : "NOT taken", writesStartMB, writesPeakMB,
                    writesMet ? "met" : "NOT MET");

        // A day later on the server's clock: the next all-in-one check looks the files over.
        ::kill(server.pid(), SIGUSR1);
        allInOne(server.port(), token, fnd::Digest::sha1Hex("a day later"), 1);
        const size_t left = bytesUnder(store / "files");
        auto media = api.Get("/media/" + std::to_string(mid));
        const bool laterMet = left == picture.size() && media && media->status == 200 && media->body == picture;
        std::printf("  a day later: %zu bytes left in the store's files (the published picture's %zu), the picture read "
                    "without a session: %d: %s\n",
                    left, picture.size(), media ? media->status : 0, laterMet ? "met" : "NOT MET");
        met = accountsMet && freshMet && pictureMet && writesMet && laterMet && met;
    }

    // New accounts by QQ identities the demo does not know, `count` from each of `blocks` blocks (five
    // an address), made from 127.N.B.A: their uids and tokens.
    const auto newAccounts = [&](int port, int n, int blocks, int count) {
        std::vector<std::pair<int64_t, std::string>> accounts;
        for (int block = 0; block < blocks; ++block)
            for (int i = 0; i < count; ++i) {
                const std::string from = "127." + std::to_string(n) + "." + std::to_string(block) + "." + std::to_string(1 + i / 5);
                const std::string credential = svc::VendorCredential::issue(
                    keys, svc::Vendor::QQ, "N" + std::to_string(n) + "B" + std::to_string(block) + "I" + std::to_string(i) + "000000",
                    std::chrono::system_clock::now());
                const auto answer =
                    nlohmann::json::parse(postFrom(port, from, "/login/qqLogin.json", "oauth_token=" + credential), nullptr, false);
                if (answer.is_object() && answer.value("status", 0) == 200)
                    accounts.emplace_back(answer["attachment"]["user"].value("uid", int64_t{0}), answer["attachment"].value("token", ""));
            }
        return accounts;
    };
    const std::string xiaoman = "demo-mobile-7c3e1a9f52";

    // Eight new accounts of one block each post "hi" and upload four files of 64 MiB side by side;
    // then 王小曼 (an established account) stores a video of 64 MiB.
    if (wanted("eight accounts of one block")) {
        constexpr size_t kMiB = size_t{1} << 20;
        ServerChild server({dir, manyFiles, 10s, true});
        const fs::path store = server.store(dir);
        const auto accounts = newAccounts(server.port(), 11, 1, 8);
        httplib::Client api("127.0.0.1", server.port());
        api.set_read_timeout(30, 0);
        size_t posted = 0;
        for (const auto& [uid, token] : accounts) {
            auto post = api.Post("/topic/edit.json", {{"token", token}},
                                 httplib::Params{{"title", "hi"}, {"ti", "1_ZARVT_hi"}, {"type", "1"}, {"tabids", "21"}});
            if (post && nlohmann::json::parse(post->body, nullptr, false).value("status", 0) == 200) ++posted;
        }
        auto filler = std::make_shared<const std::string>(64 * kMiB - 64, 'e');
        std::vector<LargeFile> files;
        for (size_t i = 0; i < 4 * accounts.size(); ++i) files.emplace_back("one block's video " + std::to_string(i), filler);
        const SideBySide sent = uploadSideBySide(server, store, files, [&](size_t i) { return accounts[i / 4]; });
        const size_t held = bytesUnder(store / "files");
        const LargeFile video("王小曼's video", filler);
        const UploadFate hers = uploadLarge(server.port(), server.uploadPort(), 200852, xiaoman, video);
        const bool blockMet = accounts.size() == 8 && posted == 8 && held <= (size_t{1} << 30) && hers.whole;
        std::printf("eight new accounts of one block, each posting \"hi\" (%zu posted), upload four files of 64 MiB each side by side "
                    "(%.1f s): %s; they hold %s (a block's accounts: 1024 MB at most, a new account 128 MB); 王小曼's video of "
                    "64 MiB after: %s: %s\n",
                    posted, sent.seconds, uploadFates(sent.fates).c_str(), megabytes(held).c_str(),
                    hers.whole ? "stored whole" : ("refused: " + hers.why).c_str(), blockMet ? "met" : "NOT MET");
        met = blockMet && met;
    }

    // A new account from each of 100 blocks writes posts of 200 KB until refused, against a state
    // holding twice the seed and 64 MiB; then 王小曼 (an established account) replies.
    if (wanted("100 blocks writing")) {
        ServerSpec spec{dir, manyFiles, 10s, true};
        spec.stateHeadroom = int64_t{64} << 20;
        ServerChild server(spec);
        const auto accounts = newAccounts(server.port(), 12, 100, 1);
        const auto start = Clock::now();
        const std::vector<std::string> writes = postLongPosts(server.port(), accounts, 6);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        httplib::Client api("127.0.0.1", server.port());
        api.set_read_timeout(30, 0);
        auto hers = api.Post("/topic/edit.json", {{"token", xiaoman}}, longPost());
        const bool herReply = hers && nlohmann::json::parse(hers->body, nullptr, false).value("status", 0) == 200;
        const bool refusedFull = std::count(writes.begin(), writes.end(), "服务器存储空间不足,请稍后再试") > 0;
        const bool stateMet = accounts.size() == 100 && refusedFull && herReply;
        std::printf("a new account from each of 100 blocks writing six posts of 200 KB against a state of twice the seed and 64 MiB "
                    "(%.1f s): %s; 王小曼's post of 200 KB after: %s: %s\n",
                    seconds, tally(writes).c_str(), herReply ? "taken" : "NOT taken", stateMet ? "met" : "NOT MET");
        met = stateMet && met;
    }

    std::error_code ec;
    fs::remove_all(dir, ec);
    met = met && ledgersMet;
    std::printf("%s\n", met ? "every target met" : "a target was NOT MET");
    return met ? 0 : 1;
}
