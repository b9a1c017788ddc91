#pragma once

#include <functional>
#include <memory>

#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/Slider.h"
#include "ui/View.h"

namespace media {

// The controls a movie player shows: none; embedded (a bar along the bottom with play/pause, the
// time played, the position over what has arrived, and the time left); full screen (that bar and
// a top bar with "完成").
enum class MovieControlStyle { None, Embedded, Fullscreen };

// The movie player's view: the picture aspect-fit on black, a spinner while the movie loads, and
// the controls of its style. It only shows what the player tells it; the player listens to its
// controls. A tap on the picture shows or hides the controls.
class MoviePlayerView : public ui::View {
public:
    static constexpr double kBarHeight = 34;
    static constexpr double kTopBarHeight = 64;  // under the status bar, as a navigation bar
    static constexpr const char* kDoneTitle = "完成";

    static std::shared_ptr<MoviePlayerView> create();
    MoviePlayerView();

    MovieControlStyle controlStyle() const { return style_; }
    void setControlStyle(MovieControlStyle style);

    const std::shared_ptr<ui::ImageView>& frameView() const { return frameView_; }
    const std::shared_ptr<ui::ActivityIndicator>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::Slider>& positionSlider() const { return positionSlider_; }
    // The part that has arrived, under the position.
    const std::shared_ptr<ui::ProgressView>& bufferView() const { return bufferView_; }
    const std::shared_ptr<ui::Label>& playedLabel() const { return playedLabel_; }
    const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }

    // The times in seconds (duration 0: not known yet), and whether it plays or waits for bytes.
    void show(double played, double duration, double buffered, bool playing, bool loading);
    bool controlsShown() const { return controlsShown_; }
    void setControlsShown(bool shown);

    // What a person does with the controls.
    void setPlayPauseHandler(std::function<void()> handler) { onPlayPause_ = std::move(handler); }
    void setSeekHandler(std::function<void(double fraction)> handler) { onSeek_ = std::move(handler); }
    void setDoneHandler(std::function<void()> handler) { onDone_ = std::move(handler); }
    // Told when the controls were shown or hidden by a tap on the picture.
    void setControlsToggledHandler(std::function<void(bool shown)> handler) { onToggled_ = std::move(handler); }

    void layoutSubviews() override;

private:
    void build();

    MovieControlStyle style_ = MovieControlStyle::None;
    bool controlsShown_ = true;
    bool dragging_ = false;
    std::shared_ptr<ui::ImageView> frameView_;
    std::shared_ptr<ui::ActivityIndicator> spinner_;
    std::shared_ptr<ui::View> bar_, topBar_;
    std::shared_ptr<ui::Button> playButton_, doneButton_;
    std::shared_ptr<ui::Slider> positionSlider_;
    std::shared_ptr<ui::ProgressView> bufferView_;
    std::shared_ptr<ui::Label> playedLabel_, leftLabel_;
    std::function<void()> onPlayPause_, onDone_;
    std::function<void(double)> onSeek_;
    std::function<void(bool)> onToggled_;
};

}  // namespace media
