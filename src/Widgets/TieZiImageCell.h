#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A picture of a post's body, the row's width wide, with a thin progress bar along its bottom
// while it loads. A 2-second press saves the picture file as it was downloaded into the photo
// album named after the app.
class TieZiImageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiImageCell";
    static constexpr double kSavePressSeconds = 2.0;
    static std::shared_ptr<TieZiImageCell> create();
    TieZiImageCell();

    void setupTieZiImageCell(const PostBlock& block);
    // 0 for a zero width or height; else the picture's height at width W plus 5 before
    // another picture, 20 before anything else (or nothing).
    static int32_t tieZiImageCellHeightPIC(const Picture& pic, const PostBlock& nextTopic, double W);

    void saveImage(ui::GestureRecognizer& recognizer);
    // The album saves go to: the app's CFBundleName, or "Zarv".
    static std::string albumName();

    // The picture's address, the loaded picture and the bytes kept for a save.
    const std::string& imgStr() const { return imgStr_; }
    const ui::ImagePtr& modelImage() const { return modelImage_; }

private:
    std::shared_ptr<ui::ImageView> tieZiImageView_;
    std::shared_ptr<ui::View> loadingView_;
    std::string imgStr_;
    ui::ImagePtr modelImage_;
    std::string imageData_;
};

}  // namespace zarv
