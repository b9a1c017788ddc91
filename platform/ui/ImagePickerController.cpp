/*
 * Builds a camera page from one process-wide scene path: the viewfinder shows that picture and the
 * shutter hands the same path to takePicture. Both buttons end in a call to the delegate, which is
 * held weakly, so nothing is told once it has gone. The viewfinder picture and the shutter's
 * enabled state are settled in loadView, so setScene has to run before the view is built for them
 * to follow it.
 */
#include "ui/ImagePickerController.h"

#include "foundation/BindWeak.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace ui {

namespace {

constexpr double kBarHeight = 120;
constexpr double kShutter = 70;

// A function-local static is built on first use, and setScene writes through the same reference
// that scene reads.
std::filesystem::path& sceneFile() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

void ImagePickerController::setScene(std::filesystem::path file) { sceneFile() = std::move(file); }

const std::filesystem::path& ImagePickerController::scene() { return sceneFile(); }

void ImagePickerController::loadView() {
    const Rect bounds = Screen::main().bounds();
    auto view = std::make_shared<View>(bounds);
    view->setBackgroundColor(Color::black());
    setView(view);
    auto viewfinder = std::make_shared<ImageView>(Rect{0, 0, bounds.width(), bounds.height() - kBarHeight});
    viewfinder->setContentMode(ContentMode::ScaleAspectFill);
    viewfinder->setClipsToBounds(true);
    if (!scene().empty()) viewfinder->setImage(Image::fromFile(scene()));
    view->addSubview(viewfinder);
    auto bar = std::make_shared<View>(Rect{0, bounds.height() - kBarHeight, bounds.width(), kBarHeight});
    bar->setBackgroundColor(Color::hex(0x111111));
    view->addSubview(bar);
    auto cancel = std::make_shared<Button>(Rect{16, (kBarHeight - 44) / 2, 64, 44});
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::white());
    // The controller's view tree owns this button, so a strong capture of the controller would
    // keep both alive in a cycle.
    cancel->addAction(TouchUpInside, fnd::bindWeak(this, [](ImagePickerController& self, Control&) { self.cancel(); }));
    bar->addSubview(cancel);
    // Centred in the bar: (120 - 70) / 2 puts the top at 25, and the radius of 35 makes the square
    // a circle.
    auto shutter = std::make_shared<Button>(Rect{(bounds.width() - kShutter) / 2, (kBarHeight - kShutter) / 2, kShutter, kShutter});
    shutter->setBackgroundColor(Color::white());
    shutter->setCornerRadius(kShutter / 2);
    shutter->setBorderColor(Color::hex(0x888888));
    shutter->setBorderWidth(4);
    shutter->setAccessibilityIdentifier("camera.shutter");
    shutter->setEnabled(!scene().empty());
    shutter->addAction(TouchUpInside, fnd::bindWeak(this, [](ImagePickerController& self, Control&) { self.takePicture(scene()); }));
    bar->addSubview(shutter);
}

// True means the file held a picture, even when no delegate was left to receive it.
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
