/*
 * Shows the app's key window in an SDL window and turns mouse and keyboard events into touches,
 * edits and driver calls. Both directions hang on the main run loop: a readable X connection, or a
 * 10 ms timer where there is none, pumps events, and the hook that runs before the loop waits
 * pumps again and then draws. State holds all that these callbacks share, and its closed and
 * background flags decide what input and drawing still do. Opening wires the callbacks up last,
 * and the destructor unhooks them first, because they use State by its plain address.
 */
#include "SimWindow.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>

#include "PaymentSheetView.h"
#include "SimDriver.h"
#include "StatusBarView.h"
#include "foundation/RunLoop.h"
#include "foundation/RunLoopIO.h"
#include "foundation/TimerHandle.h"
#include "foundation/Utf16.h"
#include "render/FrameRenderer.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchTracker.h"
#include "ui/Window.h"

// Last: Xlib's macros (Bool, Status, None...) would clash with names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;
// A 60th of a second is 16,666.67 microseconds; rounding up keeps the pace from exceeding 60
// frames a second.
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
// One notch of a wheel, in points.
constexpr double kWheelNotch = 40;

fnd::Duration secondsAsDuration(double s) { return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s)); }

// What the phone shows while the app is in the background.
std::shared_ptr<ui::View> makeHomeScreen() {
    auto home = std::make_shared<ui::View>(ui::Screen::main().bounds());
    home->setBackgroundColor(ui::Color::hex(0x1f2a38));
    auto name = std::make_shared<ui::Label>(ui::Rect{0, 260, home->bounds().width(), 30});
    name->setText("Zarv");
    name->setFont(ui::Font::boldSystemFont(24));
    name->setTextColor(ui::Color::white());
    name->setTextAlignment(ui::TextAlignment::Center);
    home->addSubview(name);
    auto hint = std::make_shared<ui::Label>(ui::Rect{0, 300, home->bounds().width(), 20});
    hint->setText("F2");
    hint->setFont(ui::Font::systemFont(13));
    hint->setTextColor(ui::Color::white(0.8));
    hint->setTextAlignment(ui::TextAlignment::Center);
    home->addSubview(hint);
    return home;
}

}  // namespace

// Must stay at one address while the window lives: the X watch, the timers and the before-waiting
// hook capture a plain pointer to it.
struct SimWindow::State {
    Options options;
    SimDriver* driver = nullptr;
    SDL_Window* window = nullptr;
    double scale = 1;
    int width = 0, height = 0;
    unsigned long x11 = 0;
    // Set when the window is closed and not cleared again; it stops the pumping, the drawing and
    // the loop in run().
    bool closed = false;
    bool background = false;
    int shots = 0;
    render::FrameRenderer frames;
    ui::TouchTracker touch;
    std::shared_ptr<StatusBarView> statusBar = std::make_shared<StatusBarView>();
    std::shared_ptr<PaymentSheetView> paymentSheet;
    std::shared_ptr<ui::View> homeScreen = makeHomeScreen();
    // Remembers which window the kept picture belongs to, weakly, so that it does not keep a
    // window alive that the app has let go.
    std::weak_ptr<ui::Window> shown;
    // The X connection, watched on the run loop so that input wakes it.
    std::unique_ptr<asio::posix::stream_descriptor> xEvents;
    // A token for the X watch, whose handler may still be called after this State is gone; the
    // handler holds it weakly and looks at it before touching anything else.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    fnd::TimerHandle pollTimer, paceTimer, clockTimer;
    Clock::time_point lastPresent{};
    // Mirrors whether SDL's text input is on, so that it is started and stopped only on a change.
    bool textInput = false;

    explicit State(double s) : scale(s), frames(s) { frames.setPicturesWhenReady(true); }

    std::shared_ptr<ui::Window> appWindow() const { return ui::Application::shared().keyWindow(); }
    // The window's pixels to the app's points: at scale 2, pixel (300, 90) is point (150, 45).
    ui::Point toPoints(int x, int y) const { return {x / scale, y / scale}; }

