/*
 * Draws and times the progress of a recording made in segments. A repeating timer drives
 * progressViewMove, which advances the fill, cursor and tick count together and derives the status
 * from that count. Stopping keeps the count and positions, so the next start continues from them,
 * while progressClean puts them back to zero. Status changes reach the owner through one callback.
 * The views are made in build, which has to run before the other calls.
 */
#include "Publish/VideoProgressBar.h"

#include "Category/ColorHex.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

ui::Color videoProgressBarOrange() { return rgb(255, 52, 0); }

}  // namespace

VideoProgressBar::VideoProgressBar(uint32_t maxTime, uint32_t minTime)
    : ui::View(ui::Rect{0, 0, ui::Screen::main().bounds().width(), kHeight}), maxTime_(maxTime), minTime_(minTime) {}

std::shared_ptr<VideoProgressBar> VideoProgressBar::initWithMaxTime(uint32_t maxTime, uint32_t minTime, StatusBlock changeState) {
    auto bar = std::make_shared<VideoProgressBar>(maxTime, minTime);
    bar->changeProgressStatus_ = std::move(changeState);
    bar->build();
    // Called directly, because progressStatus_ already starts at 0 and setProgressStatus(0) would
    // return without reporting.
    if (bar->changeProgressStatus_) bar->changeProgressStatus_(0);
    return bar;
}

void VideoProgressBar::build() {
    const double W = bounds().width();
    setBackgroundColor(Palette::hairline);
    progressViewBackground_ = kitView(*this, {.frame = {0, 0, 0, kHeight}, .background = videoProgressBarOrange(),
                                              .id = "camera.progressFill"});
    // With a width of 375, a maximum of 300 and a minimum of 60 the mark stands at 75. A zero
    // maximum would divide by zero, so the mark then stays at 0.
    const double minX = maxTime_ ? W / maxTime_ * minTime_ : 0;
    progressMinMark_ = kitView(*this, {.frame = {minX, 0, 1, kHeight}, .background = ui::Color::black(),
                                       .id = "camera.minimumMark"});
    // A layer of its own for the segment marks lets progressClean remove them by emptying it,
    // without touching the other views.
    makeView_ = kitView(*this, {.frame = bounds(), .background = ui::Color::clear(), .id = "camera.segmentMarks"});
    makeView_->setUserInteractionEnabled(false);
    progressView_ = kitView(*this, {.frame = {0, 0, 3, kHeight}, .background = ui::Color::white(), .id = "camera.progressCursor"});
    timeLab_ = kitLabel(*this, {.frame = {0, 12, 50, 12}, .size = 12, .weight = FontWeight::Bold,
                                .color = videoProgressBarOrange(), .alignment = ui::TextAlignment::Center, .id = "camera.recordedTime"});
    timeLab_->setAlpha(0);
    timeNumber_ = 0;
}

void VideoProgressBar::progressViewMove() {
    // At a width of 375 and a maximum of 10 seconds, one tick moves the cursor 375 / 100 = 3.75
    // points.
    const double W = bounds().width();
    // The bar spans maxTime × 10 ticks; the step is kept in single precision.
    const float step = maxTime_ ? static_cast<float>(W / (maxTime_ / 0.1)) : 0.0f;
    ui::Rect cursor = progressView_->frame();
    cursor.origin.x += step;
    progressView_->setFrame(cursor);
    ui::Rect filled = progressViewBackground_->frame();
    filled.size.width += step;
    progressViewBackground_->setFrame(filled);

    ++timeNumber_;
    // The first tick makes this 1 and so shows the label, which build and progressClean leave at
    // 0.
    timeLab_->setAlpha(static_cast<double>(timeNumber_));
    timeLab_->setText(timeToString(timeNumber_));
    // The label is centred on the cursor first and then pushed back inside the bar, so near either
    // end it stops at the edge while the cursor moves on.
    timeLab_->setCenter({progressView_->center().x, timeLab_->center().y});
    ui::Rect text = timeLab_->frame();
    if (text.origin.x < 0)
        text.origin.x = 0;
    else if (text.origin.x + text.width() > W)
        text.origin.x = W - text.width();
    timeLab_->setFrame(text);

    // Whole seconds, rounded down: with a minimum of 5, tick 49 still gives status 0 and tick 50
    // gives 1.
    const uint64_t seconds = static_cast<uint64_t>(timeNumber_ / 10);
    uint32_t status = 0;
    if (seconds < minTime_) {
        status = 0;
    } else if (seconds < maxTime_) {
        status = 1;
    } else {
        // The clock is stopped before status 2 goes out, so the receiver acts on it after the last
        // tick.
        playTimer_.stop();
        status = 2;
    }
    setProgressStatus(status);
}

void VideoProgressBar::setProgressStatus(uint32_t status) {
    if (status == progressStatus_) return;
    // Stored before the callback runs, so a nested call with the same status ends at the check
    // above.
    progressStatus_ = status;
    if (auto block = changeProgressStatus_) block(status);
}

void VideoProgressBar::progressPlay() {
    // A second start while running is ignored, which keeps ticks from being counted by two clocks.
    if (playTimer_.isRunning()) return;
    playTimer_ = fnd::RunLoop::main().scheduleTimer(kTick, true, fnd::bindWeak(this, [](VideoProgressBar& self, fnd::Timer&) {
                                                        self.progressViewMove();
                                                    }));
}

void VideoProgressBar::progressStop() {
    playTimer_.stop();
    // Marks the end of the segment at the cursor's left edge.
    kitView(*makeView_, {.frame = {progressView_->frame().x(), 0, 1, kHeight}, .background = ui::Color::rgba(1, 1, 0)});
}

void VideoProgressBar::progressClean() {
    ui::Rect cursor = progressView_->frame();
    cursor.origin.x = 0;
    progressView_->setFrame(cursor);
    ui::Rect filled = progressViewBackground_->frame();
    filled.size.width = 0;
    progressViewBackground_->setFrame(filled);
    timeNumber_ = 0;
    timeLab_->setAlpha(0);
    // Walks a copy of the list, since removing a mark changes the subviews being walked.
    for (const auto& mark : std::vector(makeView_->subviews())) mark->removeFromSuperview();
    setProgressStatus(0);
}

std::string VideoProgressBar::timeToString(int64_t tenths) {
    const long long t = static_cast<long long>(tenths);
    // For 65 tenths m is 0, s is 6 and d is 5, which gives "0:106.5" and then "0:06.5".
    const long long m = t / 600;
    const long long s = (t - 600 * m) / 10;
    const long long d = t % 10;
    // The seconds as two digits: s + 100 formatted, its leading 1 dropped.
    std::string text = std::to_string(m) + ":" + std::to_string(s + 100) + "." + std::to_string(d);
    // Three digits, the dot and the tenth fill the last five places, so the extra 1 is found there
    // however many digits the minutes have.
    if (text.size() >= 5) text.erase(text.size() - 5, 1);
    return text;
}

}  // namespace zarv
