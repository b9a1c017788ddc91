/*
 * Shows one picture that comes from one of four kinds of source. The setters only record the
 * source and its kind, and viewDidLoad() builds the views and calls showPicture() once, so the
 * source, the selection state and onlyShow must be set before the view loads. After that the
 * gestures work on the image view alone: pinching changes its frame, and a long press saves the
 * picture it holds at that moment.
 */
#include "Widgets/PhotoOneShowViewController.h"

#include "Category/VOZedor.h"
#include "Widgets/PinchZoom.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "services/AssetsLibrary.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/StatusBarNotice.h"

namespace zarv {

namespace {

constexpr const char* kAssetAddressScheme = "assets-library://";

}  // namespace

// The address goes through setImageMessage(), so an asset address works here as well as a web
// address.
std::shared_ptr<PhotoOneShowViewController> PhotoOneShowViewController::onlyShowing(std::string url) {
    auto viewer = std::make_shared<PhotoOneShowViewController>();
    viewer->setOnlyShow(true);
    viewer->setImageMessage(std::move(url));
    return viewer;
}

void PhotoOneShowViewController::setImageMessage(std::string url) {
    // The address must begin with the scheme; one that merely contains it further on is a web
    // address, and so is an empty string. The test comes before the move, which leaves url without
    // a dependable value.
    kind_ = url.rfind(kAssetAddressScheme, 0) == 0 ? Kind::AssetAddress : Kind::WebAddress;
    imageMessage_ = std::move(url);
    asset_ = nullptr;
    image_ = nullptr;
}

void PhotoOneShowViewController::setImageMessage(const PHAsset& asset) {
    // A null asset means no source at all. Like the other setters, this one clears the rest, so
    // just the source named by kind_ is held.
    kind_ = asset ? Kind::Asset : Kind::None;
    asset_ = asset;
    imageMessage_.clear();
    image_ = nullptr;
}

void PhotoOneShowViewController::setImage(ui::ImagePtr image) {
    // The kind is taken from the pointer before it is moved away; afterwards image would be null
    // and the kind would come out as None.
    kind_ = image ? Kind::Picture : Kind::None;
    image_ = std::move(image);
    imageMessage_.clear();
    asset_ = nullptr;
}

void PhotoOneShowViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);
    const ui::Rect page = view()->bounds();
    view()->setBackgroundColor(ui::Color::black());

    myScrollView_ = std::make_shared<ui::ScrollView>(page);
    myScrollView_->setAccessibilityIdentifier("page.scroller");
    myScrollView_->setBackgroundColor(ui::Color::black());
    view()->addSubview(myScrollView_);
    showImageV_ = makeKitImageView({.frame = page, .contentMode = ui::ContentMode::ScaleAspectFit,
                                    .background = ui::Color::black(),
                                    .clips = true, .id = "photo.large"});
    // Both recognizers sit on the image view, which needs interaction turned on to receive
    // touches. saveImage() relies on this to stop both of them with one switch.
    showImageV_->setUserInteractionEnabled(true);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(fnd::bindWeak(
        this, [](PhotoOneShowViewController& self, ui::GestureRecognizer& g) { self.saveImage(static_cast<ui::LongPressGestureRecognizer&>(g)); }));
    press->setMinimumPressDuration(kPressSeconds);
    showImageV_->addGestureRecognizer(press);
    showImageV_->addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>(fnd::bindWeak(
        this, [](PhotoOneShowViewController& self, ui::GestureRecognizer& g) { self.pinch(static_cast<ui::PinchGestureRecognizer&>(g)); })));
    myScrollView_->addSubview(showImageV_);

    // The image view must exist by now, since each kind of source but None is delivered into it.
    showPicture();

    backBtn_ = kitButton(*view(), {.frame = {10, 22, 40, 40}, .background = ui::Color::clear(), .image = ui::Image::named("返回"),
                                   .action = fnd::bindWeak(this, &PhotoOneShowViewController::back), .id = "photo.back"});
    if (!onlyShow_) {
        selectBtn_ = kitButton(*view(), {.frame = {page.width() - 45, 25, 35, 35}, .background = ui::Color::clear(),
                                         .action = fnd::bindWeak(this, &PhotoOneShowViewController::select), .id = "photo.pickToggle"});
        // The mark is drawn once, from the state at loading; a later setIsSelect() changes what
        // select() reports but not this image.
        selectBtn_->setBackgroundImage(ui::Image::named(isSelect_ ? "选择照片选中" : "选择照片未选中"));
    }
}

