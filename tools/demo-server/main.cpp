// zarv-demo-server: serves the app's JSON API from a data folder, and the media upload service
// beside it, until SIGINT or SIGTERM.
//
//   zarv-demo-server --data DIR [--media DIR] [--state DIR] [--host 127.0.0.1] [--port N] [--port-file F]
//                    [--upload-store DIR] [--upload-port N] [--publish-delay-ms N]
//                    [--xmpp-port N] [--chat-component-port N] [--request-log FILE]
//                    [--vendor-keys-file FILE] [--sessions-file FILE] [--code-interval S]
//                    [--texts-per-number N] [--texts-per-address N] [--wrong-codes-per-code N]
//                    [--tries-per-address N] [--texts-per-hour N] [--accounts-per-address N]
//                    [--own-texts-per-number N] [--texts-per-block N] [--tries-per-block N]
//                    [--accounts-per-block N]

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <pthread.h>

#include <nlohmann/json.hpp>

#include "ChatRelay.h"
#include "ConnectionLoop.h"
#include "DemoServer.h"
#include "RunStore.h"
#include "ServerLimits.h"
#include "UploadService.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: zarv-demo-server --data DIR [--media DIR] [--state DIR] [--host HOST] [--port N]\n"
           "                        [--port-file FILE]\n"
           "                        [--upload-store DIR] [--upload-port N] [--xmpp-port N]\n"
           "                        [--publish-delay-ms N] [--chat-component-port N]\n"
           "                        [--request-log FILE] [--vendor-keys-file FILE] [--sessions-file FILE]\n"
           "                        [--code-interval S] [--texts-per-number N] [--texts-per-address N]\n"
           "                        [--wrong-codes-per-code N] [--tries-per-address N]\n"
           "                        [--texts-per-hour N] [--accounts-per-address N]\n"
           "                        [--own-texts-per-number N] [--texts-per-block N]\n"
           "                        [--tries-per-block N] [--accounts-per-block N]\n"
           "  --data DIR        folder of answer files (DIR/topic/info.json answers topic/info.json)\n"
           "  --media DIR       folder that completes it with the media drawn by the build\n"
           "                    (DIR/video/v1.mov answers video/v1.mov when --data has no such file)\n"
           "  --state DIR       keep what the app changes in DIR (and the uploads in DIR/uploads) across\n"
           "                    runs; without it every run starts from the data's seed\n"
           "  --host HOST       address to listen on (default 127.0.0.1)\n"
           "  --port N          port to listen on; 0 or none picks a free port\n"
           "  --port-file FILE  write the port to FILE once listening\n"
           "  --upload-store DIR  folder of uploaded files (default: DIR/uploads of --state, kept with\n"
           "                    the state; else a folder of the run's under the system's temp,\n"
           "                    removed when the server stops, or by the next run when it was killed)\n"
           "  --upload-port N   port of the upload service; 0 or none picks a free port\n"
           "  --publish-delay-ms N  answer the publishing calls N ms late (the post is kept at once)\n"
           "  --xmpp-port N     the chat server's port, given in user/info.json\n"
           "  --chat-component-port N  the chat server's component port: private messages go to\n"
           "                    their receivers through it\n"
           "  --request-log FILE  on stopping, write every request received to FILE, one JSON\n"
           "                    object a line: method, path and parameters (query, then form); the\n"
           "                    server then keeps every request whole (else the latest, cut short)\n"
           "  --vendor-keys-file FILE  write the keys WeChat, QQ and Weibo sign their sign-ins with to\n"
           "                    FILE (readable by its owner alone) before the port file, for zarv-sim\n"
           "                    --vendor-keys; they are made for the run (kept in DIR/vendor-keys.json\n"
           "                    of --state)\n"
           "  --sessions-file FILE  keep every session (\"UID TOKEN\" a line) in FILE for the chat server\n"
           "  --code-interval S  send a number a sign-in code at most once in S seconds (default 60)\n"
           "  --texts-per-number N, --texts-per-address N  send a number at most N codes a day, and\n"
           "                    at most N asked for from one client address (defaults 10 and 5)\n"
           "  --wrong-codes-per-code N  the Nth wrong code for a code that was sent voids it (default 5)\n"
           "  --tries-per-address N  codes one client address tries an hour (default 30)\n"
           "  --texts-per-hour N  codes sent an hour to all numbers together on asks that are not\n"
           "                    their owners' (default 60); past them such an ask is refused until\n"
           "                    the hour's first is an hour old\n"
           "  --accounts-per-address N  new users one client address makes a day, by a number or a\n"
           "                    vendor's sign-in the demo does not know (default 5)\n"
           "  --own-texts-per-number N  of a number's texts a day, those kept for asks from addresses\n"
           "                    its user signed in from before (default 4); such asks are refused\n"
           "                    by no other budget\n"
           "  --texts-per-block N, --tries-per-block N, --accounts-per-block N  as the address's, for\n"
           "                    its block (a /24 or /64) together (defaults 20 a day, 100 an hour,\n"
           "                    20 a day)\n"
           "Every text message the server sends (a sign-in code) is a line of stderr:\n"
           "  SMS to NUMBER: TEXT\n"
           "Connections are served under these limits (a port's connections, unless given, by the\n"
           "process's limit of open files):\n";
    std::istringstream limits(demo::ServerLimits{}.describe());
    for (std::string line; std::getline(limits, line);) out << "  " << line << "\n";
}

