/*
 * Records a clip as separate movie files and joins them into one for the preview page, or takes a
 * video from the album instead. The record button toggles between startSegment and stopping; each
 * finished file comes back through the Receiver to didFinishRecording, which adds it to
 * videoArray_. Done passes that list to VideoUtils and opens the preview page with the result.
 * joining_, left_ and isRecording() decide which buttons act at a given moment, and
 * myProgressStatus_, fed by the progress bar, decides whether the clip may be finished or
 * continued. A timer loop shows tips while isTiping_ is set.
 */
#include "Publish/VideoShotMainViewController.h"

#include <algorithm>
#include <system_error>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/AuthorityCheckUtils.h"
#include "Category/SafeAccess.h"
#include "Publish/VideoProgressBar.h"
#include "Publish/VideoReleaseViewController.h"
#include "Publish/VideoSelectViewController.h"
#include "Publish/VideoUtils.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "media/CaptureDevice.h"
#include "media/CaptureMovieFileOutput.h"
#include "media/CaptureSession.h"
#include "ui/Animation.h"
#include "ui/CaptureVideoPreviewLayer.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

namespace fs = std::filesystem;
using media::CaptureDevice;

constexpr double kFade = 0.3;
// Time between putting up the closing message and the step that follows it: leaving, joining or
// opening the picker.
constexpr auto kCloseDelay = std::chrono::milliseconds(500);
constexpr auto kFirstTipDelay = std::chrono::seconds(2);
constexpr auto kTipPause = std::chrono::seconds(1);

// The error_code form does not throw, so a file that is already gone or can't be deleted is passed
// over silently.
void videoShotMainRemoveFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

}  // namespace

// The movie output keeps its delegate until a recording's end is reported; this receiver stands
// between it and the page, so that a segment ending after the page has gone is deleted.
class VideoShotMainViewController::Receiver : public media::CaptureFileOutputRecordingDelegate {
public:
    // Weak, because the page holds the receiver through receiver_; a strong pointer back would
    // form a cycle and the page would not be destroyed.
    explicit Receiver(std::weak_ptr<VideoShotMainViewController> page) : page_(std::move(page)) {}
    void captureOutputDidStartRecording(const fs::path& file) override {
        if (auto page = page_.lock()) page->didStartRecording(file);
    }
    void captureOutputDidFinishRecording(const fs::path& file, const std::string& error) override {
        if (auto page = page_.lock())
            page->didFinishRecording(file, error);
        else
            videoShotMainRemoveFile(file);
    }

private:
    std::weak_ptr<VideoShotMainViewController> page_;
};

VideoShotMainViewController::VideoShotMainViewController() = default;

VideoShotMainViewController::~VideoShotMainViewController() {
    if (session_) session_->stopRunning();
}

// Building the page.

void VideoShotMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    receiver_ = std::make_shared<Receiver>(fnd::weakSelfAs<VideoShotMainViewController>(this));
    if (auto bar = setupLightBar(kTitle)) {
        bar->setupRightImage(ui::Image::named("视频拍摄_翻转镜头"));
    }
    view()->setBackgroundColor(ui::Color::white());
    videoArray_.clear();
    torchON_ = false;
    // The views come before the permission check, since its success block calls session(), which
    // adds the preview to showCameraView_.
    setupViews();

    AuthorityCheckUtils::cameraAuthorityCheckSuccess(env(), fnd::bindWeak(this, [](VideoShotMainViewController& self) {
                                                         self.authority_ = true;
                                                         self.session()->startRunning();
                                                     }),
                                                     fnd::bindWeak(this, [](VideoShotMainViewController& self) { self.authority_ = false; }));

    // The tips arrive on their own time. Until then, and after a failed request, tipArray_ is
    // empty and setupTipTextContent returns at once.
    env().network()->getVideoTipSuccess(
        fnd::bindWeak(this, [](VideoShotMainViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.tipArray_ = RecordList<VideoTip>(data);
        }),
        nullptr);
}

