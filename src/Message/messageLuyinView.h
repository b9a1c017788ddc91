#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "media/AudioRecorder.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace zarv {

// Records one voice note and shows the recording overlay: a 150-point square in the middle of
// the screen with the recording-status picture whose five level bars follow the voice, or, after
// a cancel with a text, that text on a dark panel for one second. It owns the audio session's
// use, the recorder and the recorded files (Caches/SaveAudio/SaveAudio.aac while recording,
// Caches/UpSounds/upSound<ms>.aac once ended). The caller adds it to a view before recorderStart
// and removes it after a successful recorderEnd. Main thread only.
class messageLuyinView : public ui::View {
public:
    static constexpr double kSide = 150;
    static constexpr const char* kStatusImageName = "录音状态";
    static constexpr const char* kDataPath = "DataPath";
    static constexpr const char* kTime = "Time";
    // The level (whole decibels) from which each bar shows, bar 1 first.
    static constexpr std::array<int, 5> kLevels = {-54, -34, -19, -9, -4};

    // A new overlay; the chat input bar that records holds it and shows it on its page.
    static std::shared_ptr<messageLuyinView> init();
    ~messageLuyinView() override;

    // False when the recorder does not start.
    bool recorderStart();
    // Stops and answers {DataPath, Time (ms)}; the overlay stays where it is.
    fnd::Value recorderEnd();
    // Stops without a result; with a text, shows it for one second, then goes.
    void recorderCancelWhitStr(const std::optional<std::string>& text);
    // Removes and resets the overlay, only after a cancel.
    void removeSelf();
    // One metering tick.
    void changeCenterTimeLabel();
    // Makes (once) and prepares the recorder.
    void audio();

    const std::shared_ptr<media::AudioRecorder>& myRecorder() const { return myRecorder_; }
    const std::shared_ptr<ui::View>& hongtiao(int i) const { return hongtiao_[static_cast<size_t>(i - 1)]; }
    const std::filesystem::path& SavePath() const { return SavePath_; }
    // The recorder's settings.
    static fnd::Value recorderSettings();

private:
    void build();

    std::shared_ptr<media::AudioRecorder> myRecorder_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::array<std::shared_ptr<ui::View>, 5> hongtiao_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::TextView> bgTextView_;
    std::filesystem::path SavePath_;
    bool removeOK_ = false;
    fnd::TimerHandle levelTimer_;
    fnd::TimerHandle removeTimer_;
};

}  // namespace zarv
