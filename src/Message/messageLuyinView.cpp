/*
 * Runs a voice recording and the overlay that goes with it. recorderStart prepares the session and
 * recorder and starts a repeating timer that turns the metered level into visible bars. A
 * recording ends either in recorderEnd, which moves the file out of the working path and returns
 * its path and length, or in recorderCancelWhitStr, which gives no result and takes the overlay
 * away at once or after a notice. The removeOK_ flag links start and cancel, so that a late
 * removal cannot take down an overlay that is recording again.
 */
#include "Message/messageLuyinView.h"

#include <chrono>
#include <cmath>

#include "Category/TimeStamp.h"
#include "Core/AppEnvironment.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "media/AudioSession.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

using namespace std::chrono_literals;

namespace {

void deactivateSession() { media::AudioSession::sharedInstance()->setActive(false, true); }

}  // namespace

// The subviews exist only after build, so an overlay made without init has null pointers where
// recorderStart expects views.
std::shared_ptr<messageLuyinView> messageLuyinView::init() {
    auto view = std::make_shared<messageLuyinView>();
    view->build();
    return view;
}

messageLuyinView::~messageLuyinView() {
    // The recorder is stopped and released before the session is deactivated, so the session is
    // not closed under a running recording.
    if (myRecorder_ && myRecorder_->isRecording()) myRecorder_->stop();
    myRecorder_.reset();
    deactivateSession();
}

fnd::Value messageLuyinView::recorderSettings() {
    return fnd::Value::dict({
        {media::AudioRecorder::kFormatIDKey, media::AudioRecorder::kFormatMPEG4AAC},
        {media::AudioRecorder::kSampleRateKey, 44100.0},
        {media::AudioRecorder::kNumberOfChannelsKey, int64_t{1}},
        {media::AudioRecorder::kLinearPCMBitDepthKey, int64_t{16}},
        {media::AudioRecorder::kEncoderAudioQualityKey, media::AudioRecorder::kQualityHigh},
        {"AVMeteringEnabled", true},
    });
}

void messageLuyinView::build() {
    const auto screen = ui::Screen::main().bounds();
    setFrame({(screen.width() - kSide) / 2, (screen.height() - kSide) / 2, kSide, kSide});
    bgImageView_ =
        kitImageView(*this, {.frame = {0, 0, kSide, kSide}, .image = ui::Image::named(kStatusImageName), .id = "recording.status"});
    for (size_t i = 0; i < hongtiao_.size(); ++i) {
        // Bars stack upwards: index 0 is the lowest at y = 80 and index 4 the highest at y = 40,
        // each 6 high with a gap of 4.
        hongtiao_[i] = kitView(*bgImageView_, {.frame = {64, 80 - 10.0 * static_cast<double>(i), 22, 6},
                                               .background = ui::Color::red(),
                                               .cornerRadius = 3,
                                               .clips = true});
    }
    bgView_ = kitView(*this, {.frame = {0, 0, kSide, kSide},
                              .background = ui::Color::rgba(0, 0, 0, 0.7),
                              .cornerRadius = 8,
                              .clips = true,
                              .id = "recording.notice"});
    bgView_->setHidden(true);
    bgTextView_ = std::make_shared<ui::TextView>(ui::Rect{10, 50, 130, 50});
    bgTextView_->setAccessibilityIdentifier("recording.noticeText");
    bgTextView_->setTextAlignment(ui::TextAlignment::Center);
    bgTextView_->setFont(ui::Font::systemFont(14));
    bgTextView_->setTextColor(ui::Color::white());
    bgTextView_->setBackgroundColor(ui::Color::clear());
    bgTextView_->setEditable(false);
    bgView_->addSubview(bgTextView_);
}

void messageLuyinView::audio() {
    // The recorder is made once and keeps writing to the same SavePath_; later calls only prepare
    // it again. A failed prepare is just logged, and the result of record() decides whether
    // recorderStart succeeds.
    if (!myRecorder_) {
        const auto folder = fnd::Sandbox::caches() / "SaveAudio";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        SavePath_ = folder / "SaveAudio.aac";
        myRecorder_ = std::make_shared<media::AudioRecorder>(SavePath_, recorderSettings());
        myRecorder_->setMeteringEnabled(true);
    }
    if (!myRecorder_->prepareToRecord()) fnd::Log::info("not prepareToRecord");
}

