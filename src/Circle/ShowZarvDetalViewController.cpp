/*
 * Shows one campaign entry with its picture or video, its author, its likes and a paged list of
 * replies. A summary passed in fills the page at once; the network answer then replaces it and
 * also brings the first replies. The loaded model is shared state: the header, sharing, the author
 * link and the like count read it, while the entry's id is kept apart for the requests. Likes are
 * shown before the server answers and taken back if sending fails. The table and the header must
 * exist before the loader is attached, as its callbacks write to both.
 */
#include "Circle/ShowZarvDetalViewController.h"

#include <cmath>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Core/ActReply.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Core/ProfileRoutes.h"
#include "Widgets/PostActions.h"
#include "Widgets/XYBrightnessView.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/TableOptions.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/AttributedText.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr const char* kShowZarvDetalPlainCell = "ShowZarvDetalPlainCell";
// Used for the bar's height and for the table's bottom inset, so the last reply can scroll clear
// of the bar.
constexpr double kShowZarvDetalFootHeight = 49;

}  // namespace

ShowZarvDetalViewController::ShowZarvDetalViewController() = default;

ShowZarvDetalViewController::~ShowZarvDetalViewController() {
    // The player may not exist, as with a picture entry. Its timer and its pending fade of the
    // control bar are stopped here, before the page lets go of it.
    if (playerView_) {
        playerView_->invalidateTimer();
        playerView_->cancelAutoFadeOutControlBar();
    }
}

void ShowZarvDetalViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto window = ui::Application::shared().keyWindow()) XYBrightnessView::inWindow(*window);
    setupNavHeadView();
    setupParams();
    // The toggle keeps the liked state and reports through these hooks: show redraws the page,
    // send tells the server.
    praise_.setHooks({.show = fnd::bindWeak(this, &ShowZarvDetalViewController::showPraise),
                      .send = fnd::bindWeak(this, [](ShowZarvDetalViewController& self, bool liked, NetworkResultBlock done,
                                                     NetworkResultBlock failed) {
                          // The server call takes 1 for a like and 2 for taking it back.
                          self.env().network()->actPraisejoinId(self.joinNumbel_, liked ? 1 : 2, std::move(done),
                                                                            std::move(failed));
                      }),
                      .whileSending = OptimisticToggle::WhileSending::Resend});
    setupFootView();
}

void ShowZarvDetalViewController::setupNavHeadView() {
    auto bar = headNavigationView();
    if (!bar) return;
    bar->changeStyle(kHeadNavigationStyleLight);
    bar->setupRightImage(ui::Image::named("更多橘色icon"));
    // With this setting off the bar keeps its right button but gets no share strip, so the code
    // below must stay optional for the page.
    if (!env().defaults()->boolForKey("Products_Online")) return;
    const double W = bar->bounds().width();
    shareStrip_ = makeKitView({.frame = {W - 155, 32, 100, 20}, .id = "post.shareStrip"});
    kitView(*shareStrip_, {.frame = {99.5, 0, 0.5, 20}, .background = ui::Color::lightGray()});
    const char* icons[] = {"朋友圈ShareIcon", "微信ShareIcon", "QQShareIcon"};
    for (int i = 0; i < 3; ++i) {
        // The three icons differ in looks only: each opens the same share sheet, where the service
        // is chosen.
        kitButton(*shareStrip_, {.frame = {30.0 * i, 0, 30, 20}, .image = ui::Image::named(icons[i]),
                                 .action = fnd::bindWeak(this, &ShowZarvDetalViewController::actionShare)});
    }
    // The buttons cover 90 of the strip's 100 points; the recognizer lets a tap on the rest open
    // the sheet too.
    shareStrip_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShowZarvDetalViewController& self, ui::GestureRecognizer&) { self.actionShare(); })));
    bar->addSubview(shareStrip_);
}

