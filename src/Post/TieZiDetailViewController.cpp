/*
 * Runs the page of one post: a table of sections under a header picture, a layer of linked goods,
 * and a bar at the top and the foot. It starts from a bare id or from a post already at hand,
 * shows what that summary holds, and then asks the network for the whole post. load_ holds the
 * model being shown and calls takeTopic and showTopic for an answer; the sections read that model,
 * and parts_ supplies the replies, actions and foot bar. The set-up order in viewDidLoad matters,
 * because later steps use views and parts made by earlier ones. Scrolling moves the bars, and
 * leaving reports the reading time.
 */
#include "Post/TieZiDetailViewController.h"

#include <algorithm>
#include <cmath>

#include "Core/PostDetail.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/TimeStamp.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorSystem.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Core/CircleRoutes.h"
#include "Core/ItemRoutes.h"
#include "Core/MallRoutes.h"
#include "Widgets/MainImageCell.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/LiebiaoCell.h"
#include "Widgets/PostBodyRows.h"
#include "Core/PostRoutes.h"
#include "Core/QAVImageModel.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TagImageView.h"
#include "Post/TieZiLoadingCell.h"
#include "Post/TieZiOriginalMessageCell.h"
#include "Post/TieZiOriginalMessageCell2.h"
#include "Post/PostPageParts.h"
#include "Post/PostRelatedRows.h"
#include "Post/PostSections.h"
#include "Widgets/SectionList.h"
#include "Widgets/TieZiSplitLineCell.h"
#include "Post/TieZiTitleCell.h"
#include "Post/TopicZarvView.h"
#include "Widgets/VideoGouZarvCell.h"
#include "Post/VideoShowController.h"
#include "Widgets/PhotokitController.h"
#include "Core/BarImage.h"
#include "Core/QAVReadHintView.h"
#include "Core/RelatedItem.h"
#include "Core/HookedItemEntry.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/StatusBarNotice.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"

namespace zarv {

namespace {

constexpr double kTieZiDetailFootHeight = PostFootBar::kHeight;
// Where the bar's bottom edge lies when shown, and below when slid away. scrollViewDidScroll
// compares against both to tell which state the bar is in.
constexpr double kTieZiDetailBarBottom = 65;
constexpr double kBarHiddenBottom = 20;

}  // namespace

std::shared_ptr<TieZiDetailViewController> TieZiDetailViewController::initWithNibName(const std::string&) {
    return std::make_shared<TieZiDetailViewController>();
}

// The id and flags are set before the page is returned, because viewDidLoad reads the id and
// setNeedHidden has to take effect before the push.
std::shared_ptr<TieZiDetailViewController> TieZiDetailViewController::forTopic(int64_t id, uint64_t fromType, bool needHidden) {
    auto page = initWithNibName("TieZiDetailViewController");
    page->setFromType(fromType);
    page->setTopicNumbel(id);
    if (needHidden) page->setNeedHidden(true);
    return page;
}

std::shared_ptr<TieZiDetailViewController> TieZiDetailViewController::forPost(const Post& post, uint64_t fromType,
                                                                              bool needHidden) {
    auto page = initWithNibName("TieZiDetailViewController");
    page->setFromType(fromType);
    // Also takes the post's id, so the page can show this summary at once and still load the full
    // post.
    page->setPassTopicMessage(post);
    if (needHidden) page->setNeedHidden(true);
    return page;
}

TieZiDetailViewController::TieZiDetailViewController() = default;

// The reading time is sent from here, so it covers the page's whole life from viewDidLoad on,
// including time spent under other pages pushed over it.
TieZiDetailViewController::~TieZiDetailViewController() {
    if (zarvView_) zarvView_->removeTopicZarv();
    sendReadingTime();
}

void TieZiDetailViewController::sendReadingTime() {
    // A page that never knew its post has nothing to report.
    if (topicNumbel_ <= 0 || seeStartTime_ <= 0) return;
    // Times are in milliseconds. A stay under 11 seconds is not reported; 15500 is sent as 15, the
    // division dropping the rest.
    const int64_t elapsed = timeStamp() - seeStartTime_;
    if (elapsed < 11000) return;
    env().network()->setTopicVsTid(topicNumbel_, elapsed / 1000,
                                                    nullptr,
                                                    nullptr);
}

void TieZiDetailViewController::setPassTopicMessage(const Post& post) {
    passTopicMessage_ = post;
    // A post that does not exist leaves an id set earlier untouched.
    if (post.exists()) topicNumbel_ = post.id();
}

void TieZiDetailViewController::setNeedHidden(bool v) {
    needHidden_ = v;
    // The navigation controller reads this at the push, so the flag must be set before then.
    // needHidden_ itself also decides whether scrolling hides the bars.
    setHidesBottomBarWhenPushed(v);
}

// Loading.

void TieZiDetailViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    normalPOP_ = false;
    PostPageParts::styleBar(*headNavigationView());
    // The parts before the list asks for rows.
    myTableView_ = std::make_shared<ui::TableView>();
    // This comes before setupParams, whose makeSections takes the actions and replies from parts_.
    // The table exists by now because the replies need it.
    parts_.make(*this, myTableView_, topicNumbel_, {kSectionReply, kSectionHooked, "回帖", {"topic_", true}});
    setupParams();
    setupFootBackView();
    // This comes after setupParams, which creates firstImageView_ and fills load_ with the summary
    // whose title and share address are passed here. The picture is fetched through a callback,
    // since it may arrive later.
    parts_.addFootBar(*this, fnd::bindWeak(this, &TieZiDetailViewController::showPingLun), load_.shown().titleStr, load_.shown().shareURL,
                      fnd::bindWeak(firstImageView_.get(), [](TagImageView& view) { return view.showImg(); }));
    seeStartTime_ = timeStamp();
}

