/*
 * Carries out what a user can do with a post: like, favourite, report, edit, delete and share.
 * setPost and setShareContent supply the data the actions read. A like goes through an optimistic
 * toggle: the tap moves the total and the look at once, a confirmation updates the likers, and a
 * refusal puts the old total back. The options sheet is built from the current state and its
 * choice is routed by button title. Page, table and like views are held weakly, so an answer that
 * arrives late skips whatever has gone.
 */
#include "Widgets/PostActions.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/PublishRoutes.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ShowConfirm.h"
#include "Widgets/VideoGouZarvCell.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv {

namespace {

// Called inside animation blocks, which animate the change of frame. y grows downwards, so moving
// up subtracts.
void moveUp(ui::View& view, double points) {
    auto f = view.frame();
    f.origin.y -= points;
    view.setFrame(f);
}

}  // namespace

// The page must be alive at this point, since the environment is read through it; afterwards it is
// held weakly and may go.
PostActions::PostActions(const std::weak_ptr<QAVBaseViewController>& page, const std::shared_ptr<ui::TableView>& tableView,
                         int64_t likersSection, Options options)
    : Environmental(page.lock()->environment()), page_(page), tableView_(tableView), likersSection_(likersSection), options_(std::move(options)) {
    // The hooks run only from the toggle, a member: `this` is alive whenever they do. The
    // network client keeps the request until the server has answered, page or no page; the
    // answer comes back through the toggle's tickets, which do nothing once it is gone.
    like_.setHooks({.show = [this](bool on, OptimisticToggle::Change why) { showLike(on, why); },
                    .send = [this](bool on, NetworkResultBlock done, NetworkResultBlock failed) {
                        // The server call takes 1 to like and 2 to take the like back.
                        env().network()->attentionTid(topicId_, on ? 1 : 2, std::move(done), std::move(failed));
                    },
                    .confirmed = [this](bool on, const fnd::Value&) { liked(on); }});
}

void PostActions::setPost(const PraiseInfo& praise, int64_t praiseTotal, int64_t collectType, const User& author,
                          const Post& post) {
    praise_ = praise;
    praiseTotal_ = praiseTotal;
    collectType_ = collectType;
    masterDic_ = author;
    post_ = post;
    // Comes after praise_ is replaced, because the toggle starts from the new post's state.
    like_.reset(praise_.isPraised());
}

void PostActions::setShareContent(std::string title, std::string url, std::function<ui::ImagePtr()> picture) {
    titleStr_ = std::move(title);
    shareURL_ = std::move(url);
    sharePicture_ = std::move(picture);
}

void PostActions::setLikeViews(const std::shared_ptr<ui::View>& holder, const std::shared_ptr<ui::Button>& button) {
    zanMainView_ = holder;
    zanBtn_ = button;
    // Bound weakly, so the button does not keep this object alive.
    button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](PostActions& self, ui::Control&) { self.actionZan(); }));
}

bool PostActions::isOwnPost() const {
    const int64_t author = masterDic_.uid();
    const int64_t self = env().selfUid();
    // Both ids must be positive, so two missing ids of 0 do not match and make a post look like
    // one's own.
    return author > 0 && self > 0 && author == self;
}

// --- Likes

double PostActions::likersRowHeight() { return VideoGouZarvCell::setVideoGouZarvCellHeight(); }

std::shared_ptr<ui::TableViewCell> PostActions::likersCell(ui::TableView& tableView, ui::IndexPath path) {
    return dequeueFilled<VideoGouZarvCell>(tableView, path, &VideoGouZarvCell::setVideoGouZarvCellWithDict,
                                           praise_, praiseTotal_);
}

void PostActions::showLiked(bool liked) {
    auto button = zanBtn_.lock();
    if (!button) return;
    // A liked button uses one image for both states; an unliked one has its own pressed look.
    if (liked) {
        button->setImage(ui::Image::named("赞已点击"), ui::Normal);
        button->setImage(ui::Image::named("赞已点击"), ui::Highlighted);
    } else {
        button->setImage(ui::Image::named("帖子_赞"), ui::Normal);
        button->setImage(ui::Image::named("帖子_赞按下效果"), ui::Highlighted);
    }
}

void PostActions::actionZan() {
    // Without a login the toggle is not touched, so neither the total nor the look moves.
    if (!QAVLoginUtil::getLoginState()) return;
    // One request at a time: a tap while one is out is ignored.
    like_.toggle();
}

// The toggle's show hook. Only a tap changes the total by one and floats the mark; a reset or a
// revert just sets the look.
void PostActions::showLike(bool liked, OptimisticToggle::Change why) {
    switch (why) {
        case OptimisticToggle::Change::Reset: showLiked(liked); return;
        case OptimisticToggle::Change::Tap:
            // Saved before zanAnimate changes it. Undoing by arithmetic would fail at the floor: a
            // total of 0 stays 0 on an unlike, and adding 1 back would give 1.
            likeTotalBefore_ = praiseTotal_;
            zanAnimate(liked);
            return;
        case OptimisticToggle::Change::Revert:
            // The look goes back to the state the server still holds.
            praiseTotal_ = likeTotalBefore_;
            showLiked(liked);
            return;
    }
}

