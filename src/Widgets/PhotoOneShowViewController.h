#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "Core/QAVBaseViewController.h"
#include "Widgets/PhotokitController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace ui {
class PinchGestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui

namespace zarv {

// One picture full screen on black: a picture, a photo of the library (its full upright picture),
// a web address or an asset address of the older asset library ("assets-library://…"), each but
// the picture behind the placeholder "默认图500.png" until it arrives. Two fingers zoom it (no
// limit inwards; zoomed out below the screen's width it snaps back to the screen); holding a
// finger on it for two seconds saves it, badged with "share.png", into the app's album.
// Opened from the picker it carries a select button that pops the page and reports the opposite
// of the state it shows; with onlyShow only the back button is there.
class PhotoOneShowViewController : public QAVBaseViewController {
public:
    using SelectBlock = std::function<void(bool isSelect, const PHAsset& asset)>;
    static constexpr const char* kPlaceholderName = "默认图500.png";
    static constexpr const char* kBadgeName = "share.png";
    static constexpr const char* kSavedNotice = "图片已保存至相册";
    static constexpr const char* kSaveFailedNotice = "图片保存失败";
    static constexpr double kPressSeconds = 2.0;

    // The viewer of the picture at url with only the back button (an avatar, a post's picture).
    static std::shared_ptr<PhotoOneShowViewController> onlyShowing(std::string url);

    void viewDidLoad() override;

    void setOnlyShow(bool v) { onlyShow_ = v; }
    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool v) { isSelect_ = v; }
    // A web address, or an asset address of the older asset library.
    void setImageMessage(std::string url);
    void setImageMessage(const PHAsset& asset);
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image);
    void setPhotoSelectRightBtn(SelectBlock block) { photoSelectRightBtn_ = std::move(block); }


    void back();
    void select();
    void pinch(ui::PinchGestureRecognizer& recognizer);
    void saveImage(ui::LongPressGestureRecognizer& recognizer);

private:
    enum class Kind { None, Picture, Asset, WebAddress, AssetAddress };
    void showPicture();

    Kind kind_ = Kind::None;
    bool onlyShow_ = false;
    bool isSelect_ = false;
    std::string imageMessage_;
    PHAsset asset_;
    ui::ImagePtr image_;
    SelectBlock photoSelectRightBtn_;
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::ImageView> showImageV_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::Button> selectBtn_;
};

}  // namespace zarv
