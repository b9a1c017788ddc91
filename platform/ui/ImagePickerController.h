#pragma once

#include <filesystem>
#include <memory>

#include "ui/Image.h"
#include "ui/ViewController.h"

namespace ui {

class ImagePickerController;

// Told what the person did with the picker. No-op defaults.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The original picture, as the camera took it (its orientation as the camera held it).
    virtual void imagePickerControllerDidFinishPicking(ImagePickerController& picker, const ImagePtr& originalImage) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) {}
};

// The system camera as a modal page. There is no camera here: the person (a test, the simulator)
// answers by handing it a picture file, or cancels. The picker does not dismiss itself; its
// delegate does.
//
// Its screen is the camera's: what the camera sees (the scene picture, when the device has one)
// over a dark page, and a bar below with "取消" and the shutter, which takes the scene picture.
class ImagePickerController : public ViewController {
public:
    enum class SourceType { PhotoLibrary, Camera };

    static std::shared_ptr<ImagePickerController> create() { return std::make_shared<ImagePickerController>(); }

    // What the device's camera sees and its shutter takes (the simulator's camera picture); an
    // empty path: nothing, and the shutter does nothing.
    static void setScene(std::filesystem::path file);
    static const std::filesystem::path& scene();

    void loadView() override;

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType t) { sourceType_ = t; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

    // The shutter: the picture in the file is handed to the delegate. False (nothing told) when
    // the file holds no picture.
    bool takePicture(const std::filesystem::path& file);
    void cancel();

private:
    SourceType sourceType_ = SourceType::PhotoLibrary;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace ui
