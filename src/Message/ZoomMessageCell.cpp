#include "Message/ZoomMessageCell.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Core/Picture.h"
#include "Core/PostBlock.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

fnd::Value blocksOf(const NoticeEntry& notice) {
    const fnd::Value blocks = notice.imageText();
    return blocks.isArray() ? blocks : fnd::Value::array();
}

// The text's height at the row's width with a line spacing of 12.
double zoomMessageCellTextHeight(const std::string& text) {
    return VOZedor::labSizeWithStr(fnd::Value(text), ui::Font::systemFont(15), static_cast<int32_t>(screenWidth() - 64), 12)
        .height;
}

// A block's picture height at width K (single precision), or nothing without a usable picture.
std::optional<float> zoomMessageCellPictureHeight(const PostBlock& block, int32_t K) {
    const Picture pic = block.picture();
    if (!pic.exists()) return std::nullopt;
    const int32_t w = pic.width(), h = pic.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    return static_cast<float>(K) * static_cast<float>(h) / static_cast<float>(w);
}

}  // namespace

std::shared_ptr<ZoomMessageCell> ZoomMessageCell::create() {
    auto cell = std::make_shared<ZoomMessageCell>();
    cell->layout();
    return cell;
}

ZoomMessageCell::ZoomMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void ZoomMessageCell::layout() {
    const double W = screenWidth();
    setFrame({0, 0, W, 120});
    auto content = contentView();
    content->setFrame(bounds());
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{20, 15, 25, 25});
    headImageView_->setAccessibilityIdentifier("headImageView");
    headImageView_->setImage(ui::Image::named("默认图100.png"));
    nameLab_ = std::make_shared<ui::Label>(ui::Rect{54, 19, 150, 17});
    nameLab_->setAccessibilityIdentifier("nameLab");
    nameLab_->setText("Zarv小秘书");
    nameLab_->setTextColor(rgb(54, 54, 54));
    timeLab_ = std::make_shared<ui::Label>(ui::Rect{W - 130, 19, 110, 15});
    timeLab_->setAccessibilityIdentifier("timeLab");
    timeLab_->setFont(ui::Font::systemFont(11));
    timeLab_->setTextColor(rgb(153, 153, 153));
    timeLab_->setTextAlignment(ui::TextAlignment::Right);
    contentLab_ = std::make_shared<ui::Label>(ui::Rect{32, 50, W - 64, 20});
    contentLab_->setAccessibilityIdentifier("contentLab");
    contentLab_->setTextColor(rgb(54, 54, 54));
    contentLab_->setNumberOfLines(0);
    imagesView_ = std::make_shared<ui::View>(ui::Rect{32, 0, W * 0.625, 0});
    xiangqingLab_ = std::make_shared<ui::Label>(ui::Rect{32, 0, 100, 16});
    xiangqingLab_->setFont(ui::Font::systemFont(13));
    xiangqingLab_->setTextColor(rgb(237, 78, 23));
    xiangqingLab_->setText("查看详情");
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
             headImageView_, nameLab_, timeLab_, contentLab_, imagesView_, xiangqingLab_})
        content->addSubview(v);
}

void ZoomMessageCell::setupZoomMessageCell(const NoticeEntry& notice) {
    const double W = screenWidth();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    headImageView_->setCornerRadius(12.5);
    headImageView_->setClipsToBounds(true);
    nameLab_->setFont(ui::Font::systemFont(13));
    contentLab_->setFont(ui::Font::systemFont(15));
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, notice.ct()));

    const fnd::Value blocks = blocksOf(notice);
    const fnd::Value text = PostBlock(safeObjectAtIndex(blocks, 0)).contentValue();
    double t = 0;
    if (text.isString()) {
        t = zoomMessageCellTextHeight(text.stringValue());
        ui::TextAttributes attributes;
        attributes.lineSpacing = t < 35 ? 0 : 12;
        contentLab_->setAttributedText(ui::AttributedText(text.stringValue(), attributes));
    } else {
        contentLab_->setText("");
    }
    contentLab_->setFrame({32, 50, W - 64, t});

    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(imagesView_->subviews())) v->removeFromSuperview();
    imagesView_->setHidden(true);
    xiangqingLab_->setHidden(true);
    imageViewHeight_ = 0;
    if (blocks.size() > 1) showPictures(blocks, W);
}

// The pictures of the blocks after the first, one under the other, and "查看详情" under them.
void ZoomMessageCell::showPictures(const fnd::Value& blocks, double W) {
    imagesView_->setHidden(false);
    const int32_t K = static_cast<int32_t>(W * 0.625);
    double y = 0;
    for (size_t i = 1; i < blocks.size(); ++i) {
        const fnd::Value& block = blocks.at(i);
        const auto L = zoomMessageCellPictureHeight(block, K);
        if (!L) continue;
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, y, double(K), double(*L)});
        picture->setBackgroundColor(ui::Color::red());
        picture->setImageWithURL(PostBlock(block).picture().img(), ui::Image::named("默认图500.png"));
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setBorderWidth(0.5);
        picture->setBorderColor(rgb(102, 102, 102));
        picture->setCornerRadius(2);
        imagesView_->addSubview(picture);
        y = y + *L + 5;
    }
    imageViewHeight_ = std::max(0.0, y - 5);
    imagesView_->setFrame({32, bottom(*contentLab_) + 10, double(K), imageViewHeight_});
    xiangqingLab_->setHidden(false);
    setTop(*xiangqingLab_, bottom(*imagesView_) + 8);
}

int32_t ZoomMessageCell::zoomMessageCell(const NoticeEntry& notice) {
    const fnd::Value blocks = blocksOf(notice);
    const fnd::Value text = PostBlock(safeObjectAtIndex(blocks, 0)).contentValue();
    const double t = text.isString() ? zoomMessageCellTextHeight(text.stringValue()) : 0;
    double b = std::trunc(t + 20 + (t < 35 ? 56 : 68));
    if (blocks.size() < 2) return static_cast<int32_t>(b + 5);
    const int32_t K = static_cast<int32_t>(screenWidth() * 0.625);
    for (size_t i = 1; i < blocks.size(); ++i)
        if (const auto L = zoomMessageCellPictureHeight(blocks.at(i), K)) b = std::trunc(b + *L + 5);
    return static_cast<int32_t>(b + 20);
}

}  // namespace zarv
