/*
 * Builds the picture, spinner and control bars of a movie view and hands what a person does with
 * them to the handlers its owner set. create() makes the view, then build() adds the parts the
 * other methods work on. State comes in through show(), and touches go out through the handlers.
 * Whether a bar is visible depends on the style and the shown flag together, both applied in
 * setControlsShown().
 */
#include "media/MoviePlayerView.h"

#include <cmath>
#include <cstdio>

#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"

namespace media {

namespace {

constexpr double kIconSide = 22;
const ui::Image::Pixel kWhite{255, 255, 255, 255};

// The play triangle or the pause bars, white on clear, at twice the points.
ui::ImagePtr glyph(bool pause) {
    const int side = static_cast<int>(kIconSide * 2);
    auto image = std::make_shared<ui::Image>(side, side, 2.0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            bool inside;
            if (pause) {
                // With side 44 the bars take columns 11 to 18 and 25 to 32, leaving 11 clear on
                // either side, and rows 8 to 35.
                inside = y >= 8 && y < side - 8 && ((x >= 11 && x < 19) || (x >= 25 && x < 33));
            } else {
                // A triangle pointing right: its height shrinks towards the tip.
                const double half = (side - 16) / 2.0 * (1 - (x - 12) / double(side - 22));
                // With side 44, half falls from 14 at x = 12 (rows 8 to 35, as tall as the bars)
                // to about 0.64 at x = 33, where two rows still make the tip. The 0.5 measures
                // from the pixel's centre.
                inside = x >= 12 && x < side - 10 && std::fabs(y + 0.5 - side / 2.0) <= half;
            }
            if (inside) image->setPixel(x, y, kWhite);
        }
    return image;
}

// Cuts to whole seconds, so 75.9 gives "1:15"; zero, a negative time and NaN give "0:00". Minutes
// run on past an hour: 3725 gives "62:05".
std::string clock(double seconds) {
    const long whole = seconds > 0 ? std::lround(std::floor(seconds)) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::shared_ptr<ui::Label> timeLabel(ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFont(11));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

std::shared_ptr<MoviePlayerView> MoviePlayerView::create() {
    auto view = std::make_shared<MoviePlayerView>();
    // Not done in the constructor: build() binds handlers weakly to this, and by now a shared_ptr
    // owns the view.
    view->build();
    return view;
}

MoviePlayerView::MoviePlayerView() {
    setBackgroundColor(ui::Color::black());
    setClipsToBounds(true);
}

void MoviePlayerView::build() {
    frameView_ = std::make_shared<ui::ImageView>();
    frameView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(frameView_);

    bar_ = std::make_shared<ui::View>();
    bar_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.55));
    playButton_ = std::make_shared<ui::Button>();
    playButton_->setImage(glyph(false));
    playButton_->setImage(glyph(true), ui::Selected);
    playButton_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MoviePlayerView& self, ui::Control&) {
                               // The handler is copied before the call, so it may replace itself
                               // through its setter while it runs.
                               if (auto handler = self.onPlayPause_) handler();
                           }));
    playedLabel_ = timeLabel(ui::TextAlignment::Center);
    leftLabel_ = timeLabel(ui::TextAlignment::Center);
    bufferView_ = std::make_shared<ui::ProgressView>();
    bufferView_->setProgressTintColor(ui::Color::rgba(1, 1, 1, 0.55));
    bufferView_->setTrackTintColor(ui::Color::rgba(1, 1, 1, 0.2));
    positionSlider_ = std::make_shared<ui::Slider>();
    positionSlider_->setMinimumTrackTintColor(ui::Color::white());
    // Clear, so that bufferView_, added to the bar before the slider, shows through.
    positionSlider_->setMaximumTrackTintColor(ui::Color::clear());
    positionSlider_->addAction(ui::TouchDown, fnd::bindWeak(this, [](MoviePlayerView& self, ui::Control&) { self.dragging_ = true; }));
    // A release outside and a cancel also end the drag and seek; without them dragging_ would stay
    // set and show() would no longer move the thumb.
    positionSlider_->addAction(ui::TouchUpInside | ui::TouchUpOutside | ui::TouchCancel,
                               fnd::bindWeak(this, [](MoviePlayerView& self, ui::Control& c) {
                                   self.dragging_ = false;
                                   if (auto handler = self.onSeek_) handler(static_cast<ui::Slider&>(c).value());
                               }));
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{playButton_, playedLabel_, bufferView_, positionSlider_, leftLabel_})
        bar_->addSubview(part);
    addSubview(bar_);

    topBar_ = std::make_shared<ui::View>();
    topBar_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.55));
    doneButton_ = std::make_shared<ui::Button>();
    doneButton_->setTitle(kDoneTitle);
    doneButton_->setTitleColor(ui::Color::white());
    doneButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    doneButton_->setCornerRadius(4);
    doneButton_->setBorderWidth(1);
    doneButton_->setBorderColor(ui::Color::rgba(1, 1, 1, 0.6));
    doneButton_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MoviePlayerView& self, ui::Control&) {
                               if (auto handler = self.onDone_) handler();
                           }));
    topBar_->addSubview(doneButton_);
    addSubview(topBar_);

    spinner_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner_->setFrame({0, 0, 37, 37});
    spinner_->setHidesWhenStopped(true);
    addSubview(spinner_);

    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(this, [](MoviePlayerView& self, ui::GestureRecognizer&) {
        // With no controls to show, a tap neither flips the flag nor reaches the handler.
        if (self.style_ == MovieControlStyle::None) return;
        self.setControlsShown(!self.controlsShown_);
        if (auto handler = self.onToggled_) handler(self.controlsShown_);
    })));
    // Gives the bars their first visibility: under the default style None both start hidden,
    // though controlsShown_ is true.
    setControlStyle(style_);
}