    void watchX() {
        if (!xEvents) return;
        std::weak_ptr<bool> weak = alive;
        // Waits for readiness only and reads no bytes, which leaves them for Xlib. One wait
        // completes once, so the handler has to arm the next one itself.
        xEvents->async_wait(asio::posix::stream_descriptor::wait_read, [this, weak](const std::error_code& ec) {
            // The token is tested first; a cancelled wait arrives here with an error and must not
            // arm another.
            if (weak.expired() || ec) return;
            pumpEvents();
            watchX();
        });
    }

    void pumpEvents() {
        SDL_Event e;
        while (!closed && SDL_PollEvent(&e)) handle(e);
    }

    void handle(const SDL_Event& e) {
        auto root = appWindow();
        switch (e.type) {
        case SDL_QUIT:
            closed = true;
            fnd::RunLoop::main().stop();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) copyToScreen(nullptr);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_LEAVE) {
                // A pointer that merely leaves the window keeps its touch, so a drag can go
                // outside and come back; losing the focus cancels it.
                if (touch.isDown() && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) touch.cancel();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && root && !background) touch.press(root, toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Movement without the left button is hovering, which a finger does not have.
            if (e.motion.state & SDL_BUTTON_LMASK) touch.move(toPoints(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) touch.release(toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (!root || background) break;
            // A flipped device reports its signs reversed, and -1 undoes that. A turn of 1.5
            // notches away from the person gives -60 points on y, whether it arrives as 1.5 or as
            // a flipped -1.5.
            const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // The wheel turned away from the person shows what is above.
            touch.wheel(root, toPoints(e.wheel.mouseX, e.wheel.mouseY), e.wheel.preciseX * kWheelNotch * flip,
                        -e.wheel.preciseY * kWheelNotch * flip);
            break;
        }
        case SDL_TEXTINPUT:
            if (!background && ui::View::firstResponder()) driver->type(e.text.text, nullptr);
            break;
        case SDL_KEYDOWN:
            key(e.key.keysym.sym);
            break;
        default:
            break;
        }
    }

