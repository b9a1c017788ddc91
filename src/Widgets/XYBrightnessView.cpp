/*
 * Shows a panel with a row of squares when the screen's brightness changes, then fades it out. The
 * brightness observer makes the panel appear and updates the squares; appearing starts a one-shot
 * timer, whose end starts the fade. Alpha is the state that both steps test: 0 means idle and 1
 * means shown. Orientation changes take a separate path, through a flag that the next layout pass
 * reads and clears.
 */
#include "Widgets/XYBrightnessView.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "Category/ColorHex.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Device.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv {

namespace {
const ui::Color kInk = ui::Color::rgba(0.25, 0.22, 0.21);
}  // namespace

std::shared_ptr<XYBrightnessView> XYBrightnessView::inWindow(ui::Window& window) {
    // Looking for an existing panel first keeps repeated calls from stacking several in one
    // window.
    for (const auto& view : window.subviews())
        if (auto panel = std::dynamic_pointer_cast<XYBrightnessView>(view)) return panel;
    auto panel = std::make_shared<XYBrightnessView>();
    // Setup waits until make_shared is done, because weak bindings to the panel need a shared
    // owner, which does not exist inside the constructor.
    panel->setup();
    window.addSubview(panel);
    return panel;
}

XYBrightnessView::XYBrightnessView() = default;

XYBrightnessView::~XYBrightnessView() {
    // This observer is a plain number and has to be removed by hand; 0 means that none was added.
    if (brightnessObserver_) ui::Screen::main().removeBrightnessObserver(brightnessObserver_);
}

void XYBrightnessView::setup() {
    const auto screen = ui::Screen::main().bounds();
    // The origin is only a starting value; layoutSubviews places the panel by its centre.
    setFrame({screen.width() / 2, screen.height() / 2, kSide, kSide});
    setCornerRadius(10);
    setClipsToBounds(true);
    setBackgroundColor(rgb(232, 232, 232, 0.94));
    // Touches go through to the page below, even while the panel is visible.
    setUserInteractionEnabled(false);

    backImage_ = kitImageView(*this, {.frame = {0, 0, 79, 76}, .image = ui::Image::named("playgesture_BrightnessSun6")});
    title_ = kitLabel(*this, {.frame = {0, 5, kSide, 30}, .size = 16, .color = kInk, .alignment = ui::TextAlignment::Center,
                              .text = "亮度", .id = "brightness.title"});
    longView_ = kitView(*this, {.frame = {13, 132, kSide - 26, 7}, .background = kInk});

    const double bar = longView_->bounds().width();
    // One point separates the squares and edges both ends: the bar is 129 wide, so w is (129 - 17)
    // / 16 = 7, and the squares start at 1, 9, 17 and so on up to 121.
    const double w = (bar - (kSquares + 1)) / kSquares;
    for (int i = 0; i < kSquares; ++i) {
        tipArray_.push_back(kitView(*longView_, {.frame = {i * (w + 1) + 1, 1, w, 5}, .background = ui::Color::white()}));
    }
    // The squares are set directly here, so the first reading does not make the panel appear.
    updateLongView(ui::Screen::main().brightness());

    // The device's notice comes from the platform, on its own centre.
    orientationObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        fnd::Device::kOrientationDidChangeNotification,
        fnd::bindWeak(this, [](XYBrightnessView& self, const fnd::Notification&) { self.updateLayer(); }));
    brightnessObserver_ = ui::Screen::main().addBrightnessObserver(fnd::bindWeak(this, [](XYBrightnessView& self, double value) {
        self.appearSoundView();
        self.updateLongView(value);
    }));
    // appearSoundView acts only at alpha 0, so the panel has to start there.
    setAlpha(0);
}

void XYBrightnessView::appearSoundView() {
    // A change while the panel is shown updates the squares but does not restart the 3 seconds.
    if (alpha() != 0) return;
    setAlpha(1);
    updateTimer();
}

void XYBrightnessView::disAppearSoundView() {
    if (alpha() != 1) return;
    ui::Animation::animateWithDuration(0.8, fnd::bindWeak(this, [](XYBrightnessView& self) { self.setAlpha(0); }));
}

void XYBrightnessView::updateTimer() {
    // The old timer has to stop first, since addtimer does nothing while one is running.
    removeTimer();
    addtimer();
}

void XYBrightnessView::removeTimer() { timer_.stop(); }

void XYBrightnessView::addtimer() {
    if (timer_.isRunning()) return;
    timer_ = fnd::RunLoop::main().scheduleTimer(std::chrono::seconds(3), false,
                                                fnd::bindWeak(this, [](XYBrightnessView& self, fnd::Timer&) {
                                                    self.disAppearSoundView();
                                                }));
}

void XYBrightnessView::updateLongView(double brightness) {
    // Squares 0 to level stay visible: brightness 0 shows 1 square, 0.5 gives level 7 and shows 8,
    // and 1 shows all 16.
    const int level = static_cast<int>(brightness / (1.0 / 15));
    for (int i = 0; i < static_cast<int>(tipArray_.size()); ++i) tipArray_[i]->setHidden(i > level);
}

int XYBrightnessView::visibleSquares() const {
    int n = 0;
    for (const auto& square : tipArray_) n += square->isHidden() ? 0 : 1;
    return n;
}

void XYBrightnessView::updateLayer() {
    // The flag makes the next layout pass animate the move instead of jumping.
    orientationDidChange_ = true;
    setNeedsLayout();
}

void XYBrightnessView::willMoveToSuperview(ui::View*) { setNeedsLayout(); }

void XYBrightnessView::layoutSubviews() {
    const auto screen = ui::Screen::main().bounds();
    const int orientation = fnd::Device::orientation();
    if (backImage_) backImage_->setCenter({kSide / 2, kSide / 2});
    if (orientationDidChange_) {
        // Upright raises the centre by 5 points: on a screen 800 high it lies at 395 instead of
        // 400.
        const bool upright = orientation == 1 || orientation == 5;
        const ui::Point centre{screen.width() / 2, upright ? (screen.height() - 10) / 2 : screen.height() / 2};
        ui::Animation::animateWithDuration(0.25, fnd::bindWeak(this, [centre](XYBrightnessView& self) { self.setCenter(centre); }));
        orientationDidChange_ = false;
        // Leaving here keeps the direct placement below from overriding the animated move.
        return;
    }
    setCenter({screen.width() / 2, orientation == 1 ? (screen.height() - 10) / 2 : screen.height() / 2});
}

}  // namespace zarv