void TieZiDetailViewController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    tagMoveViewDidAppear();
}

void TieZiDetailViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

void TieZiDetailViewController::btnLeft() {
    pop();
    // The page still owns the layer at this point; the destructor makes the same call again for
    // pages that leave another way.
    if (zarvView_) zarvView_->removeTopicZarv();
}

void TieZiDetailViewController::setupParams() {
    auto root = view();
    const double W = root->bounds().width();
    const double H = root->bounds().height();

    setupTableView(W, H);
    // The table goes to the back; the layer and then the bar are added in front of it.
    root->insertSubview(myTableView_, 0);

    setupTableHead(W);

    zarvView_ = TopicZarvView::initWithTop(environment(), static_cast<int32_t>(kTieZiDetailBarBottom), W);
    root->addSubview(zarvView_);
    // The bar stays in front of the layer that slides under it.
    root->addSubview(headNavigationView());

    // The handlers are attached before anything is loaded, so an answer finds them in place. They
    // hold the page weakly, as a request can outlast it.
    load_.attach(*this, {.show = fnd::bindWeak(this, &TieZiDetailViewController::showTopic),
                         .taking = fnd::bindWeak(this, &TieZiDetailViewController::takeTopic)});
    load_.showWhileLoading(PostPageModel::fromSummary(passTopicMessage_));
    const PostPageModel& summary = load_.shown();
    if (passTopicMessage_.exists()) topicNumbel_ = summary.topicNumbel;
    if (summary.hasHeadPicture) updateFirstImageViewDic(summary.headPicture);
    // Needs zarvView_ and the header views, so it runs after both are made.
    updateTableHeadViewHeight(summary);
    // The layer takes no touches until showTopic turns them on again.
    zarvView_->setUserInteractionEnabled(false);
    loadTopic();
}

// The table of the post's rows, with its cells registered.
void TieZiDetailViewController::setupTableView(double W, double H) {
    // viewDidLoad normally makes the table first, so that parts_ and this page share the same one.
    if (!myTableView_) myTableView_ = std::make_shared<ui::TableView>();
    myTableView_->setAccessibilityIdentifier("page.table");
    myTableView_->setFrame({0, kBarHiddenBottom, W, H - kBarHiddenBottom});
    myTableView_->setBackgroundColor(ui::Color::white());
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    PostSections::registerCells(*myTableView_);
    myTableView_->setTableFooterView(makeKitView({.frame = {0, 0, W, 59}}));
    // The sections have to exist before showIn connects them to the table.
    makeSections();
    sections_->showIn(*myTableView_, fnd::weakSelfAs<ui::ScrollViewDelegate>(this));
}

