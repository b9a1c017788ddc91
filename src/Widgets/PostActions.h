#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/Post.h"
#include "Core/PraiseInfo.h"
#include "Core/User.h"
#include "Widgets/OptimisticToggle.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace zarv {

class HeadNavigationView;
class QAVBaseViewController;
class QAVSheetView;

// What a reader does with a post from a post page (the post detail page and the video post page):
// like and unlike from the foot bar with a floating mark, the users who liked it (the likers row),
// the options sheet (favourite, report, share, and for the author edit where the page allows it
// and delete) and the share sheet. The like and the favourite need a signed-in user and take no
// second tap while their request is out; a failed like puts the button and the count back. The
// page owns it and hands it the post once loaded; it acts in the page's environment. Main thread
// only.
class PostActions : public ui::ActionSheetDelegate,
                    public Environmental,
                    public std::enable_shared_from_this<PostActions> {
public:
    static constexpr const char* kDelTopicSuccessNotification = "kDelTopicSuccessNotification";

    struct Options {
        // The share report's function id is this prefix and the post id ("topic_", "vtopic_").
        std::string shareFunctionPrefix = "topic_";
        // The author may edit the post from the options sheet.
        bool canEdit = true;
    };

    PostActions(const std::weak_ptr<QAVBaseViewController>& page, const std::shared_ptr<ui::TableView>& tableView,
                int64_t likersSection, Options options);

    void setTopicId(int64_t id) { topicId_ = id; }
    int64_t topicId() const { return topicId_; }
    // From the post reply: `praise` (PraiseInfo), the like count, `iscoll`, the author and the
    // post record the composer edits.
    void setPost(const PraiseInfo& praise, int64_t praiseTotal, int64_t collectType, const User& author,
                 const Post& post);
    // What a share carries; the picture is read when the share is made.
    void setShareContent(std::string title, std::string url, std::function<ui::ImagePtr()> picture);
    void setShareText(std::string title, std::string url) {
        titleStr_ = std::move(title);
        shareURL_ = std::move(url);
    }
    // The foot bar's like area: the holder of the button and its marks, and the button.
    void setLikeViews(const std::shared_ptr<ui::View>& holder, const std::shared_ptr<ui::Button>& button);

    const PraiseInfo& praise() const { return praise_; }
    int64_t praiseTotal() const { return praiseTotal_; }
    int64_t collectType() const { return collectType_; }
    const std::string& shareURL() const { return shareURL_; }
    // The author is the signed-in user (both ids above 0).
    bool isOwnPost() const;
    const std::shared_ptr<ui::ActionSheet>& sheet() const { return sheet_; }
    const std::shared_ptr<QAVSheetView>& shareSheet() const { return shareSheet_; }

    // The likers row.
    static double likersRowHeight();
    std::shared_ptr<ui::TableViewCell> likersCell(ui::TableView& tableView, ui::IndexPath path);

    // The like button.
    void actionZan();
    // The button, the count and the floating mark for a like (true) or an unlike.
    void zanAnimate(bool liked);
    // The "+1" (or "-1") that rises from behind a like button in its holder and fades.
    static void floatLikeMark(ui::View& holder, bool liked);
    // The button's pictures for the liked state.
    void showLiked(bool liked);
    // The navigation bar's options button.
    void btnRight();
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
    void actionShare();
    void shareTo(int64_t snsType);
    // When the products are online: the strip of share icons on the navigation bar, each opening
    // the share sheet, as the strip itself does; it goes under the bar's status-strip cover, so
    // that a bar slid away shows nothing of it. Answers the strip (nullptr otherwise).
    std::shared_ptr<ui::View> addShareStrip(HeadNavigationView& bar);

private:
    void favourite();
    void report();
    void edit();
    void confirmDelete();
    void deleteTopic();
    void liked(bool liked);
    void showLike(bool liked, OptimisticToggle::Change why);

    std::weak_ptr<QAVBaseViewController> page_;
    std::weak_ptr<ui::TableView> tableView_;
    int64_t likersSection_ = 0;
    Options options_;
    int64_t topicId_ = 0;
    PraiseInfo praise_;
    int64_t praiseTotal_ = 0;
    int64_t collectType_ = 0;
    User masterDic_;
    Post post_;
    std::string titleStr_;
    std::string shareURL_;
    std::function<ui::ImagePtr()> sharePicture_;
    std::weak_ptr<ui::View> zanMainView_;
    std::weak_ptr<ui::Button> zanBtn_;
    OptimisticToggle like_;
    int64_t likeTotalBefore_ = 0;  // the count a refused like puts back
    bool collecting_ = false;
    std::shared_ptr<ui::ActionSheet> sheet_;
    std::shared_ptr<ui::AlertView> deleteAlertView_;
    std::shared_ptr<QAVSheetView> shareSheet_;
};

}  // namespace zarv
