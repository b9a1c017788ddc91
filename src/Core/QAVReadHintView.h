#pragma once

#include <cstdint>
#include <memory>

#include "foundation/TimerHandle.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The red unread badge: a dot, a narrow pill (1 to 9), a wide pill (10 to 99, "99+" beyond) or
// nothing. Shape changes animate in 0.2 s; a shining badge pulses every four seconds.
class QAVReadHintView : public ui::View {
public:
    static std::shared_ptr<QAVReadHintView> readHintViewWithCenterPoint(ui::Point point);
    static std::shared_ptr<QAVReadHintView> readHintViewWithTopLeftPoint(ui::Point point);
    static std::shared_ptr<QAVReadHintView> initWithFrame(const ui::Rect& frame);

    explicit QAVReadHintView(const ui::Rect& frame);
    ~QAVReadHintView() override;

    int64_t numberInt() const { return numberInt_; }
    void setNumberInt(int64_t count);
    bool isCanPoint() const { return isCanPoint_; }
    void setIsCanPoint(bool canPoint);
    bool isShine() const { return isShine_; }
    void setIsShine(bool shine);
    // One tick of the shine timer.
    void shineTimeDown();
    void updateBackgroundView();

    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& numberLab() const { return numberLab_; }
    bool isShineTimerRunning() const { return shineTimer_.isRunning(); }

private:
    void showPill(double width);

    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> numberLab_;
    int64_t numberInt_ = 0;
    bool isCanPoint_ = false;
    bool isShine_ = false;
    int32_t shineNumber_ = 0;
    fnd::TimerHandle shineTimer_;
};

}  // namespace zarv
