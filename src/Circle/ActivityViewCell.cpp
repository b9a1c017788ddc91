/*
 * Draws one theme as a picture with a thin progress bar along its lower edge. create builds both
 * views once at screen width, and setActivityViewCellWithDict then fills the cell each time it is
 * used. The image load it starts reports back through loadingProgress, which stretches the bar,
 * and loadingEnded, which hides it.
 */
#include "Circle/ActivityViewCell.h"

#include "Category/ScreenSize.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

ActivityViewCell::ActivityViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ActivityViewCell> ActivityViewCell::create() {
    auto cell = makeScreenWideCell<ActivityViewCell>(setActivityViewCell(screenWidth()));
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    cell->headImage_ = kitImageView(content, {.frame = {0, 0, W, W * kPictureRatio}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                              .clips = true, .id = "campaign.picture"});
    cell->loadingView_ = kitView(content, {.frame = {-1, W * kPictureRatio - 1, 0, 1}, .background = Palette::brand, .cornerRadius = 1,
                                           .clips = true, .id = "picture.loading"});
    cell->loadingView_->setHidden(true);
    return cell;
}

// At W 375 the row is 174.5 high and the picture 175.
double ActivityViewCell::setActivityViewCell(double W) { return W * 0.46533334255218506; }

// Hides the bar first, because a reused cell may still show it from its last picture.
void ActivityViewCell::setActivityViewCellWithDict(const ThemeSummary& theme) {
    // Reports of an earlier picture of a reused cell are ignored by the image view.
    loadingView_->setHidden(true);
    headImage_->setImageWithURL(
        theme.head(), ui::Image::named("默认图500.png"),
        fnd::bindWeak(this, [](ActivityViewCell& self, const ui::ImagePtr&, const std::string&, const std::string&) {
            self.loadingEnded();
        }),
        fnd::bindWeak(this, [](ActivityViewCell& self, int64_t received, int64_t expected) {
            self.loadingProgress(received, expected);
        }),
        ui::ImageLoadPriority::Low);
}

void ActivityViewCell::loadingProgress(int64_t received, int64_t expected) {
    // Without a known total there is no ratio to draw, and zero would be a divisor below.
    if (expected <= 0) return;
    const double W = bounds().width();
    const double bottom = headImage_->frame().maxY();
    // The bar is reset and revealed only during the first tenth: 99 of 1000 bytes shows it, 100 of
    // 1000 just sets its width.
    if (received * 10 < expected) {
        loadingView_->setFrame({-1, bottom - 1, 0, 1});
        loadingView_->setHidden(false);
    }
    // 250 of 1000 bytes on a cell 375 wide gives a bar of 93.75.
    const double width = static_cast<double>(static_cast<float>(received) / static_cast<float>(expected)) * W;
    const auto f = loadingView_->frame();
    loadingView_->setFrame({f.x(), f.y(), width, f.height()});
}

void ActivityViewCell::loadingEnded() { loadingView_->setHidden(true); }

}  // namespace zarv