bool messageLuyinView::recorderStart() {
    // Calls off a removal still pending from an earlier cancel. If a notice was shown half a
    // second ago, its timer would otherwise remove the overlay during the new recording.
    removeOK_ = false;
    removeTimer_.stop();
    if (myRecorder_ && myRecorder_->isRecording()) myRecorder_->stop();
    bgImageView_->setHidden(false);
    bgView_->setHidden(true);
    bgTextView_->setText("");
    auto session = media::AudioSession::sharedInstance();
    // The category is set before the recorder is prepared, and the session is active before
    // record() is called. If recording does not start, the category goes back to playback.
    session->setCategory(media::AudioSession::Category::PlayAndRecord);
    audio();
    session->setActive(true);
    if (myRecorder_->record()) {
        levelTimer_ = fnd::RunLoop::main().scheduleTimer(
            100ms, true, fnd::bindWeak(this, [](messageLuyinView& self, fnd::Timer&) { self.changeCenterTimeLabel(); }));
        return true;
    }
    fnd::Log::info("_myRecorder not record");
    session->setCategory(media::AudioSession::Category::Playback);
    return false;
}

void messageLuyinView::changeCenterTimeLabel() {
    // The timer ends itself at the first tick that finds no running recording.
    if (!myRecorder_ || !myRecorder_->isRecording()) {
        levelTimer_.stop();
        return;
    }
    myRecorder_->updateMeters();
    // Truncation is towards zero, so -19.6 becomes -19 and already reaches the third bar, while
    // -20.7 becomes -20 and shows two. The loop below stops at the first level not reached, which
    // relies on kLevels being in ascending order.
    const int p = static_cast<int>(std::trunc(myRecorder_->averagePowerForChannel(0)));
    for (auto& bar : hongtiao_) bar->setHidden(true);
    for (size_t i = 0; i < hongtiao_.size() && p >= kLevels[i]; ++i) hongtiao_[i]->setHidden(false);
}

fnd::Value messageLuyinView::recorderEnd() {
    // Read before stop(), because the recorder's current time is meaningful only while it records.
    // 2.3456 seconds becomes 2345 ms.
    const auto length = static_cast<int64_t>(std::trunc((myRecorder_ ? myRecorder_->currentTime() : 0) * 1000));
    if (myRecorder_) myRecorder_->stop();
    levelTimer_.stop();
    auto session = media::AudioSession::sharedInstance();
    session->setActive(false, true);
    const auto folder = fnd::Sandbox::caches() / "UpSounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The time stamp in the name keeps finished notes apart, while SavePath_ is reused for the
    // next recording.
    const auto target = folder / ("upSound" + std::to_string(timeStamp()) + ".aac");
    bool moved = false;
    if (!SavePath_.empty()) {
        // The error_code overload reports failure through ec instead of throwing. A failed move
        // leads to the empty value returned below, which callers must check for.
        std::filesystem::rename(SavePath_, target, ec);
        moved = !ec;
    }
    session->setCategory(media::AudioSession::Category::Playback);
    // A file that did not move, or holds nothing, is no recording.
    if (!moved || std::filesystem::file_size(target, ec) == 0 || ec) return fnd::Value();
    return fnd::Value::dict({{kDataPath, target.string()}, {kTime, length}});
}

void messageLuyinView::recorderCancelWhitStr(const std::optional<std::string>& text) {
    if (myRecorder_ && myRecorder_->isRecording()) myRecorder_->stop();
    levelTimer_.stop();
    deactivateSession();
    // Set before removeSelf can run, since that method returns at once without it.
    removeOK_ = true;
    // A given text, even an empty one, puts the dark panel in place of the status picture for a
    // second; without one the overlay goes immediately.
    if (text) {
        bgImageView_->setHidden(true);
        bgTextView_->setText(*text);
        bgView_->setHidden(false);
        removeTimer_ = fnd::afterMain(1s, fnd::bindWeak(this, &messageLuyinView::removeSelf));
    } else {
        removeSelf();
    }
}

void messageLuyinView::removeSelf() {
    // After a plain recorderEnd the flag is still false, so this does nothing and the overlay
    // stays until its owner removes it. After a cancel, it also puts the picture, panel and first
    // bar back for the next use.
    if (!removeOK_) return;
    media::AudioSession::sharedInstance()->setCategory(media::AudioSession::Category::Playback);
    removeFromSuperview();
    bgTextView_->setText("");
    bgImageView_->setHidden(false);
    bgView_->setHidden(true);
    hongtiao_[0]->setHidden(false);
}

}  // namespace zarv
