#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Post/QAVImageModel.h"
#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// A picture with photo-tag labels on it. Each photo-tag record (a dictionary: `name`, and `left` /
// `top`, the tag's point as whole percentages of the view's width and height) becomes one label.
class TagImageView : public ui::View {
public:
    static std::shared_ptr<TagImageView> create(ui::Rect frame) { return std::make_shared<TagImageView>(frame); }
    explicit TagImageView(ui::Rect frame = {}) : ui::View(frame) {}

    // Shows the picture (in an inner image view made at the view's size on first use) and
    // removes the current tag labels.
    void setImage(ui::ImagePtr image);
    // Loads a web picture into the inner view; it becomes showImg once it arrives.
    void setImageURLStr(const std::string& url);
    void setQAVImageModel(const QAVImageModel& model);
    const ui::ImagePtr& showImg() const { return showImg_; }
    const fnd::Value& tagModels() const { return tagModels_; }
    // Replaces the tag labels.
    void setTagModels(const fnd::Value& tags);

    const std::vector<std::shared_ptr<ui::Label>>& tagLabels() const { return tagLabels_; }

private:
    ui::ImageView& innerImageView();
    void removeTagLabels();

    std::shared_ptr<ui::ImageView> imageView_;
    ui::ImagePtr showImg_;
    fnd::Value tagModels_ = fnd::Value::array();
    std::vector<std::shared_ptr<ui::Label>> tagLabels_;
};

}  // namespace zarv
