// The app's memory over the heaviest pages of the tour, driven as zarv-sim drives it (the same
// commands, against the demo server with the demo data and its upload service, in this process):
// a photo post sent from the composer (a cut cover, a title, a paragraph, two photos), six videos
// recorded and previewed on the recording page, then 200 screens of the home feed scrolled down (a
// feed that never ends, each post's pictures at addresses of their own) and back to the home tab.
// It prints the resident memory at launch and after each stage with the peak so far (VmRSS and
// VmHWM of /proc/self/status, the demo server's few MB included). Goals: the peak at most 300 MB,
// and back on the home tab at most 150 MB above the launch. Exit status 1 when a goal is missed, 2
// when a stage did not do its work (a step failed, no post went out, the feed brought no pictures
// or did not go down its 200 screens).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppDelegateFactory.h"
#include "DemoServer.h"
#include "FindView.h"
#include "Reply.h"
#include "RunFolder.h"
#include "SimApp.h"
#include "SimDriver.h"
#include "SimScript.h"
#include "UploadService.h"
#include "state/ServerState.h"
#include "foundation/Bundle.h"
#include "foundation/Keychain.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMB = 1024.0 * 1024.0;
constexpr double kPeakGoalMB = 300;
constexpr double kHomeAboveLaunchGoalMB = 150;
constexpr int kRecordings = 6;
constexpr int kFeedScreens = 200;

// Signing in with a phone, as the tour does (the code the server texted typed): the composer and the
// recording page need a user.
constexpr const char* kSignIn = R"(
open "login"
tap "使用手机号登录"
tap "请输入手机号"
type "10900200852"
tap "获取动态密码"
wait 1.5
tap "请输入动态密码"
typecode
tap "登录"
wait 1
)";

// The tour's composer: a cover picked and cut, a title, a paragraph, two photos, a category and an
// item, "发帖", then the send queue's upload and publish.
constexpr const char* kPhotoPost = R"(
open "cover-pick"
wait 0.5
tap 227 90
wait 1
tap "确定"
wait 1
tap "增加标题"
wait 0.5
type "山里小店的一杯手冲"
tap "完成"
wait 1
tap "正文"
wait 1
tap 187 200
type "周末在山里的小店喝到的手冲，分享给大家。"
tap "完成"
wait 1
tap "图片"
wait 1
tap 106 211
tap 227 574
tap "完成"
wait 1
scroll 0 3000
wait 1
tap "分类标签"
wait 1
tap "美食"
wait 1
tap "+ 关联相关物品"
wait 1
tap "山岚 便携手冲咖啡壶"
wait 1
tap "发帖"
wait 5
)";

// The tour's recording page: 6 s recorded, joined and previewed with its cover, the cover choice
// opened and left, then out of both pages.
constexpr const char* kRecording = R"(
open "VideoShotMainViewController"
wait 1
tap 187 553
wait 6
tap 187 553
wait 1
tap 306 553
wait 5
tap "封面"
wait 1.5
back
wait 1
back
wait 1
back
wait 1
)";

// The home tab's feed page after page: the demo's first page again and again, each post with
// an id and picture addresses of its own (those of the server, base), so that every screen brings
// pictures not seen before.
demo::Reply feedPage(const nlohmann::json& firstPage, const std::string& base, int64_t start) {
    nlohmann::json body = firstPage;
    auto& attachment = body["attachment"];
    attachment["misstopic"] = 0;
    attachment["total"] = 1000000;
    const std::string tag = "?page=" + std::to_string(start);
    std::function<void(nlohmann::json&)> mark = [&](nlohmann::json& node) {
        if (node.is_object()) {
            for (auto& [key, value] : node.items()) {
                if (key == "id" && value.is_number_integer()) value = value.get<int64_t>() + 1000 * (start + 1);
                else mark(value);
            }
        } else if (node.is_array()) {
            for (auto& item : node) mark(item);
        } else if (node.is_string()) {
            std::string text = node.get<std::string>();
            if (text.rfind(base, 0) == 0) {
                const auto ext = text.rfind('.');
                if (ext != std::string::npos && (text.compare(ext, 4, ".png") == 0 || text.compare(ext, 4, ".jpg") == 0))
                    text += tag;
                node = text;
            }
        }
    };
    mark(attachment["datas"]);
    if (start > 0) attachment["ads"] = nlohmann::json::array();
    return demo::Reply::json(body);
}

