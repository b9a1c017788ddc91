#include "Wanderer.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "ShownViews.h"
#include "SimDriver.h"
#include "foundation/Files.h"
#include "foundation/LogCapture.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImagePickerController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

using Kind = fnd::AwaitedWork::Kind;

// How long a wait shown after a step may take to end before it counts (a list's footer ends half a
// second after its answer).
constexpr double kWaitGraceSeconds = 1;
// How much of the app's time each wait for a busy app lets pass.
constexpr double kBusyWaitSeconds = 0.5;
// Steps in a row that could not be carried out before the wanderer lets time pass instead.
constexpr int kMostRefusedSteps = 20;
// How long a person looks at the launch's splash before the first step (it shows for 2.5 s, or
// with its "跳过" counting down).
constexpr double kLaunchSeconds = 3;

// What keeps the app busy: answers awaited, computation off the loop; empty when idle. (Animations
// are not waited for beyond the settling after each step: a badge's shine or a tag's pulse starts
// the next one as it ends, on every screen that shows one.)
std::string busyWith() {
    auto& loop = fnd::RunLoop::main();
    std::string what;
    auto add = [&](size_t n, const char* one, const char* many) {
        if (n == 0) return;
        what += (what.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(loop.awaitedWorkCount(Kind::Answer), "answer awaited", "answers awaited");
    add(loop.awaitedWorkCount(Kind::Computation), "computation", "computations");
    return what;
}

// "12", "187.5", "-40.25": a number of a script line.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(v * 100) / 100);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string quotedArgument(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

SimCommand command(std::string name, std::vector<std::string> args, std::vector<bool> quoted = {}) {
    SimCommand c;
    c.source = name;
    for (size_t i = 0; i < args.size(); ++i) c.source += " " + (i < quoted.size() && quoted[i] ? quotedArgument(args[i]) : args[i]);
    c.name = std::move(name);
    c.args = std::move(args);
    return c;
}

// At most `most` characters of a text (whole UTF-8 sequences), and one line.
std::string shortened(const std::string& text, size_t most = 24) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (chars++ == most) return out + "…";
        std::string piece = text.substr(i, len);
        out += piece == "\n" ? " " : piece;
        i += len;
    }
    return out;
}

// The first text a view or a view below it shows.
std::string firstText(const ui::View& view) {
    if (!isVisible(view)) return "";
    if (auto text = view.displayedText(); !text.empty()) return text;
    for (const auto& sub : view.subviews())
        if (sub)
            if (auto text = firstText(*sub); !text.empty()) return text;
    return "";
}

bool takesTaps(const ui::View& view) {
    if (auto control = dynamic_cast<const ui::Control*>(&view)) return control->isEnabled();
    if (dynamic_cast<const ui::TableViewCell*>(&view) || dynamic_cast<const ui::CollectionViewCell*>(&view)) return true;
    for (const auto& recognizer : view.gestureRecognizers())
        if (recognizer->isEnabled() && dynamic_cast<const ui::TapGestureRecognizer*>(recognizer.get())) return true;
    return false;
}

// What a tap on the view reaches: the view or the nearest view above it that takes taps (a
// control, a row, a view with a tap recognizer); nothing when none does.
std::shared_ptr<ui::View> tapReceiver(std::shared_ptr<ui::View> hit) {
    for (auto v = std::move(hit); v; v = v->superview()) {
        if (!v->isUserInteractionEnabled()) continue;
        if (takesTaps(*v)) return v;
    }
    return nullptr;
}

struct TapTarget {
    std::shared_ptr<ui::View> receiver;
    ui::Point point;
};

// Every view a tap can reach on the screen, once, at the middle of a view whose tap reaches it,
// front to back.
std::vector<TapTarget> tapTargets(ui::Window& window) {
    std::vector<TapTarget> targets;
    std::set<const ui::View*> seen;
    for (const auto& shown : frontToBack(window)) {
        if (shown.rect.width() < 4 || shown.rect.height() < 4) continue;
        const ui::Point p{shown.rect.midX(), shown.rect.midY()};
        auto receiver = tapReceiver(window.hitTestPoint(p));
        if (!receiver || !seen.insert(receiver.get()).second) continue;
        targets.push_back({receiver, p});
    }
    return targets;
}

bool cameraShowing(ui::Window& window) {
    for (auto vc = window.rootViewController(); vc; vc = vc->presentedViewController())
        if (std::dynamic_pointer_cast<ui::ImagePickerController>(vc)) return true;
    return false;
}

