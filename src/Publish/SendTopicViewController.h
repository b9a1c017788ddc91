#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Core/ComposerBlock.h"
#include "Core/PhotoTag.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/Video.h"
#include "Publish/ComposerModel.h"
#include "Publish/DraftManager.h"
#include "Publish/RelatedItemList.h"
#include "Publish/RelatedItemRow.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

namespace media {
class AVPlayer;
class PlayerLayer;
}  // namespace media

namespace zarv {

class TagImageView;
class SendTopicVideoCell;

// The post composer "发布正文": a cover, a title, body blocks (paragraphs, pictures, videos), a
// category and up to eight related items, handed to the send queue in one call. Three ways in:
// create (an opener sets the cover, maybe a theme and a preset title), edit (a post record of
// the signed-in user) and reopen (a backup copy, which wins over a post record).
//
// The body's blocks and their rules are a ComposerModel that the page shows and observes. Paragraphs and the title are edited in place over the page
// while the keyboard is up ("完成" on the bar ends the edit). The page leaves through
// finishComposing: back to the post page, the special topic, the community tab or the backup box
// it came from, else to the root.
class SendTopicViewController : public QAVBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::ActionSheetDelegate {
public:
    // The drafts list's kind of the generic post list.
    static constexpr int64_t kDraftsListKind = 7;
    static constexpr const char* kNoTitleText = "增加标题";
    static constexpr double kCoverRatio = 0.853125f;
    static constexpr double kArticleRowHeight = RelatedItemRow::kHeight;
    static constexpr double kFootBaseHeight = 290;
    static constexpr size_t kMaxArticles = RelatedItemList::kMaxItems;

    using Article = RelatedItemList::Item;

    SendTopicViewController();
    ~SendTopicViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // --- What openers set before the push.
    // The post kind (1 for a post).
    int32_t sendType() const { return sendType_; }
    void setSendType(int32_t v) { sendType_ = v; }
    // The post being edited, 0 for a new post.
    int64_t tid() const { return tid_; }
    void setTid(int64_t v) { tid_ = v; }
    const ui::ImagePtr& headImage() const { return headImage_; }
    void setHeadImage(ui::ImagePtr v) {
        headImage_ = std::move(v);
        model_.setHeadImage(headImage_ != nullptr);
    }
    // The special topic the post goes into when above 0.
    int64_t themeId() const { return themeId_; }
    void setThemeId(int64_t v) { themeId_ = v; }
    const std::string& preTopicTitle() const { return preTopicTitle_; }
    void setPreTopicTitle(std::string v) { preTopicTitle_ = std::move(v); }
    // A backup copy as the drafts store reads it (its row's values and its blocks).
    void setDraftTopicMessage(const DraftRecord& record) { draftTopicMessage_ = record; }
    // A post record (`imageText`, `tabid`, `tabname`, `title`, `id`) to edit.
    void setEditTopicMessage(const Post& post) { editTopicMessage_ = post; }

    // --- State.
    const std::vector<ComposerBlock>& messageArray() const { return model_.blocks(); }
    const ComposerModel& model() const { return model_; }
    int64_t tabid() const { return tabid_; }
    void setTabid(int64_t v) { tabid_ = v; }
    int64_t editHeadMID() const { return editHeadMID_; }

    // --- Views.
    const std::shared_ptr<TagImageView>& topicHeadImageV();
    const std::shared_ptr<media::AVPlayer>& videoPlayer() const { return videoPlayer_; }
    const std::shared_ptr<media::PlayerLayer>& playerLayer() const { return playerLayer_; }

    // --- Related items, category, hand-off.
    void actionZarv();
    void addNewArticleNuber(int64_t id, const std::string& name, const std::string& head);
    void removeArticleView(const std::shared_ptr<ui::View>& row);
    void btnRight() override;
    void btnLeft() override;
    void sendTopicOver();
    // Leaves the composer: back to the topmost post detail, special topic, community or backup
    // page of the stack, else to the root.
    void finishComposing();

    // Data source and delegate.
    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(model_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

private:
    // --- Modes.
    void setupCreateTopic();
    void setupEditTopic();
    void setupDraftTopic();

    // --- Editing.
    void actionInputText();
    void actionInputImg();
    void actionInputVideo();
    void insertMessageDic(ComposerBlock block);
    void actionTitleLab();
    void editTopicHeadImage();
    void willShowTextWithRect(ui::Rect rect, const ui::Font& font, const std::string& text,
                              std::function<void(const std::string&)> complete);
    void sendTopicViewControllerKeyboardWillShow(const fnd::Notification& notification);
    void sendTopicViewControllerKeyboardWillHide(const fnd::Notification& notification);

    // A video's cover written as UpLoadFile/<name>: the name, free among the folder's files.
    std::string writeVideoCover(const ui::ImagePtr& cover);

    void actionTags();
    void draftFileMove() {}

    // --- Inline play.
    void createVideoPlayer(SendTopicVideoCell& cell, const Video& video);
    void clearPlaying();
    void playerItemDidPlayToEnd(const fnd::Notification&);

    // The video file a block's `url` names (a web address as it is).
    static std::string videoAddress(const std::string& url);

    void buildViews();
    void buildHeadView();
    void buildFootView();
    void setRightTitle(const std::string& title);
    void layoutHead();
    void layoutFoot();
    void showTitle(bool set, const std::string& text);
    void setupCover(bool shown);
    void placeEditor(const ui::Rect& frame);
    void blocksChanged(const ComposerModel::Change& change);
    void popTo(const ui::ViewController* page);
    void openVideoPage(std::function<void(SendTopicViewController&, ComposerBlock)> use);
    void deleteUnsentFiles();

    int32_t sendType_ = 0;
    int64_t tid_ = 0;
    ui::ImagePtr headImage_;
    int64_t themeId_ = 0;
    std::string preTopicTitle_;
    std::string headTagStr_;
    RecordList<PhotoTag> headTagMessage_;
    Post editTopicMessage_;
    std::optional<DraftRecord> draftTopicMessage_;

    ComposerModel model_;
    int64_t tabid_ = 0;
    bool titleSet_ = false;
    int64_t editHeadMID_ = 0;
    double coverHeight_ = 0;
    double titleLabSpace_ = 10;
    // Files this composer wrote or was handed (cover names in UpLoadFile, video names in
    // VideoTempFile) that go when the post is given up.
    std::vector<std::string> madeCovers_, madeVideos_;
    bool handedOff_ = false;

    std::shared_ptr<ui::TableView> myTableView_;
    std::shared_ptr<ui::View> tableViewHeadView_, tableViewFootView_;
    std::shared_ptr<ui::Label> titleLab_, tLab_, tagLab_;
    std::shared_ptr<ui::ImageView> tImageView_;
    std::shared_ptr<TagImageView> topicHeadImageV_;
    std::shared_ptr<ui::Button> editHeadBtn_;
    std::shared_ptr<ui::View> articleView_;
    std::shared_ptr<RelatedItemList> articles_;
    std::shared_ptr<ui::Button> inputTextBtn_, inputImgBtn_, inputVideoBtn_, tagsBtn_, zarvBtn_;

    std::shared_ptr<ui::View> willShowView_;
    std::shared_ptr<ui::TextView> willShowTextView_;
    ui::Rect willShowTextViewStartRect_;
    ui::Font willShowTextViewStartFont_ = ui::Font::systemFont(17);
    std::function<void(const std::string&)> textInputComplete_;
    size_t sheetRow_ = 0;

    std::shared_ptr<media::AVPlayer> videoPlayer_;
    std::shared_ptr<media::PlayerLayer> playerLayer_;
};

}  // namespace zarv
