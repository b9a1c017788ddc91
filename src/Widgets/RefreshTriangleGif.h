/*
 * Adds an animated picture to a refresh header or footer through the base class's hooks. prepare()
 * loads one set of frames for the idle, pulling and refreshing states; while idle, the pull
 * percentage picks a single frame, and entering Pulling or Refreshing starts the cycle. The
 * overridden hooks call Base first, so the base's own effects are done before the picture changes.
 * The picture view is made on first use.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Category/LoadingFrames.h"
#include "Widgets/RefreshBackFooter.h"
#include "Widgets/RefreshComponent.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace zarv {

// The loading picture of the app's refresh controls, added to a header or footer kind: a 22-point
// picture in the middle of the control whose frame follows the pull and which cycles while the
// control pulls or refreshes. Footers also hide it when there is no more data.
template <class Base>
class RefreshTriangleGif : public Base {
public:
    static constexpr bool kIsFooter = std::is_base_of_v<RefreshBackFooter, Base>;
    static constexpr double kCycleDuration = 0.25;

    std::shared_ptr<ui::ImageView> gifView() {
        if (!gifView_.lock()) {
            auto view = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 22, 22});
            view->setContentMode(ui::ContentMode::ScaleAspectFill);
            this->addSubview(view);
            // Held weakly, since the subview list owns the picture; it is set before placeGif(),
            // which reads it.
            gifView_ = view;
            placeGif();
        }
        return gifView_.lock();
    }
    std::map<RefreshState, std::vector<ui::ImagePtr>>& stateImages() { return stateImages_; }
    std::map<RefreshState, double>& stateDurations() { return stateDurations_; }

    void setImages(const std::optional<std::vector<ui::ImagePtr>>& images, RefreshState state) {
        setImages(images, images ? 0.1 * static_cast<double>(images->size()) : 0, state);
    }
    // Every state cycles in kCycleDuration, whatever duration is asked for.
    void setImages(const std::optional<std::vector<ui::ImagePtr>>& images, double, RefreshState state) {
        // No list leaves the state's images as they are, while an empty list replaces them and so
        // turns off the picture changes for that state.
        if (!images) return;
        stateImages_[state] = *images;
        stateDurations_[state] = kCycleDuration;
        // The control grows to fit a taller picture and is not shrunk for a smaller one. make()
        // calls prepare() before the control is in a scroll view, so a header's attached() later
        // places it by the grown height.
        if (!images->empty() && images->front() && images->front()->size().height > this->frame().height()) {
            ui::Rect f = this->frame();
            f.size.height = images->front()->size().height;
            this->setFrame(f);
        }
    }

protected:
    // The names the frames are built from.
    virtual std::string frameBase() const { return "缓冲黑"; }

    void prepare() override {
        Base::prepare();
        auto frames = loadingFrames(frameBase());
        setImages(frames, RefreshState::Idle);
        setImages(frames, RefreshState::Pulling);
        setImages(frames, RefreshState::Refreshing);
    }

    void placeSubviews() override {
        Base::placeSubviews();
        placeGif();
    }

    void pullingPercentDidChange() override {
        Base::pullingPercentDidChange();
        if (this->state() != RefreshState::Idle) return;
        auto& images = stateImages_[RefreshState::Idle];
        if (images.empty()) return;
        auto view = gifView();
        view->stopAnimating();
        // With 10 images a percentage of 0.35 gives 3.5 and so index 3; 1 gives 10, held to the
        // last index, 9; a negative percentage gives 0.
        double product = static_cast<double>(images.size()) * this->pullingPercent();
        size_t index = product > 0 ? static_cast<size_t>(std::floor(product)) : 0;
        index = std::min(index, images.size() - 1);
        view->setImage(images[index]);
    }

    void stateDidChange(RefreshState oldState, RefreshState newState) override {
        // For a header going idle, this resets the percentage to 0, which reaches
        // pullingPercentDidChange() with the state already Idle: that stops the cycle and shows
        // the first frame.
        Base::stateDidChange(oldState, newState);
        if (newState == RefreshState::Pulling || newState == RefreshState::Refreshing) {
            auto& images = stateImages_[newState];
            if (images.empty()) return;
            auto view = gifView();
            // Undoes the hiding for a footer that goes from NoMoreData straight to refreshing.
            if (kIsFooter) view->setHidden(false);
            view->stopAnimating();
            if (images.size() == 1) {
                view->setImage(images.front());
            } else {
                view->setAnimationImages(images);
                view->setAnimationDuration(stateDurations_[newState]);
                view->startAnimating();
            }
        } else if (kIsFooter && newState == RefreshState::NoMoreData) {
            gifView()->setHidden(true);
        } else if (kIsFooter && newState == RefreshState::Idle) {
            gifView()->setHidden(false);
        }
    }

private:
    void placeGif() {
        if (auto view = gifView_.lock())
            view->setCenter({ui::Screen::main().bounds().width() / 2, this->frame().height() / 2});
    }

    std::weak_ptr<ui::ImageView> gifView_;
    std::map<RefreshState, std::vector<ui::ImagePtr>> stateImages_;
    std::map<RefreshState, double> stateDurations_;
};

}  // namespace zarv