    // The order of the checks is the rule: F2 and F12 work in the background too, since F2 is the
    // way back, while Escape and the editing keys need the app in front. Printable characters come
    // through SDL_TEXTINPUT instead.
    void key(SDL_Keycode key) {
        if (key == SDLK_F2) {
            toggleBackground();
            return;
        }
        if (key == SDLK_F12) {
            std::string error;
            const std::string name = "window-" + std::to_string(++shots);
            if (driver->shot(name, &error)) std::cout << "zarv-sim: " << (options.outDir / (name + ".png")).string() << std::endl;
            else std::cerr << "zarv-sim: " << error << std::endl;
            return;
        }
        if (background) return;
        if (key == SDLK_ESCAPE) {
            // Back in a payment app's sheet comes back unpaid.
            if (!paymentSheet->answer(false)) driver->back(nullptr);
            return;
        }
        auto responder = ui::View::firstResponder();
        auto field = std::dynamic_pointer_cast<ui::TextField>(responder);
        auto text = std::dynamic_pointer_cast<ui::TextView>(responder);
        if (!field && !text) return;
        // Past the check above, exactly the missing field means that text is set, so each choice
        // between the two is valid.
        const ui::TextRange selection = field ? field->selectedRange() : text->selectedRange();
        const int64_t length = field ? fnd::Utf16::length(field->text()) : fnd::Utf16::length(text->text());
        // Puts a caret, a selection of length 0, at the nearest valid place: Left at 0 asks for -1
        // and stays at 0. Positions count UTF-16 units, as length does.
        auto select = [&](int64_t at) {
            const ui::TextRange r{std::clamp<int64_t>(at, 0, length), 0};
            if (field) field->setSelectedRange(r);
            else text->setSelectedRange(r);
        };
        switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (field) field->pressReturn();
            else text->pressReturn();
            break;
        case SDLK_BACKSPACE:
            if (field) field->deleteBackward();
            else text->deleteBackward();
            break;
        case SDLK_LEFT:
            // A selection collapses to its near edge, as in desktop editors: with location 2 and
            // length 3, Left goes to 2 and Right to 5. A bare caret at 4 goes to 3 or 5.
            select(selection.length > 0 ? selection.location : selection.location - 1);
            break;
        case SDLK_RIGHT:
            select(selection.length > 0 ? selection.end() : selection.end() + 1);
            break;
        case SDLK_UP:
        case SDLK_HOME:
            select(0);
            break;
        case SDLK_DOWN:
        case SDLK_END:
            select(length);
            break;
        default:
            break;
        }
    }

    // The touch is cancelled while the app is still in its old state, and the flag changes before
    // the app is told, so code run by that call already finds the new value. The home screen
    // follows at the next present().
    void toggleBackground() {
        auto& app = ui::Application::shared();
        touch.cancel();
        background = !background;
        if (background) app.simulateEnterBackground();
        else app.simulateBecomeActive();
    }

    // The window's own views on top of the app's, following what they show.
    void placeChrome(ui::Window& w) {
        // Listed from bottom to top; the comparison and the reordering below both rely on this
        // order.
        const std::initializer_list<std::shared_ptr<ui::View>> chrome{paymentSheet, statusBar, homeScreen};
        for (const auto& view : chrome) {
            if (view->superview().get() != &w) w.addSubview(view);
        }
        // Above the app's views and overlays (the keyboard's area among them): a payment app's
        // sheet, the status bar, then the home screen on top.
        const auto& subviews = w.subviews();
        // Reorders only when the last three subviews are not these three in order, leaving a
        // settled stack alone on each frame. If the app adds an overlay o, the end reads bar,
        // home, o; bringing each view forward in turn restores sheet, bar, home. The size test
        // keeps end() - 3 inside the list.
        if (subviews.size() < chrome.size() || !std::equal(chrome.begin(), chrome.end(), subviews.end() - chrome.size()))
            for (const auto& view : chrome) w.bringSubviewToFront(view);
        paymentSheet->follow();
        paymentSheet->setFrame(w.bounds());
        statusBar->follow();
        homeScreen->setHidden(!background);
        homeScreen->setFrame(w.bounds());
    }

    // Text input (and the input method) on while a text input has the keyboard, its window
    // beside that input.
    void followTextInput() {
        const bool wanted = ui::Keyboard::shared().isVisible() && !background;
        if (wanted && !textInput) SDL_StartTextInput();
        if (!wanted && textInput) SDL_StopTextInput();
        textInput = wanted;
        if (auto responder = ui::View::firstResponder(); wanted && responder) {
            // Worked out on each present, so the input method's window follows an input that
            // moves. SDL wants pixels: at scale 1.5 a y of 200 points becomes 300.
            const ui::Rect r = responder->convertRectTo(responder->bounds(), nullptr);
            SDL_Rect rect{static_cast<int>(r.x() * scale), static_cast<int>(r.y() * scale), static_cast<int>(r.width() * scale),
                          static_cast<int>(r.height() * scale)};
            SDL_SetTextInputRect(&rect);
        }
    }

    bool present() {
        auto w = appWindow();
        if (!w || closed) return false;
        if (shown.lock() != w) {
            shown = w;
            // The kept picture shows another window, so differences from it would mean nothing;
            // everything is drawn anew.
            frames.invalidate();
        }
        // These three steps may change views, so they come before update(), which then has their
        // changes in the same frame.
        driver->receiveTexts();
        placeChrome(*w);
        followTextInput();
        const auto& damage = frames.update(*w);
        // Set even when nothing was damaged, so that looking for changes is held to the frame rate
        // as well.
        lastPresent = Clock::now();
        if (damage.empty()) return false;
        copyToScreen(&damage);
        return true;
    }

    // The kept picture (the damaged rectangles of it, or all) onto the window.
    void copyToScreen(const std::vector<render::FrameRenderer::PixelRect>* damage) {
        // Fetched for each copy, since SDL may replace the surface when the window changes. The
        // picture may be missing too, when the window is exposed before the first frame.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        const uint8_t* from = frames.data();
        if (!surface || !from) return;
        std::vector<render::FrameRenderer::PixelRect> all{{0, 0, frames.width(), frames.height()}};
        const auto& rects = damage ? *damage : all;
        std::vector<SDL_Rect> updated;
        SDL_LockSurface(surface);
        for (const auto& r : rects) {
            // Clips to both the surface and the picture, whose sizes may differ: x -2 with width
            // 10 becomes 0 to 8. What ends up empty is skipped.
            const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
            const int x1 = std::min({r.x + r.width, surface->w, frames.width()}), y1 = std::min({r.y + r.height, surface->h, frames.height()});
            if (x1 <= x0 || y1 <= y0) continue;
            auto* to = static_cast<uint8_t*>(surface->pixels);
            // Rows are found by stride and pitch, not by width, because either side may pad its
            // rows; the source has 4 bytes a pixel, the surface its own number.
            const uint8_t* src = from + static_cast<size_t>(y0) * frames.stride() + static_cast<size_t>(x0) * 4;
            uint8_t* dst = to + static_cast<size_t>(y0) * surface->pitch + static_cast<size_t>(x0) * surface->format->BytesPerPixel;
            // cairo's pixels are 32-bit ARGB in native order: SDL's ARGB8888.
            SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888, src, frames.stride(), surface->format->format, dst, surface->pitch);
            updated.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        SDL_UnlockSurface(surface);
        if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window, updated.data(), static_cast<int>(updated.size()));
    }

    // Before the run loop waits: the events, then the picture, at most once a display frame.
    void beforeWaiting() {
        if (closed) return;
        // Before drawing, so that the effect of this input is in the very next picture.
        pumpEvents();
        auto& loop = fnd::RunLoop::main();
        if (!loop.isVirtual()) {
            const auto since = Clock::now() - lastPresent;
            // If 5 ms have passed, a timer is set for the remaining 11.667 ms. Its empty body only
            // wakes the loop, which comes back here and draws. A timer already running is kept, so
            // frequent wakes cannot push the frame back. A virtual loop skips this pacing.
            if (since < kFrameInterval) {
                if (!paceTimer.isRunning())
                    paceTimer = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(kFrameInterval - since), [] {});
                return;
            }
        }
        present();
        // Input read while drawing waits in Xlib's queue, where the connection's readiness does
        // not show it.
        SDL_PumpEvents();
        // Looks without removing anything. The empty post keeps the loop from sleeping, so the
        // next round handles the event.
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) fnd::RunLoop::main().post([] {});
    }

    // The status bar's clock shows the next minute.
    void tickClock() {
        const auto now = fnd::RunLoop::main().wallNow();
        const auto secondsIn = std::chrono::duration<double>(now.time_since_epoch()).count();
        // At 20 seconds past the minute this gives 40.05 s. The extra 0.05 lands the wake just
        // after the minute changes; waking is enough, because the loop then presents and the
        // status bar follows.
        const double left = 60 - std::fmod(secondsIn, 60) + 0.05;
        clockTimer = fnd::afterMain(secondsAsDuration(left), [this] { tickClock(); });
    }
};

