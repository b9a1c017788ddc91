#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/Goods.h"
#include "Core/HookedItemEntry.h"
#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/PostDetail.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"
#include "Core/RelatedItem.h"
#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Post/PostPageModel.h"
#include "Post/PostPageParts.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/RecordLoad.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

class QAVReadHintView;
class SectionList;
class TagImageView;
class TopicZarvView;

// The page of one image-and-text post: the tagged head picture, the title, the author, the body
// blocks, the users who liked it, the replies, the goods and the related posts, under a light
// navigation bar with the related-items layer, over a foot bar with the reply box, the comment
// button and the like button. Opened with a summary (shown at once) or a post id; the post is
// asked for once, when the view loads (a cached copy may answer first, then the network).
//
// Sections: 0 title, 1 loading, 2 author, 3 body, 4 hooked users, 5 replies, 6 goods,
// 7 related posts.
class TieZiDetailViewController : public QAVBaseViewController,
                                  public TagMoveTransitionProtocol,
                                  public TieZiReplyCell_2Protocol {
public:
    // The page source of a push notification; its post request carries the push marker.
    static constexpr uint64_t kFromPush = 12;
    // Page sources this page hands on.
    static constexpr uint64_t kFromTopicContent = 20;
    static constexpr uint64_t kFromRelatedTopic = 21;
    static constexpr uint64_t kFromVideoBlock = 2;
    static constexpr double kHeadRatio = 0.8531249761581421;
    enum Section : int64_t {
        kSectionTitle = 0,
        kSectionLoading,
        kSectionAuthor,
        kSectionBody,
        kSectionHooked,
        kSectionReply,
        kSectionGoods,
        kSectionRelated,
        kSectionCount
    };

    // The page as its interface file "TieZiDetailViewController" builds it.
    static std::shared_ptr<TieZiDetailViewController> initWithNibName(const std::string& nibName);
    // That page for the post `id`, opened from `fromType`; with `needHidden` its bars hide as the
    // list scrolls.
    static std::shared_ptr<TieZiDetailViewController> forTopic(int64_t id, uint64_t fromType, bool needHidden);
    // The same for a post whose record the opener has: it shows at once, then loads by its id.
    static std::shared_ptr<TieZiDetailViewController> forPost(const Post& post, uint64_t fromType, bool needHidden);
    TieZiDetailViewController();
    ~TieZiDetailViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupParams() override;
    void btnLeft() override;
    // The options sheet.
    void btnRight() override;

    // Set by openers before the push.
    int64_t topicNumbel() const { return topicNumbel_; }
    void setTopicNumbel(int64_t id) { topicNumbel_ = id; }
    void setPassTopicMessage(const Post& post);
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }
    // Also hides the tab bar while the page is shown.
    void setNeedHidden(bool v);

    // NO when the view loads; YES while the list is scrolled past the head picture.
    bool normalPOP() const override { return normalPOP_; }
    void setNormalPOP(bool v) { normalPOP_ = v; }

    // A reply row's more button.
    void tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) override;
    const std::shared_ptr<PostReplies>& replies() const { return parts_.replies(); }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Applies a reply of "topic/info.json" as the answer of a request of its own (the one the
    // page made is dropped), whatever the reply holds: without its post the title, the body and
    // the author are empty. The post benchmark's way in.
    void topicLoaded(int64_t code, const fnd::Value& data);

private:
    static PostPageModel postOfReply(const fnd::Value& data) { return PostPageModel::fromReply(PostDetail(data)); }
    // A reply taken: the head picture and the header for the new post, its likes, share and
    // first replies to the page's parts (and, from the server, the search entry and the picture's
    // tags); then the post's rows.
    void takeTopic(int64_t code, const fnd::Value& data, const PostPageModel& next);
    void showTopic(const PostPageModel& shown);
    // Routes a goods record to the page it opens (the post id handed on).
    void gotoProduct(const fnd::Value& goods);
    // The reply page, from the foot bar's comment button.
    void showPingLun();
    // A press on the head picture: from its beginning, the picture with the app's mark goes into
    // the album named after the app.
    void saveImage(ui::GestureRecognizer& recognizer);
    void setupFootBackView();
    void loadTopic();
    // The header for the post shown: the related-items layer's room and the head picture's.
    void updateTableHeadViewHeight(const PostPageModel& shown);
    void updateFirstImageViewDic(const Picture& pic);
    void moveZarvViewToBar();
    void openRelatedTopic(const Post& topic);
    void openUser(const User& user);
    void buyNow(const fnd::Value& product);
    void openWeb(const std::string& url);
    void sendReadingTime();
    void setupTableView(double W, double H);
    void setupTableHead(double W);
    void makeSections();
    PostBodyRows::Taps bodyTaps();

    int64_t topicNumbel_ = 0;
    Post passTopicMessage_;
    uint64_t fromType_ = 0;
    bool needHidden_ = false;
    bool normalPOP_ = false;
    int64_t seeStartTime_ = 0;
    float nowScrollY_ = 0;
    // The post shown (while loading, the opener's summary); the sections read its fields.
    RecordLoad<PostPageModel> load_;
    PostPageParts parts_;

    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<ui::TableView> myTableView_;
    std::shared_ptr<ui::View> tableMainHeadView_;
    std::shared_ptr<ui::View> tableHeadView_;
    double tableMainHeadViewZarvViewHeight_ = 45;
    std::shared_ptr<TagImageView> firstImageView_;
    std::shared_ptr<TopicZarvView> zarvView_;
    std::shared_ptr<ui::View> footBackView_;
};

}  // namespace zarv