void ShowZarvDetalViewController::buildHeader() {
    const double W = view()->bounds().width();
    // The height of 200 and the zero y positions are placeholders. updateTableHeadView sets the
    // real ones once the entry's text is known.
    tableMainHeadView_ = makeKitView({.frame = {0, 0, W, 200}, .background = ui::Color::white(), .id = "post.head"});
    auto& head = *tableMainHeadView_;
    mainImageView_ = kitImageView(head, {.frame = {0, 0, W, W * 64 / 75}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                         .clips = true, .id = "post.mainPicture"});
    mainContentLab_ = kitLabel(head, {.frame = {15, W * 64 / 75 + 15, W - 30, 0}, .size = 15, .color = Palette::dark, .lines = 0});
    userHeadImageView_ = kitImageView(head, {.frame = {15, 0, 50, 50}, .cornerRadius = 25, .clips = true, .id = "user.headPicture"});
    // Interaction has to be on for the image view to pass taps to its recognizer.
    userHeadImageView_->setUserInteractionEnabled(true);
    userHeadImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShowZarvDetalViewController& self, ui::GestureRecognizer&) { self.goto_TadeViewController(); })));
    userNameLab_ = kitLabel(head, {.frame = {75, 0, W - 160, 50}, .size = 14, .color = Palette::muted, .id = "user.nameText"});
    // The heart before the like count.
    pointView_ = kitImageView(head, {.frame = {W - 80, 0, 12, 11}, .image = ui::Image::named("圈子点赞icon")});
    praiseLab_ = kitLabel(head, {.frame = {W - 65, 0, 50, 20}, .size = 13, .color = Palette::brand, .id = "post.likeCount"});
    lineView_ = kitView(head, {.frame = {0, 0, W, 10}, .background = Palette::groupBackground});
}

void ShowZarvDetalViewController::setupParams() {
    buildHeader();
    const double W = view()->bounds().width(), H = view()->bounds().height();
    myTableView_ = pageTable(*this, {.id = "page.list",
                                     .frame = ui::Rect{0, 0, W, H},
                                     .footer = makeKitView({.frame = {0, 0, W, 0}, .background = ui::Color::clear()}),
                                     .insetTop = 65,
                                     .insetBottom = static_cast<int32_t>(kShowZarvDetalFootHeight),
                                     .place = TablePlace::BelowBar});
    myTableView_->registerCell<TieZiReplyCell_2>();
    myTableView_->registerCell<ui::TableViewCell>(kShowZarvDetalPlainCell);

    // Needs the table made above, and must come before the loader is attached, since takeReplies
    // writes to replies_.
    setupReplies();

    load_.attach(*this, {.show = fnd::bindWeak(this, &ShowZarvDetalViewController::showEntry),
                         .taking = fnd::bindWeak(this, &ShowZarvDetalViewController::takeReplies),
                         .failed = fnd::bindWeak(this, &ShowZarvDetalViewController::entryFailed)});
    load_.showWhileLoading(CampaignEntryModel::fromSummary(passTopicMessage_));
    // A summary gives the id that loadEntry sends, so this has to run before the request. Without
    // one, joinNumbel_ keeps the value it already has.
    if (load_.shown().entry.exists()) {
        joinNumbel_ = load_.shown().entry.id();
        updateTableHeadView();
    }
    loadEntry();
    auto placeholder = ui::Image::named("默认图500.png");
    if (isVideoShow_) {
        // Hidden, but its picture is the shares' thumbnail.
        mainImageView_->setHidden(true);
        mainImageView_->setImageWithURL(VOZedor::checkURLStrWhit(load_.shown().entry.videoCover().img()), placeholder);
        updatePlayerView();
        // The guard asks for the player and the address through callbacks instead of holding them,
        // so it also finds a player or an address that is set later.
        playGuard_ = CellularPlayGuard::create(fnd::bindWeak(this, [](ShowZarvDetalViewController& self) { return self.playerView_; }),
                                               fnd::bindWeak(this, [](ShowZarvDetalViewController& self) { return !self.videoURL_.empty(); }));
    } else {
        mainImageView_->setHidden(false);
        mainImageView_->setImageWithURL(VOZedor::checkURLStrWhit(load_.shown().entry.pic()), placeholder);
    }
}