bool parsePort(const std::string& text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

// A count or a length of time: decimal digits, at most a million.
bool parseCount(const std::string& text, int& count) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1000000) return false;
    count = static_cast<int>(value);
    return true;
}

// Written under a temporary name and renamed, so a reader never sees half a number.
bool writePortFile(const std::filesystem::path& file, int port) {
    const auto tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!(out << port << '\n')) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

// One line per request: what a check of the run reads (no headers, no bodies: the tokens stay out).
bool writeRequestLog(const std::filesystem::path& file, const std::vector<demo::Request>& requests) {
    std::string text;
    for (const auto& request : requests) {
        nlohmann::ordered_json params = nlohmann::ordered_json::array();
        for (const auto* source : {&request.query, &request.form})
            for (const auto& [key, value] : *source) params.push_back({key, value});
        nlohmann::ordered_json line = {{"method", request.method}, {"path", request.path}, {"params", params}};
        text += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    const auto tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        if (!(out << text)) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

// The launch information names the chat server of this run (the demo's Prosody) by its port.
static bool pointChatAt(demo::DemoServer& server, int port) {
    std::ifstream in(server.dataDir() / "user" / "info.json");
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    const std::string token = "{{base}}";
    for (size_t at = body.find(token); at != std::string::npos; at = body.find(token, at))
        body.replace(at, token.size(), server.baseUrl());
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || !reply["attachment"].is_object()) return false;
    reply["attachment"]["xmpp"]["ip"] = "127.0.0.1";
    reply["attachment"]["xmpp"]["port"] = port;
    server.reply("user/info.json", demo::Reply::json(reply));
    return true;
}

namespace {

// What the command line asks for.
struct Settings {
    demo::DemoServer::Options server;
    demo::UploadService::Options uploads;
    std::filesystem::path portFile;
    std::filesystem::path vendorKeysFile;
    std::filesystem::path requestLog;
    int xmppPort = 0;
    int chatComponentPort = 0;
    int publishDelayMs = 0;
};

// Reads the arguments into settings; the exit status when the program ends here (asked for its
// usage, or given an argument it does not take).
std::optional<int> readArguments(int argc, char** argv, Settings& settings) {
    bool haveData = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        int count = 0;
        demo::SignInLimits& limits = settings.server.signInLimits;
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--data" && value(v)) {
            settings.server.dataDir = v;
            haveData = true;
        } else if (arg == "--media" && value(v)) {
            settings.server.mediaDir = v;
        } else if (arg == "--state" && value(v)) {
            settings.server.stateDir = v;
        } else if (arg == "--host" && value(v)) {
            settings.server.host = v;
        } else if (arg == "--port" && value(v) && parsePort(v, settings.server.port)) {
        } else if (arg == "--port-file" && value(v)) {
            settings.portFile = v;
        } else if (arg == "--request-log" && value(v)) {
            settings.requestLog = v;
        } else if (arg == "--vendor-keys-file" && value(v)) {
            settings.vendorKeysFile = v;
        } else if (arg == "--sessions-file" && value(v)) {
            settings.server.sessionsFile = v;
        } else if (arg == "--upload-store" && value(v)) {
            settings.uploads.storeDir = v;
        } else if (arg == "--upload-port" && value(v) && parsePort(v, settings.uploads.port)) {
        } else if (arg == "--publish-delay-ms" && value(v) && parsePort(v, settings.publishDelayMs)) {
        } else if (arg == "--xmpp-port" && value(v) && parsePort(v, settings.xmppPort)) {
        } else if (arg == "--chat-component-port" && value(v) && parsePort(v, settings.chatComponentPort)) {
        } else if (arg == "--code-interval" && value(v) && parseCount(v, count)) {
            limits.codeInterval = std::chrono::seconds(count);
        } else if (arg == "--texts-per-number" && value(v) && parseCount(v, limits.textsPerNumber)) {
        } else if (arg == "--texts-per-address" && value(v) && parseCount(v, limits.textsPerAddress)) {
        } else if (arg == "--wrong-codes-per-code" && value(v) && parseCount(v, limits.wrongCodesPerCode)) {
        } else if (arg == "--tries-per-address" && value(v) && parseCount(v, limits.triesPerAddressPerHour)) {
        } else if (arg == "--texts-per-hour" && value(v) && parseCount(v, limits.textsPerHour)) {
        } else if (arg == "--accounts-per-address" && value(v) && parseCount(v, limits.accountsPerAddress)) {
        } else if (arg == "--own-texts-per-number" && value(v) && parseCount(v, limits.ownTextsPerNumber)) {
        } else if (arg == "--texts-per-block" && value(v) && parseCount(v, limits.textsPerBlock)) {
        } else if (arg == "--tries-per-block" && value(v) && parseCount(v, limits.triesPerBlockPerHour)) {
        } else if (arg == "--accounts-per-block" && value(v) && parseCount(v, limits.accountsPerBlock)) {
        } else {
            std::cerr << "zarv-demo-server: bad argument: " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (!haveData) {
        std::cerr << "zarv-demo-server: --data DIR is required\n";
        usage(std::cerr);
        return 2;
    }
    const auto& data = settings.server.dataDir;
    const auto& media = settings.server.mediaDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec)) {
        std::cerr << "zarv-demo-server: not a folder: " << data.string() << "\n";
        return 2;
    }
    if (!media.empty() && !std::filesystem::is_directory(media, ec)) {
        std::cerr << "zarv-demo-server: not a folder: " << media.string() << "\n";
        return 2;
    }
    return std::nullopt;
}

