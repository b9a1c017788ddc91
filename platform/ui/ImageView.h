#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Timer.h"
#include "ui/ContentMode.h"
#include "ui/Image.h"
#include "ui/ImageLoadPriority.h"
#include "ui/View.h"

namespace ui {

class ImageCache;

// Shows a picture (or its highlighted picture), or a frame animation whose shown frame follows the
// main run loop's clock. Pictures by address come through the cache the view is handed, else
// ImageCache::shared(). Takes no touches by default.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    // Sized to the picture.
    explicit ImageView(ImagePtr image);

    ImagePtr image() const { return image_; }
    void setImage(ImagePtr image);
    ImagePtr highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) { contentMode_ = m; }

    // Frame animations. duration 0 shows each frame for 1/30 s; repeatCount 0 repeats forever.
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int n) { animationRepeatCount_ = std::max(0, n); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // The frame shown now (-1 when not animating).
    int currentAnimationFrame() const;
    // What the view shows now: the current frame, else the (highlighted) picture.
    ImagePtr displayedImage() const;

    // Shows the placeholder, then the picture at the address once it is loaded; the completion
    // runs on the main loop with the picture or an error. A later call (or setImage) for another
    // address wins: a late answer for an earlier address is not shown.
    using URLCompletion = std::function<void(ImagePtr image, const std::string& error, const std::string& url)>;
    void setImageWithURL(const std::string& url, ImagePtr placeholder = nullptr, URLCompletion completion = {});
    // The same with the cache's progress reports (ImageCache::loadImage), only while this address
    // is still the one the view waits for, and the fetch's priority.
    using URLProgress = std::function<void(int64_t received, int64_t expected)>;
    void setImageWithURL(const std::string& url, ImagePtr placeholder, URLCompletion completion, URLProgress progress,
                         ImageLoadPriority priority = ImageLoadPriority::Default);
    const std::string& imageURL() const { return imageURL_; }
    // The cache the next address loads through (nullptr: ImageCache::shared()).
    void setImageCache(std::shared_ptr<ImageCache> cache) { imageCache_ = std::move(cache); }
    void cancelImageLoad();
    // True while the picture of the address asked for last is not what the view shows: it is on
    // its way, or it did not come and the placeholder stays. False with no address.
    bool isAwaitingURLImage() const { return !imageURL_.empty() && !urlImageShown_; }

    Size sizeThatFits(Size size) const override;
    std::string displayedText() const override { return {}; }
    void paint(Painter& painter) const override;

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    fnd::TimePoint animationStart_{};
    std::string imageURL_;
    std::shared_ptr<ImageCache> imageCache_;
    bool urlImageShown_ = false;
    uint64_t loadGeneration_ = 0;
};

}  // namespace ui
