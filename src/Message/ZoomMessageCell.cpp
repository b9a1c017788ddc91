/*
 * Lays out one notice row and computes its height for the list. layout creates the fixed subviews
 * once, and setupZoomMessageCell then fills them for a notice, resetting the picture area before
 * showPictures stacks the pictures again. The static zoomMessageCell works out the row height from
 * the same text and picture helpers without needing a cell. The two paths must stay in step: a
 * change to spacing, widths or the rule for skipping pictures in one has to be matched in the
 * other, or rows are cut off or leave gaps.
 */
#include "Message/ZoomMessageCell.h"

#include <cmath>

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "Core/Picture.h"
#include "Core/PostBlock.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// The text's height in a row W wide with a line spacing of 12.
double zoomMessageCellTextHeight(const std::string& text, double W) {
    // Font size 15 and width W - 64 match contentLab_. The width is cut to a whole number, so W =
    // 375.5 measures at 311.
    return VOZedor::labSizeWithStr(fnd::Value(text), ui::Font::systemFont(15), static_cast<int32_t>(W - 64), 12).height;
}

// A block's picture height at width K (single precision), or nothing without a usable picture.
std::optional<float> zoomMessageCellPictureHeight(const PostBlock& block, int32_t K) {
    // A missing picture or a size not above 0 gives nothing, which also keeps the division below
    // from dividing by zero. At K = 234, a 400 by 300 picture gives 175.5.
    const Picture pic = block.picture();
    if (!pic.exists()) return std::nullopt;
    const int32_t w = pic.width(), h = pic.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    return static_cast<float>(K) * static_cast<float>(h) / static_cast<float>(w);
}

}  // namespace

// Use this rather than the constructor alone: the constructor leaves the subview pointers null,
// and setupZoomMessageCell dereferences them.
std::shared_ptr<ZoomMessageCell> ZoomMessageCell::create() { return makeLaidOutCell(120, &ZoomMessageCell::layout); }

ZoomMessageCell::ZoomMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void ZoomMessageCell::layout() {
    const double W = bounds().width();
    auto content = contentView();
    // The notices are the notice account's: its face and name are the row's own.
    headImageView_ = kitImageView(*content, {.frame = {20, 15, 25, 25},
                                             .image = ui::Image::named("小秘书头像.png"),
                                             .cornerRadius = 12.5,
                                             .clips = true,
                                             .id = "row.avatar"});
    nameLab_ = kitLabel(*content,
                        {.frame = {54, 19, 150, 17}, .size = 13, .color = Palette::dark, .text = "Zarv小秘书", .id = "row.name"});
    timeLab_ = kitLabel(*content, {.frame = {W - 130, 19, 110, 15},
                                   .size = 11,
                                   .color = Palette::secondary,
                                   .alignment = ui::TextAlignment::Right,
                                   .id = "row.time"});
    contentLab_ = kitLabel(*content,
                           {.frame = {32, 50, W - 64, 20}, .size = 15, .color = Palette::dark, .lines = 0, .id = "row.body"});
    // The zero heights and tops here are placeholders; showPictures places this view and the
    // details label once the text height is known.
    imagesView_ = kitView(*content, {.frame = {32, 0, W * 0.625, 0}});
    xiangqingLab_ = kitLabel(*content, {.frame = {32, 0, 100, 16}, .size = 13, .color = Palette::brand, .text = "查看详情"});
}

void ZoomMessageCell::setupZoomMessageCell(const NoticeEntry& notice) {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, notice.ct()));

    const RecordList<PostBlock> blocks = notice.imageText();
    const std::string text = blocks.at(0).content();
    double t = 0;
    if (!text.empty()) {
        t = zoomMessageCellTextHeight(text, W);
        ui::TextAttributes attributes;
        // A text measured below 35 is drawn without extra line spacing. zoomMessageCell uses the
        // same limit to pick its smaller allowance, so both must change together.
        attributes.lineSpacing = t < 35 ? 0 : 12;
        contentLab_->setAttributedText(ui::AttributedText(text, attributes));
    } else {
        contentLab_->setText("");
    }
    // Set before showPictures, which hangs the picture area from the bottom of this label.
    contentLab_->setFrame({32, 50, W - 64, t});

    // A reused cell may still hold another notice's pictures, so they are removed and the area
    // hidden before it is known whether this notice has further blocks.
    removeAllSubviews(*imagesView_);
    imagesView_->setHidden(true);
    xiangqingLab_->setHidden(true);
    imageViewHeight_ = 0;
    if (blocks.size() > 1) showPictures(blocks, W);
}

// The pictures of the blocks after the first, one under the other, and "查看详情" under them.
void ZoomMessageCell::showPictures(const RecordList<PostBlock>& blocks, double W) {
    imagesView_->setHidden(false);
    const int32_t K = static_cast<int32_t>(W * 0.625);
    double y = 0;
    // Starts at 1 because block 0 supplies the text. Blocks without a usable picture take no
    // space.
    for (size_t i = 1; i < blocks.size(); ++i) {
        const PostBlock block = blocks.at(i);
        const auto L = zoomMessageCellPictureHeight(block, K);
        if (!L) continue;
        auto picture = kitImageView(*imagesView_, {.frame = {0, y, double(K), double(*L)},
                                                   .contentMode = ui::ContentMode::ScaleAspectFill,
                                                   .background = ui::Color::red(),
                                                   .cornerRadius = 2,
                                                   .clips = true});
        picture->setBorderWidth(0.5);
        picture->setBorderColor(Palette::muted);
        picture->setImageWithURL(block.picture().img(), ui::Image::named("默认图500.png"));
        y = y + *L + 5;
    }
    // Takes off the gap after the last picture: heights 100 and 50 bring y to 160 and give 155. If
    // no block had a picture, y is 0 and the maximum keeps the height from becoming -5; the
    // details label is shown all the same.
    imageViewHeight_ = std::max(0.0, y - 5);
    imagesView_->setFrame({32, bottom(*contentLab_) + 10, double(K), imageViewHeight_});
    xiangqingLab_->setHidden(false);
    setTop(*xiangqingLab_, bottom(*imagesView_) + 8);
}

int32_t ZoomMessageCell::zoomMessageCell(const NoticeEntry& notice, double W) {
    const RecordList<PostBlock> blocks = notice.imageText();
    const std::string text = blocks.at(0).content();
    const double t = text.empty() ? 0 : zoomMessageCellTextHeight(text, W);
    // Truncated here and after each picture, so fractions don't add up. For W = 375, t = 40 and
    // one 400 by 300 picture: 40 + 20 + 68 = 128, then 128 + 175.5 + 5 is cut to 308, and the row
    // is 328 high. A text alone with t = 18 gives 94 + 5 = 99.
    double b = std::trunc(t + 20 + (t < 35 ? 56 : 68));
    if (blocks.size() < 2) return static_cast<int32_t>(b + 5);
    const int32_t K = static_cast<int32_t>(W * 0.625);
    for (size_t i = 1; i < blocks.size(); ++i)
        if (const auto L = zoomMessageCellPictureHeight(blocks.at(i), K)) b = std::trunc(b + *L + 5);
    return static_cast<int32_t>(b + 20);
}

}  // namespace zarv
