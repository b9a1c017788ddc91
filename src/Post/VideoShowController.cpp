/*
 * Runs the page of a video post, from the opener's id and address to a player lying over a
 * scrolling list. Loading the view builds the player, the reply and like parts, the sections and
 * the list, then requests the post. A reply first fills the shared parts, then the shown record
 * drives the cover, the address, a reload and the layout; a failure removes the player instead.
 * Scrolling afterwards only changes the player's height. Playback is started and stopped through a
 * guard tied to the page appearing and disappearing.
 */
#include "Post/VideoShowController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Core/AppEnvironment.h"
#include "Core/PostDetail.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Post/ExceedViewCell.h"
#include "Core/PostRoutes.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Post/TieZiOriginalMessageCell2.h"
#include "Widgets/RegisterCells.h"
#include "Post/PostPageParts.h"
#include "Post/PostRelatedRows.h"
#include "Post/PostSections.h"
#include "Widgets/SectionList.h"
#include "Post/TopicZarvView.h"
#include "Widgets/VideoGouZarvCell.h"
#include "Widgets/XYBrightnessView.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "Widgets/XYPlayerView.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVReadHintView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "foundation/UserDefaults.h"
#include "Category/ViewFrame.h"

namespace zarv {

namespace {

constexpr double kVideoShowBarBottom = 65;
// The bar's bottom at 65 plus the 57-point row of the related-items layer; the three values must
// change together.
constexpr double kLayerBottom = 122;
constexpr double kVideoShowFootHeight = PostFootBar::kHeight;

// A file on this device: "file:///path" or "file://localhost/path", never another host.
bool isLocalFileAddress(const std::string& url) {
    if (url.rfind("file:///", 0) == 0) return true;
    return url.rfind("file://localhost/", 0) == 0;
}

}  // namespace

VideoShowController::VideoShowController() = default;

// Id, address and origin must be in place before the view loads, because loading it builds the
// player and sends the request from them.
std::shared_ptr<VideoShowController> VideoShowController::forVideoPost(int64_t id, std::string url, uint64_t fromType) {
    auto page = std::make_shared<VideoShowController>();
    page->setVideoURL(std::move(url));
    page->setFromType(fromType);
    page->setTopicNumbel(id);
    return page;
}

std::shared_ptr<VideoShowController> VideoShowController::forVideoPost(const Post& post, uint64_t fromType) {
    return forVideoPost(post.id(), post.videoURL(), fromType);
}

VideoShowController::~VideoShowController() {
    if (playerView_) {
        // The player may already be gone after a failed load, hence the check around these calls.
        playerView_->invalidateTimer();
        playerView_->cancelAutoFadeOutControlBar();
    }
    if (zarvView_) zarvView_->removeTopicZarv();
}

// The flag is computed after the filter, so a rejected address counts as none given, and the
// post's own address may still fill the gap later.
void VideoShowController::setVideoURL(std::string url) {
    // Only web addresses and files of this device reach the player.
    if (!url.empty() && !PostRoutes::isWebAddress(url) && !isLocalFileAddress(url)) url.clear();
    videoURL_ = std::move(url);
    urlFromOpener_ = !videoURL_.empty();
}

double VideoShowController::shortScreenCut() {
    // On a 320 by 480 screen this is 80, which leaves a player 240 high; on a screen 667 high it
    // is 0.
    return screenHeight() <= 500 ? static_cast<double>(static_cast<float>(screenWidth() * 0.25)) : 0;
}

bool VideoShowController::hasRelatedItems() const { return !load_.shown().articleds.empty(); }

// The order matters. The share image exists before the foot bar binds to it, the parts are made
// before the sections ask them for actions and replies, and the load has its callbacks before the
// request starts.
void VideoShowController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto window = ui::Application::shared().keyWindow()) XYBrightnessView::inWindow(*window);
    shareImage_ = std::make_shared<ui::ImageView>();
    PostPageParts::styleBar(*headNavigationView());

    updatePlayerView();

    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.list");
    parts_.make(*this, myTableView_, topicNumbel_, {kSectionReply, kSectionLikers, "评论", {"vtopic_", false}});
    parts_.addFootBar(*this, fnd::bindWeak(this, &VideoShowController::showPingLun), {}, {},
                      fnd::bindWeak(shareImage_.get(), [](ui::ImageView& view) { return view.image(); }));
    makeSections();
    myTableView_->showSections(sections_, fnd::weakSelfAs<ui::ScrollViewDelegate>(this));
    load_.attach(*this, {.show = fnd::bindWeak(this, &VideoShowController::showVideo),
                         .taking = fnd::bindWeak(this, &VideoShowController::takePost),
                         .failed = fnd::bindWeak(this, &VideoShowController::videoFailed)});
    loadVideo();
    PostSections::registerCells(*myTableView_);
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->setBackgroundColor(ui::Color::white());
    // Index 0 puts the list beneath the player added earlier, so rows scroll away behind the
    // video.
    view()->insertSubview(myTableView_, 0);
}

