/*
 * Shows the first picture of a composer block in a table row and works out how high it stands. The
 * setup method picks the source by its type, sets or loads the picture and leaves the height in a
 * field; layoutSubviews turns that height, the top gap and the row's width into frames and then
 * places the badge. The layout runs again whenever a height becomes known.
 */
#include "Publish/SendTopicImageCell.h"

#include "Publish/ComposerModel.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PhotokitController.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

bool sendTopicImageCellIsWebAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

}  // namespace

SendTopicImageCell::SendTopicImageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SendTopicImageCell> SendTopicImageCell::create() {
    auto cell = makeScreenWideCell<SendTopicImageCell>(100);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->lineView_ = kitView(*cell->contentView(), {.frame = {10, 0, W - 20, 0.5}, .background = Palette::hairline});
    cell->imgView_ = kitImageView(*cell->contentView(), {.frame = {10, 10, W - 20, 90},
                                                         .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                                         .id = "composer.picture"});
    return cell;
}

int32_t SendTopicImageCell::sendTopicImageCellLastIsText(bool lastIsText) {
    return ComposerModel::fallbackPictureHeight(ui::Screen::main().bounds().size, lastIsText);
}

void SendTopicImageCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    imgView_->setImage(nullptr);
    imgViewHeight_ = 0;
}

void SendTopicImageCell::setupSendTopicImageCell(const std::vector<ComposerImage>& imgs, bool lastIsText) {
    setSelectionStyle(SelectionStyle::None);
    showImgArr_ = imgs;
    imgViewTop_ = lastIsText ? 10 : 0;
    lineView_->setHidden(!lastIsText);
    // Made at the first setup and kept when the row is reused; a layout that comes earlier finds
    // no badge, which placeBadge allows for.
    if (!editBtn_) {
        editBtn_ = kitButton(*contentView(), {.frame = {0, 0, 40, 40}, .background = ui::Color::clear(),
                                              .image = ui::Image::named("发帖编辑")});
        editBtn_->setUserInteractionEnabled(false);
    }
    // Cleared here as well as in prepareForReuse, so a second setup of the same row does not keep
    // the height of the picture before it.
    imgViewHeight_ = 0;
    imgView_->setImage(nullptr);
    const double width = bounds().width() - 20;
    const ComposerImage first = imgs.empty() ? ComposerImage{} : imgs.front();
    if (const auto* image = std::get_if<ui::ImagePtr>(&first)) {
        imgView_->setImage(*image);
    } else if (const auto* asset = std::get_if<svc::PhotoAssetPtr>(&first); asset && *asset) {
        // A 4000 × 3000 asset shown 355 wide stands 3000 × 355 / 4000 = 266.25 high. Without pixel
        // sizes the height stays 0.
        if ((*asset)->pixelWidth > 0 && (*asset)->pixelHeight > 0)
            imgViewHeight_ = (*asset)->pixelHeight * width / (*asset)->pixelWidth;
        // Laid out before the asset is asked for, so the image view already has its frame by then.
        layoutSubviews();
        PhotokitController::imageView(imgView_, *asset, false);
    } else if (const auto* value = std::get_if<fnd::Value>(&first); value && value->isString()) {
        const std::string address = value->stringValue();
        auto placeholder = ui::Image::named("默认图500.png");
        if (!sendTopicImageCellIsWebAddress(address)) {
            imgView_->setImage(placeholder);
        } else {
            imgView_->setImageWithURL(
                address, placeholder,
                fnd::bindWeak(this, [width](SendTopicImageCell& self, ui::ImagePtr image, const std::string&, const std::string&) {
                    // No picture means no height to work out, and a width of 0 would divide by
                    // zero.
                    if (!image || image->size().width <= 0) return;
                    self.imgViewHeight_ = image->size().height * width / image->size().width;
                    self.layoutSubviews();
                }));
        }
    }
    setNeedsLayout();
}

void SendTopicImageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    // With no known height, a row 100 high with a top gap of 10 gives 100 - 10 - 10 = 80; the
    // lower bound keeps a very low row from giving a negative height.
    const double height = imgViewHeight_ > 0 ? imgViewHeight_ : std::max(0.0, b.height() - imgViewTop_ - 10);
    imgView_->setFrame({10, imgViewTop_, b.width() - 20, height});
    lineView_->setFrame({10, 0, b.width() - 20, 0.5});
    placeBadge();
}

void SendTopicImageCell::placeBadge() {
    if (!editBtn_) return;
    const ui::Rect f = imgView_->frame();
    editBtn_->setFrame({f.maxX() - 10 - 40, f.maxY() - 10 - 40, 40, 40});
}

}  // namespace zarv
