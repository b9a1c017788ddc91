#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/PhotoTag.h"
#include "Core/QAVImageModel.h"
#include "Core/RecordView.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace zarv {

class PhotoTagView;

// A picture with its photo tags. The picture comes from an address (a picture record's `img`)
// or directly; a new picture always takes the old tags off. Tags come from the server's records
// (`id`, `name`, `left` / `top` in whole percent of this view's size, `type` the bubble's side)
// and keep the positions computed from the view's size when they were laid out. A tap on the
// picture (while tap toggling is on) folds the bubbles away or shows them again.
class TagImageView : public ui::View {
public:
    using TagAction = std::function<void(PhotoTagView&)>;
    using Completion = std::function<void()>;

    static std::shared_ptr<TagImageView> create(ui::Rect frame) { return std::make_shared<TagImageView>(frame); }
    static std::shared_ptr<TagImageView> create(ui::Rect frame, const QAVImageModel& model);
    static std::shared_ptr<TagImageView> TagImageViewFrame(ui::Rect frame, const QAVImageModel& model) {
        return create(frame, model);
    }
    explicit TagImageView(ui::Rect frame = {}) : ui::View(frame) {}
    ~TagImageView() override;

    // The picture view, made on first use at the view's size then (it keeps that frame).
    const std::shared_ptr<ui::ImageView>& imageView();

    // Turns tap toggling on, keeps the model, counts the bubbles as shown, drops the tags and
    // loads the picture; the completion runs on a later turn of the main queue once the load
    // ends, well or not.
    void setQAVImageModel(const QAVImageModel& model, Completion completed = {});
    // Drops the tags and loads the picture; the completion runs as the load ends.
    void setImageURLStr(const std::string& url, Completion completed = {});
    // Shows the picture and drops the tags.
    void setImage(ui::ImagePtr image);
    // Lays out the tags of the records (an empty or missing array only drops the old ones).
    void setTagModels(const fnd::Value& tags, TagAction actionPhotoTag = {});
    void setTouchEnabled(bool enabled);
    void changeTagShow();
    void removeTagViews();

    const ui::ImagePtr& showImg() const { return showImg_; }
    // The list of tag records as given (nil when none was a list).
    const RecordList<PhotoTag>& tagModels() const { return tagModels_; }
    const std::optional<QAVImageModel>& imageModel() const { return imageModel_; }
    bool touchEnabled() const { return touchEnabled_; }
    bool tagIsShow() const { return tagIsShow_; }
    const std::vector<std::shared_ptr<PhotoTagView>>& tagArray() const { return tagArray_; }

private:
    void load(const std::string& url, Completion completed, bool requeue);

    std::shared_ptr<ui::ImageView> imageView_;
    bool touchEnabled_ = false;
    std::shared_ptr<ui::GestureRecognizer> tap_;
    std::vector<std::shared_ptr<PhotoTagView>> tagArray_;
    std::optional<QAVImageModel> imageModel_;
    bool tagIsShow_ = false;
    RecordList<PhotoTag> tagModels_;
    ui::ImagePtr showImg_;
};

}  // namespace zarv
