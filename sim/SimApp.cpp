#include "Core/AppEnvironment.h"
#include "SimApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <system_error>

#include "Core/BuySDKUtils.h"
#include "Publish/SendTopicManager.h"
#include "SimDriver.h"
#include "TextMessages.h"
#include "SimScript.h"
#include "SimWindow.h"
#include "WanderWatch.h"
#include "Wanderer.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Keychain.h"
#include "foundation/ProcessMemory.h"
#include "services/PhotoLibrary.h"
#include "services/VendorCredential.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "media/AudioOutput.h"
#include "ui/Image.h"
#include "ui/ImagePickerController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace sim {

namespace fs = std::filesystem;

namespace {


constexpr const char* kUsage =
    "usage: zarv-sim --server URL [--home DIR] [--script FILE] [--out DIR] [--width W --height H]\n"
    "                [--queue-post FILE] [--xmpp-ca-file PEM] [--real-clock] [--window] [--memory-log FILE]\n"
    "                [--wander SEED [--steps N] | --check] [--data DIR] [--sms-log FILE] [--vendor-keys FILE]";

// A new folder under the system's temporary folder.
fs::path makeTempDir() {
    std::random_device rd;
    for (;;) {
        auto dir = fs::temp_directory_path() / ("zarv-sim-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(dir, ec)) return dir;
        if (ec) throw fs::filesystem_error("cannot create a temporary folder", dir, ec);
    }
}

// Removes the run's temporary folder however the run ends.
struct TempDir {
    fs::path path = makeTempDir();
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// "12.3"
std::string megabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// One line a step: where the script is, the resident memory and its peak so far in MB, and the
// pages (view controllers) alive.
class MemoryLog {
public:
    explicit MemoryLog(const fs::path& path) : out_(path) {}
    bool ok() const { return static_cast<bool>(out_); }
    void write(const std::string& where) {
        auto usage = fnd::ProcessMemory::usage();
        if (!usage) return;
        out_ << where << "\trss " << megabytes(usage->residentBytes) << "\tpeak " << megabytes(usage->peakResidentBytes)
             << "\tpages " << ui::ViewController::liveCount() << "\n"
             << std::flush;
    }

private:
    std::ofstream out_;
};

}  // namespace

std::optional<SimApp::Options> SimApp::parseArguments(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& why) -> std::optional<Options> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--window") {
            o.window = true;
            continue;
        }
        if (a == "--real-clock") {
            o.realClock = true;
            continue;
        }
        if (a == "--check") {
            o.check = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--server") o.server = v;
        else if (a == "--home") o.home = v;
        else if (a == "--script") o.script = v;
        else if (a == "--queue-post") o.queuePost = v;
        else if (a == "--xmpp-ca-file") o.xmppCAFile = v;
        else if (a == "--memory-log") o.memoryLog = v;
        else if (a == "--out") o.out = v;
        else if (a == "--data") o.data = v;
        else if (a == "--sms-log") o.smsLog = v;
        else if (a == "--vendor-keys") o.vendorKeys = v;
        else if (a == "--wander" || a == "--steps") {
            auto n = SimScript::number(v);
            if (!n || *n < 0 || *n != std::floor(*n) || *n > 1e9) return fail(a + " takes a whole number");
            if (a == "--wander") o.wanderSeed = static_cast<uint64_t>(*n);
            else o.wanderSteps = static_cast<int>(*n);
        }
        else if (a == "--width" || a == "--height") {
            auto n = SimScript::number(v);
            if (!n || *n < 1 || *n > 4096) return fail(a + " takes a size in points");
            (a == "--width" ? o.width : o.height) = *n;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.server.empty()) return fail("--server is required");
    if (o.server.rfind("http://", 0) != 0 && o.server.rfind("https://", 0) != 0)
        return fail("--server takes an http:// or https:// address");
    if (o.server.back() != '/') o.server += '/';
    if ((o.width > 0) != (o.height > 0)) return fail("--width and --height go together");
    if (o.wanderSeed && (o.check || o.script || o.window)) return fail("--wander takes no --check, --script or --window");
    if (o.check && (!o.script || o.window)) return fail("--check runs a --script, not in a window");
    if ((o.wanderSeed || o.check) && !o.data) return fail("--wander and --check need the demo server's --data folder");
    return o;
}

void SimApp::seedPhotoLibrary(const fs::path& album) {
    using svc::PhotoLibrary;
    const auto existing = PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeSmartAlbum, PhotoLibrary::kSubtypeAlbumRegular);
    if (existing.empty() || !PhotoLibrary::fetchAssets(*existing.front()).empty()) return;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(album, ec))
        if (e.is_regular_file() && e.path().filename() != "camera.jpg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& request) {
        for (const auto& file : files) {
            if (file.extension() == ".MOV") request.createAssetFromVideoFile(file);
            else request.createAssetFromImageFile(file);
        }
    });
}

