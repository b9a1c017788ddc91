#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SimScript.h"
#include "WanderChecks.h"
#include "ui/NavigationController.h"

namespace fnd {
class LogCapture;
}
namespace ui {
class View;
}

namespace sim {

class SimDriver;

// The wanderer: from the app's launch it takes steps a person could take, chosen from a seed (a
// tap on a visible control or row, a tab of the tab bar, a scroll, a pull, back, typing into the
// field that has the keyboard, the camera's answer), lets the app settle after each and checks
// the screen (WanderChecks.h, and that the app logged no error, did not stay busy and pushed no
// page that stood on its stack already: a tap that did nothing) and the server's answers to what
// the app asked meanwhile. Taps go
// rather to what the walk has not tapped yet, and a screen with nothing new is left sooner. One
// seed walks the same way every time the screens are the same.
//
// Every step is a simulator command, so the steps so far are a script that replays the walk
// (`zarv-sim --check --script FILE` replays it with the same checks). A fault is reported once,
// the first time it shows: its check and what was seen, the step, a screenshot and the script of
// the steps up to it, in the output folder.
class Wanderer {
public:
    struct Options {
        uint64_t seed = 1;
        int steps = 400;
        // The seed's records the screens must agree with (prices, titles).
        SeedRecords records;
        // The server's base URL: its answers to the app's requests are checked.
        std::string server;
        // How long the app may stay busy after a step (answers awaited, computation off the loop).
        double hangSeconds = 10;
        // Where the faults' screenshots and scripts go (named NAME-fault-K), and where the reports
        // are printed.
        std::filesystem::path outDir;
        std::string name = "seed-1";
        std::ostream* report = nullptr;
        // Told after every step (the watcher's heartbeat) and every line added to the script.
        std::function<void(int steps, int screens, int faults)> progress;
        std::function<void(const std::string& line)> scriptLine;
        // The last lines told were of a command that could not be carried out.
        std::function<void(size_t count)> scriptLinesTakenBack;
    };

    Wanderer(SimDriver& driver, Options options);
    ~Wanderer();

    // Walks the steps; answers the number of faults found (also printed, with the last line
    // "wander: seed S, N steps, M screens, F faults").
    int walk();
    // Runs a script (a walk's steps) with the same checks where the walk made them: after each
    // command that no `wait` follows. Answers the number of faults; nothing when a command could not
    // be carried out (the reason in error).
    std::optional<int> replay(const std::vector<SimCommand>& commands, std::string* error);

    // The text the wanderer types into a field (by its keyboard and placeholder), chosen from the
    // seed's stream.
    static std::string textFor(const std::string& placeholder, bool numeric, uint64_t draw);

    int stepsTaken() const { return steps_; }
    int screensSeen() const { return static_cast<int>(screens_.size()); }
    int faultsFound() const { return faults_; }

private:
    struct Step {
        SimCommand command;
        std::string what;  // what the step touched, for the script's comment
    };
    // The candidate steps on the screen now, one of them chosen by the seed.
    std::optional<Step> chooseStep();
    // Runs a command (and its settling), adding it to the script; false when it could not be
    // carried out.
    bool perform(const SimCommand& command, const std::string& what, std::string* error = nullptr);
    // Waits while the app is busy, at most hangSeconds; false when it is busy still.
    bool waitUntilIdle();
    // Checks the screen after a step; `confirm` lets a wait shown pass a second before it counts.
    void checkScreen(bool idle, bool confirm);
    void reportFault(const Finding& finding);
    void addScriptLine(const std::string& line);
    // The findings of the server's answers since the last check.
    std::vector<Finding> checkAnswers();
    // The empty pages of the screen, the pages that said why they are empty noted.
    std::vector<Finding> checkEmptyPages(const ScreenNode& screen);

    SimDriver& driver_;
    Options options_;
    std::mt19937_64 random_;
    std::unique_ptr<fnd::LogCapture> log_;
    // The pushes the navigation ignored since the last check: each a dead tap.
    ui::NavigationController::IgnoredPushes ignoredPushes_;
    size_t logLinesSeen_ = 0;
    std::vector<std::string> script_;
    std::set<std::string> screens_;
    // What the walk has tapped (tapKey), which it prefers not to tap again.
    std::set<std::string> tapped_;
    std::set<std::pair<std::string, std::string>> reported_;
    int steps_ = 0;
    int faults_ = 0;
    int commandLine_ = 0;
    // The text input the last `type` went to, so that a field is typed into once per visit.
    std::weak_ptr<ui::View> typedInto_;
    // The texts the walk typed (what the server may refuse, what lists may show twice).
    std::vector<std::string> typed_;
    // The app's requests, from before the launch; the records its lists loaded.
    std::unique_ptr<net::RequestRecorder> requests_;
    LoadedLists lists_;
    // The pages that showed nothing of their own under a notice that said why.
    std::set<uintptr_t> toldWhy_;
};

}  // namespace sim
