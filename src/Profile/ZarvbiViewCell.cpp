/*
 * Shows one coin record in three columns. `create` lays out the labels once, and
 * `setZarvbiViewCellWithDict` rewrites them for each record the row is used for, choosing wording
 * and colour by the record's flag.
 */
#include "Profile/ZarvbiViewCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Core/CoinRecord.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

namespace {
// Shared by `create` and the earned case, so a reused row returns to the colours it began with.
constexpr ui::Color kTypeColour = Palette::ink;
constexpr ui::Color kNumColour = Palette::muted;
}  // namespace

ZarvbiViewCell::ZarvbiViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZarvbiViewCell> ZarvbiViewCell::create() {
    auto cell = makeWhiteScreenWideCell<ZarvbiViewCell>(kHeight);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    // The columns meet without overlap. With W = 400 the reason runs from 15 to 175, the amount
    // from 175 to 275 and the time from 275 to 385, which leaves 15 points on the right.
    cell->typeLabel_ = kitLabel(content, {.frame = {15, 12, W * 0.4, 16}, .size = 14, .color = kTypeColour, .id = "coin.kind"});
    cell->numLabel_ = kitLabel(content, {.frame = {15 + W * 0.4, 12, W * 0.25, 16}, .size = 14, .color = kNumColour,
                                         .id = "coin.amount"});
    cell->timeLabel_ = kitLabel(content, {.frame = {W * 0.65 + 15, 12, W * 0.35 - 30, 16}, .size = 12,
                                          .color = Palette::secondary, .alignment = ui::TextAlignment::Right,
                                          .id = "row.when"});
    // Drawn inside the row, in its last half point (39.5 to 40).
    kitView(content, {.frame = {15, kHeight - 0.5, W - 15, 0.5}, .background = Palette::hairline});
    return cell;
}

void ZarvbiViewCell::setZarvbiViewCellWithDict(const CoinRecord& record) {
    const int32_t flag = record.flag();
    const std::string type = record.reason();
    const std::string amount = record.amount();
    // An amount of "5" reads "得到了5" when earned and "花费了5" when spent.
    if (flag == CoinRecord::kEarned) {
        typeLabel_->setText("通过" + type);
        numLabel_->setText("得到了" + amount);
        // The colours are set again here because a reused row may still be red from a spent
        // record.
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
    // Outside the cases, so a record of an unknown flag still shows its time.
    timeLabel_->setText(QAV_TimeStampCless::qavTimeStampWith(2, record.createdAt()));
}

}  // namespace zarv