// Runs once the server has confirmed. The total already moved with the tap, so only the list of
// likers changes here, with the user built from the stored defaults. Reloading the section makes
// likersCell read both again.
void PostActions::liked(bool like) {
    auto defaults = env().defaults();
    const User me = User::make(defaults->integerForKey("selfuid"), defaults->stringForKey("selfnick"),
                               defaults->objectForKey("selfhead"));
    praise_ = praise_.afterLike(like, me);
    if (auto table = tableView_.lock()) table->reloadSections({likersSection_}, ui::TableViewRowAnimation::None);
}

void PostActions::zanAnimate(bool liked) {
    // The total never drops below 0 here, even if the server sent 0 along with a liked state.
    if (liked) praiseTotal_ += 1;
    else if (praiseTotal_ > 0) praiseTotal_ -= 1;
    showLiked(liked);
    if (auto holder = zanMainView_.lock()) floatLikeMark(*holder, liked);
}

// Floats a small image with its +1 or -1 caption up from the middle of the holder and removes it
// at the end. The animation blocks share ownership of the mark, so it outlives this call.
void PostActions::floatLikeMark(ui::View& holder, bool liked) {
    auto mark = makeKitImageView({.frame = {0, 0, 20, 18}, .image = ui::Image::named(liked ? "赞特效" : "取消赞特效"),
                                  .background = ui::Color::clear()});
    mark->setCenter({holder.bounds().midX(), holder.bounds().midY()});
    kitLabel(*mark, {.frame = {0, 18, 20, 8}, .size = 10, .weight = FontWeight::Bold,
                     .color = liked ? rgb(255, 50, 0) : Palette::secondary, .alignment = ui::TextAlignment::Center,
                     .text = liked ? "+1" : "-1", .background = ui::Color::clear()});
    // Index 0 places the mark behind the holder's other subviews, so it rises from beneath the
    // button.
    holder.insertSubview(mark, 0);
    // The last step of both paths: the mark grows to 1.2 while it fades, and its completion takes
    // it out of the holder.
    auto fade = [mark] {
        ui::Animation::animateWithDuration(
            0.3,
            [mark] {
                mark->setTransform(ui::AffineTransform::scale(1.2, 1.2));
                mark->setAlpha(0);
            },
            [mark](bool) { mark->removeFromSuperview(); });
    };
    // Both paths rise 40 points in all: a like by 35 and then 5, an unlike in one move.
    if (liked) {
        ui::Animation::animateWithDuration(0.2, [mark] { moveUp(*mark, 35); }, [mark, fade](bool) {
            ui::Animation::animateWithDuration(0.8, 0, 0.2, 0.2, 0, [mark] { moveUp(*mark, 5); }, [fade](bool) { fade(); });
        });
    } else {
        ui::Animation::animateWithDuration(0.6, [mark] { moveUp(*mark, 40); }, [fade](bool) { fade(); });
    }
}

// --- Options

void PostActions::btnRight() {
    auto page = page_.lock();
    if (!page) return;
    auto sheet = ui::ActionSheet::create("选项", fnd::weakSelfAs<PostActions>(this), "取消", "",
                                         {collectType_ != 0 ? "取消收藏" : "收藏", "举报"});
    if (env().defaults()->boolForKey("Products_Online")) sheet->addButtonWithTitle("分享");
    // Editing and deleting are offered only to the author, and editing only where the options
    // allow it.
    if (isOwnPost()) {
        if (options_.canEdit) sheet->addButtonWithTitle("修改");
        sheet->addButtonWithTitle("删除");
    }
    sheet_ = sheet;
    sheet->showInView(page->view());
}

// Goes by title because the optional buttons shift the indexes: delete may be third, fourth or
// fifth. A title changed in btnRight must be changed here too. Ownership is tested again, as the
// state may have changed while the sheet was open.
void PostActions::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == "收藏" || title == "取消收藏") favourite();
    else if (title == "举报") report();
    else if (title == "修改" && options_.canEdit && isOwnPost()) edit();
    else if (title == "删除" && isOwnPost()) confirmDelete();
    else if (title == "分享") actionShare();
}