void VideoShotMainViewController::setupViews() {
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width();
    if (auto bar = headNavigationView()) {
        const ui::Rect b = bar->bounds();
        torchButton_ = kitButton(*bar, {.frame = {b.width() - 80, b.height() - 45, 35, 45},
                                        .image = ui::Image::named("视频录制_闪光灯默认状态"),
                                        .action = fnd::bindWeak(this, &VideoShotMainViewController::videoTorchChangeModeAction),
                                        .id = "camera.torch"});
    }

    showCameraView_ = kitView(*view(), {.frame = {0, 65, W, W}, .background = ui::Color::black(), .clips = true,
                                        .id = "camera.preview"});

    progressBar_ = VideoProgressBar::initWithMaxTime(kMaxTime, kMinTime, fnd::bindWeak(this, [](VideoShotMainViewController& self, uint32_t status) {
                                                         // The status is stored before the control is called,
                                                         // because the stop branch reads it to decide whether
                                                         // done appears. At status 2 the bar has reached its
                                                         // limit, and calling the toggle during a recording
                                                         // stops it just as a tap would.
                                                         self.myProgressStatus_ = status;
                                                         if (status == 2) self.videoRecordingControl();
                                                     }));
    progressBar_->setAccessibilityIdentifier("camera.progress");
    ui::Rect barFrame = progressBar_->frame();
    barFrame.origin.y = 65 + W;
    progressBar_->setFrame(barFrame);
    view()->addSubview(progressBar_);

    // Halfway between the preview's lower edge and the bottom of the page: for a page of 375 × 667
    // that is (65 + 375 + 667) / 2 = 553.5.
    buildRecordControls((65 + W + bounds.height()) / 2);

    // Starts transparent just past the right edge, from where setupTipTextContent slides it in.
    tipView_ = kitImageView(*view(), {.frame = {W, barFrame.y() + barFrame.height() + 20, 130, 36},
                                      .image = ui::Image::named("tip提示框"), .id = "tip.bubble"});
    tipView_->setAlpha(0);
    tipLab_ = kitLabel(*tipView_, {.frame = {10, 10, 100, 16}, .size = 13, .color = ui::Color::white(), .id = "tip.text"});
    // The label's tag holds the index of the next tip to show.
    tipLab_->setTag(0);
}

// Under the progress bar, centred on centreY: record, with cancel and done (shown while there is a
// clip) and the album's videos on either side.
void VideoShotMainViewController::buildRecordControls(double centreY) {
    const double W = view()->bounds().width();
    recordButton_ = kitButton(*view(), {.frame = {W / 2 - 32.5, centreY - 32.5, 65, 65}, .background = ui::Color::white(),
                                        .image = ui::Image::named("视频录制_录视频"),
                                        .action = fnd::bindWeak(this, &VideoShotMainViewController::videoRecordingControl),
                                        .id = "camera.record"});
    // Alpha and touch are set apart here because fadeButtons changes alpha alone; whoever shows or
    // hides one of these buttons must switch its interaction too.
    auto hiddenButton = [&](double x, const char* image, void (VideoShotMainViewController::*action)(), const char* id) {
        auto button = makeKitButton({.frame = {x, centreY - 25, 50, 50}, .image = ui::Image::named(image),
                                     .action = fnd::bindWeak(this, action), .id = id});
        button->setAlpha(0);
        button->setUserInteractionEnabled(false);
        view()->addSubview(button);
        return button;
    };
    cancelButton_ = hiddenButton(W / 4 - 50, "视频录制_取消", &VideoShotMainViewController::videoCancelAction, "camera.cancel");
    completeButton_ = hiddenButton(3 * W / 4, "视频录制_对勾", &VideoShotMainViewController::videoCompleteAction, "camera.done");

    // This has the same frame as the cancel button, so at most one of the two may take touches.
    // With W = 375 both begin at x = 43.75, and done ends 43.75 short of the right edge.
    localView_ = kitView(*view(), {.frame = {W / 4 - 50, centreY - 25, 50, 50}, .id = "camera.album"});
    kitImageView(*localView_, {.frame = {7, 4, 36, 27}, .image = ui::Image::named("视频拍摄_本地视频")});
    kitLabel(*localView_, {.frame = {0, 38, 50, 12}, .size = 11, .color = Palette::muted, .alignment = ui::TextAlignment::Center,
                           .text = kAlbumCaption});
    localView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](VideoShotMainViewController& self, ui::GestureRecognizer&) { self.videoLocalAction(); })));
}