// The header: a spacer under the bar (and the layer), then the head picture's area.
void TieZiDetailViewController::setupTableHead(double W) {
    // The 45 points are the spacer's height without the goods layer; updateTableHeadViewHeight
    // later sets both the spacer and the full height.
    tableMainHeadView_ = makeKitView({.frame = {0, 0, W, 45}, .clips = true, .id = "post.head"});
    tableHeadView_ = kitView(*tableMainHeadView_, {.frame = {0, 45, W, W * kHeadRatio}});
    firstImageView_ = TagImageView::create({0, 0, W, W * kHeadRatio});
    firstImageView_->setAccessibilityIdentifier("post.headPicture");
    auto save = std::make_shared<ui::LongPressGestureRecognizer>(fnd::bindWeak(this, &TieZiDetailViewController::saveImage));
    // A press has to last two seconds before saveImage saves the picture.
    save->setMinimumPressDuration(2);
    firstImageView_->addGestureRecognizer(save);
    firstImageView_->setUserInteractionEnabled(true);
    tableHeadView_->addSubview(firstImageView_);
}

void TieZiDetailViewController::setupFootBackView() {
    // It starts just below the screen and fully transparent; scrollViewDidScroll brings it in when
    // the foot bar leaves.
    footBackView_ = makeKitView({.frame = {0, view()->bounds().height(), 50, 50}, .id = "post.floatingBack"});
    footBackView_->setAlpha(0);
    footBackView_->setUserInteractionEnabled(true);
    footBackView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiDetailViewController& self, ui::GestureRecognizer&) { self.btnLeft(); })));
    auto circle = kitView(*footBackView_,
                          {.frame = {10, 10, 29, 29}, .background = Palette::groupBackground, .cornerRadius = 14, .clips = true});
    kitImageView(*circle,
                 {.frame = {9, 6, 9, 17}, .image = backArrowImage(kHeadNavigationStyleLight), .contentMode = ui::ContentMode::Center});
    view()->addSubview(footBackView_);
}

void TieZiDetailViewController::loadTopic() {
    // A page without a post id has nothing to ask for.
    if (topicNumbel_ <= 0) return;
    auto call = load_.start();
    // A page opened from a push notification sends 1, any other 0. postOfReply picks the post out
    // of the answer, as it does in topicLoaded.
    env().network()->topicInfoTid(topicNumbel_, fromType_ == kFromPush ? 1 : 0, call.replies(&postOfReply), call.failure());
}

void TieZiDetailViewController::topicLoaded(int64_t code, const fnd::Value& data) {
    // Feeds an answer that is already at hand through the same path as a network reply, so
    // takeTopic and showTopic run as they would after loadTopic.
    load_.start().replies(&postOfReply)(code, std::string(), data);
}

void TieZiDetailViewController::takeTopic(int64_t code, const fnd::Value& data, const PostPageModel& next) {
    if (next.hasHeadPicture) updateFirstImageViewDic(next.headPicture);
    // The header first, while the list still holds the rows it had: a new header lays the list
    // out again, and the reload of showTopic measures the new rows once.
    updateTableHeadViewHeight(next);
    // The replies and actions get the new post before showTopic reloads the table, so that reload
    // asks for rows that match the model.
    parts_.setPost(PostDetail(data), next.titleStr, next.replyTotal);
    // Only a successful answer goes into the system search index and places tags on the picture.
    if (code == ApiResultCode::Ok) {
        VOZedorSystem::addSearchableItem(next.post.value());
        firstImageView_->setTagModels(next.post.imageTags());
    }
}

void TieZiDetailViewController::showTopic(const PostPageModel&) {
    zarvView_->setUserInteractionEnabled(true);
    myTableView_->reloadData();
}

void TieZiDetailViewController::updateFirstImageViewDic(const Picture& pic) {
    firstImageView_->setQAVImageModel(QAVImageModel::modelWithDic(pic.value()));
}

void TieZiDetailViewController::updateTableHeadViewHeight(const PostPageModel& shown) {
    const double W = tableMainHeadView_->bounds().width();
    const bool hasImage = shown.hasHeadPicture;
    if (!shown.articleds.empty()) {
        zarvView_->setHidden(false);
        tableMainHeadViewZarvViewHeight_ = 102;
        // Goods tapped in the layer open through gotoProduct; the page is held weakly because it
        // owns the layer and a strong hold would keep both alive.
        zarvView_->setupCommunity(shown.community, shown.articleds, topicNumbel_,
                                  fnd::bindWeak(this, [](TieZiDetailViewController& self, const fnd::Value& goods) {
                                      self.gotoProduct(goods);
                                  }));
    } else {
        zarvView_->setHidden(true);
        tableMainHeadViewZarvViewHeight_ = 45;
    }
    setTop(*tableHeadView_, tableMainHeadViewZarvViewHeight_);
    tableHeadView_->setHidden(!hasImage);
    // The spacer always counts, the picture only when there is one: goods without a picture give
    // 102, a picture without goods gives 45 + W * kHeadRatio.
    const double headerHeight = tableMainHeadViewZarvViewHeight_ + (hasImage ? W * kHeadRatio : 0);
    // Setting the header lays the whole list out again: only when its height changed.
    if (myTableView_->tableHeaderView() == tableMainHeadView_ && height(*tableMainHeadView_) == headerHeight) return;
    // The height is changed before the view is handed over again, since the table lays itself out
    // by the header's height when it is set.
    setHeight(*tableMainHeadView_, headerHeight);
    myTableView_->setTableHeaderView(tableMainHeadView_);
}