// The replies under the entry: sent to and paged from the campaign entry's own list.
void ShowZarvDetalViewController::setupReplies() {
    // The page owns the reply list, and the list gets a weak reference back, so the two don't keep
    // each other alive.
    replies_ = std::make_shared<PostReplies>(fnd::weakSelfAs<QAVBaseViewController>(this),
                                             myTableView_, 0, "回帖");
    PostReplies::Source source;
    source.send = fnd::bindWeak(this, [](ShowZarvDetalViewController& self, int64_t pid, const std::string& text,
                                         NetworkResultBlock success, NetworkResultBlock failed) {
        self.env().network()->actAddReplyContent(text, self.joinNumbel_, pid, std::move(success), std::move(failed));
    });
    source.more = fnd::bindWeak(this, [](ShowZarvDetalViewController& self, int64_t start, NetworkResultBlock success,
                                         NetworkResultBlock failed) {
        // The same call as in loadEntry, but from the given start: the first ten replies come with
        // the entry, the later ones through here.
        self.env().network()->actJoininfoJoinid(self.joinNumbel_, start, 10, std::move(success), std::move(failed));
    });
    source.echoWhenNoneLoaded = true;
    source.emptyPageEndsMore = true;
    replies_->setSource(std::move(source));
}

void ShowZarvDetalViewController::updatePlayerView() {
    // The old player is taken out first, so that the header doesn't end up with two on top of each
    // other.
    if (playerView_) playerView_->removeFromSuperview();
    playerView_ = XYPlayerView::setupXYPlayer(environment());
    playerView_->setAccessibilityIdentifier("video.player");
    // The address may still be empty at this point; takeReplies then hands it to the player when
    // the answer brings one.
    if (!videoURL_.empty()) playerView_->setVideoURL(videoURL_);
    const double W = tableMainHeadView_->bounds().width();
    // The player takes the same area as the hidden main picture, so the layout below it is the
    // same for both kinds of entry.
    playerView_->setFrame({0, 0, W, W * 64 / 75});
    tableMainHeadView_->addSubview(playerView_);
}

void ShowZarvDetalViewController::updateTableHeadView() {
    const double W = tableMainHeadView_->bounds().width();
    // y runs down the header as parts are placed. At a width of 375 the picture is 320 high and y
    // starts at 335; a text 40 high moves it to 390, and without text the author row stays at 335.
    double y = W * 64 / 75 + 15;
    const ActJoinSummary& entry = load_.shown().entry;
    if (entry.hasContent()) {
        ui::AttributedText text(entry.content());
        text.addLineSpacing(text.wholeRange(), 7);
        mainContentLab_->setAttributedText(text);
        mainContentLab_->setFrame({15, y, W - 30, 0});
        mainContentLab_->sizeToFit();
        // sizeToFit can narrow the label to its text, so the full width is put back and the fitted
        // height kept.
        setWidth(*mainContentLab_, W - 30);
        y = mainContentLab_->frame().maxY() + 15;
    }
    const User user = entry.user();
    userHeadImageView_->setImageWithURL(VOZedor::checkURLStrWhit(user.head()),
                                        ui::Image::named("默认图100.png"));
    userHeadImageView_->setFrame({15, y, 50, 50});
    userNameLab_->setText(user.nick());
    userNameLab_->setFrame({75, y, W - 160, 50});
    // The heart and the count share the middle of the 50-point head picture: 19.5 + 5.5 and 15 +
    // 10 are both 25.
    pointView_->setFrame({W - 80, y + 19.5, 12, 11});
    praiseLab_->setText(std::to_string(entry.praise()));
    praiseLab_->setFrame({W - 65, y + 15, 50, 20});
    lineView_->setFrame({0, y + 65, W, 10});
    // The height ends at the grey band: with y at 335 the band covers 400 to 410 and the header
    // becomes 410 high.
    setHeight(*tableMainHeadView_, lineView_->frame().maxY());
    // Set again after each layout, because the table has to take in the new header height.
    myTableView_->setTableHeaderView(tableMainHeadView_);
}

void ShowZarvDetalViewController::loadEntry() {
    // The answer is merged with the model on screen, which fromReply receives as its second
    // argument.
    auto call = load_.start();
    env().network()->actJoininfoJoinid(
        joinNumbel_, 0, 10,
        call.replies([](const fnd::Value& data, const CampaignEntryModel& shown) { return CampaignEntryModel::fromReply(ActReply(data), shown); }),
        call.failure());
}

void ShowZarvDetalViewController::entryFailed() {
    // Dropping the guard, and not just stopping it, keeps viewWillAppear from starting it again
    // after a failed load.
    if (playGuard_) playGuard_->stop();
    playGuard_.reset();
    if (playerView_) playerView_->invalidateTimer();
}