// The camera.

const std::shared_ptr<media::CaptureSession>& VideoShotMainViewController::session() {
    // Later calls return the session built the first time. Building needs showCameraView_, so
    // setupViews must have run.
    if (session_) return session_;
    session_ = std::make_shared<media::CaptureSession>();
    inputVideoFront_ = getCameraDeviceWithPosition(2);
    inputVideoBack_ = getCameraDeviceWithPosition(1);
    if (session_->canAddInput(inputVideoBack_)) session_->addInput(inputVideoBack_);
    isFiont_ = false;
    session_->setPreset(media::CaptureSession::Preset::High);  // 1280 × 720
    // A refused microphone (its alert shown by the check) records without sound.
    bool microphone = false;
    // The answer is written to a local and read right below, so it counts only if it comes during
    // this call.
    AuthorityCheckUtils::audioAuthorityCheckSuccess(env(), [&microphone] { microphone = true; }, [] {});
    if (microphone) {
        inputAudio_ = CaptureDevice::defaultAudioDevice();
        if (session_->canAddInput(inputAudio_)) session_->addInput(inputAudio_);
    }
    // The preview is as large as the whole page, but showCameraView_ clips it, so just the upper W
    // × W part is seen.
    preLayer_ = std::make_shared<ui::CaptureVideoPreviewLayer>(session_, ui::Rect{{0, 0}, view()->bounds().size});
    preLayer_->setVideoGravity(ui::ContentMode::ScaleAspectFit);
    preLayer_->setClipsToBounds(true);
    showCameraView_->addSubview(preLayer_);
    videoMovieFileOutput_ = std::make_shared<media::CaptureMovieFileOutput>();
    if (session_->canAddOutput(videoMovieFileOutput_)) session_->addOutput(videoMovieFileOutput_);
    return session_;
}

// Takes the first video device at the position. Callers have to expect null: btnRight then refuses
// to flip and setTorchMode does nothing.
std::shared_ptr<media::CaptureDevice> VideoShotMainViewController::getCameraDeviceWithPosition(int position) {
    for (const auto& device : CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Video))
        if (static_cast<int>(device->position()) == position) return device;
    return nullptr;
}

// The output is made in session(), so before first use the answer is false.
bool VideoShotMainViewController::isRecording() const { return videoMovieFileOutput_ && videoMovieFileOutput_->isRecording(); }

// Brings the camera back after a failed join or a cancelled picker, since both paths stopped the
// session. Without camera permission nothing is started.
void VideoShotMainViewController::checkAuthoritySessionStartRunning() {
    if (!authority_) return;
    auto& s = session();
    if (s->canAddInput(inputVideoBack_)) s->addInput(inputVideoBack_);
    if (s->canAddInput(inputVideoFront_)) s->addInput(inputVideoFront_);
    s->startRunning();
}

void VideoShotMainViewController::startSegment() {
    // Needs session() to have run, because the movie output is created there. The output gets the
    // receiver rather than the page, so its reports may come after the page is gone.
    videoMovieFileOutput_->startRecordingToOutputFileURL(VideoUtils::tempFileURLCount(env(), 0), receiver_);
}

// Recording.

