#include "Profile/BianjiController.h"

#include "foundation/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

void BianjiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("编辑资料");
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setupRightStr("保存");
    }
    auto defaults = fnd::UserDefaults::standard();
    const double W = ui::Screen::main().bounds().width();
    const std::pair<const char*, std::string> rows[] = {
        {"昵称", defaults->stringForKey("selfnick")},
        {"性别", defaults->integerForKey("selfgender") == 2 ? "女" : "男"},
        {"生日", defaults->stringForKey("selfbirthday")},
    };
    double y = 85;
    for (const auto& [name, value] : rows) {
        auto row = std::make_shared<ui::View>(ui::Rect{0, y, W, 50});
        row->setBackgroundColor(ui::Color::white());
        auto title = std::make_shared<ui::Label>(ui::Rect{15, 15, 80, 20});
        title->setFont(ui::Font::systemFont(15));
        title->setText(name);
        row->addSubview(title);
        auto text = std::make_shared<ui::Label>(ui::Rect{100, 15, W - 115, 20});
        text->setFont(ui::Font::systemFont(15));
        text->setTextAlignment(ui::TextAlignment::Right);
        text->setTextColor(ui::Color::gray());
        text->setText(value);
        row->addSubview(text);
        view()->addSubview(row);
        y += 51;
    }
}

void BianjiController::close() {
    if (firstLogin_) {
        dismissViewController(true);
    } else if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}

void BianjiController::btnLeft() { close(); }

void BianjiController::btnRight() { close(); }

}  // namespace zarv