void ShowZarvDetalViewController::takeReplies(int64_t, const fnd::Value& data, const CampaignEntryModel&) {
    const ActReply reply(data);
    // An entry opened without its address plays the one of the answer.
    if (videoURL_.empty()) {
        // An address already present is kept. The player may be missing, as for a picture entry,
        // and is then left out.
        videoURL_ = VOZedor::checkURLStrWhit(reply.info().videoURL());
        if (playerView_ && !videoURL_.empty()) playerView_->setVideoURL(videoURL_);
    }
    replies_->setReplies(reply.reply(), reply.replyTotal());
}

void ShowZarvDetalViewController::showEntry(const CampaignEntryModel& shown) {
    // An answer without an entry must not overwrite the id, which the reply, like and report
    // requests still need.
    if (shown.entry.exists()) joinNumbel_ = shown.entry.id();
    updateTableHeadView();
    // The reset comes back through showPraise as Reset, which redraws the button but leaves the
    // count alone.
    praise_.reset(shown.praised);
    myTableView_->reloadData();
}

void ShowZarvDetalViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    // The guard runs while the page is showing: started here, stopped in viewWillDisappear. It is
    // null for a picture entry and after a failed load.
    if (isVideoShow_ && playGuard_) playGuard_->start();
}

void ShowZarvDetalViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    if (isVideoShow_ && playGuard_) playGuard_->stop();
}

// The list: the replies.

int64_t ShowZarvDetalViewController::numberOfRows(ui::TableView&, int64_t) {
    return static_cast<int64_t>(replies_->count());
}

double ShowZarvDetalViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    // The negative test comes before the cast to an unsigned type. A row outside the loaded
    // replies gets height 0, matching the plain cell that cellForRow returns for it.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= replies_->count()) return 0;
    return replies_->heightForRow(static_cast<size_t>(indexPath.row), table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> ShowZarvDetalViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= replies_->count())
        return table.dequeueReusableCell(kShowZarvDetalPlainCell);
    return replies_->cellForRow(table, indexPath);
}

void ShowZarvDetalViewController::gotoHuiTie() { replies_->gotoHuiTie(); }

// Sharing, reporting and the author.

void ShowZarvDetalViewController::actionShare() {
    QAVSheetView::showShareSheet(env(), fnd::bindWeak(this, &ShowZarvDetalViewController::shareTo));
}

void ShowZarvDetalViewController::shareTo(int64_t snsType) {
    // The main picture goes along as the thumbnail, which is why it is loaded even for a video.
    // Entry 42 is marked "act_joinid_42".
    env().sns()->shareWebPage(snsType, load_.shown().shareTitle, "", load_.shown().shareURL, mainImageView_->image(),
                                               "act_joinid_" + std::to_string(joinNumbel_));
}

void ShowZarvDetalViewController::btnRight() {
    // The sheet is kept in a member so that the delegate call can check which sheet it came from.
    sheet_ = ui::ActionSheet::create("选项", fnd::weakSelfAs<ui::ActionSheetDelegate>(this), "取消",
                                     "", {"举报"});
    sheet_->showInView(view());
}

void ShowZarvDetalViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
    // Index 0 is the report button; a cancel or another sheet ends here.
    if (&sheet != sheet_.get() || buttonIndex != 0) return;
    auto input = std::make_shared<TextInputViewController>();
    input->setupTextInputComplete(fnd::bindWeak(this, [](ShowZarvDetalViewController& self, const std::string& text) {
                                      // An empty text sends no report.
                                      if (!text.empty()) self.report(text);
                                  }),
                                  std::string("举报"), std::string("发送"));
    push(input);
}

void ShowZarvDetalViewController::report(const std::string& reasons) {
    env().network()->topicReportTid(
        joinNumbel_, reasons,
        fnd::bindWeak(this, [](ShowZarvDetalViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText("举报成功", kProgressSuccess);
        }),
        nullptr);
}

void ShowZarvDetalViewController::goto_TadeViewController() {
    push(env().profileRoutes().userPage(load_.shown().author.uid()));
}

// The bottom bar and the like.