void VideoShotMainViewController::videoRecordingControl() {
    if (!authority_) {
        // Shows the permission alert again when the camera is refused.
        AuthorityCheckUtils::cameraAuthorityCheckSuccess(env(), {}, {});
        return;
    }
    // While the segments are being joined, a new one must not be added to the list.
    if (joining_) return;
    if (!isRecording()) {
        // The bar has reported its limit, so no further segment is started and the message
        // explains why.
        if (myProgressStatus_ == 2) {
            showProgressViewWithText(kMaximumText, kProgressError);
            return;
        }
        // Called for its effect: it makes sure the output exists before startSegment uses it.
        session();
        progressBar_->progressPlay();
        startSegment();
        // During a recording neither cancel, done nor the album entry may act, as each would work
        // on a clip that is still growing.
        cancelButton_->setUserInteractionEnabled(false);
        completeButton_->setUserInteractionEnabled(false);
        localView_->setUserInteractionEnabled(false);
        fadeButtons(0, 0, 0);
        recordButton_->setImage(ui::Image::named("视频录制_拍摄中"));
        if (!isTiping_) {
            isTiping_ = true;
            // The flag is read again when the timer fires, so if recording has stopped by then no
            // tip appears.
            after(kFirstTipDelay, &VideoShotMainViewController::setupTipTextContent);
        }
        return;
    }
    progressBar_->progressStop();
    // The file is not in videoArray_ yet; it is added when the output reports the end to
    // didFinishRecording.
    videoMovieFileOutput_->stopRecording();
    cancelButton_->setUserInteractionEnabled(true);
    // With status 0 the clip is still below the bar's minimum: done stays invisible and dead, and
    // the user can record on or cancel. The album entry stays off as well, since there is now a
    // clip.
    const bool canComplete = myProgressStatus_ != 0;
    completeButton_->setUserInteractionEnabled(canComplete);
    fadeButtons(1, canComplete ? 1 : 0, 0);
    recordButton_->setImage(ui::Image::named("视频录制_录视频"));
    isTiping_ = false;
}

void VideoShotMainViewController::fadeButtons(double cancel, double complete, double local) {
    // The animation block holds the three views themselves, so it does not need the page to stay
    // alive.
    std::shared_ptr<ui::View> c = cancelButton_, k = completeButton_, l = localView_;
    ui::Animation::animateWithDuration(kFade, [c, k, l, cancel, complete, local] {
        c->setAlpha(cancel);
        k->setAlpha(complete);
        l->setAlpha(local);
    });
}

void VideoShotMainViewController::didStartRecording(const fs::path&) { fnd::Log::info("开始录制"); }

void VideoShotMainViewController::didFinishRecording(const fs::path& file, const std::string& error) {
    fnd::Log::info("结束录制");
    std::error_code ec;
    // Only a segment that was recorded well joins the clip; one that ends after the page was left
    // goes too.
    if (!error.empty() || left_ || !fs::exists(file, ec)) {
        if (!error.empty()) fnd::Log::warn("结束录制 " + error);
        videoShotMainRemoveFile(file);
        return;
    }
    // Segments are kept in the order their ends are reported, and the list is passed to the join
    // in that order.
    videoArray_.push_back(file);
}

void VideoShotMainViewController::btnRight() {
    if (!session_ || joining_) return;
    auto other = isFiont_ ? inputVideoBack_ : inputVideoFront_;
    if (!other) return;  // a phone with one camera does not flip
    // Read before anything changes, since the stop below alters the answer. A flip in
    // mid-recording therefore yields two segments from one take: one from each camera.
    const bool wasRecording = isRecording();
    if (wasRecording) videoMovieFileOutput_->stopRecording();  // the bar runs on, without a mark
    // The torch belongs to the back camera, so it is switched off while that camera is still the
    // session's input.
    if (torchON_) videoTorchChangeModeAction();
    session_->beginConfiguration();
    // The current camera goes out before the session is asked about the other, so the answer does
    // not depend on having two cameras at once. The configuration calls around the swap make it
    // one change.
    session_->removeInput(isFiont_ ? inputVideoFront_ : inputVideoBack_);
    if (session_->canAddInput(other)) session_->addInput(other);
    session_->commitConfiguration();
    isFiont_ = !isFiont_;
    // isFiont_ already has its new value here: the torch button hides for the front camera and
    // returns for the back one.
    torchButton_->setHidden(isFiont_);
    if (wasRecording) startSegment();
}

void VideoShotMainViewController::videoTorchChangeModeAction() {
    // Mode and image are both chosen from the old value of torchON_, so the flag must flip last.
    // Starting from false: mode 1, the active image, then true.
    setTorchMode(torchON_ ? 0 : 1);
    torchButton_->setImage(ui::Image::named(torchON_ ? "视频录制_闪光灯默认状态" : "视频录制_闪光灯激活状态"));
    torchON_ = !torchON_;
}