// What tells a tap target from the others for the walk's curiosity: its page, class and text; for
// a row, its page and class (one row of a list opens what its other rows open).
std::string tapKey(const ui::View& receiver) {
    const auto page = receiver.owningViewController();
    std::string key = (page ? page->className() : "") + "|" + receiver.className();
    const bool row = dynamic_cast<const ui::TableViewCell*>(&receiver) || dynamic_cast<const ui::CollectionViewCell*>(&receiver);
    return row ? key : key + "|" + firstText(receiver);
}

bool canGoBack(ui::Window& window) {
    auto top = window.topViewController();
    return navigationToPop(top) || (top && top->presentingViewController());
}

// The pages on the screen, in the order of the tree: what tells one screen from another.
std::string screenName(const ScreenNode& node) {
    std::string name;
    if (!node.page.empty() && node.isShown()) name = node.page;
    for (const auto& child : node.children) {
        std::string below = screenName(child);
        if (!below.empty()) name += (name.empty() ? "" : " > ") + below;
    }
    return name;
}

}  // namespace

Wanderer::Wanderer(SimDriver& driver, Options options)
    : driver_(driver),
      options_(std::move(options)),
      random_(options_.seed),
      log_(std::make_unique<fnd::LogCapture>()),
      requests_(std::make_unique<net::RequestRecorder>()) {}

Wanderer::~Wanderer() = default;

std::string Wanderer::textFor(const std::string& placeholder, bool numeric, uint64_t draw) {
    static const char* const kPhones[] = {"10900200852", "10900200731"};
    static const char* const kWords[] = {
        "好看", "耳机", "手冲咖啡", "相机", "台灯", "这个颜色很耐看，下次还会再买", "想问下续航怎么样？",
        "收到了，包装很用心", "Zarv", "😀👍", "周末去店里试了试，比图上还好", "帆布包"};
    if (placeholder.find("码") != std::string::npos) return "1234";
    if (placeholder.find("手机") != std::string::npos || placeholder.find("电话") != std::string::npos) return kPhones[draw % 2];
    if (numeric) return draw % 2 ? "2" : kPhones[draw / 2 % 2];
    return kWords[draw % std::size(kWords)];
}

void Wanderer::addScriptLine(const std::string& line) {
    script_.push_back(line);
    if (options_.scriptLine) options_.scriptLine(line);
}

bool Wanderer::perform(const SimCommand& c, const std::string& what, std::string* error) {
    // The lines go out before the command runs: a crash in it leaves them with the watcher.
    const size_t before = script_.size();
    if (!what.empty()) addScriptLine("# " + std::to_string(steps_ + 1) + ": " + what);
    addScriptLine(c.source);
    if (c.name == "type" && !c.args.empty()) typed_.push_back(c.args[0]);
    SimCommand numbered = c;
    numbered.line = commandLine_ + 1;
    if (!driver_.run({numbered}, error)) {
        const size_t added = script_.size() - before;
        script_.resize(before);
        if (options_.scriptLinesTakenBack) options_.scriptLinesTakenBack(added);
        return false;
    }
    ++commandLine_;
    return true;
}

bool Wanderer::waitUntilIdle() {
    for (double waited = 0; !busyWith().empty(); waited += kBusyWaitSeconds) {
        if (waited >= options_.hangSeconds) return false;
        perform(command("wait", {number(kBusyWaitSeconds)}), "");
    }
    return true;
}

