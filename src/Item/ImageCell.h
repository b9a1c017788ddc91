#pragma once

#include <cstdint>
#include <memory>

#include "Core/Picture.h"
#include "Core/PostBlock.h"
#include "Core/QAVImageModel.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A picture of the goods editorial, full width at its own aspect ratio.
class ImageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ImageCell";

    static std::shared_ptr<ImageCell> create();
    ImageCell();

    // Fills the row from a picture block ({`pic`}); the same address again leaves the row as it is.
    void setUpImagecellWithDict(const PostBlock& block);
    // The row's height for the picture in a list W wide: the picture's height at width W plus the
    // gap below it, 5 before another picture, else 20; 0 for a picture without its width or height.
    static int32_t setImageCellHeightDict(const Picture& pic, const PostBlock& nextTopic, double W);

    double imageHeight() const { return imageHeight_; }
    const QAVImageModel& model() const { return model_; }

private:
    std::shared_ptr<ui::ImageView> imageCell_;
    double imageHeight_ = 0;
    QAVImageModel model_;
};

}  // namespace zarv
