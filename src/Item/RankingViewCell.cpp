#include "Item/RankingViewCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

RankingViewCell::RankingViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<RankingViewCell> RankingViewCell::create() {
    auto cell = makeScreenWideCell<RankingViewCell>(setRankingViewCellHeight());
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    auto banner = std::make_shared<ui::View>(ui::Rect{12, 10, W - 24, 115});
    banner->setBackgroundColor(ui::Color::rgba(74 / 255.0, 69 / 255.0, 89 / 255.0));
    banner->setCornerRadius(4);
    auto title = std::make_shared<ui::Label>(ui::Rect{20, 36, W - 64, 26});
    title->setFont(ui::Font::boldSystemFont(20));
    title->setTextColor(ui::Color::white());
    title->setText("本周中Zarv排行");
    banner->addSubview(title);
    auto sub = std::make_shared<ui::Label>(ui::Rect{20, 66, W - 64, 18});
    sub->setFont(ui::Font::systemFont(12));
    sub->setTextColor(ui::Color::white(1, 0.8));
    sub->setText("看看大家这周都中了什么");
    banner->addSubview(sub);
    cell->contentView()->addSubview(banner);
    return cell;
}

}  // namespace zarv
