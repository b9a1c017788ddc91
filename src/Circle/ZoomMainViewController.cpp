/*
 * Runs a circle's home page as a two-section list under a head built by hand. viewDidLoad gives
 * list_ the sections and callbacks; setupTable builds the head and fills its identity part from
 * the circle record, if one was set. When a first page arrives, its reply becomes header_, which
 * feeds both the ranking and owner block and the pinned rows. layoutOwnerBlock then sizes the
 * head, which is handed to the table again. commid_ is shared by the page requests and the ranking
 * page.
 */
#include "Circle/ZoomMainViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Category/ViewAddition.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Widgets/DeletedPostRow.h"
#include "Circle/ZoomTopNoticeCell.h"
#include "Core/PublishNotifications.h"
#include "Core/AppEnvironment.h"
#include "Core/ItemRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PostActions.h"
#include "Widgets/PostRowsSection.h"
#include "Widgets/ViewOptions.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// Goes both to the post rows' options and to the post page opened from a pinned row, so the two
// entries report the same origin.
constexpr uint64_t kZoomMainFromCommunityDetail = 3;
// The circle's identity above the owner block.
constexpr double kIdentityHeight = 110;
constexpr double kAvatarSide = 30;
// The step from one avatar's left edge to the next: 30 of picture and a gap of 7.
constexpr double kAvatarStep = 37;

std::string longText(int64_t v) { return std::to_string(v); }

}  // namespace

// rowsSection is 1 because viewDidLoad passes the pinned rows as section 0 and the paged posts
// after them. Changing the order there means changing this index too.
ZoomMainViewController::ZoomMainViewController()
    : list_({.pager = {.rowsKey = "topics"},
             .insetTop = 20,
             .rowsSection = 1,
             .sections = {.deselectsOnTap = true},
             .failureOnPage = true}) {}
ZoomMainViewController::~ZoomMainViewController() = default;

// The record is only kept here, as the head's views do not exist until setupTable runs, which then
// shows it.
void ZoomMainViewController::setZoomDic(const ZoomSummary& circle) {
    zoomDic_ = circle;
    commid_ = circle.id();
}

void ZoomMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The pinned posts and notices, then the circle's posts.
    list_.load(*this,
               {noticeRowsSection(), postRowsSection(list_.pager(), *this,
                                                     {.fromType = kZoomMainFromCommunityDetail, .opensAuthor = true, .inCircle = true})},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // commid_ is read when a page is requested, not when the list is set up, so
                    // each request uses the id the page holds at that moment.
                    env().network()->commInfoCommid(commid_, static_cast<uint64_t>(start), std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) { setupTable(table); },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) { firstPageArrived(data); }});
}

void ZoomMainViewController::setupTable(QAVTableView& table) {
    hideLightBar();  // the header has its own back control
    buildHeadView();
    // Only this record fills the picture, name and member count; the first page's reply does not
    // touch them. Its id also replaces one given through setCommid after setZoomDic. Without a
    // record, commid_ stays as it was set.
    if (zoomDic_.exists()) {
        commid_ = zoomDic_.id();
        setupHeadMessage(zoomDic_);
    }
    table.registerCell<ZoomTopNoticeCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table.setTableFooterView(std::make_shared<ui::View>());
    // The head gets its frame before the table takes it, and layoutOwnerBlock needs the views from
    // buildHeadView, so this order must hold.
    layoutOwnerBlock();
    table.setTableHeaderView(tableViewHeadView_);
    observe(kSendTopicSuccessNotification, &ZoomMainViewController::sendTopicOK);
    observe(PostActions::kDelTopicSuccessNotification, &ZoomMainViewController::delTopic);
}

void ZoomMainViewController::buildHeadView() {
    const double W = view()->bounds().width();
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, kHeadHeightWithoutOwners}, .background = ui::Color::white(), .clips = true,
                                      .id = "list.head"});
    buildIdentityRows();
    buildOwnerBlock();
}