void VideoShotMainViewController::setTorchMode(int mode) {
    // Before the session is built inputVideoBack_ is empty, so the device is looked up directly.
    auto device = inputVideoBack_ ? inputVideoBack_ : getCameraDeviceWithPosition(1);
    if (!device) return;
    std::string error;
    // Device settings may be changed only under this lock; if it is refused, the torch stays as it
    // was.
    if (!device->lockForConfiguration(&error)) {
        fnd::Log::warn("设置设备属性过程发生错误，错误信息：" + error);
        return;
    }
    const auto wanted = mode ? CaptureDevice::TorchMode::On : CaptureDevice::TorchMode::Off;
    if (device->hasFlash() && device->isTorchModeSupported(wanted)) device->setTorchMode(wanted);
    // Nothing between the lock and this line returns early, so the device is released even when
    // the torch mode is unsupported.
    device->unlockForConfiguration();
}

// Deletes the finished segments and forgets them. One still being written is not in the list;
// didFinishRecording deals with it.
void VideoShotMainViewController::deleteSegments() {
    for (const auto& file : videoArray_) videoShotMainRemoveFile(file);
    videoArray_.clear();
}

// Returns the page to its state without a clip: bar emptied, files deleted, and the album entry
// back in the place of cancel.
void VideoShotMainViewController::videoCancelAction() {
    if (joining_ || isRecording()) return;
    progressBar_->progressClean();
    deleteSegments();
    cancelButton_->setUserInteractionEnabled(false);
    completeButton_->setUserInteractionEnabled(false);
    localView_->setUserInteractionEnabled(true);
    fadeButtons(0, 0, 1);
    recordButton_->setHidden(false);
}

// Leaving and finishing.

void VideoShotMainViewController::btnLeft() {
    if (joining_) return;
    // Set before the session stops, so that the end report of a running segment already finds it
    // and didFinishRecording deletes the file.
    left_ = true;
    deleteSegments();
    if (session_) session_->stopRunning();  // a running segment ends and, the page being left, goes
    insertProgressViewForText(kClosingText);
    // The delayed step holds the page weakly and does nothing if the page has gone in the
    // meantime.
    after(kCloseDelay, fnd::Task(fnd::bindWeak(this, [](VideoShotMainViewController& self) {
              self.removeProgressView();
              self.pop();
          })));
}

void VideoShotMainViewController::videoCompleteAction() {
    if (joining_ || isRecording()) return;
    if (videoArray_.empty()) {
        showProgressViewWithText(kNoVideoText, kProgressError);
        return;
    }
    // From here until one of the join's callbacks clears it, this flag turns away record, flip,
    // cancel, leave, done and the album entry.
    joining_ = true;
    if (session_) session_->stopRunning();
    // The message stays while the segments are converted and joined; it takes the touches.
    insertProgressViewForText(kClosingText);
    // The join can outlast this task, so its callbacks bind the page weakly a second time instead
    // of relying on self.
    after(kCloseDelay, fnd::Task(fnd::bindWeak(this, [](VideoShotMainViewController& self) {
              VideoUtils::conversionAndmergeVideoPassage(
                  self.env(), self.videoArray_,
                  fnd::bindWeak(&self, [](VideoShotMainViewController& page, const fs::path& joined, const fs::path&) {
                      page.joining_ = false;
                      page.videoArray_.clear();  // converted and gone
                      page.removeProgressView();
                      // The joined clip is also saved to the album; with no callback given, the
                      // preview page opens without waiting for a result.
                      VideoUtils::saveVideoToAlbumURL(page.env(), joined, false, nullptr);
                      page.openRelease(joined);
                  }),
                  fnd::bindWeak(&self, [](VideoShotMainViewController& page) {
                      // The segments are kept; the camera comes back.
                      page.joining_ = false;
                      // videoArray_ is untouched on this path, so tapping done again retries the
                      // join with the same segments.
                      page.removeProgressView();
                      page.showProgressViewWithText(kNoVideoText, kProgressError);
                      page.checkAuthoritySessionStartRunning();
                  }));
          })));
}

// The shared way out for a recorded clip and an album video. The file and the hand-off data are
// set before the push, so the preview page has both when it appears.
void VideoShotMainViewController::openRelease(const fs::path& url) {
    auto release = std::make_shared<VideoReleaseViewController>();
    release->setVideoURL(url);
    handOn(*release);
    push(release);
}

