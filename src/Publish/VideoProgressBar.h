#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/TimerHandle.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The recording page's thin bar (the screen's width, 10 high): its own 0.1-second clock measures
// the time of every segment together, fills the bar towards the maximum, marks the minimum and the
// end of each segment, shows the running time under the cursor and reports the state: 0 under the
// minimum, 1 from it, 2 at the maximum (where the clock stops itself). Main thread only.
class VideoProgressBar : public ui::View {
public:
    using StatusBlock = std::function<void(uint32_t status)>;
    static constexpr double kHeight = 10;
    static constexpr fnd::Duration kTick = std::chrono::milliseconds(100);

    // Builds the bar at (0, 0) and reports status 0 at once.
    static std::shared_ptr<VideoProgressBar> initWithMaxTime(uint32_t maxTime, uint32_t minTime, StatusBlock changeState);
    VideoProgressBar(uint32_t maxTime, uint32_t minTime);

    void progressPlay();
    void progressStop();
    void progressClean();
    void setProgressStatus(uint32_t status);
    // t tenths of a second as "m:ss.t".
    static std::string timeToString(int64_t tenths);
    // One tick of the clock.
    void progressViewMove();

    bool isPlaying() const { return playTimer_.isRunning(); }
    int64_t timeNumber() const { return timeNumber_; }

private:
    void build();

    uint32_t maxTime_ = 0, minTime_ = 0;
    StatusBlock changeProgressStatus_;
    uint32_t progressStatus_ = 0;
    int64_t timeNumber_ = 0;
    fnd::TimerHandle playTimer_;
    std::shared_ptr<ui::View> progressViewBackground_, progressView_, progressMinMark_, makeView_;
    std::shared_ptr<ui::Label> timeLab_;
};

}  // namespace zarv
