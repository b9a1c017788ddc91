#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/View.h"

namespace zarv {

// The spinner of every progress overlay of the app: the eight-frame light loading picture,
// cycling in 0.25 s for as long as the view exists. Make it with create(); it goes into an
// overlay as its custom view.
class ProgressOverlayIndicatorView : public ui::View {
public:
    static constexpr double kSize = 22;

    // The style is the overlay's and does not change the picture.
    static std::shared_ptr<ProgressOverlayIndicatorView> initWithHUDStyle(int style);
    static std::shared_ptr<ProgressOverlayIndicatorView> create() { return initWithHUDStyle(0); }

    ProgressOverlayIndicatorView();
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    ui::Size sizeThatFits(ui::Size) const override { return {kSize, kSize}; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace zarv