void PostActions::favourite() {
    if (!QAVLoginUtil::getLoginState()) return;
    // Only one favourite request is out at a time; both the success and the failure answer clear
    // the flag.
    if (collecting_) return;
    collecting_ = true;
    // Fixed at the time of sending, so the answer applies the change that was asked for. With a
    // collectType_ of 3, `was` is true, 2 is sent, and success leaves 0.
    const bool was = collectType_ != 0;
    env().network()->topicCollectTid(
        topicId_, was ? 2 : 1,
        fnd::bindWeak(this,
                      [was](PostActions& self, int64_t, const std::string&, const fnd::Value&) {
                          self.collecting_ = false;
                          // Only the message needs the page; the state is updated without it.
                          if (auto page = self.page_.lock())
                              page->showProgressViewWithText(was ? "取消收藏" : "收藏成功", kProgressSuccess);
                          self.collectType_ = was ? 0 : 1;
                      }),
        fnd::bindWeak(this, [](PostActions& self, int64_t, const std::string&, const fnd::Value&) { self.collecting_ = false; }));
}

void PostActions::report() {
    auto page = page_.lock();
    if (!page) return;
    auto input = std::make_shared<TextInputViewController>();
    input->setupTextInputComplete(
        fnd::bindWeak(this,
                      [](PostActions& self, const std::string& text) {
                          // An empty text sends no report.
                          if (text.empty()) return;
                          self.env().network()->topicReportTid(
                              self.topicId_, text,
                              [page = self.page_](int64_t, const std::string&, const fnd::Value&) {
                                  if (auto shown = page.lock()) shown->showProgressViewWithText("举报成功", kProgressSuccess);
                              },
                              nullptr);
                      }),
        std::string("举报"), std::string("发送"));
    page->push(input);
}

void PostActions::edit() {
    auto page = page_.lock();
    if (!page) return;
    page->push(env().publishRoutes().editPostComposer(topicId_, post_));
}

void PostActions::confirmDelete() {
    // This alert has its own answer; cancelling it does nothing.
    deleteAlertView_ = showConfirm("提示", "确定要删除该贴吗?", "删除", fnd::bindWeak(this, &PostActions::deleteTopic));
}

void PostActions::deleteTopic() {
    // The answer captures this copy, the page and the environment but not `this`, so it still
    // works after this object is gone.
    const int64_t tid = topicId_;
    env().network()->topicDelTid(
        tid,
        [tid, weakPage = page_, environment = environment()](int64_t, const std::string&, const fnd::Value&) {
            // The lists that show the post drop it, whether or not the post's page is still there.
            environment->notifications().post(kDelTopicSuccessNotification, {}, fnd::Value::dict({{"Tid", tid}}));
            auto page = weakPage.lock();
            if (!page) return;
            page->editProgressViewForText("帖子删除成功", kProgressSuccess);
            // The delay leaves the message readable before the page closes. The page is locked
            // again afterwards, as the user may have left in the meantime.
            page->removeProgressViewForAfterDelay(1.5, [weakPage] {
                auto shown = weakPage.lock();
                if (shown) shown->pop();
            });
        },
        nullptr);
}

// --- Share

void PostActions::actionShare() {
    // Nothing to share before the post's address has arrived.
    if (shareURL_.empty()) return;
    shareSheet_ = QAVSheetView::showShareSheet(env(), fnd::bindWeak(this, [](PostActions& self, int64_t code) { self.shareTo(code); }));
}

std::shared_ptr<ui::View> PostActions::addShareStrip(HeadNavigationView& bar) {
    if (!env().defaults()->boolForKey("Products_Online")) return nullptr;
    // On a bar 375 wide the strip runs from 220 to 320, leaving 55 points free at the right.
    const double w = bar.bounds().width();
    auto strip = makeKitView({.frame = {w - 155, 32, 100, 20}, .background = ui::Color::clear()});
    // Catches taps between and beside the icons, so the whole strip opens the share sheet.
    strip->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PostActions& self, ui::GestureRecognizer&) { self.actionShare(); })));
    kitView(*strip, {.frame = {99.5, 0, 0.5, 20}, .background = Palette::secondary});
    const char* icons[] = {"朋友圈ShareIcon", "微信ShareIcon", "QQShareIcon"};
    // The icons start at 0, 30 and 60 and end at 90, just short of the divider at 99.5. They
    // differ only in image: each opens the same sheet, where the target is chosen.
    for (int i = 0; i < 3; ++i) {
        kitButton(*strip, {.frame = {30.0 * i, 0, 30, 20}, .background = ui::Color::clear(), .image = ui::Image::named(icons[i]),
                           .action = fnd::bindWeak(this, &PostActions::actionShare)});
    }
    bar.addSubview(strip);
    return strip;
}

// The picture is asked for only now, when a target has been chosen, and is null if no source was
// set. The last argument joins the prefix and the topic id: "post" and 42 give "post42".
void PostActions::shareTo(int64_t code) {
    env().sns()->shareWebPage(code, titleStr_, "", shareURL_, sharePicture_ ? sharePicture_() : nullptr,
                                               options_.shareFunctionPrefix + std::to_string(topicId_));
}

}  // namespace zarv