// The back and post buttons, the circle's picture, name and member count, and "我也有".
void ZoomMainViewController::buildIdentityRows() {
    auto& head = *tableViewHeadView_;
    const double W = head.bounds().width();
    backBtn_ = kitButton(head, {.frame = {0, 0, 44, 44}, .title = "‹", .titleColor = Palette::dark, .size = 30,
                                .action = fnd::bindWeak(this, &ZoomMainViewController::blackAction)});
    topicBtn_ = kitButton(head, {.frame = {W - 60, 7, 50, 30}, .title = "发帖", .titleColor = Palette::brand, .size = 14,
                                 .action = fnd::bindWeak(this, &ZoomMainViewController::createTopic)});

    headImageView_ = kitImageView(head, {.frame = {15, 46, 54, 54}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                         .id = "circle.picture"});
    headTitleLab_ = kitLabel(head, {.frame = {80, 50, W - 180, 22}, .size = 17, .color = Palette::dark, .id = "page.heading"});
    kitLabel(head, {.frame = {80, 76, 52, 18}, .size = 12, .color = Palette::secondary, .text = "成员数"});
    zhongZarvNumberLab_ = kitLabel(head, {.frame = {132, 76, 100, 18}, .size = 12, .color = Palette::brand, .id = "circle.memberCount"});

    renZhengBtn_ = kitButton(head, {.frame = {W - 90, 58, 75, 28}, .title = "我也有", .titleColor = Palette::brand, .size = 13,
                                    .borderWidth = 0.5, .borderColor = Palette::brand,
                                    .action = fnd::bindWeak(this, &ZoomMainViewController::createCertificationTopic)});
    renZhengBtn_->setTitleColor(ui::Color::white(), ui::Highlighted);
    renZhengBtn_->setBackgroundImage(ui::Image::solid(rgb(240, 90, 43), {75, 28}), ui::Highlighted);
}

// The owner block: the ranking row, the owner count line and the avatars.
void ZoomMainViewController::buildOwnerBlock() {
    const double W = tableViewHeadView_->bounds().width();
    // The block starts right under the identity rows, at y 110. Its height is a first value that
    // layoutOwnerBlock sets again.
    renZhengView_ = makeKitView({.frame = {0, kIdentityHeight, W, renZhengViewHeight_}, .clips = true});
    kitView(*renZhengView_, {.frame = {0, 0, W, 8}, .background = Palette::groupBackground});
    rankView_ = makeKitView({.frame = {0, 8, W, 44}});
    // Three slots, 75 apart: pictures at x 15, 90 and 165, their figures at 50, 125 and 200. They
    // stay hidden until a reply has items for them, and setupTableViewMessage relies on there
    // being exactly three.
    for (int i = 0; i < 3; ++i) {
        auto image = kitImageView(*rankView_, {.frame = {15 + i * 75.0, 7, kAvatarSide, kAvatarSide}, .cornerRadius = 3, .clips = true});
        image->setHidden(true);
        paiHangImgViews_.push_back(image);
        auto figure = kitLabel(*rankView_, {.frame = {50 + i * 75.0, 7, 36, kAvatarSide}, .size = 12, .color = Palette::brand});
        figure->setHidden(true);
        paiHangLabs_.push_back(figure);
    }
    paiHangLastLab_ = kitLabel(*rankView_, {.frame = {W - 135, 7, 120, kAvatarSide}, .size = 12, .color = Palette::secondary,
                                            .alignment = ui::TextAlignment::Right, .id = "circle.rankTail"});
    rankView_->setUserInteractionEnabled(true);
    // The whole ranking row is one tap target. The recogniser holds the page weakly, because the
    // page itself owns the row and a strong hold would keep both alive.
    rankView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ZoomMainViewController& self, ui::GestureRecognizer&) { self.gotoZoomRankViewController(); })));
    renZhengView_->addSubview(rankView_);
    renZhengLab_ = kitLabel(*renZhengView_, {.frame = {15, 60, W - 30, 20}, .size = 13, .color = Palette::dark, .id = "circle.verifiedText"});
    renZhengUsersView_ = kitView(*renZhengView_, {.frame = {15, 60, W - 20, kAvatarSide}, .id = "circle.verifiedUsers"});
    tableViewHeadView_->addSubview(renZhengView_);
}

void ZoomMainViewController::setupHeadMessage(const ZoomSummary& circle) {
    headImageView_->setImageWithURL(circle.head(), ui::Image::named("默认图500.png"));
    // On a picture 54 wide, a radius of 15 gives a rounded square; the owners' avatars use half
    // their side and become circles.
    headImageView_->setCornerRadius(15);
    headImageView_->setClipsToBounds(true);
    headImageView_->setBorderWidth(0.5);
    headImageView_->setBorderColor(Palette::slate);
    headTitleLab_->setText(circle.nick());
    zhongZarvNumberLab_->setText(longText(circle.member()));
}

void ZoomMainViewController::firstPageArrived(const fnd::Value& data) {
    // header_ is replaced as a whole before anything is drawn from it, so the head and the pinned
    // rows come from the same reply.
    header_ = CircleHomeHeader::fromPage(CircleHomeReply(data));
    setupTableViewMessage();
}

