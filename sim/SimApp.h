#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Application.h"

namespace sim {

class WanderChannel;

// The zarv-sim program:
//   zarv-sim --server URL [--home DIR] [--script FILE] [--out DIR] [--width W --height H]
//            [--queue-post FILE] [--real-clock] [--window] [--memory-log FILE]
//            [--wander SEED [--steps N] | --check] [--data DIR] [--sms-log FILE] [--vendor-keys FILE]
// It copies the app's resources to a bundle folder of its own whose Version.plist points at URL,
// chooses the sandbox home (DIR, else a fresh folder removed afterwards) with the device's
// keychain in it (so each home is a device of its own), sets the screen size,
// launches the application with the delegate the factory makes on a main run loop with a
// virtual clock that starts at the real time (the real clock with --real-clock; see SimClock),
// and follows the script (without one it writes OUT/launch.png). Exit status: 0 when every
// command was carried out, 1 when one was not, 2 for bad arguments or a script that does not
// read; the reason goes to stderr. With --window the app shows in a window on the desktop, with
// sound, for a person to use (SimWindow); the script, if any, runs there first, and the program
// ends when the window is closed. With --memory-log the process's memory (resident and its peak so
// far, in MB) is written to FILE after the launch and after each command, one line each. With
// --wander the wanderer walks instead of a script (0 when it found no fault, 1 when it did); with
// --check the script runs with the wanderer's checks after its steps. With --sms-log the text
// messages the demo server writes to its log reach the phone as they come (a banner each, and the
// code `typecode` types). The vendors' apps (WeChat, QQ, Weibo) sign their sign-ins with the keys
// of --vendor-keys, the file the demo server wrote its run's keys to (zarv-demo-server
// --vendor-keys-file); without it they sign with none, and the server refuses their sign-ins.
class SimApp {
public:
    struct Options {
        std::string server;
        std::optional<std::filesystem::path> home;
        std::optional<std::filesystem::path> script;
        std::optional<std::filesystem::path> queuePost;
        std::optional<std::filesystem::path> xmppCAFile;
        std::optional<std::filesystem::path> memoryLog;
        std::filesystem::path out = "sim-out";
        double width = 0, height = 0;
        double settleSeconds = 0.5;
        bool realClock = false;
        bool window = false;
        // The wanderer (Wanderer.h): a walk of `steps` steps chosen by the seed, watched in a child
        // process (WanderWatch.h); or, with `check`, the script run with the wanderer's checks.
        // Both read the goods' prices from the demo server's data folder.
        std::optional<uint64_t> wanderSeed;
        int wanderSteps = 400;
        bool check = false;
        std::optional<std::filesystem::path> data;
        // The demo server's log, whose text messages ("SMS to NUMBER: TEXT") reach the phone.
        std::optional<std::filesystem::path> smsLog;
        // The keys the vendors' apps sign their sign-ins with (default: the demo server's file).
        std::optional<std::filesystem::path> vendorKeys;
    };
    using DelegateFactory = std::function<std::shared_ptr<ui::ApplicationDelegate>()>;

    // Reads the command line; nothing (and the reason) when it is wrong.
    static std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string* error);
    static int main(int argc, char** argv, const DelegateFactory& factory);
    static int run(const Options& options, const DelegateFactory& factory, WanderChannel* watcher = nullptr);

    // The keychain folder of the device whose sandbox home is home: home/Keychain.
    static std::filesystem::path keychainFolder(const std::filesystem::path& home);
    // A new device's photo library: the pictures (JPEG files) and clips (.MOV) of the album folder
    // made at build time, camera.jpg left out; nothing when the library holds something already.
    static void seedPhotoLibrary(const std::filesystem::path& album);
    // Leaves a post in the send queue, as an earlier run that ended before sending it would: the
    // JSON file names its owner `uid`, `title`, `text`, `photos` (how many of the library's first
    // pictures) and `cover` (a picture file of the album folder). False (and why) when it cannot.
    static bool queuePost(const std::filesystem::path& file, const std::filesystem::path& album, std::string* error);
    // Writes resourceDir's files into bundleDir with Version.plist's server addresses set to url,
    // and the chat server's extra certificate authority when one is given.
    static bool prepareBundle(const std::filesystem::path& resourceDir, const std::filesystem::path& bundleDir,
                              const std::string& url, std::string* error,
                              const std::optional<std::filesystem::path>& xmppCAFile = std::nullopt);
};

}  // namespace sim
