/*
 * Shows a count beside a strip of round avatars. create() builds the label and the strip once;
 * each fill then writes the count, empties the strip and lays it out again. The layout step is
 * static and works on a strip passed to it, so other rows can share it.
 */
#include "Widgets/VideoGouZarvCell.h"

#include <algorithm>
#include <cstdio>

#include "Category/ViewAddition.h"
#include "Core/PraiseInfo.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Timer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

VideoGouZarvCell::VideoGouZarvCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<VideoGouZarvCell> VideoGouZarvCell::create() {
    auto cell = makeScreenWideCell<VideoGouZarvCell>(58);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    // The content view owns the label and the strip; the cell keeps only weak references, which is
    // why the fill checks both.
    cell->gouZarvNum_ = kitLabel(*content, {.frame = {10, 14, 40, 30}, .size = 21, .color = Palette::ink,
                                            .alignment = ui::TextAlignment::Center});
    cell->gouZarvView_ = kitView(*content, {.frame = {55, 14, W - 65, 30}});
    return cell;
}

// The strip must already lie in its row, since the width comes from its superview; without one W
// is 0 and no avatar fits. Views are only added here, so a caller that refills a strip empties it
// first.
void VideoGouZarvCell::layoutHookedStrip(ui::View& strip, const RecordList<User>& users, bool emptyText) {
    // The avatars share the row the strip lies in, less the count's 55 points and a 10-point margin.
    const auto row = strip.superview();
    const double W = row ? row->bounds().width() : 0;
    const size_t count = users.size();
    if (count == 0) {
        if (!emptyText) return;
        kitLabel(strip, {.frame = {0, height(strip) / 2 - 6, width(strip), 12}, .size = 12, .color = rgb(147, 147, 147),
                         .text = "暂无人对此贴中Zarv", .background = ui::Color::white()});
        return;
    }
    // A slot is a 30-point avatar and at least 6 points of gap: W 375 leaves 310 points, which
    // gives 8 slots. The lower bound of 0 covers rows narrower than 65 points.
    const int64_t slots = std::max<int64_t>(0, static_cast<int64_t>((W - 65) / 36));
    const size_t n = std::min<size_t>(static_cast<size_t>(slots), count);
    // One slot (a narrow row) leaves no gap to spread.
    const int64_t gap = slots >= 2 ? static_cast<int64_t>((W - 65 - 30.0 * static_cast<double>(slots)) /
                                                          static_cast<double>(slots - 1))
                                   : 0;
    for (size_t i = 0; i < n; ++i) {
        auto avatar = kitImageView(strip, {.frame = {static_cast<double>(i) * (30 + static_cast<double>(gap)), 0, 30, 30},
                                           .contentMode = ui::ContentMode::ScaleAspectFill, .background = ui::Color::white(),
                                           .cornerRadius = 15, .clips = true});
        const std::string head = users.at(i).head();
        // The load is posted with its own copy of the address and a weak hold on the avatar, so a
        // refill that drops the avatar is not held up by it.
        fnd::postMain(fnd::bindWeak(avatar.get(), [head](ui::ImageView& view) {
            view.setImageWithURL(head, ui::Image::named("默认图500.png"));
        }));
    }
}

void VideoGouZarvCell::setVideoGouZarvCellWithDict(const PraiseInfo& praise, int64_t replyNum) {
    auto num = gouZarvNum();
    auto strip = gouZarvView();
    if (!num || !strip) return;
    char text[32];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(replyNum));
    num->setText(text);
    // A reused row still has the avatars or the text of its last fill.
    removeAllSubviews(*strip);
    layoutHookedStrip(*strip, praise.users(), true);
}

}  // namespace zarv