void VideoShowController::btnRight() { parts_.actions()->btnRight(); }

void VideoShowController::actionZan() { parts_.actions()->actionZan(); }

void VideoShowController::actionShare() { parts_.actions()->actionShare(); }

void VideoShowController::gotoHuiTie() { parts_.replies()->gotoHuiTie(); }

void VideoShowController::sendReplyDic(const fnd::Value& record, const std::string& content) {
    parts_.replies()->sendReplyDic(record, content);
}

void VideoShowController::tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) { parts_.replies()->tieZiReplyCell_2ActionMore(cell); }

void VideoShowController::showPingLun() { parts_.replies()->showPingLun(view()->bounds().width() / 2); }

// The old player leaves the view before its replacement is made. The new one starts as a square
// below the bar and keeps that shape until the post is laid out.
void VideoShowController::updatePlayerView() {
    if (playerView_) playerView_->removeFromSuperview();
    playerView_ = XYPlayerView::setupXYPlayer(environment());
    playerView_->setAccessibilityIdentifier("video.player");
    const double W = view()->bounds().width();
    playerView_->setFrame({0, kVideoShowBarBottom, W, W});
    if (!videoURL_.empty()) updatePlayerURL();
    view()->addSubview(playerView_);
}

void VideoShowController::updatePlayerURL() {
    if (playerView_ && !videoURL_.empty()) playerView_->setVideoURL(videoURL_);
}

void VideoShowController::loadVideo() {
    // Without a valid id no request goes out, so neither the show nor the failure callback is
    // triggered from here.
    if (topicNumbel_ <= 0) return;
    auto call = load_.start();
    env().network()->videoShowTid(
        topicNumbel_, fromType_ == kFromPush ? 1 : 0,
        call.replies([](const fnd::Value& data) { return PostPageModel::fromVideoReply(PostDetail(data)); }), call.failure());
}

void VideoShowController::videoFailed() {
    if (!playerView_) return;
    // A post that could not be loaded plays nothing, not even the opener's address.
    if (playGuard_) playGuard_->stop();
    playerView_->invalidateTimer();
    playerView_->removeFromSuperview();
    // Clearing the pointer makes a second failure return at once and turns the scroll handler into
    // a no-op.
    playerView_.reset();
}

// The parts get the reply, title and reply count here, ahead of the reload in showVideo, whose
// liker and reply sections are built on them.
void VideoShowController::takePost(int64_t, const fnd::Value& data, const PostPageModel& next) {
    parts_.setPost(PostDetail(data), next.titleStr, next.replyTotal);
}

void VideoShowController::showVideo(const PostPageModel& shown) {
    shareImage_->setImageWithURL(VOZedor::checkURLStrWhit(shown.post.videoCover().img()));

    // The post's own address only when the opener gave none.
    if (videoURL_.empty() && !shown.videoURL.empty()) {
        // Assigned directly, not through setVideoURL, so urlFromOpener_ stays false and this
        // address does not start by itself.
        videoURL_ = shown.videoURL;
        updatePlayerURL();
    }
    myTableView_->reloadData();
    layoutForPost();
}

// With related items on a 320 by 480 screen, the list and player start at 122 and the player is
// 240 high. Without them both start at 65 and the player is a 320-point square.
void VideoShowController::layoutForPost() {
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();
    const double a = shortScreenCut();
    const bool related = hasRelatedItems();
    auto layer = zarvView();
    layer->setHidden(!related);
    const double top = related ? kLayerBottom : kVideoShowBarBottom;
    const double side = related ? W - a : W;
    myTableView_->setFrame({0, top, W, H - top - kVideoShowFootHeight});
    playerView_->setFrame({0, top, W, side});
    // The blank header is as tall as the player covering it, so the first row starts right below
    // the video.
    myTableView_->setTableHeaderView(makeKitView({.frame = {0, 0, W, side}, .background = ui::Color::white()}));
}