// Scrolling.

void TieZiDetailViewController::moveZarvViewToBar() {
    if (zarvView_) setTop(*zarvView_, bottom(*headNavigationView()));
}

void TieZiDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The page is the delegate, but only its own table moves the bars.
    if (&scrollView != myTableView_.get()) return;
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();
    const double y = scrollView.contentOffset().y;
    normalPOP_ = y > W * kHeadRatio;
    auto bar = headNavigationView();
    // Bars hide on scrolling only for a page opened with needHidden_ and with goods in its layer;
    // otherwise the last branch just keeps the layer in place.
    if (needHidden_ && !load_.shown().articleds.empty()) {
        auto layer = fnd::bindWeak(this, [](TieZiDetailViewController& self) { self.moveZarvViewToBar(); });
        // Scrolling down past 50 points hides the bars. This test comes first, so it wins over the
        // end-of-list test below while the reader is still moving down.
        if (y > nowScrollY_ && y > 50) {
            // The animation starts only from the exact resting place, so the many scroll events
            // that follow do not start it again.
            if (top(*parts_.foot().view) == H - kTieZiDetailFootHeight) {
                ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionCurveEaseOut, [this, H] {
                    setTop(*parts_.foot().view, H);
                    setBottom(*footBackView_, H);
                    footBackView_->setAlpha(0.5);
                });
            }
            // The layer callback lets the bar carry the goods layer along as it slides, since this
            // branch does not place the layer itself.
            if (bottom(*bar) == kTieZiDetailBarBottom) bar->setupHiddenSelfAndAnimateDo(layer);
        } else if (nowScrollY_ > y + 15 ||
                   y > scrollView.contentSize().height - height(scrollView) - 50 || y < 50) {
            if (top(*parts_.foot().view) == H) {
                ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionCurveEaseOut, [this, H] {
                    setTop(*parts_.foot().view, H - kTieZiDetailFootHeight);
                    setTop(*footBackView_, H);
                    footBackView_->setAlpha(0);
                });
            }
            if (bottom(*bar) == kBarHiddenBottom) bar->setupShowSelfAndAnimateDo(layer);
        }
        nowScrollY_ = static_cast<float>(y);
    } else if (zarvView_) {
        // Pulling the list down gives a negative y and the layer follows it: at y = -30 it sits 30
        // points below the bar. For a positive y it stays against the bar.
        setTop(*zarvView_, bottom(*bar) - std::min(y, 0.0));
    }
}

// Table.

void TieZiDetailViewController::makeSections() {
    using Self = TieZiDetailViewController;
    // Built once; later answers only need a reload, because the sections read the page's model.
    // The replies must keep their place in this order, as parts_ was given kSectionReply as their
    // section number.
    sections_ = SectionList::make(
        {PostSections::title(load_.shown()), PostSections::loading(load_.shown()), PostSections::author(load_.shown(), fnd::bindWeak(this, &Self::openUser), environment()),
         PostSections::body(load_.shown(), std::make_shared<const PostBodyRows>(PostBodyRows::Look{}, bodyTaps())),
         PostSections::likers(parts_.actions(), fnd::bindWeak(this, [](Self& self) { return self.load_.shown().author.exists(); })),
         PostSections::replies(parts_.replies()),
         PostSections::goods(load_.shown(), fnd::bindWeak(this, [](Self& self, const Goods& goods) { self.gotoProduct(goods.value()); })),
         PostSections::related(load_.shown(), fnd::bindWeak(this, &Self::openRelatedTopic))},
        {.estimatesHeights = true, .deselectsOnTap = true, .fullWidthSeparators = false});
}