bool SimApp::queuePost(const fs::path& file, const fs::path& album, std::string* error) {
    using svc::PhotoLibrary;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto text = fnd::Files::readFile(file);
    const fnd::Value post = text ? fnd::Value::fromJSON(*text) : fnd::Value();
    if (!post.isDictionary()) return fail("cannot read the post " + file.string());
    auto cover = fnd::Files::safeJoinName(album, post.get("cover").stringValue());
    auto coverImage = cover ? ui::Image::fromFile(*cover) : nullptr;
    if (!coverImage) return fail("no cover picture in " + album.string());

    std::vector<zarv::ComposerBlock> blocks{zarv::ComposerText{post.get("text").stringValue()}};
    const auto albums = PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeSmartAlbum, PhotoLibrary::kSubtypeAlbumRegular);
    int64_t photos = post.get("photos").intValue();
    for (const auto& asset : albums.empty() ? std::vector<svc::PhotoAssetPtr>() : PhotoLibrary::fetchAssets(*albums.front())) {
        if (photos <= 0) break;
        if (asset->mediaType != PhotoLibrary::kMediaImage) continue;
        blocks.push_back(zarv::ComposerPicture{{asset}, 0, {}, {}});
        --photos;
    }
    if (photos > 0) return fail("the photo library holds too few pictures");

    // The batch belongs to its owner, who is not the one signed in when the app starts.
    auto defaults = fnd::UserDefaults::standard();
    const auto before = defaults->objectForKey("selfuid");
    defaults->setInteger(post.get("uid").intValue(), "selfuid");
    // The simulator hands the batch over from outside any page: to the current environment's queue.
    const bool ok = zarv::currentEnvironment().topicSender()->addSendTopicTid(
        0, 0, 1, post.get("title").stringValue(), coverImage, "", 0, "", blocks, 0, false);
    if (before.isNil()) defaults->removeObjectForKey("selfuid");
    else defaults->setObject(before, "selfuid");
    return ok || fail("the send queue did not take the post");
}

fs::path SimApp::keychainFolder(const fs::path& home) { return home / "Keychain"; }

bool SimApp::prepareBundle(const fs::path& resourceDir, const fs::path& bundleDir, const std::string& url,
                           std::string* error, const std::optional<fs::path>& xmppCAFile) {
    std::error_code ec;
    fs::create_directories(bundleDir, ec);
    if (!ec && fs::is_directory(resourceDir))
        fs::copy(resourceDir, bundleDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        if (error) *error = "cannot copy the resources: " + ec.message();
        return false;
    }
    fnd::Value plist = fnd::Bundle::readPlist(bundleDir / "Version.plist");
    fnd::Value version = plist.isDictionary() ? plist.mutableCopy() : fnd::Value::dictionary();
    version.set("InterfaceServerPath", url);
    version.set("InterfaceServerPathDebug", url);
    if (!fnd::Bundle::writePlist(bundleDir / "Version.plist", version, error)) return false;
    // The server's pages are the app's own: their bridges may share and buy.
    fnd::Value read = fnd::Bundle::readPlist(bundleDir / "AppSettings.plist");
    fnd::Value settings = read.isDictionary() ? read.mutableCopy() : fnd::Value::dictionary();
    fnd::Value hosts = settings.get("AppWebHosts").isArray() ? settings.get("AppWebHosts").mutableCopy() : fnd::Value::array();
    std::string host = url.substr(url.find("://") + 3);
    host = host.substr(0, host.find_first_of(":/"));
    hosts.append(host);
    settings.set("AppWebHosts", hosts);
    // The demo's chat server pushes from its component as well as from the domain.
    fnd::Value senders = settings.get("XMPPPushSenders").isArray() ? settings.get("XMPPPushSenders").mutableCopy() : fnd::Value::array();
    senders.append("push.zarv.local");
    settings.set("XMPPPushSenders", senders);
    if (xmppCAFile) settings.set("XMPPCAFile", fs::absolute(*xmppCAFile).string());
    return fnd::Bundle::writePlist(bundleDir / "AppSettings.plist", settings, error);
}