// How many picture addresses of the server (base) node holds: those feedPage gives addresses of
// their own.
size_t serverPictures(const nlohmann::json& node, const std::string& base) {
    if (node.is_object() || node.is_array()) {
        size_t n = 0;
        for (const auto& item : node) n += serverPictures(item, base);
        return n;
    }
    if (!node.is_string()) return 0;
    const std::string& text = node.get_ref<const std::string&>();
    const auto ext = text.rfind('.');
    return text.rfind(base, 0) == 0 && ext != std::string::npos && (text.compare(ext, 4, ".png") == 0 || text.compare(ext, 4, ".jpg") == 0)
               ? 1
               : 0;
}

std::vector<sim::SimCommand> commands(const std::string& text) {
    std::string error;
    auto parsed = sim::SimScript::parse(text, &error);
    if (!parsed) {
        std::fprintf(stderr, "bad script: %s\n", error.c_str());
        std::exit(2);
    }
    return *parsed;
}

struct Figures {
    double rss = 0, peak = 0;
};

Figures measure(const char* stage) {
    auto usage = fnd::ProcessMemory::usage();
    if (!usage) {
        std::fprintf(stderr, "cannot read /proc/self/status\n");
        std::exit(2);
    }
    Figures f{static_cast<double>(usage->residentBytes) / kMB, static_cast<double>(usage->peakResidentBytes) / kMB};
    std::printf("%-40s resident %7.1f MB   peak so far %7.1f MB\n", stage, f.rss, f.peak);
    std::fflush(stdout);
    return f;
}

}  // namespace