void ZoomMainViewController::setupTableViewMessage() {
    // All the slots are hidden first, since a later reply may rank fewer items than the one
    // before. With two items, slots 0 and 1 show again and slot 2 stays hidden.
    for (size_t i = 0; i < 3; ++i) {
        paiHangImgViews_[i]->setHidden(true);
        paiHangLabs_[i]->setHidden(true);
    }
    // rankedShown() must not exceed 3, the number of slots, nor the size of ranked, as the loop
    // indexes them all with i.
    for (size_t i = 0; i < header_.rankedShown(); ++i) {
        const ZoomRankedItem item = header_.ranked.at(i);
        paiHangImgViews_[i]->setHidden(false);
        paiHangImgViews_[i]->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        paiHangLabs_[i]->setHidden(false);
        paiHangLabs_[i]->setText(item.ratioText());
    }
    paiHangLastLab_->setText(header_.itemTotalText());
    renZhengLab_->setText(header_.ownersText());
    layoutOwnerBlock();
    // The head's height may just have changed, so it is set again for the table to place its rows
    // by the new height.
    if (list_.table()) list_.table()->setTableHeaderView(tableViewHeadView_);
}

void ZoomMainViewController::layoutOwnerBlock() {
    // The avatars are made anew on each call; without this they would pile up over those of the
    // last reply.
    removeAllSubviews(*renZhengUsersView_);
    const double W = tableViewHeadView_->bounds().width();
    const size_t count = header_.owners.size();
    double headHeight = kHeadHeightWithoutOwners;
    if (count > 0) {
        // The head's heights are the 110 of identity plus the block: 245 with a block of 135, 207
        // with one of 97. A change to one number has to be carried into the others.
        headHeight = kHeadHeightWithOwners;
        renZhengViewHeight_ = 135;
        renZhengUsersViewTop_ = 38;
        renZhengUsersView_->setHidden(false);
        // One avatar fewer than the whole steps that fit: at W = 375, 355 / 37 gives k = 9, so at
        // most 8 are shown, and 3 owners give 3. The floor of 0 matters for a very narrow head,
        // where k - 1 is -1 and would turn into a huge unsigned count.
        const auto k = static_cast<int64_t>(std::trunc((W - 20) / kAvatarStep));
        const size_t shown = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(k - 1, 0)), count);
        for (size_t i = 0; i < shown; ++i) {
            auto avatar = kitImageView(*renZhengUsersView_, {.frame = {kAvatarStep * static_cast<double>(i), 0, kAvatarSide, kAvatarSide},
                                                             .cornerRadius = kAvatarSide / 2, .clips = true});
            avatar->setImageWithURL(header_.owners.at(i).head(), ui::Image::named("默认图100.png"));
        }
    } else {
        renZhengViewHeight_ = 97;
        renZhengUsersViewTop_ = 0;
        renZhengUsersView_->setHidden(true);
    }
    renZhengView_->setFrame({0, kIdentityHeight, W, renZhengViewHeight_});
    // The label sits at y 60 in the block, so with owners the avatars start at 98 and end at 128,
    // inside the block's 135.
    renZhengUsersView_->setFrame({15, renZhengLab_->frame().y() + renZhengUsersViewTop_, W - 20, kAvatarSide});
    tableViewHeadView_->setFrame({0, 0, W, headHeight});
}

// The list.

TableSection ZoomMainViewController::noticeRowsSection() {
    // Reads header_ on each call, so a new reply needs no new section. Height and cell both use
    // it, which keeps a row's height in step with its divider.
    auto isLast = [this](int64_t row) { return row + 1 == static_cast<int64_t>(header_.pinned.size()); };
    return {.rows = [this] { return static_cast<int64_t>(header_.pinned.size()); },
            .height = [isLast](int64_t row, double) { return ZoomTopNoticeCell::zoomTopNoticeCellHeightLastCell(isLast(row)); },
            .cell = [this, isLast](ui::TableView& tableView, ui::IndexPath indexPath) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = tableView.dequeue<ZoomTopNoticeCell>(indexPath);
                cell->setupZoomTopNoticeCell(header_.pinned.at(static_cast<size_t>(indexPath.row)), isLast(indexPath.row));
                return cell;
            },
            .select = [this](ui::TableView&, ui::IndexPath indexPath) {
                // A tap on a row that the current header_ no longer has is dropped rather than
                // read past the end of pinned.
                if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(header_.pinned.size())) return;
                const Post notice = header_.pinned.at(static_cast<size_t>(indexPath.row));
                push(env().postRoutes().postPage(notice.id(), kZoomMainFromCommunityDetail, false));
            }};
}

// Actions.

void ZoomMainViewController::gotoZoomRankViewController() {
    push(env().itemRoutes().circleRankPage(commid_));
}

// Both post buttons only ask a visitor to sign in.
void ZoomMainViewController::createCertificationTopic() { QAVLoginUtil::getLoginState(); }
void ZoomMainViewController::createTopic() { QAVLoginUtil::getLoginState(); }

void ZoomMainViewController::blackAction() {
    pop();
}

void ZoomMainViewController::sendTopicOK(const fnd::Notification&) {
    list_.refresh();
}

void ZoomMainViewController::delTopic(const fnd::Notification& notification) { removeDeletedPostRow(list_, notification); }

}  // namespace zarv