std::optional<Wanderer::Step> Wanderer::chooseStep() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return std::nullopt;
    window->layoutIfNeeded();
    auto draw = [this](uint64_t n) { return random_() % n; };
    if (cameraShowing(*window)) return Step{command("camera", {draw(4) == 0 ? "cancel" : "shoot"}), "the camera"};

    // The field with the keyboard is typed into once, and sometimes sent with the return key.
    auto responder = ui::View::firstResponder();
    auto field = std::dynamic_pointer_cast<ui::TextField>(responder);
    auto textView = std::dynamic_pointer_cast<ui::TextView>(responder);
    if ((field || textView) && responder->window() == window) {
        const bool typed = typedInto_.lock() == responder;
        if (!typed && draw(10) < 7) {
            typedInto_ = responder;
            const bool numeric = field && (field->keyboardType() == ui::KeyboardType::PhonePad ||
                                           field->keyboardType() == ui::KeyboardType::NumberPad ||
                                           field->keyboardType() == ui::KeyboardType::DecimalPad);
            const std::string placeholder = field ? field->placeholder() : "";
            const std::string text = textFor(placeholder, numeric, random_());
            // A code field takes the code the phone was texted, once one has come.
            if (placeholder.find("码") != std::string::npos && driver_.lastTextMessage() && codeOf(driver_.lastTextMessage()->text))
                return Step{command("typecode", {}), "type the texted code into " + responder->className()};
            return Step{command("type", {text}, {true}), "type into " + responder->className()};
        }
        if (typed && field && draw(10) < 3) return Step{command("return", {}), "the return key"};
    }

    // Taps go first to what the walk has not tapped yet (by page, class and text); a screen with
    // nothing new left is left sooner.
    const auto targets = tapTargets(*window);
    std::vector<const TapTarget*> untried;
    for (const auto& t : targets)
        if (!tapped_.count(tapKey(*t.receiver))) untried.push_back(&t);

    const uint64_t roll = draw(100);
    if (roll < (untried.empty() ? 30 : 10) && canGoBack(*window)) return Step{command("back", {}), "back"};
    if (roll < 28) {
        const uint64_t way = draw(10);
        const double distance = 150 + static_cast<double>(draw(450));
        if (way < 6) return Step{command("scroll", {"0", number(distance)}), "scroll down"};
        if (way < 8) return Step{command("scroll", {"0", number(-distance)}), "scroll up"};
        const double sideways = 150 + static_cast<double>(draw(225));
        return Step{command("scroll", {number(way == 8 ? sideways : -sideways), "0"}), "scroll sideways"};
    }
    if (roll < 31) return Step{command("pull", {}), "pull to refresh"};

    if (targets.empty()) return canGoBack(*window) ? std::optional<Step>(Step{command("back", {}), "back"}) : std::nullopt;
    // Now and then a tab of the tab bar, when it shows: a walk deep in one tab comes up for air.
    std::vector<const TapTarget*> tabs;
    for (const auto& t : targets)
        if (std::dynamic_pointer_cast<ui::TabBarController>(t.receiver->owningViewController())) tabs.push_back(&t);
    const TapTarget* chosen = nullptr;
    if (!tabs.empty() && draw(100) < 15) chosen = tabs[draw(tabs.size())];
    else if (!untried.empty() && draw(100) < 75) chosen = untried[draw(untried.size())];
    else chosen = &targets[draw(targets.size())];
    const TapTarget& target = *chosen;
    tapped_.insert(tapKey(*target.receiver));
    std::string what = "tap " + target.receiver->className();
    if (auto text = firstText(*target.receiver); !text.empty()) what += " " + quotedArgument(shortened(text));
    if (auto page = target.receiver->owningViewController()) what += " on " + page->className();
    return Step{command("tap", {number(target.point.x), number(target.point.y)}), what};
}

void Wanderer::checkScreen(bool idle, bool confirm) {
    std::vector<Finding> found;
    for (const auto& line : log_->lines())
        if (line.level == fnd::Log::Level::Error) found.push_back({"error logged", line.message});
    log_->clear();
    for (const auto& page : ignoredPushes_.take())
        found.push_back({"dead tap", "a push of " + page + ", which stands on the stack already, did nothing"});
    auto window = ui::Application::shared().keyWindow();
    if (!window) {
        found.push_back({"crash", "the app shows no window"});
    } else {
        ScreenNode screen = snapshotOf(*window);
        const std::string name = screenName(screen);
        screens_.insert(name);
        if (!idle) found.push_back({"hang", name + ": still busy after " + number(options_.hangSeconds) + " s (" + busyWith() + ")"});
        for (auto&& list : {findBrokenTexts(screen), findRecordsTwice(screen, typed_), findWrongPrices(screen, options_.records),
                            findWrongCounts(screen, options_.records)})
            found.insert(found.end(), list.begin(), list.end());
        if (idle) {
            auto waits = findWaits(screen);
            auto empty = checkEmptyPages(screen);
            // A wait that a timer ends soon (a footer half a second after its answer) is given that
            // time, and so is a page that is about to show what it loaded.
            if ((!waits.empty() || !empty.empty()) && confirm) {
                perform(command("wait", {number(kWaitGraceSeconds)}), "");
                const ScreenNode later = snapshotOf(*window);
                waits = findWaits(later);
                empty = checkEmptyPages(later);
            }
            found.insert(found.end(), waits.begin(), waits.end());
            found.insert(found.end(), empty.begin(), empty.end());
        }
    }
    auto answers = checkAnswers();
    found.insert(found.end(), answers.begin(), answers.end());
    for (const auto& finding : found)
        if (reported_.insert({finding.check, finding.detail}).second) reportFault(finding);
}

