#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Message/LY_UnifiedChatInputBoxViewDelegate.h"
#include "Message/QAVEmojiDelegate.h"
#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"
#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace ui {
class ViewController;
}

namespace zarv {

class JoinActShowView;
class QAVEmojiView;
class QAVMoreView;
class messageLuyinView;

// The chat input bar docked at the bottom of a conversation page. The person types up to 140
// characters (UTF-16 units) with the emoji keyboard's codes, sends pictures from the camera or up
// to ten from the album, or holds a button to record a voice note (1 to 180 seconds). Nothing is
// sent here: each finished message goes to the owner page, which queues the real send. The bar
// follows the keyboard and its own panels, tells the owner how much of its view it covers, and
// keeps the unsent text per user and peer in the user defaults (saved when the bar goes,
// restored by the next bar for the same conversation). Its frame always spans the screen's width
// and height; only its top moves. Main thread only.
class LY_UnifiedChatInputBoxView : public ui::View,
                                   public QAVEmojiDelegate,
                                   public ui::ActionSheetDelegate,
                                   public ui::TextViewDelegate {
public:
    static constexpr double kFootHeight = 44;
    static constexpr int64_t kMaxLength = 140;
    static constexpr double kPanelHeight = 216;
    // The least room the scrolled field's lines leave inside its white box, top and bottom.
    static constexpr double kScrolledFieldInset = 6;
    static constexpr const char* kHoldTitle = "按住 说话";
    static constexpr const char* kReleaseTitle = "松开 结束";
    static constexpr const char* kWarningText =
        "向TA打招呼时，请文明用语。发送色情信息或恶意攻击他人行为，如被举报核实，将会封号处罚。";

    // myEnum: 0 private chat, 2 group chat, another value a third kind. A page owner places the
    // bar at the bottom of its view; the owner adds the bar to its view itself.
    static std::shared_ptr<LY_UnifiedChatInputBoxView> initWithEnum(
        int myEnum, const std::weak_ptr<LY_UnifiedChatInputBoxViewDelegate>& delegate, int64_t uid, int64_t groupID);
    LY_UnifiedChatInputBoxView();
    ~LY_UnifiedChatInputBoxView() override;

    // Start and stop observing the keyboard's show and hide notices; each is idempotent.
    void addKeyboardNotification();
    void removeKeyboardNotification();
    // Shows the records ({head, content}) one after the other as join-activity cards.
    void addJoinActivitiesViewForArray(const fnd::Value& records);
    // Closes the panels, lowers the bar and ends editing.
    void cleanAll();
    bool isFirstChat() const { return isFirstChat_; }
    void setIsFirstChat(bool first) { isFirstChat_ = first; }
    // Whether text ends with an emoticon code; its length (UTF-16 units) is kept in biaoqinglength.
    bool theLastIsBiaoQingBy(const std::string& text);

    // QAVEmojiDelegate: one emoji key.
    void actionEmojiBtnStr(const std::string& text) override;
    // The text field's rules.
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;
    // The picture sheet: 0 camera, 1 album.
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

    // The buttons.
    void actionPhiz();
    void sendBiaoqing();
    void addSoundView();
    void addTextView();
    void actionMore();
    void myButtonLongPressed(ui::GestureRecognizer& recognizer);

    // The measured height of the field's text, as the bar sizes itself by it.
    double measureHeightOfUITextView() const;
    // Foot height for a measured text height.
    static double footHeightFor(double measured);

    int myEnum() const { return myEnum_; }
    bool isPhiz() const { return isPhiz_; }
    double isJianPan() const { return isJianPan_; }
    double animateDuration() const { return animateDuration_; }
    int64_t animateCurve() const { return animateCurve_; }
    bool recording() const { return recording_; }
    // The user-defaults key of the unsent text.
    std::string unsentTextKey() const;

private:
    void build();
    void buildTextView(double w);
    void buildRecordingButton(double w);
    void initPhizView();
    std::shared_ptr<ui::ViewController> owner() const;
    double ownerHeight() const;
    void upTextView();
    void upFootView();
    void changeFootBtnImagexTextViewShow(bool textViewShow, bool phiz, bool sound);
    void setFrameTop(double top);
    void layoutFoot(double foot, double background);
    void placeTextView(bool scrolls);
    void delegate_sendMessageWhit(int kind, const std::string& data, const fnd::Value& extra);
    void delegate_changeTableViewAnimateWithDuration(double seconds);
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);
    void addWarningView();
    void remWarningView();
    void showJoinAct();
    void sendPicture(const ui::ImagePtr& image);
    // Voice notes.
    void recorderStart();
    bool canRecord();
    void showMicrophoneAlert();
    void recorderEnd();
    void recorderCancel(const std::string& text);

    int myEnum_ = 0;
    int64_t fromUID_ = 0;
    int64_t groupID_ = 0;
    std::weak_ptr<LY_UnifiedChatInputBoxViewDelegate> delegate_;
    std::shared_ptr<ui::TextView> myTextView_;
    std::shared_ptr<ui::ImageView> footView_;
    std::shared_ptr<ui::ImageView> footTextBG_;
    std::shared_ptr<ui::Button> soundOrTextButton_, myRecordingBtn_, phizButton_, moreButton_, sendButton_;
    std::shared_ptr<QAVEmojiView> biaoqingSV_;
    std::shared_ptr<QAVMoreView> moerView_;
    std::shared_ptr<ui::View> warningView_;
    bool warningMade_ = false;
    std::shared_ptr<messageLuyinView> messageluyinView_;
    std::shared_ptr<JoinActShowView> joinActView_;
    std::deque<fnd::Value> joinActQueue_;
    bool isPhiz_ = false;
    bool isMoer_ = false;
    double isJianPan_ = 0;
    double animateDuration_ = 0.25;
    int64_t animateCurve_ = 7;
    bool recording_ = false;
    int64_t biaoqinglength_ = 0;
    bool isFirstChat_ = false;
    bool hasKeyboardNotification_ = false;
    fnd::ObserverToken showToken_, hideToken_;
    fnd::TimerHandle autoStop_;
    fnd::TimerHandle joinActTimer_;
    // Counts presses, so that a start still on its way is dropped when its press has ended.
    uint64_t press_ = 0;
    bool pressing_ = false;
};

}  // namespace zarv