// The picture, from wherever it was given: in memory, in the photo library, on the web, or by
// an asset address.
void PhotoOneShowViewController::showPicture() {
    auto placeholder = ui::Image::named(kPlaceholderName);
    switch (kind_) {
    case Kind::Picture: showImageV_->setImage(image_); break;
    case Kind::Asset: PhotokitController::imageView(showImageV_, asset_, true); break;
    case Kind::WebAddress: showImageV_->setImageWithURL(imageMessage_, placeholder); break;
    case Kind::AssetAddress: {
        showImageV_->setImage(placeholder);
        // The lookup is bound to the image view and not to the page, since the view is all it
        // needs, and the binding is weak so that a pending lookup does not keep the view alive.
        auto show = fnd::bindWeak(showImageV_.get(), [](ui::ImageView& view,
                                                        std::optional<svc::AssetsLibrary::Asset> found) {
            // When the asset is not found, or has no full-screen picture, the placeholder stays.
            if (!found) return;
            if (auto picture = found->fullScreenImage()) view.setImage(picture);
        });
        svc::AssetsLibrary::assetForURL(imageMessage_, show);
        break;
    }
    case Kind::None: break;
    }
}

void PhotoOneShowViewController::back() {
    pop();
}

void PhotoOneShowViewController::select() {
    // The page goes first; the picker then decides what the new state means.
    auto keep = shared_from_this();
    pop();
    // The local reference above keeps the page alive past the pop, because its members are still
    // read here. A page showing "selected" reports false and leaves its own isSelect_ unchanged.
    // The asset is null unless the page was given one.
    if (auto block = photoSelectRightBtn_) block(!isSelect_, asset_);
}

void PhotoOneShowViewController::pinch(ui::PinchGestureRecognizer& recognizer) {
    const ui::Rect page = view()->bounds();
    const double W = page.width();
    // The scale is read once, before the scaling step, so both tests below judge the same value.
    const double s = recognizer.scale();
    ui::Rect frame = showImageV_->frame();
    // The frame is captured by reference, so a snap after the scaling step uses the new y, not the
    // one from the start. On a 320-wide page, a picture 300 wide goes back to x = 0, width 320 and
    // the page's full height.
    const auto snapToScreen = [&] {
        showImageV_->setFrame({0, frame.y(), W, page.height()});
        myScrollView_->setContentSize(showImageV_->frame().size);
    };
    if (frame.width() < W && s < 1) {
        // Zoomed out past the screen: back to the screen, at the left edge.
        snapToScreen();
        return;
    }
    // Reached when the picture is at least as wide as the page or the fingers are spreading, so a
    // picture that is too narrow can also grow back gradually.
    const ui::Size before = PinchZoom::scaleStep(*showImageV_, recognizer);
    frame = showImageV_->frame();
    // A step that takes it below the screen's width snaps at once, not only at the next step: a
    // gesture that ends there would leave the picture small.
    if (frame.width() < W && s < 1) {
        snapToScreen();
        return;
    }
    // The content point under a fixed anchor stays put (half the screen's width both ways).
    PinchZoom::settle(*myScrollView_, *showImageV_, before, W / 2);
}

void PhotoOneShowViewController::saveImage(ui::LongPressGestureRecognizer& recognizer) {
    auto picture = showImageV_->image();
    // A long press goes through several states; acting on Began alone gives one save for each
    // hold.
    if (!picture || picture->empty() || recognizer.state() != ui::GestureState::Began) return;
    std::string album = fnd::Bundle::main().bundleName();
    if (album.empty()) album = "Zarv";
    auto badged = VOZedor::addImage(picture, ui::Image::named(kBadgeName), {40, 40});
    // Leaving here comes before interaction is turned off, so a failed badge does not leave the
    // picture locked.
    if (!badged) return;
    // No second save and no zoom until this one is done; the page may go meanwhile.
    showImageV_->setUserInteractionEnabled(false);
    // The save may finish after the page has gone. The notice is shown even then, while the view
    // is touched only if it still exists.
    std::weak_ptr<ui::ImageView> weakView = showImageV_;
    svc::AssetsLibrary::saveImage(badged, album, [weakView](const std::string&, const std::string& error) {
        // An empty error text means that the picture was saved.
        if (error.empty())
            ui::StatusBarNotice::show(kSavedNotice, ui::StatusBarNotice::Style::Success);
        else
            ui::StatusBarNotice::show(kSaveFailedNotice, ui::StatusBarNotice::Style::Error);
        // Interaction comes back after success and failure alike, so a failed save can be tried
        // again.
        if (auto view = weakView.lock()) view->setUserInteractionEnabled(true);
    });
}

}  // namespace zarv