std::shared_ptr<TopicZarvView> VideoShowController::zarvView() {
    if (!zarvView_) {
        zarvView_ = TopicZarvView::initWithTop(environment(), static_cast<int32_t>(kVideoShowBarBottom), view()->bounds().width());
        view()->addSubview(zarvView_);
    }
    // The layer is made once but refilled on each call, so its rows follow the record shown now.
    // An empty list is passed too; layoutForPost then hides the layer.
    zarvView_->setupCommunity(load_.shown().community, load_.shown().articleds, topicNumbel_,
                              fnd::bindWeak(this, [](VideoShowController& self, const fnd::Value& goods) { self.openGoods(goods); }));
    return zarvView_;
}

void VideoShowController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != myTableView_.get() || !playerView_ || !load_.record()) return;
    const double W = view()->bounds().width();
    // Pulling the list down past its top gives a negative offset, which is clamped so the player
    // never grows beyond its laid-out height.
    const double y = std::max(scrollView.contentOffset().y, 0.0);
    const double cut = hasRelatedItems() ? shortScreenCut() + y : y;
    auto frame = playerView_->frame();
    // The cut stops at half the width. At 320 wide with a short-screen cut of 80, the height goes
    // from 240 at offset 0 to 160 at offset 80 and stays there. Starting from the same cut as
    // layoutForPost avoids a jump on the first scroll.
    playerView_->setFrame({frame.origin.x, frame.origin.y, W, W - std::min(cut, W / 2)});
}

// Appearance and the network.

void VideoShowController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
    if (!playGuard_) {
        // Only the opener's address starts by itself on Wi-Fi; one that came with the post waits for start.
        playGuard_ = CellularPlayGuard::create(
            fnd::bindWeak(this, [](VideoShowController& self) { return self.playerView_; }),
            fnd::bindWeak(this, [](VideoShowController& self) { return !self.videoURL_.empty() && self.urlFromOpener_; }));
    }
    // The guard is made once but started on each appearance, pairing with the stop in
    // viewWillDisappear. Its callbacks read the player and address when they are called, so a
    // replaced player or a later address is picked up.
    playGuard_->start();
}

void VideoShowController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
    if (playGuard_) playGuard_->stop();
}

void VideoShowController::btnLeft() {
    pop();
}

// Table.

void VideoShowController::makeSections() {
    using Self = VideoShowController;
    auto openUser = fnd::bindWeak(this, [](Self& self, const User& user) { self.openUser(user.uid()); });
    // The list's order must match the Section enum: viewDidLoad hands kSectionReply and
    // kSectionLikers to the parts as positions, and likers stand at 4 and replies at 5 here.
    sections_ = SectionList::make(
        {PostSections::videoAuthor(load_.shown(), openUser, environment()), PostSections::description(load_.shown(), fnd::weakSelfAs<VideoDesCellDelegate>(this)),
         PostSections::webLinks(load_.shown(), fnd::bindWeak(this, &Self::openWeb)),
         PostSections::videoGoods(load_.shown(), fnd::bindWeak(this, [](Self& self, const Goods& goods) { self.openGoods(goods.value()); })),
         PostSections::likers(parts_.actions(), [] { return true; }), PostSections::replies(parts_.replies()),
         PostSections::related(load_.shown(), fnd::bindWeak(this, &Self::openRelatedPost))},
        {.estimatesHeights = true, .fullWidthSeparators = false});
}

// Leading away.

void VideoShowController::openGoods(const fnd::Value& goods) { PostRoutes::openGoods(*this, goods, topicNumbel_); }

void VideoShowController::openRelatedPost(const Post& post) {
    // A related video gets its record's address as an opener's address, so when there is one it
    // may start by itself on the new page. Other posts go to the topic page.
    if (post.isVideoPost()) push(forVideoPost(post));
    else push(TieZiDetailViewController::forTopic(post.id(), TieZiDetailViewController::kFromRelatedTopic, false));
}

void VideoShowController::openUser(int64_t uid) { PostRoutes::openUser(*this, uid); }

// Reached from the description cell's head tap, which passes on only a user id other than 0.
void VideoShowController::videoDesDelegate(const std::shared_ptr<ui::ImageView>&, int64_t uid) { openUser(uid); }

void VideoShowController::openWeb(const std::string& url) { PostRoutes::openWeb(*this, url); }

}  // namespace zarv
