#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Widgets/LoopSlideViewDataource.h"
#include "Widgets/LoopSlideViewDelegate.h"
#include "Widgets/QAVPageControl.h"
#include "foundation/TimerHandle.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

// The banner carousel: a paged strip of pictures that can wrap around endlessly (continuous mode:
// a copy of the last item before the first and of the first after the last), switches on a timer,
// shows its page indicator over a gradient and tells its delegate about page changes and taps.
// Every layout pass rebuilds it from the data source. Pictures at http and https addresses load
// through the image cache; other addresses leave their slot empty. Pending auto-play runs end
// when the carousel leaves its window or goes away; a later layout in a window starts them again.
class LoopSlideView : public ui::View, public ui::ScrollViewDelegate {
public:
    // Tags of the slots' image views: 100 + slot.
    static constexpr int64_t kSlotTagBase = 100;

    static std::shared_ptr<LoopSlideView> initWithFrame(const ui::Rect& frame);
    explicit LoopSlideView(const ui::Rect& frame = {});
    ~LoopSlideView() override;

    std::shared_ptr<LoopSlideViewDataource> datasource() const { return datasource_.lock(); }
    void setDatasource(const std::weak_ptr<LoopSlideViewDataource>& d) { datasource_ = d; }
    std::shared_ptr<LoopSlideViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<LoopSlideViewDelegate>& d) { delegate_ = d; }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    // Seconds; 0 switches auto-play off.
    void setAutoPlayTimeInterval(uint64_t seconds) { autoPlayTimeInterval_ = seconds; }

    // Stores the callback (run after every rebuild) and asks for a layout pass, which rebuilds.
    void reloadDataWithCompleteBlock(std::function<void()> completeBlock);
    // A user-driven switch to the page, clamped to the slots.
    void setCurrentPage(int64_t page, bool animated);
    // Hides or shows the page dots, those of later rebuilds too.
    void hiddenPageControl(bool hidden);

    void layoutSubviews() override;
    void didMoveToWindow() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void autoSwitchBannerView();
    void setSwitchPage(int64_t page, bool animated, bool userInterface);
    void singleTapGestureRecognizer(ui::GestureRecognizer& recognizer);

    size_t slotCount() const { return datasourceImages_.size(); }
    // Auto-switch runs waiting on the clock.
    size_t pendingAutoSwitchRuns() const;

private:
    void initialize();
    void initializeScrollView();
    void initializePageControl();
    void loadData();
    void moveToTargetPosition(double x, bool animated);
    void scheduleAutoSwitch();

    std::weak_ptr<LoopSlideViewDataource> datasource_;
    std::weak_ptr<LoopSlideViewDelegate> delegate_;
    bool continuous_ = false;
    uint64_t autoPlayTimeInterval_ = 0;
    std::shared_ptr<QAVPageControl> pageControl_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> gradientView_;
    std::vector<LoopSlideItem> datasourceImages_;
    uint64_t currentSelectedPage_ = 0;
    std::function<void()> completeBlock_;
    std::vector<fnd::TimerHandle> autoSwitchRuns_;
    bool pageControlHidden_ = false;
};

}  // namespace zarv
