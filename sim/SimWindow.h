#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SimScript.h"

namespace sim {

class SimDriver;

// zarv-sim's window (SDL2): the app's key window on the desktop at the device's scale, for a
// person to use with mouse and keyboard.
//
// The picture is brought up to date when the run loop is about to wait, by drawing only what
// changed (render::FrameRenderer), at most once a display frame (60 a second) and not at all
// while nothing changes. Over the app it shows the phone's status bar and, while a text input
// has the keyboard, the keyboard's area (both are views at the top of the key window, so the
// renderer's shots show them too).
//
// Input: the left mouse button is a finger (ui::TouchTracker: taps, long presses, drags, swipes,
// the back swipe from the left edge), the wheel scrolls what is under the pointer. Text typed
// (through the desktop's input method too) goes to the first responder; Return, Backspace and
// the arrow keys work there. Escape goes back a page, F2 sends the app to the background and
// brings it back, F12 writes a screenshot into the output folder.
//
// A payment the app hands the phone's Alipay or WeChat Pay app waits for the person: the vendor's
// sheet (PaymentSheetView) comes up with the sum, and its "确认支付" pays, its "取消" (or Escape)
// comes back unpaid.
class SimWindow {
public:
    struct Options {
        std::filesystem::path outDir;
        // Pixels per point; 0: the device's, or less when the display is too small for it.
        double scale = 0;
        // The server's base URL (the payment apps' sheets ask it what a WeChat payment pays).
        std::string server;
    };

    // Opens the window the size of the main screen; nullptr (and why) without a display.
    static std::unique_ptr<SimWindow> open(const Options& options, SimDriver& driver, std::string* error);
    ~SimWindow();
    SimWindow(const SimWindow&) = delete;
    SimWindow& operator=(const SimWindow&) = delete;

    // Follows the commands (none: nothing) with the window showing, then runs the app until the
    // window is closed. False (and why) when a command could not be carried out.
    bool run(const std::vector<SimCommand>& commands, std::string* error);

    // Handles the window's events that are waiting.
    void pumpEvents();
    // Draws what changed in the key window onto the screen; answers whether anything was drawn.
    bool present();

    bool isClosed() const;
    double scale() const;
    // The window's pixel size and, on X11, its window id (0 elsewhere).
    int pixelWidth() const;
    int pixelHeight() const;
    unsigned long x11Window() const;
    // Screenshots written with F12 so far.
    int shotCount() const;

    struct State;

private:
    explicit SimWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace sim