int main() {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual, std::chrono::system_clock::now());
    // The run's own: two runs side by side share no folder.
    const zarv::bench::RunFolder folder("zarv-bench-memory");
    const fs::path& temp = folder.path();

    demo::UploadService::Options uploadOptions;
    uploadOptions.storeDir = temp / "uploads";
    demo::UploadService uploads(uploadOptions);
    demo::DemoServer::Options serverOptions{demo::DemoServer::defaultDataDir()};
    serverOptions.mediaSource = [&uploads](int64_t mid) { return uploads.mediaFile(mid); };
    demo::DemoServer server(serverOptions);
    uploads.start();
    server.attach(uploads);
    server.start();

    // The demo's first page of the home feed, as the server's state answers it.
    demo::Request firstRequest;
    firstRequest.method = "GET";
    firstRequest.path = "home/home101.json";
    firstRequest.query = {{"start", "0"}, {"size", "20"}, {"type", "1"}};
    const auto firstReply = server.state() ? server.state()->answer(firstRequest) : std::nullopt;
    const auto firstPage = nlohmann::json::parse(firstReply ? firstReply->body : "", nullptr, false);
    if (!firstPage.is_object() || !firstPage["attachment"].is_object() || !firstPage["attachment"]["datas"].is_array() ||
        firstPage["attachment"]["datas"].empty()) {
        std::fprintf(stderr, "cannot read the demo feed\n");
        return 2;
    }
    if (serverPictures(firstPage["attachment"]["datas"], server.baseUrl()) == 0) {
        std::fprintf(stderr, "the demo feed's first page has no pictures of the server's for the screens to bring\n");
        return 2;
    }

    std::string error;
    if (!sim::SimApp::prepareBundle(fnd::Bundle::main().resourcePath(), temp / "bundle", server.baseUrl(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    fnd::Bundle::setResourcePath(temp / "bundle");
    fnd::Sandbox::setHome(temp / "home");
    fnd::Keychain::setDirectory(temp / "home" / "Keychain");
    sim::SimApp::seedPhotoLibrary(ZARV_SIM_ALBUM);
    fnd::UserDefaults::standard()->setBool(true, "isFirstLogin");
    ui::Image::setPlaceholdersForMissingNames(true);

    // The phone receives the server's text messages (the sign-in code) as they are sent.
    size_t textsSeen = 0;
    auto incomingTexts = [&server, &textsSeen] {
        std::vector<sim::TextMessage> texts;
        const auto sent = server.textMessages();
        for (; textsSeen < sent.size(); ++textsSeen) texts.push_back({sent[textsSeen].mobile, sent[textsSeen].text});
        return texts;
    };
    sim::SimDriver driver({temp / "out", 0.5, [](const std::string&) {}, incomingTexts});
    auto& app = ui::Application::shared();
    app.installApp("weixin");
    app.setDelegate(sim::makeAppDelegate());
    struct DropDelegate {
        ~DropDelegate() { ui::Application::shared().setDelegate(nullptr); }
    } dropDelegate;
    if (!app.simulateLaunch()) return 2;
    driver.settle();
    if (!driver.run(commands("wait 2.5\nwait 3\n"), &error)) {
        std::fprintf(stderr, "launch: %s\n", error.c_str());
        return 2;
    }
    const Figures launch = measure("launch, home feed shown");

    auto run = [&](const std::string& script, const char* stage) {
        if (!driver.run(commands(script), &error)) {
            std::fprintf(stderr, "%s: %s\n", stage, error.c_str());
            std::exit(2);
        }
        return measure(stage);
    };
    run(kSignIn, "signed in");
    run(kPhotoPost, "photo post sent");
    if (server.requestCount("topic/edit.json") == 0) {
        std::fprintf(stderr, "the composer sent no post\n");
        return 2;
    }
    for (int i = 1; i <= kRecordings; ++i) {
        const std::string stage = "video " + std::to_string(i) + " recorded and previewed";
        run(kRecording, stage.c_str());
    }

    const std::string base = server.baseUrl();
    server.onRequest("home/home101.json", [&firstPage, base](const demo::Request& request) {
        return feedPage(firstPage, base, std::stoll("0" + request.param("start")));
    });
    run("tap 46 644\nwait 1\npull\nwait 2.5\n", "home tab, feed reloaded");
    std::string scroll;
    for (int i = 0; i < kFeedScreens; ++i) scroll += "scroll 0 667\nwait 0.5\n";
    run(scroll, "home feed scrolled 200 screens");
    // The screens were the feed's own: the feed went down through them, not to an end it met.
    const auto feed = zarv::bench::tallestVisibleTable(app.keyWindow());
    const double scrolled = feed ? std::max(0.0, feed->contentOffset().y) : 0;
    const double asked = 667.0 * kFeedScreens;
    if (scrolled < asked / 2) {
        std::fprintf(stderr, "the home feed scrolled %.0f points of the %.0f asked\n", scrolled, asked);
        return 2;
    }
    const Figures home = run("scroll 0 -1000000\nwait 1\ntap 140 644\nwait 1\ntap 46 644\nwait 2\n", "back on the home tab");

    const double aboveLaunch = home.rss - launch.rss;
    const bool peakMet = home.peak <= kPeakGoalMB, homeMet = aboveLaunch <= kHomeAboveLaunchGoalMB;
    std::printf("\npeak %.1f MB (goal at most %.0f MB): %s\n", home.peak, kPeakGoalMB, peakMet ? "met" : "missed");
    std::printf("home tab after the heavy pages %.1f MB, %.1f MB above launch (goal at most %.0f MB above): %s\n", home.rss,
                aboveLaunch, kHomeAboveLaunchGoalMB, homeMet ? "met" : "missed");
    server.stop();
    uploads.stop();
    return peakMet && homeMet ? 0 : 1;
}
