#include "StatusBarView.h"

#include <chrono>
#include <ctime>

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
    setHidden(app.isStatusBarHidden() || (top && top->prefersStatusBarHidden()));
    light_ = app.statusBarStyle() == 1;
    setFrame({0, 0, ui::Screen::main().bounds().width(), ui::Screen::kStatusBarHeight});
}

void StatusBarView::paint(ui::Painter& painter) const {
    const ui::Color ink = light_ ? ui::Color::white() : ui::Color::black();
    const double width = bounds().width();
    // Signal: five dots, carrier, Wi-Fi.
    for (int i = 0; i < 5; ++i) painter.fillRect({6.0 + i * 6.5, 7, 5.5, 5.5}, ink, 2.75);
    const ui::Font font = ui::Font::systemFont(12), bold = ui::Font::boldSystemFont(12);
    painter.drawText("中国移动", {40, 3, 60, 15}, font, ink);
    for (int i = 0; i < 3; ++i) painter.fillRect({92.0 + i * 3.5, 13.0 - i * 2.5, 2.5, 2.5 + i * 2.5}, ink, 0);
    // The time of the clock the app runs on.
    const std::time_t now = std::chrono::system_clock::to_time_t(fnd::RunLoop::main().wallNow());
    std::tm local{};
    localtime_r(&now, &local);
    char time[8];
    std::snprintf(time, sizeof time, "%d:%02d", local.tm_hour, local.tm_min);
    painter.drawText(time, {0, 3, width, 15}, bold, ink, {ui::TextAlignment::Center, ui::LineBreakMode::Clip, 1});
    // The battery, full.
    painter.drawText("100%", {width - 78, 3, 40, 15}, font, ink, {ui::TextAlignment::Right, ui::LineBreakMode::Clip, 1});
    painter.strokeRect({width - 33, 5.5, 22, 10}, ink, 1, 2.5);
    painter.fillRect({width - 31, 7.5, 18, 6}, ink, 1);
    painter.fillRect({width - 10.5, 8.5, 1.5, 4}, ink, 0.75);
}

}  // namespace sim
