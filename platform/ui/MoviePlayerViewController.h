#pragma once

#include <string>

#include "ui/ViewController.h"

namespace ui {

// The full-screen movie page: a black page that plays one address with the system's controls.
// The stand-in plays nothing; it keeps what the app set (address, controls, scaling) and whether
// the movie was prepared, so that tests and the simulator can see what would play.
class MoviePlayerViewController : public ViewController {
public:
    enum class ControlStyle { None, Embedded, Fullscreen };
    enum class ScalingMode { None, AspectFit, AspectFill, Fill };

    void loadView() override;

    const std::string& contentURL() const { return contentURL_; }
    // A new address ends the preparation of the one before.
    void setContentURL(std::string url);
    void prepareToPlay() { prepared_ = !contentURL_.empty(); }
    bool isPreparedToPlay() const { return prepared_; }

    ControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(ControlStyle s) { controlStyle_ = s; }
    ScalingMode scalingMode() const { return scalingMode_; }
    void setScalingMode(ScalingMode m) { scalingMode_ = m; }

private:
    std::string contentURL_;
    bool prepared_ = false;
    ControlStyle controlStyle_ = ControlStyle::Embedded;
    ScalingMode scalingMode_ = ScalingMode::AspectFit;
};

}  // namespace ui
