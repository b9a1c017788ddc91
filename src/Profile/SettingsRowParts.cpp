#include "Profile/SettingsRowParts.h"

#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

double SettingsRowParts::prepare(ui::TableViewCell& cell, double height, ui::Color background) {
    const double W = ui::Screen::main().bounds().width();
    cell.setFrame({0, 0, W, height});
    cell.contentView()->setFrame(cell.bounds());
    cell.setBackgroundColor(background);
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return W;
}

std::shared_ptr<ui::Label> SettingsRowParts::addTitle(ui::TableViewCell& cell, ui::Rect frame, const std::string& text) {
    auto title = std::make_shared<ui::Label>(frame);
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::white());
    if (!text.empty()) title->setText(text);
    cell.contentView()->addSubview(title);
    return title;
}

void SettingsRowParts::addSeparator(ui::TableViewCell& cell, double height) {
    const double W = cell.bounds().width();
    auto line = std::make_shared<ui::View>(ui::Rect{20, height - 0.5, W - 20, 0.5});
    line->setBackgroundColor(ui::Color::white(1, 0.15));
    cell.contentView()->addSubview(line);
}

}  // namespace zarv
