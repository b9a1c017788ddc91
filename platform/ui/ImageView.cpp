/*
 * Decides at each paint which picture to show, from the animation clock, the highlight state and
 * the last picture set or loaded. No timer runs here: the current frame is worked out from the
 * time since startAnimating whenever it is asked for. Loads by address are guarded by
 * loadGeneration_, which setImage, setImageWithURL and cancelImageLoad each raise, so an answer
 * carrying an older number can't replace the picture.
 */
#include "ui/ImageView.h"

#include <cmath>

#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/ImageCache.h"
#include "ui/Painter.h"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

// The size is read before the pointer is moved into image_; a null picture gives an empty frame.
ImageView::ImageView(ImagePtr image) : View(image ? Rect({0, 0}, image->size()) : Rect{}) {
    setUserInteractionEnabled(false);
    image_ = std::move(image);
}

void ImageView::setImage(ImagePtr image) {
    // An explicit picture replaces whatever an address load would bring.
    ++loadGeneration_;
    // With no address, isAwaitingURLImage turns false whatever urlImageShown_ still holds.
    imageURL_.clear();
    image_ = std::move(image);
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    animationImages_ = std::move(images);
    if (animationImages_.empty()) animating_ = false;
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animating_ = true;
    animationStart_ = fnd::RunLoop::main().now();
}

void ImageView::stopAnimating() { animating_ = false; }

namespace {

// Elapsed time of the animation in frame slots.
double frameSlots(fnd::TimePoint start, double duration, size_t count) {
    // Without a duration, 15 frames take 15 / 30 = 0.5 s.
    double total = duration > 0 ? duration : count / 30.0;
    double perFrame = total / count;
    double elapsed = std::chrono::duration<double>(fnd::RunLoop::main().now() - start).count();
    // The small addend keeps rounding from holding back a frame on its boundary: 0.3 / 0.1 comes
    // out just under 3 and would floor to 2.
    return std::floor(elapsed / perFrame + 1e-9);
}

}  // namespace

bool ImageView::isAnimating() const {
    if (!animating_ || animationImages_.empty()) return false;
    if (animationRepeatCount_ == 0) return true;
    double slots = frameSlots(animationStart_, animationDuration_, animationImages_.size());
    // With 4 frames and 2 repeats, slots 0 to 7 animate and slot 8 ends it. animating_ itself
    // stays set; the end is only derived from the clock.
    return slots < static_cast<double>(animationImages_.size()) * animationRepeatCount_;
}

int ImageView::currentAnimationFrame() const {
    if (!isAnimating()) return -1;
    double slots = frameSlots(animationStart_, animationDuration_, animationImages_.size());
    // Slot 5 of 4 frames shows frame 1. The clamp keeps a negative slot from wrapping to a huge
    // unsigned number.
    return static_cast<int>(static_cast<uint64_t>(std::max(0.0, slots)) % animationImages_.size());
}

ImagePtr ImageView::displayedImage() const {
    int frame = currentAnimationFrame();
    if (frame >= 0) return animationImages_[frame];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder, URLCompletion completion) {
    setImageWithURL(url, std::move(placeholder), std::move(completion), {});
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder, URLCompletion completion,
                                URLProgress progress, ImageLoadPriority priority) {
    // Both callbacks below keep this number and compare it with the current one when they run.
    uint64_t generation = ++loadGeneration_;
    imageURL_ = url;
    auto cache = imageCache_ ? imageCache_ : ImageCache::shared();
    // A picture the cache holds in memory shows at once, as the phone's loader shows it: a cell
    // refilled or a carousel rebuilt with an address it has shown never falls back to the
    // placeholder. The completion still comes on a later turn.
    auto known = url.empty() ? nullptr : cache->imageFromMemory(url);
    // Must come before the next line, which moves known away.
    urlImageShown_ = known != nullptr;
    image_ = known ? std::move(known) : std::move(placeholder);
    ImageCache::Progress report;
    if (progress)
        report = fnd::bindWeak(this, [generation, progress](ImageView& self, int64_t received, int64_t expected) {
            if (self.loadGeneration_ == generation) progress(received, expected);
        });
    // The completion is told even when the view has gone.
    std::weak_ptr<View> weak = weak_from_this();
    // The view must be owned by a shared_ptr by now, else weak is empty and the loaded picture has
    // nowhere to go.
    cache->loadImage(
        url,
        [weak, generation, url, completion](ImagePtr image, const std::string& error) {
            auto self = std::static_pointer_cast<ImageView>(weak.lock());
            // A failed load changes nothing here, so the placeholder stays and isAwaitingURLImage
            // remains true.
            if (self && self->loadGeneration_ == generation && image) {
                self->image_ = image;
                self->urlImageShown_ = true;
            }
            if (completion) completion(image, error, url);
        },
        std::move(report), priority);
}

// Only the view's interest ends: the fetch is not stopped, its completion still runs, and the
// picture shown now stays.
void ImageView::cancelImageLoad() {
    ++loadGeneration_;
    imageURL_.clear();
}

Size ImageView::sizeThatFits(Size) const {
    auto image = displayedImage();
    return image ? image->size() : Size{0, 0};
}

void ImageView::paint(Painter& painter) const {
    if (auto image = displayedImage()) painter.drawViewImage(*image, bounds(), contentMode_);
}

}  // namespace ui