// The uploads are kept as the state is: with a state folder, in it; else (every run starts from
// the seed) in a folder of the run's own, removed when it stops; those of earlier runs that are
// gone are removed. False when no folder could be made.
bool placeUploads(Settings& settings, demo::RunStore& runStore) {
    auto& uploadOptions = settings.uploads;
    if (uploadOptions.storeDir.empty() && !settings.server.stateDir.empty()) uploadOptions.storeDir = settings.server.stateDir / "uploads";
    if (!uploadOptions.storeDir.empty()) return true;
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    if (ec || !runStore.make(temp)) {
        std::cerr << "zarv-demo-server: cannot make a folder for the uploads under " << temp.string() << "\n";
        return false;
    }
    uploadOptions.storeDir = runStore.dir();
    return true;
}

// One loop serves both ports, under one value of limits (resolved by the loop); the request log is
// a ring of the latest requests, unless the run is to write every one.
void shareLoop(Settings& settings, demo::ConnectionLoop& loop) {
    settings.server.loop = &loop;
    settings.uploads.loop = &loop;
    settings.uploads.limits = settings.server.limits;
    settings.uploads.host = settings.server.host;
}

// The API server's options that name what the run gives it: the chat relay (when asked for), the
// publishing delay, the phone's text messages (the simulator shows each as it comes: zarv-sim
// --sms-log) and the uploads.
void wireServer(Settings& settings, demo::UploadService& uploads, demo::ChatRelay* chat) {
    auto& options = settings.server;
    if (chat) options.chatPush = [chat](int64_t touid, const std::string& body) { return chat->push(touid, body); };
    options.publishDelay = std::chrono::milliseconds(settings.publishDelayMs);
    options.onTextMessage = [](const demo::DemoServer::TextMessage& message) {
        std::cerr << "SMS to " << message.mobile << ": " << message.text << std::endl;
    };
    options.mediaSource = [&uploads](int64_t mid) { return uploads.mediaFile(mid); };
}