std::vector<Finding> Wanderer::checkAnswers() {
    const auto answered = requests_->takeAnswered();
    auto found = findRefusals(answered, options_.server, typed_);
    for (const auto& request : answered) {
        auto twice = lists_.take(request);
        found.insert(found.end(), twice.begin(), twice.end());
    }
    return found;
}

std::vector<Finding> Wanderer::checkEmptyPages(const ScreenNode& screen) {
    toldWhy_.merge(emptyPagesUnderNotice(screen));
    return findEmptyPages(screen, toldWhy_);
}

void Wanderer::reportFault(const Finding& finding) {
    ++faults_;
    const std::string name = options_.name + "-fault-" + std::to_string(faults_);
    std::ostream& out = *options_.report;
    out << "wander: fault " << faults_ << " at step " << steps_ << ": " << finding.check << ": " << finding.detail << "\n";
    std::string error;
    if (driver_.shot(name, &error)) out << "  screenshot: " << (options_.outDir / (name + ".png")).string() << "\n";
    else out << "  no screenshot: " << error << "\n";
    std::string script = "# The wanderer's steps (" + options_.name + ") up to its fault at step " + std::to_string(steps_) +
                         ":\n#   " + finding.check + ": " + finding.detail +
                         "\n# `make wander REPLAY=THIS_FILE` replays them from a fresh launch with the checks.\n";
    for (const auto& line : script_) script += line + "\n";
    const auto file = options_.outDir / (name + ".zsim");
    if (fnd::Files::ensureDirectory(options_.outDir) && fnd::Files::writeFileAtomically(file, script, 0644, &error))
        out << "  steps: " << file.string() << "\n";
    else out << "  steps not written: " << error << "\n";
    out.flush();
}

int Wanderer::walk() {
    perform(command("wait", {number(kLaunchSeconds)}), "");
    checkScreen(waitUntilIdle(), true);
    int refused = 0;
    while (steps_ < options_.steps) {
        auto step = chooseStep();
        if (!step || !perform(step->command, step->what)) {
            if (++refused < kMostRefusedSteps) continue;
            step = Step{command("wait", {"1"}), "nothing to do: wait"};
            perform(step->command, step->what);
        }
        refused = 0;
        ++steps_;
        checkScreen(waitUntilIdle(), true);
        if (options_.progress) options_.progress(steps_, screensSeen(), faults_);
    }
    std::string script = "# The wanderer's walk of seed " + std::to_string(options_.seed) + ", " + std::to_string(steps_) + " steps.\n";
    for (const auto& line : script_) script += line + "\n";
    fnd::Files::ensureDirectory(options_.outDir);
    fnd::Files::writeFileAtomically(options_.outDir / (options_.name + ".zsim"), script);
    *options_.report << "wander: seed " << options_.seed << ", " << steps_ << " steps, " << screensSeen() << " screens, "
                     << faults_ << " faults\n";
    options_.report->flush();
    return faults_;
}

std::optional<int> Wanderer::replay(const std::vector<SimCommand>& commands, std::string* error) {
    // The walk checked after the launch and after each step, once the waits it took for a busy app
    // or a wait shown were over: here, before each command other than a wait.
    auto checkBefore = [&](size_t next) {
        if (next < commands.size() && commands[next].name == "wait") return;
        checkScreen(busyWith().empty(), false);
    };
    checkBefore(0);
    for (size_t i = 0; i < commands.size(); ++i) {
        const SimCommand& c = commands[i];
        if (c.name == "type" && !c.args.empty()) typed_.push_back(c.args[0]);
        if (!driver_.run({c}, error)) return std::nullopt;
        script_.push_back(c.source);
        if (c.name == "shot" || c.name == "dump") continue;
        if (c.name != "wait") ++steps_;
        checkBefore(i + 1);
    }
    *options_.report << "wander: replay, " << steps_ << " steps, " << screensSeen() << " screens, " << faults_ << " faults\n";
    options_.report->flush();
    return faults_;
}

}  // namespace sim
