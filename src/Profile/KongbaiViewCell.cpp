/*
 * Builds the light grey spacer row through the shared settings-row preparation, so its height and
 * colour are applied in one place.
 */
#include "Profile/KongbaiViewCell.h"

#include "Category/ColorHex.h"
#include "Profile/SettingsRowParts.h"

namespace zarv {

KongbaiViewCell::KongbaiViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<KongbaiViewCell> KongbaiViewCell::create() {
    auto cell = std::make_shared<KongbaiViewCell>();
    SettingsRowParts::prepare(*cell, kHeight, rgb(241, 239, 239));
    return cell;
}

}  // namespace zarv
