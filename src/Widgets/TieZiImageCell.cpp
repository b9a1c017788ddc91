#include "Widgets/TieZiImageCell.h"

#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PictureHeight.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "services/PhotoLibrary.h"
#include "ui/ImageCache.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/StatusBarNotice.h"

namespace zarv {

TieZiImageCell::TieZiImageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiImageCell> TieZiImageCell::create() {
    auto cell = makeScreenWideCell<TieZiImageCell>(270);
    const double W = cell->bounds().width();
    cell->tieZiImageView_ = kitImageView(*cell->contentView(), {.frame = {0, 0, W, 250},
                                                                .contentMode = ui::ContentMode::ScaleAspectFill,
                                                                .clips = true, .id = "post.picture"});
    cell->loadingView_ = kitView(*cell->contentView(), {.frame = {-1, 248, 0, 2}, .background = Palette::brand, .cornerRadius = 1,
                                                        .clips = true, .id = "picture.loading"});

    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TieZiImageCell& self, ui::GestureRecognizer& r) { self.saveImage(r); }));
    press->setMinimumPressDuration(kSavePressSeconds);
    cell->tieZiImageView_->addGestureRecognizer(press);
    return cell;
}

int32_t TieZiImageCell::tieZiImageCellHeightPIC(const Picture& pic, const PostBlock& nextTopic, double W) {
    const auto shown = pictureHeightAtWidth(pic, W);
    if (!shown) return 0;
    const double extra = nextTopic.exists() && nextTopic.kind() == BlockKind::Picture ? 5 : 20;
    return static_cast<int32_t>(extra + *shown);
}

void TieZiImageCell::setupTieZiImageCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    const double W = bounds().width();
    const Picture pic = block.picture();
    tieZiImageView_->setUserInteractionEnabled(true);
    imgStr_ = pic.img();
    modelImage_ = nullptr;
    imageData_.clear();
    tieZiImageView_->setFrame({0, 0, W, static_cast<double>(tieZiImageCellHeightPIC(pic, PostBlock(), W) - 20)});
    loadingView_->setFrame({-1, 0, 0, 2});
    setBottom(*loadingView_, bottom(*tieZiImageView_));
    loadingView_->setHidden(false);
    const std::string url = imgStr_;
    tieZiImageView_->setImageWithURL(
        url, ui::Image::named("默认图500.png"),
        fnd::bindWeak(this, [](TieZiImageCell& self, ui::ImagePtr image, const std::string&, const std::string& loaded) {
            if (loaded != self.imgStr_) return;
            self.modelImage_ = image;
            self.loadingView_->setHidden(true);
        }),
        fnd::bindWeak(this, [](TieZiImageCell& self, int64_t received, int64_t expected) {
            // An unknown size leaves the bar as it is until the bytes are here.
            if (expected <= 0) return;
            const float part = static_cast<float>(received) / static_cast<float>(expected);
            setWidth(*self.loadingView_, static_cast<double>(part) * width(*self.tieZiImageView_));
        }),
        ui::ImageLoadPriority::Low);
}

std::string TieZiImageCell::albumName() {
    auto name = fnd::Bundle::main().bundleName();
    return name.empty() ? "Zarv" : name;
}

void TieZiImageCell::saveImage(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Began) return;
    const std::string album = albumName();
    tieZiImageView_->setUserInteractionEnabled(false);
    if (imageData_.empty()) {
        if (auto bytes = ui::ImageCache::shared()->diskImageData(imgStr_)) imageData_ = std::move(*bytes);
    }
    if (imageData_.empty()) {
        tieZiImageView_->setUserInteractionEnabled(true);
        ui::StatusBarNotice::show("图片保存失败", ui::StatusBarNotice::Style::Error, 1.5);
        return;
    }
    svc::PhotoLibrary::saveImageData(
        imageData_, album, fnd::bindWeak(this, [](TieZiImageCell& self, const std::string&, const std::string& error) {
            self.tieZiImageView_->setUserInteractionEnabled(true);
            if (error.empty()) ui::StatusBarNotice::show("图片已保存至相册", ui::StatusBarNotice::Style::Success, 1.5);
            else ui::StatusBarNotice::show("图片保存失败", ui::StatusBarNotice::Style::Error, 1.5);
        }));
}

}  // namespace zarv
