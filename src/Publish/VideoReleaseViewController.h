#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Core/TopicCategory.h"
#include "Publish/RelatedItemList.h"
#include "Publish/RelatedItemRow.h"
#include "Publish/VideoHandoff.h"
#include "foundation/Notification.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace media {
class AVPlayer;
class PlayerLayer;
}  // namespace media

namespace zarv {

// "预览及封面": plays the finished clip, shows its cover (the first frame, or one chosen on the cover
// page), and carries a caption, a category row and up to 8 related items. "完成" hands the clip's
// file name and the cover to the block and returns to the composer (else to the root); back asks
// before throwing the clip away.
class VideoReleaseViewController : public QAVBaseViewController, public VideoHandoff {
public:
    static constexpr const char* kTitle = "预览及封面";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kNoFrameText = "视频信息错误";
    static constexpr const char* kNoURLText = "视频地址错误";
    static constexpr const char* kTooManyText = RelatedItemList::kTooManyText;
    static constexpr size_t kMaxArticles = RelatedItemList::kMaxItems;
    static constexpr double kArticleRowHeight = RelatedItemRow::kHeight;

    using Article = RelatedItemList::Item;

    VideoReleaseViewController();
    ~VideoReleaseViewController() override;

    void viewDidLoad() override;

    const std::filesystem::path& videoURL() const { return videoURL_; }
    void setVideoURL(const std::filesystem::path& url) { videoURL_ = url; }

    // What a person touches.
    void btnLeft() override;
    void btnRight() override;
    void actionZarv();
    void addNewArticleNuber(int64_t articleId, const std::string& name, const std::string& head);
    void removeArticleView(const std::shared_ptr<ui::View>& row);

    const std::shared_ptr<media::AVPlayer>& videoPlayer() const { return videoPlayer_; }

private:
    void playAgain();
    void actionCoverView();
    void actionTagView();

    std::shared_ptr<ui::View> buildPreviewRows();
    std::shared_ptr<ui::View> buildCoverRow();
    std::shared_ptr<ui::View> buildTagRow();
    std::shared_ptr<ui::View> buildArticleRow();
    void setupParams() override;
    void setupViews() override;
    void playVideo();
    void playbackFinished(const fnd::Notification& note);
    void keyboardWillShow(const fnd::Notification& note);
    void keyboardWillHide(const fnd::Notification& note);
    void textChanged(const fnd::Notification& note);
    void fitContent();
    void returnToComposer();

    std::filesystem::path videoURL_;

    ui::ImagePtr coverImage_;
    bool observingEnd_ = false;
    TopicCategory tabMessage_;
    std::shared_ptr<media::AVPlayer> videoPlayer_;
    std::shared_ptr<media::PlayerLayer> playerLayer_;

    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::View> showCameraView_;
    std::shared_ptr<ui::ImageView> showPlayImageView_;
    std::shared_ptr<ui::TextView> myTextView_;
    std::shared_ptr<ui::Label> pLab_;
    std::shared_ptr<ui::View> myTagView_;
    std::shared_ptr<ui::Label> myTagLab_;
    std::shared_ptr<ui::View> articleView_;
    std::shared_ptr<RelatedItemList> articles_;
    std::shared_ptr<ui::Button> addArticleButton_;
    std::shared_ptr<ui::View> myCoverView_;
    std::shared_ptr<ui::ImageView> myCoverImageView_;
};

}  // namespace zarv
