#include "Profile/KongbaiViewCell.h"

#include "Profile/SettingsRowParts.h"

#include "ui/Screen.h"

namespace zarv {

KongbaiViewCell::KongbaiViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<KongbaiViewCell> KongbaiViewCell::create() {
    auto cell = std::make_shared<KongbaiViewCell>();
    SettingsRowParts::prepare(*cell, kHeight, ui::Color::rgba(241 / 255.0, 239 / 255.0, 239 / 255.0));
    return cell;
}

}  // namespace zarv
