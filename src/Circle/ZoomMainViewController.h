#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Circle/CircleHomeHeader.h"
#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Core/RecordView.h"
#include "Core/ZoomNotice.h"
#include "Core/ZoomRankedItem.h"
#include "Core/ZoomSummary.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The home of one circle: its icon, name and members, its three top-ranked items, the users
// verified as owners, then its pinned posts and notices and its posts in pages. Opened with the
// circle record; reloads when a post is sent and drops a post when it is deleted.
class ZoomMainViewController : public QAVBaseViewController {
public:
    static constexpr double kHeadHeightWithOwners = 245;
    static constexpr double kHeadHeightWithoutOwners = 207;

    ZoomMainViewController();
    ~ZoomMainViewController() override;

    void viewDidLoad() override;

    // A circle record (`id`, `head`, `nick`, `member`): its `id` is the circle the page shows.
    void setZoomDic(const ZoomSummary& circle);
    int64_t commid() const { return commid_; }
    void setCommid(int64_t v) { commid_ = v; }

    void delTopic(const fnd::Notification& notification);
    void gotoZoomRankViewController();

private:
    void setupHeadMessage(const ZoomSummary& circle);
    void setupTableViewMessage();
    void sendTopicOK(const fnd::Notification& notification);
    void createCertificationTopic();
    void createTopic();
    void blackAction();

    void setupTable(QAVTableView& table);
    void firstPageArrived(const fnd::Value& data);
    void buildHeadView();
    void buildIdentityRows();
    void buildOwnerBlock();
    void layoutOwnerBlock();
    TableSection noticeRowsSection();

    ListController<Post> list_;
    ZoomSummary zoomDic_;
    int64_t commid_ = 0;
    // What the circle's first page of posts shows above and before them.
    CircleHomeHeader header_;
    double renZhengViewHeight_ = 97, renZhengUsersViewTop_ = 0;
    std::shared_ptr<ui::View> tableViewHeadView_, rankView_, renZhengView_, renZhengUsersView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> headTitleLab_, zhongZarvNumberLab_, paiHangLastLab_, renZhengLab_;
    std::vector<std::shared_ptr<ui::ImageView>> paiHangImgViews_;
    std::vector<std::shared_ptr<ui::Label>> paiHangLabs_;
    std::shared_ptr<ui::Button> renZhengBtn_, backBtn_, topicBtn_;
};

}  // namespace zarv
