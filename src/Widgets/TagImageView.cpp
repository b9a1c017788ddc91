/*
 * Shows a picture with tag bubbles over it and lets a tap show or fold the bubbles. A picture
 * comes from a model, a URL or an image already at hand; each of these clears the bubbles, so
 * setTagModels() has to come after them. tagArray_ lists the bubbles on show, tagIsShow_ is the
 * flag a tap flips, and showImg_ holds the current picture, empty after a failed load.
 */
#include "Widgets/TagImageView.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/PhotoTagView.h"
#include "Core/TagModel.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<TagImageView> TagImageView::create(ui::Rect frame, const QAVImageModel& model) {
    auto view = create(frame);
    view->setQAVImageModel(model);
    return view;
}

// Each bubble is told to take itself away, as in removeTagViews(); the array itself goes with the
// view.
TagImageView::~TagImageView() {
    for (auto& tag : tagArray_) tag->deleteSelf();
}

// Made on first use at the size the view has then, and inserted at the back so that bubbles
// already added stay above it.
const std::shared_ptr<ui::ImageView>& TagImageView::imageView() {
    if (!imageView_) {
        imageView_ = makeKitImageView({.frame = {0, 0, bounds().width(), bounds().height()},
                                       .contentMode = ui::ContentMode::ScaleToFill,
                                       .background = ui::Color::black(), .clips = true});
        imageView_->setTag(-1);
        insertSubview(imageView_, 0);
        setBackgroundColor(ui::Color::black());
    }
    return imageView_;
}

void TagImageView::load(const std::string& url, Completion completed, bool requeue) {
    imageView()->setImageWithURL(
        url, ui::Image::named("默认图500.png"),
        fnd::bindWeak(this, [completed = std::move(completed), requeue](TagImageView& self, ui::ImagePtr image,
                                                                        const std::string&, const std::string&) {
            self.showImg_ = image;  // none after a failure
            if (!completed) return;
            // Posting lets the load handler finish before the completion runs. The view is bound
            // weakly a second time, so a completion still queued when the view goes is dropped.
            if (requeue) fnd::RunLoop::main().post(fnd::bindWeak(&self, [completed](TagImageView&) { completed(); }));
            else completed();
        }));
}

// A new model turns the tap back on, even after setTouchEnabled(false).
void TagImageView::setQAVImageModel(const QAVImageModel& model, Completion completed) {
    setTouchEnabled(true);
    imageModel_ = model;
    tagIsShow_ = true;
    removeTagViews();
    load(model.imgStr(), std::move(completed), true);
}

// The bubbles are cleared before the load: the completion runs straight from the load's handler,
// and bubbles it adds must not be wiped by a later clear.
void TagImageView::setImageURLStr(const std::string& url, Completion completed) {
    removeTagViews();
    load(url, std::move(completed), false);
}

void TagImageView::setImage(ui::ImagePtr image) {
    // A load still running is cancelled first, or its late answer could replace the picture set
    // here.
    imageView()->cancelImageLoad();
    imageView()->setImage(image);
    showImg_ = std::move(image);
    removeTagViews();
}

void TagImageView::removeTagViews() {
    for (auto& tag : tagArray_) tag->deleteSelf();
    tagArray_.clear();
}

void TagImageView::setTagModels(const fnd::Value& tags, TagAction actionPhotoTag) {
    tagModels_ = RecordList<PhotoTag>(tags);
    removeTagViews();
    // An empty list has still cleared the old bubbles; the flag and the interaction setting stay
    // as they were.
    if (tagModels_.empty()) return;
    setUserInteractionEnabled(true);
    // Kept as the tag picture has always done it: the bubbles show while the flag says hidden, so
    // the first tap changes nothing visible and the second folds them away.
    tagIsShow_ = false;
    const double width = bounds().width(), height = bounds().height();
    for (const PhotoTag record : tagModels_) {
        auto model = TagModel::modelWithDic(record.value());
        // A tag's left and top are percentages of the view: at 320 by 400, left 25 and top 50 give
        // (80, 200). The view needs its size before this runs, since zero bounds put every bubble
        // at (0, 0).
        const ui::Point point{width * static_cast<double>(model->left()) / 100, height * static_cast<double>(model->top()) / 100};
        const std::string title = model->name();
        auto tag = PhotoTagView::initTitle(title, point, model->style(), true);
        tag->setTagModel(model);
        tag->setupPhotoTagAction(actionPhotoTag);
        addSubview(tag);
        tagArray_.push_back(tag);
    }
}

void TagImageView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // One recognizer is made and kept for later calls, even when the first call disables the tap.
    if (!tap_)
        tap_ = std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [](TagImageView& self, ui::GestureRecognizer&) { self.changeTagShow(); }));
    if (enabled) {
        const auto& current = gestureRecognizers();
        // Each new model enables the tap again, so the recognizer is added only when it is not
        // attached yet.
        if (std::find(current.begin(), current.end(), tap_) == current.end()) addGestureRecognizer(tap_);
    } else {
        removeGestureRecognizer(tap_);
    }
}

// The flag flips even without bubbles; setTagModels() sets it afresh when it has tags to add.
void TagImageView::changeTagShow() {
    tagIsShow_ = !tagIsShow_;
    for (auto& tag : tagArray_) {
        if (tagIsShow_) tag->showTitleView();
        else tag->hiddenTitleView();
    }
}

}  // namespace zarv