int SimApp::run(const Options& options, const DelegateFactory& factory, WanderChannel* watcher) {
    // The app's time starts at the real time either way: the server dates what it sends by it. A
    // window has a person watching it: its app runs at the real pace.
    const bool realClock = options.realClock || options.window;
    fnd::RunLoop::resetMain(realClock ? fnd::RunLoop::ClockKind::Real : fnd::RunLoop::ClockKind::Virtual,
                            std::chrono::system_clock::now());
    std::string error;
    std::vector<SimCommand> commands;
    if (options.script) {
        auto text = fnd::Files::readFile(*options.script);
        if (!text) {
            std::cerr << "zarv-sim: cannot read the script " << options.script->string() << "\n";
            return 2;
        }
        auto parsed = SimScript::parse(*text, &error);
        if (!parsed) {
            std::cerr << "zarv-sim: " << options.script->string() << ": " << error << "\n";
            return 2;
        }
        commands = std::move(*parsed);
    }
    // {{base}} in an argument stands for the server's base URL.
    for (auto& command : commands) {
        for (auto& arg : command.args) {
            for (size_t at = arg.find("{{base}}"); at != std::string::npos; at = arg.find("{{base}}", at + options.server.size()))
                arg.replace(at, 8, options.server);
        }
    }

    TempDir temp;
    fs::path bundle = temp.path / "bundle";
    if (!prepareBundle(fnd::Bundle::main().resourcePath(), bundle, options.server, &error, options.xmppCAFile)) {
        std::cerr << "zarv-sim: " << error << "\n";
        return 1;
    }
    fnd::Bundle::setResourcePath(bundle);
    // Each home is a device of its own: its keychain (token, device identifier) lives with it, so a
    // run on a new home never sends what another run's server handed out.
    const fs::path home = options.home ? *options.home : temp.path / "home";
    fnd::Sandbox::setHome(home);
    fnd::Keychain::setDirectory(keychainFolder(home));
    // The JD secret is put into the device's keychain at deployment; the simulator's device gets a
    // throwaway one.
    std::string jdSecret;
    if (fnd::Keychain::find(zarv::BuySDKUtils::kJDSecretService, zarv::BuySDKUtils::kJDSecretAccount, &jdSecret) !=
        fnd::errSecSuccess)
        zarv::BuySDKUtils::storeJDSecret("sim-throwaway-" + std::to_string(std::random_device{}()));
#ifdef ZARV_SIM_ALBUM
    seedPhotoLibrary(ZARV_SIM_ALBUM);
    if (options.queuePost && !queuePost(*options.queuePost, ZARV_SIM_ALBUM, &error)) {
        std::cerr << "zarv-sim: " << error << "\n";
        return 1;
    }
#endif
    // The camera of the simulated phone sees the album's camera picture, and its shutter takes it.
    ui::ImagePickerController::setScene(SimDriver::cameraPicture());
    // Screenshots stay readable without the artwork: missing pictures show as labelled boxes.
    ui::Image::setPlaceholdersForMissingNames(true);
    if (options.width > 0) ui::Screen::main().setSize({options.width, options.height});

    std::unique_ptr<MemoryLog> memoryLog;
    if (options.memoryLog) {
        memoryLog = std::make_unique<MemoryLog>(*options.memoryLog);
        if (!memoryLog->ok()) {
            std::cerr << "zarv-sim: cannot write " << options.memoryLog->string() << "\n";
            return 1;
        }
    }
    // The vendors' apps on the phone sign what their sign-in hands the app with the keys the demo
    // server checks it with (the run's, which it wrote for us); without them the server refuses
    // what they sign.
    svc::VendorKeys::install(options.vendorKeys ? svc::VendorKeys::read(*options.vendorKeys) : svc::VendorKeys());
    // They date it by the real time, as the demo server keeps it: the app's clock runs ahead of it
    // over idle waits, and behind it while the app waits for an answer.
    svc::VendorClock::install([] { return std::chrono::system_clock::now(); });
    SimDriver::Options driving{options.out, options.settleSeconds, {}};
    // The phone's text messages come from the demo server's log.
    if (options.smsLog) {
        auto texts = std::make_shared<TextMessageLog>(*options.smsLog);
        driving.incomingTexts = [texts] { return texts->newMessages(); };
    }
    SimDriver driver(driving);
    // The window opens before the launch, so that the person sees it.
    std::unique_ptr<SimWindow> window;
    if (options.window) {
        if (!(window = SimWindow::open({options.out, 0, options.server}, driver, &error))) {
            std::cerr << "zarv-sim: " << error << "\n";
            return 1;
        }
        media::AudioOutput::shared().enable();
    }
    // The wanderer is there before the launch: an error the launch logs is its first finding.
    std::unique_ptr<Wanderer> wanderer;
    if (options.wanderSeed || options.check) {
        auto records = SeedRecords::read(*options.data, &error);
        if (!records) {
            std::cerr << "zarv-sim: " << error << "\n";
            return 2;
        }
        Wanderer::Options walk;
        walk.seed = options.wanderSeed.value_or(0);
        walk.name = options.wanderSeed ? "seed-" + std::to_string(*options.wanderSeed) : "replay";
        walk.steps = options.wanderSteps;
        walk.records = std::move(*records);
        walk.server = options.server;
        walk.outDir = options.out;
        walk.report = &std::cout;
        if (watcher) {
            walk.progress = [watcher](int steps, int screens, int faults) { watcher->progress(steps, screens, faults); };
            walk.scriptLine = [watcher](const std::string& line) { watcher->scriptLine(line); };
            walk.scriptLinesTakenBack = [watcher](size_t count) { watcher->takeBack(count); };
        }
        wanderer = std::make_unique<Wanderer>(driver, std::move(walk));
    }
    auto& app = ui::Application::shared();
    // The phone of the run has WeChat and QQ (not Weibo); their stand-ins say yes to everything
    // until a `vendor` command says otherwise.
    app.installApp("weixin");
    app.installApp("mqqapi");
    app.setDelegate(factory());
    // The app's pages go with their delegate before the process ends, while logging still works.
    struct DropDelegate {
        ~DropDelegate() { ui::Application::shared().setDelegate(nullptr); }
    } dropDelegate;
    if (!app.simulateLaunch()) {
        std::cerr << "zarv-sim: the app did not finish launching\n";
        return 1;
    }
    driver.settle();
    if (memoryLog) memoryLog->write("launch");
    if (window) {
        const bool ok = window->run(commands, &error);
        if (!ok) std::cerr << "zarv-sim: " << error << "\n";
        media::AudioOutput::shared().disable();
        return ok ? 0 : 1;
    }
    if (wanderer && options.check) {
        auto faults = wanderer->replay(commands, &error);
        if (!faults) {
            std::cerr << "zarv-sim: " << error << "\n";
            return 1;
        }
        return *faults ? 1 : 0;
    }
    if (wanderer) return wanderer->walk() ? 1 : 0;
    if (commands.empty()) commands.push_back({0, "shot", {"launch"}, "shot launch"});
    if (!memoryLog) {
        if (!driver.run(commands, &error)) {
            std::cerr << "zarv-sim: " << error << "\n";
            return 1;
        }
        return 0;
    }
    // The same run, one command at a time, with the memory after each.
    for (const auto& command : commands) {
        if (!driver.run({command}, &error)) {
            std::cerr << "zarv-sim: " << error << "\n";
            return 1;
        }
        memoryLog->write("line " + std::to_string(command.line) + "\t" + command.source);
    }
    return 0;
}

int SimApp::main(int argc, char** argv, const DelegateFactory& factory) {
    // Before the photo library and the bundle start any worker.
    fnd::ProcessMemory::limitRetainedMemory();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << "\n";
        return 0;
    }
    std::string error;
    auto options = parseArguments(args, &error);
    if (!options) {
        std::cerr << "zarv-sim: " << error << "\n" << kUsage << "\n";
        return 2;
    }
    auto guarded = [&](WanderChannel* watcher) {
        try {
            return run(*options, factory, watcher);
        } catch (const std::exception& e) {
            std::cerr << "zarv-sim: " << e.what() << "\n";
            return 1;
        }
    };
    if (!options->wanderSeed) return guarded(nullptr);
    // The walk runs in a process of its own, watched: a crash or a frozen app is a fault reported
    // with the steps that led to it.
    return WanderWatch::run({*options->wanderSeed, options->out, std::chrono::seconds(120), &std::cout, {}},
                            [&](WanderChannel& channel) { return guarded(&channel); });
}

}  // namespace sim
