#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/HookedItemEntry.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/CellularPlayGuard.h"
#include "Widgets/RecordLoad.h"
#include "Post/PostPageModel.h"
#include "Post/PostPageParts.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Post/VideoDesCell.h"
#include "Widgets/TagMoveTransitionProtocol.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace zarv {

class QAVReadHintView;
class QAVTableView;
class SectionList;
class TopicZarvView;
class XYPlayerView;

// The page of a video post: the player under the navigation bar (and the related-items layer
// when the post is about featured items), then a list of the author with the follow button, the
// description, the web links, the goods, the users who liked it, the replies and the related
// posts. The player shrinks to half its width's height as the list scrolls up. On Wi-Fi the
// opener's video starts by itself; on a cellular network every appearance asks first.
//
// Sections: 0 author, 1 description, 2 web links, 3 goods, 4 likers, 5 replies, 6 related posts.
class VideoShowController : public QAVBaseViewController,
                            public TagMoveTransitionProtocol,
                            public VideoDesCellDelegate,
                            public TieZiReplyCell_2Protocol {
public:
    static constexpr uint64_t kFromPush = 12;
    enum Section : int64_t {
        kSectionAuthor = 0,
        kSectionDes,
        kSectionWeb,
        kSectionGoods,
        kSectionLikers,
        kSectionReply,
        kSectionRelated,
        kSectionCount
    };

    VideoShowController();
    ~VideoShowController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void btnLeft() override;
    // The options sheet.
    void btnRight() override;

    // Set by openers before the push.
    int64_t topicNumbel() const { return topicNumbel_; }
    void setTopicNumbel(int64_t id) { topicNumbel_ = id; }
    // The address of the post's video, when the opener has it: web addresses, or a file on this
    // device; anything else is not played.
    const std::string& videoURL() const { return videoURL_; }
    void setVideoURL(std::string url);
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }
    // A page for the video post `id` with its video's address when the opener has one (else
    // empty), opened from `fromType`.
    static std::shared_ptr<VideoShowController> forVideoPost(int64_t id, std::string url, uint64_t fromType = 0);
    // The same for the record `post`.
    static std::shared_ptr<VideoShowController> forVideoPost(const Post& post, uint64_t fromType = 0);

    // The player, made again with the address when there is one.
    void updatePlayerView();

    // VideoDesCellDelegate: another user's page.
    void videoDesDelegate(const std::shared_ptr<ui::ImageView>& userIcon, int64_t uid) override;
    // Replies and actions, as on the post detail page.
    void tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) override;
    void gotoHuiTie();
    void sendReplyDic(const fnd::Value& record, const std::string& content);
    // The comment button: the first reply half a screen width below the list's top.
    void showPingLun();
    void actionZan();
    void actionShare();
    // The foot bar (reply box, comment button, like button).
    const std::shared_ptr<PostActions>& actions() const { return parts_.actions(); }
    const std::shared_ptr<PostReplies>& replies() const { return parts_.replies(); }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // State, for tests.
    // The cellular data alert of the last appearance, if any.
    std::shared_ptr<ui::AlertView> trafficAlert() const { return playGuard_ ? playGuard_->trafficAlert() : nullptr; }
    int32_t replyTotal() const { return static_cast<int32_t>(parts_.replyTotal()); }
    int64_t praiseTotal() const { return parts_.praiseTotal(); }
    int64_t collectType() const { return parts_.collectType(); }
    bool willShowMoreBtn() const { return parts_.willShowMoreBtn(); }

private:
    void updatePlayerURL();

    // The related-items layer, made on first use and filled with the post's items.
    std::shared_ptr<TopicZarvView> zarvView();

    // A reply of "topic/vInfo.json" taken: its likes, share and first replies go to the page's
    // parts, then the post is shown.
    void takePost(int64_t code, const fnd::Value& data, const PostPageModel& next);
    void showVideo(const PostPageModel& shown);
    // The post could not be loaded: its player goes.
    void videoFailed();

    // a of the layout: a quarter of the width on screens at most 500 points high, else 0.
    static double shortScreenCut();

    void loadVideo();
    void makeSections();
    void layoutForPost();
    // The goods' jump record, handed whole to the goods router.
    void openGoods(const fnd::Value& goods);
    void openRelatedPost(const Post& post);
    void openUser(int64_t uid);
    void openWeb(const std::string& url);
    bool hasRelatedItems() const;

    int64_t topicNumbel_ = 0;
    uint64_t fromType_ = 0;
    std::string videoURL_;
    // The address came from the opener (only such an address starts by itself on Wi-Fi).
    bool urlFromOpener_ = false;
    std::shared_ptr<XYPlayerView> playerView_;
    std::shared_ptr<TopicZarvView> zarvView_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<CellularPlayGuard> playGuard_;
    std::shared_ptr<ui::ImageView> shareImage_;
    // The post shown; the sections read it.
    RecordLoad<PostPageModel> load_;
    PostPageParts parts_;
};

}  // namespace zarv