void ShowZarvDetalViewController::setupFootView() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    footView_ = makeKitView({.frame = {0, H - kShowZarvDetalFootHeight, W, kShowZarvDetalFootHeight},
                             .background = Palette::groupBackground, .id = "page.foot"});
    kitView(*footView_, {.frame = {0, 0, W, 0.5}, .background = Palette::rule});
    // The box ends at W - 60, which leaves 10 before the like button at W - 50.
    auto box = kitView(*footView_, {.frame = {10, 7, W - 70, 35}, .background = ui::Color::white(), .cornerRadius = 2});
    kitLabel(*box, {.frame = {10, 10, W, 15}, .size = 15, .color = ui::Color::gray(), .text = "回帖:"});
    box->setUserInteractionEnabled(true);
    box->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShowZarvDetalViewController& self, ui::GestureRecognizer&) { self.gotoHuiTie(); })));
    zanMainView_ = kitView(*footView_, {.frame = {W - 50, 7, 40, 35}, .id = "post.likeBar"});
    zanBtn_ = kitButton(*zanMainView_, {.frame = {0, 0, 40, 35}, .cornerRadius = 2,
                                        .action = fnd::bindWeak(this, &ShowZarvDetalViewController::actionZan), .id = "post.like"});
    updateZanButton();
    view()->addSubview(footView_);
}

void ShowZarvDetalViewController::updateZanButton() {
    // A reset of the like can arrive before the bottom bar is built; setupFootView calls this
    // again once the button exists.
    if (!zanBtn_) return;
    if (praise_.on()) {
        zanBtn_->setImage(ui::Image::named("赞已点击"), ui::Normal);
        zanBtn_->setImage(ui::Image::named("赞已点击"), ui::Highlighted);
    } else {
        zanBtn_->setImage(ui::Image::named("帖子_赞"), ui::Normal);
        zanBtn_->setImage(ui::Image::named("帖子_赞按下效果"), ui::Highlighted);
    }
}

void ShowZarvDetalViewController::actionZan() {
    // Checked before the toggle, so that without a login neither the count nor the button changes
    // and nothing is sent.
    if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
    praise_.toggle();
}

void ShowZarvDetalViewController::showPraise(bool liked, OptimisticToggle::Change why) {
    switch (why) {
        case OptimisticToggle::Change::Reset: updateZanButton(); return;
        case OptimisticToggle::Change::Tap:
            // zanAnimate changes the total, so it has to run before the count is shown.
            zanAnimate(liked);
            showPraiseCount(liked);
            return;
        case OptimisticToggle::Change::Revert:
            // Here liked is the state gone back to, so the step undoes the tap: a like takes 5 to
            // 6, and its failure arrives with liked false and gives 5 again.
            load_.shown().praiseTotal = std::max<int64_t>(0, load_.shown().praiseTotal + (liked ? 1 : -1));
            updateZanButton();
            showPraiseCount(false);
            return;
    }
}

void ShowZarvDetalViewController::showPraiseCount(bool grow) {
    // The text stops at 0 even if the total falls below it.
    praiseLab_->setText(std::to_string(std::max<int64_t>(0, load_.shown().praiseTotal)));
    if (!grow) return;
    // The count doubles in size and the completion brings it back to normal. Both steps hold the
    // page weakly, so it may close in between.
    ui::Animation::animateWithDuration(
        0.2, fnd::bindWeak(this, [](ShowZarvDetalViewController& self) { self.praiseLab_->setTransform(ui::AffineTransform::scale(2, 2)); }),
        fnd::bindWeak(this, [](ShowZarvDetalViewController& self, bool) {
            ui::Animation::animateWithDuration(0.4, 0, 0.2, 0.2, ui::AnimationOptionNone, fnd::bindWeak(&self, [](ShowZarvDetalViewController& page) {
                page.praiseLab_->setTransform(ui::AffineTransform::identity());
            }));
        }));
}

void ShowZarvDetalViewController::zanAnimate(bool liked) {
    load_.shown().praiseTotal += liked ? 1 : -1;
    // The image follows praise_.on() and not the argument, so the toggle must already have
    // switched when this runs.
    updateZanButton();
    PostActions::floatLikeMark(*zanMainView_, liked);
}

}  // namespace zarv