std::unique_ptr<SimWindow> SimWindow::open(const Options& options, SimDriver& driver, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SimWindow> {
        if (error) *error = why;
        return nullptr;
    };
    // The picture is drawn in software: the window's surface is the plain X framebuffer. An
    // accelerated one would make SDL recreate the window (another X window) for its renderer the
    // first time the surface is asked for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A finger's touch counts however the window came to have the focus. SDL would otherwise drop
    // a button press that arrives within a few milliseconds of the window taking the focus (the
    // click that activated it), and with it the release and the drag in between: a tap on a post
    // while another window had the focus would do nothing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display for the window: ") + SDL_GetError());
    const ui::Size points = ui::Screen::main().bounds().size;
    double scale = options.scale > 0 ? options.scale : ui::Screen::main().scale();
    if (options.scale <= 0) {
        // A display too small for the device's pixels gets a window at a smaller scale.
        SDL_Rect usable{};
        // For 844 points at scale 3 and 1400 usable pixels, the heights go 2532, 2110, 1688, 1266,
        // so 1.5 is taken. A scale given in the options is used as it is.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
            while (scale > 1 && (points.height * scale > usable.h || points.width * scale > usable.w)) scale -= 0.5;
    }
    auto state = std::make_unique<State>(scale);
    state->options = options;
    state->driver = &driver;
    state->paymentSheet = PaymentSheetView::make(driver.payments(), options.server);
    // Part of a pixel still needs a whole one: 375 points at 1.5 make 562.5, so 563. The small
    // subtraction absorbs rounding noise: 390 * 1.1 comes out a hair above 429 and would otherwise
    // give 430.
    state->width = static_cast<int>(std::ceil(points.width * scale - 1e-9));
    state->height = static_cast<int>(std::ceil(points.height * scale - 1e-9));
    state->window = SDL_CreateWindow("Zarv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, state->width, state->height, SDL_WINDOW_SHOWN);
    if (!state->window) {
        // Copied before the shutdown, which may change SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("the window did not open: " + why);
    }
    // SDL turns text input on by itself on desktops; this makes it agree with textInput, which
    // starts false.
    SDL_StopTextInput();
    auto& loop = fnd::RunLoop::main();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(state->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        state->x11 = info.info.x11.window;
        // A duplicate, because the stream descriptor closes what it owns, and SDL's own connection
        // has to stay open. If dup fails, the timer below takes over.
        const int fd = dup(ConnectionNumber(info.info.x11.display));
        if (fd >= 0) state->xEvents = std::make_unique<asio::posix::stream_descriptor>(fnd::ioContextOf(loop), fd);
    }
    // From here on the destructor does the cleaning up. Moving the pointer does not move State, so
    // s stays good for the callbacks.
    std::unique_ptr<SimWindow> window(new SimWindow(std::move(state)));
    State* s = window->state_.get();
    if (s->xEvents) s->watchX();
    else s->pollTimer = loop.scheduleTimer(secondsAsDuration(0.01), true, [s](fnd::Timer&) { s->pumpEvents(); });
    loop.setBeforeWaiting([s] { s->beforeWaiting(); });
    s->tickClock();
    return window;
}

// Expects a State that open() has filled: the destructor uses its sheet and its SDL window without
// checking them.
SimWindow::SimWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The order matters: first the hook and the token go, so no callback reaches State, then the X
// watch. The three views are taken out of the app's window, which may live on, and SDL's shutdown,
// paired with the init in open(), comes last.
SimWindow::~SimWindow() {
    fnd::RunLoop::main().setBeforeWaiting({});
    state_->alive.reset();
    if (state_->xEvents) {
        std::error_code ec;
        state_->xEvents->cancel(ec);
        state_->xEvents->close(ec);
    }
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{state_->paymentSheet, state_->statusBar, state_->homeScreen})
        view->removeFromSuperview();
    if (state_->textInput) SDL_StopTextInput();
    SDL_DestroyWindow(state_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SimWindow::run(const std::vector<SimCommand>& commands, std::string* error) {
    present();
    std::cout << "zarv-sim: the app is in the window. Mouse: a finger (the wheel scrolls); keyboard: typing; Escape: back;\n"
                 "          F2: background and back; F12: a screenshot into "
              << state_->options.outDir.string() << std::endl;
    // A failed command returns at once, without waiting for the person to close the window. If the
    // window was closed while the commands ran, the loop below does not start and the result is
    // true.
    if (!commands.empty() && !state_->driver->run(commands, error)) return false;
    auto& loop = fnd::RunLoop::main();
    while (!state_->closed) loop.runOnce(true);
    return true;
}

void SimWindow::pumpEvents() { state_->pumpEvents(); }
bool SimWindow::present() { return state_->present(); }
bool SimWindow::isClosed() const { return state_->closed; }
double SimWindow::scale() const { return state_->scale; }
int SimWindow::pixelWidth() const { return state_->width; }
int SimWindow::pixelHeight() const { return state_->height; }
unsigned long SimWindow::x11Window() const { return state_->x11; }
int SimWindow::shotCount() const { return state_->shots; }

}  // namespace sim
