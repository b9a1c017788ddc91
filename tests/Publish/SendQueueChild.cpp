// A process that runs a send queue (the post queue or the video queue) on a sandbox home, for the
// test that kills it with SIGKILL at each step and starts it again on the same home.
//
//   send_queue_child HOME BUNDLE gated|free post|video [COVER [ASSET_ID]]
//
// For the post queue, with COVER and ASSET_ID it first queues a post (cover picture file, a text,
// the photo-library asset, the video "k.MOV" with its cover "kc.jpg"). For the video queue, with
// COVER it first queues the video "k.MOV" with that cover and a text. "gated": at every step of
// the queue it writes "STEP name" on stdout and waits for a line on stdin before going on. It ends
// (status 0) once the queue holds no batch and no pass runs, or with status 3 after 60 s.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Publish/SendQueueDatabase.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendVideoManager.h"
#include "foundation/Bundle.h"
#include "foundation/Keychain.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"
#include "ui/Image.h"

using namespace zarv;

namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(STDOUT_FILENO, text.data(), text.size());
}

bool idle(bool video) {
    auto store = AppEnvironment::current().sendQueue();
    int64_t rows = -1;
    store->queue().sync([&] {
        if (auto* db = store->db()) {
            auto r = db->query(video ? "SELECT COUNT(*) AS n FROM WaitSendVideoTable" : "SELECT COUNT(*) AS n FROM WaitSendTopicTable");
            rows = r.empty() ? -1 : r.front().get("n").intValue();
        }
    });
    const bool uploading = video ? AppEnvironment::current().videoSender()->isUploading() : AppEnvironment::current().topicSender()->isUploading();
    return rows == 0 && !uploading;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr, "usage: send_queue_child HOME BUNDLE gated|free post|video [COVER [ASSET_ID]]\n");
        return 2;
    }
    const std::string home = argv[1], bundle = argv[2], mode = argv[3];
    const bool video = std::string(argv[4]) == "video";
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
    fnd::Sandbox::setHome(home);
    fnd::Keychain::setDirectory(std::string(home) + "-keychain");
    fnd::Bundle::setResourcePath(bundle);
    fnd::UserDefaults::standard()->setInteger(42, "selfuid");
    QAVLoginUtil::setSelfToken("tok-7");

    if (mode == "gated") {
        AppEnvironment::current().sendQueue()->setStepObserver([](const std::string& step) {
            say("STEP " + step);
            std::string reply;
            if (!std::getline(std::cin, reply)) _exit(4);
        });
    }
    if (video && argc == 6) {
        if (!AppEnvironment::current().videoSender()->addSendVideoPath("k.MOV", "秋天的第一段视频", 3, ui::Image::fromFile(argv[5]), ""))
            return 5;
    } else if (video) {
        AppEnvironment::current().videoSender()->loadWaitUpLoadFileModel();
    } else if (argc == 7) {
        auto cover = ui::Image::fromFile(argv[5]);
        ComposerBlock words = ComposerText{"秋天的第一杯咖啡"};
        ComposerBlock picture =
            ComposerPicture{{svc::PhotoLibrary::fetchAssets(std::vector<std::string>{argv[6]}).front()}, 0, {}, {}};
        auto v = fnd::Value::dictionary();
        v.set("url", "k.MOV");
        auto pic = fnd::Value::dictionary();
        pic.set("img", "kc.jpg");
        v.set("pic", pic);
        ComposerBlock video = ComposerVideo{v};
        if (!AppEnvironment::current().topicSender()->addSendTopicTid(0, 3, 1, std::string("一杯咖啡"), cover, "", 0, "",
                                                                 {words, picture, video}, 0, false))
            return 5;
    } else {
        AppEnvironment::current().topicSender()->loadWaitUpLoadFileModel();
    }
    const bool done = fnd::RunLoop::main().runUntil([video] { return idle(video); }, std::chrono::seconds(60));
    say(done ? "IDLE" : "TIMEOUT");
    return done ? 0 : 3;
}
