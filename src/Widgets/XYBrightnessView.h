#pragma once

#include <memory>
#include <vector>

#include "foundation/ObserverToken.h"
#include "foundation/TimerHandle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {
class Window;
}

namespace zarv {

// The brightness indicator of a window: a 155 × 155 panel in the middle of it that shows the
// screen's brightness as 16 squares whenever it changes and fades 3 s after it appeared. The
// window holds it; the pages that play video make sure it has one.
class XYBrightnessView : public ui::View {
public:
    static constexpr int kSquares = 16;
    static constexpr double kSide = 155;

    // The window's panel: the one it shows, else a new one added to it (transparent while idle).
    static std::shared_ptr<XYBrightnessView> inWindow(ui::Window& window);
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