std::unique_ptr<demo::ChatRelay> chatRelay(const Settings& settings) {
    if (settings.chatComponentPort <= 0) return nullptr;
    demo::ChatRelay::Options chatOptions;
    chatOptions.port = settings.chatComponentPort;
    return std::make_unique<demo::ChatRelay>(chatOptions);
}

// The vendors' keys are the run's own; a state folder keeps them with what they signed in (0600).
// False (said on stderr) when they cannot be kept.
bool keepVendorKeys(Settings& settings) {
    auto& options = settings.server;
    if (options.stateDir.empty()) return true;
    const auto kept = options.stateDir / "vendor-keys.json";
    options.vendorKeys = svc::VendorKeys::read(kept);
    std::error_code ec;
    std::filesystem::create_directories(options.stateDir, ec);
    if (options.vendorKeys.empty() && !(options.vendorKeys = svc::VendorKeys::made()).write(kept)) {
        std::cerr << "zarv-demo-server: cannot write " << kept.string() << "\n";
        return false;
    }
    return true;
}

// Starts the services and their loop, and says where they listen (the port file, stdout); false
// (said on stderr) when it cannot.
bool start(const Settings& settings, demo::DemoServer& server, demo::UploadService& uploads, demo::ConnectionLoop& loop) {
    try {
        uploads.start();
        server.attach(uploads);
        server.start();
        loop.start();
    } catch (const std::exception& e) {
        std::cerr << "zarv-demo-server: " << e.what() << "\n";
        return false;
    }
    if (settings.xmppPort > 0 && !pointChatAt(server, settings.xmppPort)) {
        std::cerr << "zarv-demo-server: cannot read user/info.json of the data folder\n";
        return false;
    }
    if (!settings.vendorKeysFile.empty() && !server.vendorKeys().write(settings.vendorKeysFile)) {
        std::cerr << "zarv-demo-server: cannot write " << settings.vendorKeysFile.string() << "\n";
        return false;
    }
    if (!settings.portFile.empty() && !writePortFile(settings.portFile, server.port())) {
        std::cerr << "zarv-demo-server: cannot write " << settings.portFile.string() << "\n";
        return false;
    }
    std::cout << "Zarv demo server listening on " << server.baseUrl() << std::endl;
    // On stderr: stdout carries only the two lines that scripts read.
    std::cerr << "Upload service listening on " << uploads.hostPort() << " (files in " << uploads.storeDir().string() << ")"
              << std::endl;
    return true;
}

// However the run ends, the loop stops before the services it serves go.
struct Stopper {
    demo::DemoServer& server;
    demo::ConnectionLoop& loop;
    ~Stopper() {
        server.stop();
        loop.stop();
    }
};

// Serves until a stop signal (blocked in every thread by then); the exit status.
int serve(Settings& settings, sigset_t& stopSignals) {
    demo::RunStore runStore;
    if (!placeUploads(settings, runStore)) return 1;
    if (!settings.requestLog.empty()) settings.server.limits.requestLog = demo::RequestLogLimits::full();
    demo::ConnectionLoop loop(settings.server.limits, nullptr);
    shareLoop(settings, loop);
    demo::UploadService uploads(settings.uploads);
    const auto chat = chatRelay(settings);
    wireServer(settings, uploads, chat.get());
    if (!keepVendorKeys(settings)) return 1;
    demo::DemoServer server(settings.server);
    Stopper stopper{server, loop};
    if (!start(settings, server, uploads, loop)) return 1;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    loop.stop();
    uploads.stop();
    if (!settings.requestLog.empty() && !writeRequestLog(settings.requestLog, server.requests())) {
        std::cerr << "zarv-demo-server: cannot write " << settings.requestLog.string() << "\n";
        return 1;
    }
    std::cout << "Zarv demo server stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (const auto exit = readArguments(argc, argv, settings)) return *exit;

    // Block the stop signals in every thread; the main thread takes them with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return serve(settings, stopSignals);
}
