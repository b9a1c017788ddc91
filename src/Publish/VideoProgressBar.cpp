#include "Publish/VideoProgressBar.h"

#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

ui::Color videoProgressBarOrange() { return ui::Color::rgba(255 / 255.0, 52 / 255.0, 0); }

}  // namespace

VideoProgressBar::VideoProgressBar(uint32_t maxTime, uint32_t minTime)
    : ui::View(ui::Rect{0, 0, ui::Screen::main().bounds().width(), kHeight}), maxTime_(maxTime), minTime_(minTime) {}

std::shared_ptr<VideoProgressBar> VideoProgressBar::initWithMaxTime(uint32_t maxTime, uint32_t minTime, StatusBlock changeState) {
    auto bar = std::make_shared<VideoProgressBar>(maxTime, minTime);
    bar->changeProgressStatus_ = std::move(changeState);
    bar->build();
    if (bar->changeProgressStatus_) bar->changeProgressStatus_(0);
    return bar;
}

void VideoProgressBar::build() {
    const double W = bounds().width();
    setBackgroundColor(ui::Color::rgba(226 / 255.0, 226 / 255.0, 226 / 255.0));
    progressViewBackground_ = std::make_shared<ui::View>(ui::Rect{0, 0, 0, kHeight});
    progressViewBackground_->setAccessibilityIdentifier("progressViewBackground");
    progressViewBackground_->setBackgroundColor(videoProgressBarOrange());
    addSubview(progressViewBackground_);
    const double minX = maxTime_ ? W / maxTime_ * minTime_ : 0;
    progressMinMark_ = std::make_shared<ui::View>(ui::Rect{minX, 0, 1, kHeight});
    progressMinMark_->setAccessibilityIdentifier("progressMinMark");
    progressMinMark_->setBackgroundColor(ui::Color::black());
    addSubview(progressMinMark_);
    makeView_ = std::make_shared<ui::View>(bounds());
    makeView_->setAccessibilityIdentifier("makeView");
    makeView_->setBackgroundColor(ui::Color::clear());
    makeView_->setUserInteractionEnabled(false);
    addSubview(makeView_);
    progressView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 3, kHeight});
    progressView_->setAccessibilityIdentifier("progressView");
    progressView_->setBackgroundColor(ui::Color::white());
    addSubview(progressView_);
    timeLab_ = std::make_shared<ui::Label>(ui::Rect{0, 12, 50, 12});
    timeLab_->setAccessibilityIdentifier("timeLab");
    timeLab_->setTextAlignment(ui::TextAlignment::Center);
    timeLab_->setFont(ui::Font::boldSystemFont(12));
    timeLab_->setTextColor(videoProgressBarOrange());
    timeLab_->setAlpha(0);
    addSubview(timeLab_);
    timeNumber_ = 0;
}

void VideoProgressBar::progressViewMove() {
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
    timeLab_->setAlpha(static_cast<double>(timeNumber_));
    timeLab_->setText(timeToString(timeNumber_));
    timeLab_->setCenter({progressView_->center().x, timeLab_->center().y});
    ui::Rect text = timeLab_->frame();
    if (text.origin.x < 0)
        text.origin.x = 0;
    else if (text.origin.x + text.width() > W)
        text.origin.x = W - text.width();
    timeLab_->setFrame(text);

    const uint64_t seconds = static_cast<uint64_t>(timeNumber_ / 10);
    uint32_t status = 0;
    if (seconds < minTime_) {
        status = 0;
    } else if (seconds < maxTime_) {
        status = 1;
    } else {
        playTimer_.stop();
        status = 2;
    }
    setProgressStatus(status);
}

void VideoProgressBar::setProgressStatus(uint32_t status) {
    if (status == progressStatus_) return;
    progressStatus_ = status;
    if (auto block = changeProgressStatus_) block(status);
}

void VideoProgressBar::progressPlay() {
    if (playTimer_.isRunning()) return;
    playTimer_ = fnd::RunLoop::main().scheduleTimer(kTick, true, fnd::bindWeak(this, [](VideoProgressBar& self, fnd::Timer&) {
                                                        self.progressViewMove();
                                                    }));
}

void VideoProgressBar::progressStop() {
    playTimer_.stop();
    auto mark = std::make_shared<ui::View>(ui::Rect{progressView_->frame().x(), 0, 1, kHeight});
    mark->setBackgroundColor(ui::Color::rgba(1, 1, 0));
    makeView_->addSubview(mark);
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
    for (const auto& mark : std::vector(makeView_->subviews())) mark->removeFromSuperview();
    setProgressStatus(0);
}

std::string VideoProgressBar::timeToString(int64_t tenths) {
    const long long t = static_cast<long long>(tenths);
    const long long m = t / 600;
    const long long s = (t - 600 * m) / 10;
    const long long d = t % 10;
    // The seconds as two digits: s + 100 formatted, its leading 1 dropped.
    std::string text = std::to_string(m) + ":" + std::to_string(s + 100) + "." + std::to_string(d);
    if (text.size() >= 5) text.erase(text.size() - 5, 1);
    return text;
}

}  // namespace zarv
