#include "ui/ImagePickerController.h"

namespace ui {

bool ImagePickerController::takePicture(const std::filesystem::path& file) {
    auto picture = Image::fromFile(file);
    if (!picture) return false;
    if (auto delegate = delegate_.lock()) delegate->imagePickerControllerDidFinishPicking(*this, picture);
    return true;
}

void ImagePickerController::cancel() {
    if (auto delegate = delegate_.lock()) delegate->imagePickerControllerDidCancel(*this);
}

}  // namespace ui
