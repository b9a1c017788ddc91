#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Publish/VideoReleaseViewController.h"
#include "Publish/VideoTip.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace media {
class CaptureDevice;
class CaptureMovieFileOutput;
class CaptureSession;
}  // namespace media
namespace ui {
class CaptureVideoPreviewLayer;
}

namespace zarv {

class VideoProgressBar;

// The video recording page "视频拍摄": one button records segments (tap to start, tap to stop), the
// bar's right button flips the camera, the torch switches, "取消" throws every segment away, "完成"
// shows from 5 seconds on and joins the segments (VideoUtils) into the clip the preview page gets;
// at 120 seconds the recording stops by itself. The album entry picks a library video instead.
// Tips from the server cycle in a bubble while recording. The opener sets the campaign id and the
// receiver of the finished clip, which the preview page calls.
class VideoShotMainViewController : public QAVBaseViewController, public VideoHandoff {
public:
    static constexpr uint32_t kMaxTime = 120;
    static constexpr uint32_t kMinTime = 5;
    static constexpr const char* kTitle = "视频拍摄";
    static constexpr const char* kClosingText = "关闭摄像头";
    static constexpr const char* kMaximumText = "以达到视频时长上限";
    static constexpr const char* kNoVideoText = "视频信息错误";
    static constexpr const char* kAlbumCaption = "本地视频";

    VideoShotMainViewController();
    ~VideoShotMainViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // What a person touches.
    void btnLeft() override;
    void btnRight() override;

    // The capture session, made on first use with the back camera, the microphone when allowed,
    // the preview and the movie file output.
    const std::shared_ptr<media::CaptureSession>& session();
    // 0 off, 1 on, on the back camera.
    void setTorchMode(int mode);

    const std::vector<std::filesystem::path>& videoArray() const { return videoArray_; }
    bool isRecording() const;
    // The tips as the server sent them (nil before its answer).
    const RecordList<VideoTip>& tipArray() const { return tipArray_; }

private:
    void videoTorchChangeModeAction();
    void videoRecordingControl();
    void videoCancelAction();
    void videoCompleteAction();
    void videoLocalAction();

    // The camera at that position (1 back, 2 front), or nil.
    static std::shared_ptr<media::CaptureDevice> getCameraDeviceWithPosition(int position);

    void checkAuthoritySessionStartRunning();
    void setupTipTextContent();

    // The movie output's reports (through a receiver that outlives the page).
    void didStartRecording(const std::filesystem::path& file);
    void didFinishRecording(const std::filesystem::path& file, const std::string& error);

    class Receiver;

    void setupViews() override;
    void buildRecordControls(double centreY);
    void startSegment();
    void fadeButtons(double cancel, double complete, double local);
    void deleteSegments();
    void openRelease(const std::filesystem::path& url);
    void tipShown();
    void tipHidden();

    std::vector<std::filesystem::path> videoArray_;
    bool torchON_ = false;
    bool authority_ = false;
    bool isFiont_ = false;
    bool isTiping_ = false;
    bool joining_ = false;
    bool left_ = false;
    uint32_t myProgressStatus_ = 0;
    RecordList<VideoTip> tipArray_;
    std::shared_ptr<Receiver> receiver_;

    std::shared_ptr<media::CaptureSession> session_;
    std::shared_ptr<media::CaptureDevice> inputVideoBack_, inputVideoFront_, inputAudio_;
    std::shared_ptr<media::CaptureMovieFileOutput> videoMovieFileOutput_;
    std::shared_ptr<ui::CaptureVideoPreviewLayer> preLayer_;
    std::shared_ptr<VideoProgressBar> progressBar_;
    std::shared_ptr<ui::View> showCameraView_;
    std::shared_ptr<ui::Button> torchButton_, recordButton_, cancelButton_, completeButton_;
    std::shared_ptr<ui::View> localView_;
    std::shared_ptr<ui::ImageView> tipView_;
    std::shared_ptr<ui::Label> tipLab_;
};

}  // namespace zarv
