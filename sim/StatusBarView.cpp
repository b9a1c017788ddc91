/*
 * Draws a phone's status bar across the width of the screen. follow() takes the hidden state, the
 * style and the width from the application and the screen, and paint() works from what it left in
 * light_ and the frame, so a new style shows only after another follow(). The time isn't stored:
 * each paint asks clockText() for it.
 */
#include "StatusBarView.h"

#include "foundation/Locale.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/Painter.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

StatusBarView::StatusBarView() : ui::View({0, 0, ui::Screen::main().bounds().width(), ui::Screen::kStatusBarHeight}) {
    setUserInteractionEnabled(false);
}

void StatusBarView::follow() {
    auto& app = ui::Application::shared();
    auto window = app.keyWindow();
    auto top = window ? window->topViewController() : nullptr;
    // Either the application or the top page can hide the bar; without a key window only the
    // application's flag counts.
    setHidden(app.isStatusBarHidden() || (top && top->prefersStatusBarHidden()));
    light_ = app.statusBarStyle() == 1;
    setFrame({0, 0, ui::Screen::main().bounds().width(), ui::Screen::kStatusBarHeight});
}

std::string StatusBarView::clockText() const {
    return fnd::Locale::format("H:mm", fnd::secondsSince1970(fnd::RunLoop::main().wallNow()));
}

void StatusBarView::paint(ui::Painter& painter) const {
    const ui::Color ink = light_ ? ui::Color::white() : ui::Color::black();
    const double width = bounds().width();
    // Signal: five dots, carrier, Wi-Fi.
    for (int i = 0; i < 5; ++i) painter.fillRect({6.0 + i * 6.5, 7, 5.5, 5.5}, ink, 2.75);
    const ui::Font font = ui::Font::systemFont(12), bold = ui::Font::boldSystemFont(12);
    painter.drawText("青禾通信", {40, 3, 60, 15}, font, ink);
    // Each bar starts 2.5 higher and is 2.5 taller, so all three end at y 15.5 (13 + 2.5, 10.5 +
    // 5, 8 + 7.5).
    for (int i = 0; i < 3; ++i) painter.fillRect({92.0 + i * 3.5, 13.0 - i * 2.5, 2.5, 2.5 + i * 2.5}, ink, 0);
    painter.drawText(clockText(), {0, 3, width, 15}, bold, ink, {ui::TextAlignment::Center, ui::LineBreakMode::Clip, 1});
    // The battery, full.
    painter.drawText("100%", {width - 78, 3, 40, 15}, font, ink, {ui::TextAlignment::Right, ui::LineBreakMode::Clip, 1});
    painter.strokeRect({width - 33, 5.5, 22, 10}, ink, 1, 2.5);
    painter.fillRect({width - 31, 7.5, 18, 6}, ink, 1);
    painter.fillRect({width - 10.5, 8.5, 1.5, 4}, ink, 0.75);
}

}  // namespace sim