// Where the body's rows lead: a picture full screen, goods, a linked post, a campaign or a video
// post; a block the app cannot show, to the upgrade.
PostBodyRows::Taps TieZiDetailViewController::bodyTaps() {
    using Self = TieZiDetailViewController;
    // The page owns the sections and these handlers sit inside them, so they hold the page weakly
    // to avoid a cycle. The upgrade handler needs no page at all.
    return {.buyNow = fnd::bindWeak(this, &Self::buyNow),
            .openWeb = fnd::bindWeak(this, &Self::openWeb),
            .picture = fnd::bindWeak(this, [](Self& self, const Picture& pic) { self.push(PhotoOneShowViewController::onlyShowing(pic.img())); }),
            .goods = fnd::bindWeak(this, &Self::gotoProduct),
            .linkedPost = fnd::bindWeak(this, [](Self& self, const Post& topic) { self.push(forTopic(topic.id(), kFromTopicContent, true)); }),
            .campaign = fnd::bindWeak(this, [](Self& self, const fnd::Value& campaign) {
                self.push(self.env().circleRoutes().campaignPage(ActSummary(campaign)));
            }),
            .videoPost = fnd::bindWeak(this, [](Self& self, const Post& vtopic) {
                self.push(VideoShowController::forVideoPost(vtopic, kFromVideoBlock));
            }),
            .upgrade = [] { VOZedor::goToAppStore(); },
            .missing = fnd::bindWeak(this, [](Self& self) { self.showProgressViewWithText("信息错误", kProgressError); })};
}

// Leading away.

void TieZiDetailViewController::gotoProduct(const fnd::Value& goods) { PostRoutes::openGoods(*this, goods, topicNumbel_); }

void TieZiDetailViewController::buyNow(const fnd::Value& product) {
    // Without a login the tap ends here and no buying sheet opens.
    if (!QAVLoginUtil::getLoginState()) return;
    env().mallRoutes().buySheet(shared_from_this(), Goods(product), kFromTopicContent);
}

void TieZiDetailViewController::openWeb(const std::string& url) { PostRoutes::openWeb(*this, url); }

void TieZiDetailViewController::openUser(const User& user) { PostRoutes::openUser(*this, user.uid()); }

void TieZiDetailViewController::openRelatedTopic(const Post& topic) {
    // Video posts have a page of their own; any other post opens in a new page of this kind, with
    // needHidden set.
    if (topic.isVideoPost()) push(VideoShowController::forVideoPost(topic, kFromRelatedTopic));
    else push(forTopic(topic.id(), kFromRelatedTopic, true));
}

// Replies.

void TieZiDetailViewController::tieZiReplyCell_2ActionMore(TieZiReplyCell_2& cell) { parts_.replies()->tieZiReplyCell_2ActionMore(cell); }

void TieZiDetailViewController::showPingLun() {
    // The offset depends on both conditions: 0 + 50 = 50 for a needHidden_ page with goods, 45 - 5
    // = 40 for neither, 45 + 50 = 95 for goods alone.
    parts_.replies()->showPingLun((needHidden_ ? 0 : 45) + (load_.shown().articleds.empty() ? -5 : 50));
}

// Actions.

void TieZiDetailViewController::btnRight() { parts_.actions()->btnRight(); }

void TieZiDetailViewController::saveImage(ui::GestureRecognizer& recognizer) {
    const ui::ImagePtr shown = firstImageView_ ? firstImageView_->showImg() : nullptr;
    // A long press reports several states, and acting on Began alone saves the picture once per
    // press. With no picture loaded yet there is nothing to save.
    if (!shown || recognizer.state() != ui::GestureState::Began) return;
    std::string album = fnd::Bundle::main().bundleName();
    if (album.empty()) album = "Zarv";
    // The mark is drawn onto the picture that gets saved; the one on the page stays as it is.
    const ui::ImagePtr marked = VOZedor::addImage(shown, ui::Image::named("share.png"), {40, 40});
    // Blocks a second long press while the save is running.
    firstImageView_->setUserInteractionEnabled(false);
    // The save may finish after the page has closed, so the picture view is held weakly; the
    // notice is shown either way.
    auto weak = std::weak_ptr<TagImageView>(firstImageView_);
    // Touches come back on every completion; the notice says how the save went.
    env().photokit()->willSaveSoure(
        marked, 1, album,
        [weak](const std::vector<PHAsset>&) {
            ui::StatusBarNotice::show("图片已保存至相册", ui::StatusBarNotice::Style::Success, 1.5);
            if (auto view = weak.lock()) view->setUserInteractionEnabled(true);
        },
        [weak](const std::string&) {
            ui::StatusBarNotice::show("图片保存失败", ui::StatusBarNotice::Style::Error, 1.5);
            if (auto view = weak.lock()) view->setUserInteractionEnabled(true);
        });
}

}  // namespace zarv