void MoviePlayerView::setControlStyle(MovieControlStyle style) {
    style_ = style;
    setControlsShown(controlsShown_);
    setNeedsLayout();
}

void MoviePlayerView::setControlsShown(bool shown) {
    controlsShown_ = shown;
    // Before build() there are no bars; the flag is kept and build() applies it.
    if (!bar_) return;
    bar_->setHidden(!shown || style_ == MovieControlStyle::None);
    topBar_->setHidden(!shown || style_ != MovieControlStyle::Fullscreen);
}

void MoviePlayerView::show(double played, double duration, double buffered, bool playing, bool loading) {
    if (!bar_) return;
    playButton_->setSelected(playing);
    if (loading) spinner_->startAnimating();
    else spinner_->stopAnimating();
    playedLabel_->setText(clock(played));
    // Rounded up where the played time is cut down, so the two add up: 3.4 of 10 seconds gives
    // "0:03" and "-0:07".
    leftLabel_->setText("-" + clock(duration > played ? std::ceil(duration - played) : 0));
    // A duration of 0, not known yet, gives an empty bar instead of a division by zero.
    bufferView_->setProgress(duration > 0 ? buffered / duration : 0);
    // The thumb stays where the person holds it.
    if (!dragging_) positionSlider_->setValue(duration > 0 ? played / duration : 0);
}

void MoviePlayerView::layoutSubviews() {
    const ui::Rect b = bounds();
    frameView_->setFrame(b);
    spinner_->setCenter({b.width() / 2, b.height() / 2});
    if (!bar_) return;
    const double h = kBarHeight;
    bar_->setFrame({0, b.height() - h, b.width(), h});
    playButton_->setFrame({2, 0, h, h});
    playedLabel_->setFrame({h + 2, 0, 38, h});
    leftLabel_->setFrame({b.width() - 44, 0, 40, h});
    // At a width of 320 the track runs from 78 to 272, 4 clear of both labels (36 to 74 and 276 to
    // 316). Below 126 the width would turn negative, so it stops at 0.
    const double trackX = h + 44, trackWidth = std::max(0.0, b.width() - 48 - trackX);
    bufferView_->setFrame({trackX, h / 2 - 1, trackWidth, 2});
    positionSlider_->setFrame({trackX, 0, trackWidth, h});
    topBar_->setFrame({0, 0, b.width(), kTopBarHeight});
    doneButton_->setFrame({10, 28, 52, 28});
}

}  // namespace media
