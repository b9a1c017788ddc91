#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PhonePayments.h"
#include "SimClock.h"
#include "SimScript.h"
#include "TextMessages.h"
#include "ui/Geometry.h"

namespace ui {
class ScrollView;
class View;
class Window;
}  // namespace ui

namespace sim {

// Carries out simulator commands on the running app: taps, long presses and drags go through
// ui::GestureDispatcher, as the test driver's do; `back` pops the navigation controller, `type`
// goes to the first responder's insertText, and `shot` / `dump` write the key window to the
// output folder.
//
// Time passes through a SimClock: after an action the app settles (on a virtual clock until it is
// idle, at most the settle time; on the real clock for the settle time), after a `wait` it
// settles as SimClock::settleAfterWait says, after a shot or a dump not at all.
class SimDriver {
public:
    struct Options {
        std::filesystem::path outDir;
        double settleSeconds = 0.5;
        // Notes that are not failures (an address the app did not open); stderr when unset.
        std::function<void(const std::string&)> note;
        // The text messages that reached the phone since the last ask (asked at every turn of
        // the settling clock); each shows as a banner over the screen.
        std::function<std::vector<TextMessage>()> incomingTexts{};
    };

    explicit SimDriver(Options options);

    // Runs the commands in order, settling after each; stops at the first that cannot be carried
    // out, with "line N: ..." in error.
    bool run(const std::vector<SimCommand>& commands, std::string* error = nullptr);
    // One command (no settling afterwards); false with the reason when it cannot be carried out.
    bool execute(const SimCommand& command, std::string* error = nullptr);

    // Lets the app settle after an action (see SimClock::settle).
    void settle() { clock_.settle(); }
    SimClock& clock() { return clock_; }

    // What a person looks for on the screen: a text (a label's, a button's title, a field's text or
    // an empty field's placeholder), or a picture whose address (without its query) ends in a
    // name, from its last '/' or before (an image view's; a cover that names its record).
    struct Sought {
        std::string text;
        bool picture = false;
        // The command's arguments ("TEXT" or picture "NAME"); nothing for others.
        static std::optional<Sought> from(const std::vector<std::string>& args);
        // As the script writes it.
        std::string written() const;
    };

    // The gestures and outputs behind the commands.
    bool tap(const Sought& what, std::string* error);
    bool tapPoint(ui::Point p, std::string* error);
    bool longPress(const Sought& what, std::string* error);
    bool longPressPoint(ui::Point p, std::string* error);
    // Brings what is sought wholly onto the screen where a touch reaches it, as a person looks for
    // a row: nothing when it is there already; else drags the frontmost vertical list a finger
    // reaches down to its end, pushing past the end while that brings more rows (the list's next
    // page), then up to its top (never pulling past it: no refresh), a third of its height at a
    // time, letting the app settle after each drag, and stops where it shows.
    bool scrollTo(const Sought& what, std::string* error);
    // A finger put down at from, moved to to and lifted (raw touches to the view under from).
    bool dragPoints(ui::Point from, ui::Point to, std::string* error);
    bool back(std::string* error);
    bool type(const std::string& text, std::string* error);
    // Types the code of the last text message that brought one, as a person reads it off the
    // banner.
    bool typeCode(std::string* error);
    // The last text message that reached the phone.
    const std::optional<TextMessage>& lastTextMessage() const { return lastText_; }
    // Shows the text messages that came since the last ask (each turn of the settling clock asks;
    // a window asks at each frame); true when one came.
    bool receiveTexts();
    // The return key of the text field with the keyboard.
    bool pressReturn(std::string* error);
    bool scroll(double dx, double dy, std::string* error);
    bool pull(std::string* error);
    bool answerAlert(const std::string& button, std::string* error);
    // The camera on screen takes the simulator's camera picture ("shoot") or is cancelled.
    bool answerCamera(const std::string& answer, std::string* error);
    static std::filesystem::path cameraPicture();
    // Chooses how a vendor's app (wechat, qq, weibo) answers the app's next requests.
    bool vendor(const std::string& service, const std::string& answer, std::string* error);
    bool shot(const std::string& name, std::string* error);
    bool dump(const std::string& name, std::string* error);
    // The dump's JSON text: the key window's tree, each node with class, frame (window points),
    // text, hidden, alpha and children, and the page's class on the root view of a page.
    std::string dumpJSON(std::string* error = nullptr);

    const Options& options() const { return options_; }
    // The phone's payment apps (the window's person answers them on the vendor's sheet).
    PhonePayments& payments() { return payments_; }

private:
    struct Found {
        std::shared_ptr<ui::View> view;
        ui::Point point;  // window coordinates
        std::shared_ptr<ui::View> hit;
    };
    std::shared_ptr<ui::Window> window(std::string* error);
    // The frontmost visible view showing what is sought that a touch at its middle reaches;
    // wholly: only one not cut by the screen or a clipping view around it.
    std::optional<Found> find(const Sought& what, bool wholly, std::string* error);
    // The frontmost visible scroll view that moves along the drag's axes (else the frontmost).
    std::shared_ptr<ui::ScrollView> frontScrollView(double dx, double dy, std::string* error);
    std::optional<std::filesystem::path> outputPath(const std::string& name, const std::string& ext, std::string* error);
    void note(const std::string& text) const;
    // A turn of the settling clock: lays the window out and answers payments; true when one was answered.
    bool layOutAndAnswer();
    // While a script runs, the simulated phone's Alipay and WeChat apps pay whatever they are
    // asked to; true when one was answered.
    bool answerPayments();

    Options options_;
    PhonePayments payments_;
    std::optional<TextMessage> lastText_;
    std::optional<std::string> lastCode_;
    SimClock clock_;
};

}  // namespace sim
