#include "Mall/NoEvaluationCell.h"

#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

NoEvaluationCell::NoEvaluationCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<NoEvaluationCell> NoEvaluationCell::create() {
    auto cell = makeScreenWideCell<NoEvaluationCell>(setNoEvaluationCellHeight());
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
    band->setBackgroundColor(ui::Color::rgba(242 / 255.0, 242 / 255.0, 242 / 255.0));
    cell->contentView()->addSubview(band);
    auto title = std::make_shared<ui::Label>(ui::Rect{15, 10, W - 30, 27});
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    title->setText("商品评价 (0)");
    cell->contentView()->addSubview(title);
    auto text = std::make_shared<ui::Label>(ui::Rect{15, 37, W - 30, 20});
    text->setFont(ui::Font::systemFont(13));
    text->setTextColor(ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
    text->setText("暂无评价，买过的朋友快来说说吧");
    cell->contentView()->addSubview(text);
    return cell;
}

}  // namespace zarv