void VideoShotMainViewController::videoLocalAction() {
    if (joining_ || isRecording()) return;
    // The camera is stopped before the picker comes up. Cancelling the picker starts it again;
    // choosing a video leaves it stopped and goes on to the preview page.
    if (session_) session_->stopRunning();
    insertProgressViewForText(kClosingText);
    after(kCloseDelay, fnd::Task(fnd::bindWeak(this, [](VideoShotMainViewController& self) {
              self.removeProgressView();
              auto picker = std::make_shared<VideoSelectViewController>();
              picker->setVideoSelectViewControllerSuccess(
                  fnd::bindWeak(&self, [](VideoShotMainViewController& page, const fs::path& url) {
                      // The picker does not dismiss itself, so both blocks have to do it here
                      // before going on.
                      page.dismissViewController(true);  // the picker it presents
                      page.openRelease(url);
                  }),
                  fnd::bindWeak(&self, [](VideoShotMainViewController& page) {
                      page.dismissViewController(true);
                      page.checkAuthoritySessionStartRunning();
                  }));
              self.presentViewController(picker, true);
          })));
}

void VideoShotMainViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // Covers every way the page goes out of sight, including the push of the preview page. The
    // session may not have been built if the camera was refused.
    if (session_) session_->stopRunning();
}

// Tips.

void VideoShotMainViewController::setupTipTextContent() {
    // One turn of the tip loop: show, wait the tip's seconds, tipShown, tipHidden, pause one
    // second, and back here. Clearing isTiping_ ends the loop at this check, so a bubble already
    // on screen still finishes its turn.
    if (!isTiping_ || tipArray_.empty()) return;
    const auto index = static_cast<size_t>(std::max<int64_t>(0, tipLab_->tag()));
    if (index >= tipArray_.size()) return;
    const VideoTip tip = tipArray_.at(index);
    tipLab_->setText(tip.content());
    // One line as wide as the text.
    ui::Rect label = tipLab_->frame();
    // The width comes from the text measured without wrapping, and the bubble is then sized from
    // this label.
    label.size = tipLab_->sizeThatFits({1e4, 1e4});
    tipLab_->setFrame(label);
    const double W = view()->bounds().width();
    auto bubble = tipView_;
    auto lab = tipLab_;
    ui::Animation::animateWithDuration(kFade, 0, 0.6, 0.6, ui::AnimationOptionNone, [bubble, lab, W] {
        bubble->setAlpha(1);
        ui::Rect f = bubble->frame();
        // The label sits 10 points in from the bubble's left and top. A text 80 wide gives a
        // bubble 110 wide, and on a page 375 wide it comes to rest at x = 375 - 20 - 110 = 245.
        f.size.width = lab->frame().width() + 30;
        f.size.height = lab->frame().height() + 20;
        f.origin.x = W - 20 - f.size.width;
        bubble->setFrame(f);
    });
    // Wraps after the last tip: three tips run 0, 1, 2, 0. The tag outlives a stop, so the next
    // recording goes on with the following tip.
    tipLab_->setTag(static_cast<int64_t>((index + 1) % tipArray_.size()));
    // A negative time from the server counts as zero.
    const int64_t seconds = std::max<int64_t>(0, tip.seconds());
    after(std::chrono::seconds(seconds), &VideoShotMainViewController::tipShown);
}

void VideoShotMainViewController::tipShown() {
    auto bubble = tipView_;
    // The fade block holds just the bubble, while the completion needs the page and binds it
    // weakly, since the page may close during the fade.
    ui::Animation::animateWithDuration(
        kFade, [bubble] { bubble->setAlpha(0); }, fnd::bindWeak(this, [](VideoShotMainViewController& self, bool) { self.tipHidden(); }));
}

void VideoShotMainViewController::tipHidden() {
    ui::Rect f = tipView_->frame();
    // The bubble is already transparent, so this jump back past the right edge is not seen, and
    // the next tip slides in from there again.
    f.origin.x = view()->bounds().width();
    tipView_->setFrame(f);
    after(kTipPause, &VideoShotMainViewController::setupTipTextContent);
}

}  // namespace zarv
