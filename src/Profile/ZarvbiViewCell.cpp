#include "Profile/ZarvbiViewCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Core/CoinRecord.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
const ui::Color kTypeColour = ui::Color::white(23 / 255.0);
const ui::Color kNumColour = ui::Color::white(102 / 255.0);
}  // namespace

ZarvbiViewCell::ZarvbiViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvbiViewCell> ZarvbiViewCell::create() {
    auto cell = makeScreenWideCell<ZarvbiViewCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto make = [&](ui::Rect frame, double size, ui::Color colour) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setFont(ui::Font::systemFont(size));
        l->setTextColor(colour);
        cell->contentView()->addSubview(l);
        return l;
    };
    cell->typeLabel_ = make({15, 12, W * 0.4, 16}, 14, kTypeColour);
    cell->typeLabel_->setAccessibilityIdentifier("typeLabel");
    cell->numLabel_ = make({15 + W * 0.4, 12, W * 0.25, 16}, 14, kNumColour);
    cell->numLabel_->setAccessibilityIdentifier("numLabel");
    cell->timeLabel_ = make({W * 0.65 + 15, 12, W * 0.35 - 30, 16}, 12, ui::Color::white(153 / 255.0));
    cell->timeLabel_->setAccessibilityIdentifier("timeLabel");
    cell->timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    auto line = std::make_shared<ui::View>(ui::Rect{15, kHeight - 0.5, W - 15, 0.5});
    line->setBackgroundColor(ui::Color::white(226 / 255.0));
    cell->contentView()->addSubview(line);
    return cell;
}

void ZarvbiViewCell::setZarvbiViewCellWithDict(const fnd::Value& dict) {
    const CoinRecord record(dict);
    const int32_t flag = record.flag();
    const std::string type = record.reason();
    const std::string amount = record.amount();
    if (flag == CoinRecord::kEarned) {
        typeLabel_->setText("通过" + type);
        numLabel_->setText("得到了" + amount);
        typeLabel_->setTextColor(kTypeColour);
        numLabel_->setTextColor(kNumColour);
    } else if (flag == CoinRecord::kSpent) {
        typeLabel_->setText("因为" + type);
        numLabel_->setText("花费了" + amount);
        typeLabel_->setTextColor(ui::Color::red());
        numLabel_->setTextColor(ui::Color::red());
    } else {
        // A record of a kind this row does not know shows no reason or amount of an earlier record.
        typeLabel_->setText("");
        numLabel_->setText("");
    }
    timeLabel_->setText(QAV_TimeStampCless::qavTimeStampWith(2, record.createdAt()));
}

}  // namespace zarv
