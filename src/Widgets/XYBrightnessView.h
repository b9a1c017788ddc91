#pragma once

#include <memory>
#include <vector>

#include "foundation/ObserverToken.h"
#include "foundation/TimerHandle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The one brightness indicator of the app: a 155 × 155 panel in the middle of the key window that
// shows the screen's brightness as 16 squares whenever it changes and fades 3 s after it appeared.
class XYBrightnessView : public ui::View {
public:
    static constexpr int kSquares = 16;
    static constexpr double kSide = 155;

    // Made on first use and added to the key window (transparent while idle).
    static std::shared_ptr<XYBrightnessView> sharedBrightnesView();
    XYBrightnessView();
    ~XYBrightnessView() override;

    void appearSoundView();
    void disAppearSoundView();
    void updateTimer();
    void updateLongView(double brightness);
    void updateLayer();
    void layoutSubviews() override;
    void willMoveToSuperview(ui::View* newSuperview) override;

    const std::vector<std::shared_ptr<ui::View>>& tipArray() const { return tipArray_; }
    // The squares shown.
    int visibleSquares() const;

private:
    friend class AppEnvironment;  // makes and sets up the one panel (AppEnvironment::brightnessView)
    void setup();
    void removeTimer();
    void addtimer();

    std::shared_ptr<ui::ImageView> backImage_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::View> longView_;
    std::vector<std::shared_ptr<ui::View>> tipArray_;
    bool orientationDidChange_ = false;
    fnd::TimerHandle timer_;
    int brightnessObserver_ = 0;
    fnd::ObserverToken orientationObserver_;
};

}  // namespace zarv
