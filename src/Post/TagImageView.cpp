/*
 * Shows one picture with small text labels placed over it. The picture lives in an inner image
 * view that is created when first needed, while the labels are direct subviews rebuilt from the
 * tag records. setImage clears the labels, so tags have to be set after it.
 */
#include "Post/TagImageView.h"

#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"

namespace zarv {

ui::ImageView& TagImageView::innerImageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, bounds().width(), bounds().height()});
        imageView_->setContentMode(ui::ContentMode::ScaleToFill);
        imageView_->setClipsToBounds(true);
        // Index 0 keeps the picture beneath labels that were added before it.
        insertSubview(imageView_, 0);
    }
    return *imageView_;
}

void TagImageView::setImage(ui::ImagePtr image) {
    innerImageView().setImage(image);
    showImg_ = std::move(image);
    removeTagLabels();
}

void TagImageView::setImageURLStr(const std::string& url) {
    innerImageView().setImageWithURL(url, ui::Image::named("默认图500.png"),
                                     fnd::bindWeak(this, [](TagImageView& self, ui::ImagePtr image, const std::string&, const std::string&) {
                                         // A failed load leaves the earlier picture in showImg_,
                                         // and until the new one arrives showImg_ still returns
                                         // the old one.
                                         if (image) self.showImg_ = image;
                                     }));
}

void TagImageView::setQAVImageModel(const QAVImageModel& model) { setImageURLStr(model.imgStr()); }

void TagImageView::removeTagLabels() {
    for (auto& label : tagLabels_) label->removeFromSuperview();
    tagLabels_.clear();
}

void TagImageView::setTagModels(const fnd::Value& tags) {
    removeTagLabels();
    tagModels_ = tags.isArray() ? tags : fnd::Value::array();
    const double w = bounds().width(), h = bounds().height();
    for (size_t i = 0; i < tagModels_.size(); ++i) {
        const fnd::Value tag = tagModels_.at(i);
        auto label = std::make_shared<ui::Label>();
        label->setFont(ui::Font::systemFont(11));
        label->setTextColor(ui::Color::white());
        label->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
        label->setText(stringValueForKey(tag, "name"));
        // The point is the label's top left corner: in a view 320 by 200, left 50 and top 25 give
        // x = 160 and y = 50. The positions use the bounds at this call.
        ui::Size size = label->sizeThatFits({w, 20});
        // A photo-tag record places its point by whole percentages of the picture.
        label->setFrame({w * intValueForKey(tag, "left") / 100.0, h * intValueForKey(tag, "top") / 100.0, size.width + 8, 20});
        addSubview(label);
        tagLabels_.push_back(label);
    }
}

}  // namespace zarv
