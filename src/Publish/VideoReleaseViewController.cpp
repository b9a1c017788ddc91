/*
 * Previews a finished clip and collects what goes with it before handing it back. The cover starts
 * as the clip's first frame and is replaced when the cover page reports another; the category and
 * item pickers report back through callbacks in the same way. Confirming sends the file name and
 * the shown cover to the receiver inherited from VideoHandoff, while giving up deletes the clip,
 * and both then return to the composer. The path has to be set before viewDidLoad, since the cover
 * and the player are made from it there.
 */
#include "Publish/VideoReleaseViewController.h"

#include <cmath>
#include <system_error>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Publish/SendTopicViewController.h"
#include "Publish/TabListSelectViewController.h"
#include "Publish/VideoCoverChangeViewController.h"
#include "Publish/VideoUtils.h"
#include "Core/HeadNavigationView.h"
#include "Core/TopicCategory.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PopToNearest.h"
#include "Widgets/VerticalStack.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/PlayerLayer.h"
#include "media/VideoAsset.h"
#include "ui/AlertController.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

namespace fs = std::filesystem;

constexpr double kRowHeight = 50;
// The default y centres the 20-high title in a 50-high row (15 + 20 + 15); the 70-high cover row
// passes 25 for the same effect.
std::shared_ptr<ui::Label> videoReleaseRowTitle(ui::View& row, const std::string& text, double y = 15) {
    return kitLabel(row, {.frame = {15, y, 120, 20}, .size = 15, .color = Palette::body, .text = text});
}

}  // namespace

VideoReleaseViewController::VideoReleaseViewController() = default;
VideoReleaseViewController::~VideoReleaseViewController() = default;

void VideoReleaseViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar(kTitle)) {
        bar->setupRightStr(kDoneTitle);
        bar->setupRightEnabled(true);
        bar->headBtnRight()->setFrame({bar->bounds().width() - 60, 30, 50, 25});
    }
    // The order matters: setupParams finds the cover image that buildCoverRow shows, setupViews
    // makes the views that playVideo fills, and the keyboard handlers use the caption and scroll
    // view, so they are registered last.
    setupParams();
    setupViews();
    playVideo();
    observe(ui::Keyboard::kWillShowNotification, &VideoReleaseViewController::keyboardWillShow);
    observe(ui::Keyboard::kWillHideNotification, &VideoReleaseViewController::keyboardWillHide);
}

// The page's body: the preview, the caption, the cover and category rows, the related items.
void VideoReleaseViewController::setupViews() {
    const ui::Rect bounds = view()->bounds();
    myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 65, bounds.width(), bounds.height() - 65});
    myScrollView_->setAccessibilityIdentifier("page.scroller");
    myScrollView_->setBackgroundColor(Palette::pageBackground);
    // A tap on the page's background closes the keyboard.
    myScrollView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](VideoReleaseViewController& self, ui::GestureRecognizer&) { self.view()->endEditing(true); })));
    // Index 0 puts the scroll view beneath the views already on the page, such as the bar.
    view()->insertSubview(myScrollView_, 0);

    VerticalStack stack({0, 0, myScrollView_->bounds().width(), 0});
    auto top = buildPreviewRows();
    stack.place(top, top->frame().height(), 10);
    stack.place(buildCoverRow(), 70, 10);
    stack.place(buildTagRow(), kRowHeight, 10);
    stack.place(buildArticleRow(), kRowHeight);
    // The box for the related items starts with no height and comes last, so its growth pushes no
    // other row down. The list gets fitContent as its callback to adjust the scrolled height.
    articleView_ = kitView(*myScrollView_, {.background = ui::Color::white(), .clips = true, .id = "composer.relatedItems"});
    stack.place(articleView_, 0);
    articles_ = RelatedItemList::create(articleView_, fnd::bindWeak(this, &VideoReleaseViewController::fitContent));
    // Sets the first scrolled height from the stack; fitContent works out later ones from the item
    // box.
    myScrollView_->setContentSize({stack.width(), stack.y() + 20});

    observe(ui::TextView::kTextDidChangeNotification, &VideoReleaseViewController::textChanged);
}

// The preview square and the caption under it.
std::shared_ptr<ui::View> VideoReleaseViewController::buildPreviewRows() {
    const double W = myScrollView_->bounds().width();
    // Leaves 87 points on both sides. At a width of 375 the square is 201, the caption runs from
    // 231 to 321 and the white block ends at 331.
    const double side = W - 174;
    auto top = kitView(*myScrollView_, {.frame = {0, 0, W, side + 130}, .background = ui::Color::white()});
    showCameraView_ = kitView(*top, {.frame = {87, 15, side, side}, .background = ui::Color::black(), .clips = true,
                                     .id = "video.preview"});
    // Centred on the preview, half of its 50 points being taken off in both directions. It is
    // added to the block after the preview and not inside it, so the player layer, which playVideo
    // puts into the preview, does not cover it.
    showPlayImageView_ = kitImageView(*top, {.frame = {87 + side / 2 - 25, 15 + side / 2 - 25, 50, 50},
                                             .image = ui::Image::named("视频拍摄_重播"), .id = "video.playMark"});
    showPlayImageView_->setUserInteractionEnabled(true);
    // Stays hidden until playbackFinished shows it.
    showPlayImageView_->setHidden(true);
    showPlayImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](VideoReleaseViewController& self, ui::GestureRecognizer&) { self.playAgain(); })));

    myTextView_ = std::make_shared<ui::TextView>(ui::Rect{10, side + 30, W - 20, 90});
    myTextView_->setAccessibilityIdentifier("text.input");
    myTextView_->setFont(ui::Font::systemFont(14));
    top->addSubview(myTextView_);
    // The hint is a separate label over the text view, so the code has to hide and show it as the
    // text and the keyboard change.
    pLab_ = kitLabel(*top, {.frame = {15, side + 36, W - 30, 18}, .size = 14, .color = ui::Color::hex(0xaaaaaa),
                            .text = "说说这段视频…"});
    return top;
}

std::shared_ptr<ui::View> VideoReleaseViewController::buildCoverRow() {
    const double W = myScrollView_->bounds().width();
    myCoverView_ = kitView(*myScrollView_, {.frame = {0, 0, W, 70}, .background = ui::Color::white(), .id = "composer.coverBox"});
    videoReleaseRowTitle(*myCoverView_, "封面", 25);
    // Takes the image found by setupParams, which is null when the clip gave no frame.
    myCoverImageView_ = kitImageView(*myCoverView_, {.frame = {W - 75, 10, 50, 50}, .image = coverImage_,
                                                     .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                                     .borderWidth = 0.5, .borderColor = Palette::ink, .id = "composer.cover"});
    myCoverView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](VideoReleaseViewController& self, ui::GestureRecognizer&) { self.actionCoverView(); })));
    return myCoverView_;
}

std::shared_ptr<ui::View> VideoReleaseViewController::buildTagRow() {
    const double W = myScrollView_->bounds().width();
    myTagView_ = kitView(*myScrollView_, {.frame = {0, 0, W, kRowHeight}, .background = ui::Color::white(), .id = "composer.category"});
    videoReleaseRowTitle(*myTagView_, "分类");
    myTagLab_ = kitLabel(*myTagView_, {.frame = {120, 15, W - 145, 20}, .size = 14, .color = Palette::secondary,
                                       .alignment = ui::TextAlignment::Right, .text = "选择分类", .id = "composer.categoryName"});
    // The whole row reacts to the tap, not just the category name.
    myTagView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](VideoReleaseViewController& self, ui::GestureRecognizer&) { self.actionTagView(); })));
    return myTagView_;
}

std::shared_ptr<ui::View> VideoReleaseViewController::buildArticleRow() {
    const double W = myScrollView_->bounds().width();
    auto addRow = kitView(*myScrollView_, {.frame = {0, 0, W, kRowHeight}, .background = ui::Color::white()});
    videoReleaseRowTitle(*addRow, "相关物品");
    addArticleButton_ = kitButton(*addRow, {.frame = {W - 110, 10, 95, 30}, .title = "添加相关物品", .titleColor = rgb(255, 52, 0),
                                            .size = 13, .action = fnd::bindWeak(this, &VideoReleaseViewController::actionZarv),
                                            .id = "composer.addItem"});
    kitView(*addRow, {.frame = {0, kRowHeight - 0.5, W, 0.5}, .background = Palette::hairline});
    return addRow;
}

// The cover: the clip's first frame; a clip without one cannot be posted.
void VideoReleaseViewController::setupParams() {
    // Asks for the picture at time 0. When there is none, viewDidLoad still goes on to build the
    // page, which stays up behind the error text until the delayed task below runs.
    coverImage_ = VideoUtils::thumbnailImageForVideo(media::VideoAsset::assetWithPath(videoURL_), 0);
    if (coverImage_) return;
    editProgressViewForText(kNoFrameText, kProgressError);
    // The second's delay leaves the error text readable before the clip is deleted and the page is
    // left for the root.
    after(std::chrono::seconds(1), fnd::Task(fnd::bindWeak(this, [](VideoReleaseViewController& self) {
              self.removeProgressView();
              std::error_code ec;
              // The error_code form reports a failed deletion through ec instead of throwing; ec
              // is not read, so the page is left either way.
              if (!self.videoURL_.empty()) fs::remove(self.videoURL_, ec);
              if (auto nav = self.navigationController()) nav->popToRootViewController(true);
          })));
}

// Playback.

void VideoReleaseViewController::playVideo() {
    showPlayImageView_->setHidden(true);
    // Without a path no player is made, and videoPlayer_ stays null; playAgain and
    // playbackFinished check for that.
    if (videoURL_.empty()) {
        showProgressViewWithText(kNoURLText, kProgressError);
        return;
    }
    // Takes the earlier layer out first, so that a repeated call does not stack a second one in
    // the preview.
    if (playerLayer_) playerLayer_->removeFromSuperview();
    auto item = media::AVPlayerItem::playerItemWithURL(videoURL_.string());
    videoPlayer_ = media::AVPlayer::playerWithPlayerItem(item);
    playerLayer_ = media::PlayerLayer::playerLayerWithPlayer(videoPlayer_);
    const double side = showCameraView_->bounds().width();
    // The layer becomes a child of the preview, so its frame starts at (0, 0) and not at the
    // preview's place on the page.
    playerLayer_->setFrame({0, 0, side, side});
    showCameraView_->addSubview(playerLayer_);
    videoPlayer_->play();
    // The flag keeps a repeated call from registering the handler twice.
    if (!observingEnd_) {
        observingEnd_ = true;
        observe(media::AVPlayer::kDidPlayToEndTimeNotification, &VideoReleaseViewController::playbackFinished);
    }
}

void VideoReleaseViewController::playbackFinished(const fnd::Notification& note) {
    // The notification names the item that ended, and other players may post it too. Comparing it
    // with the current item ignores theirs, and also an item this page has since replaced.
    if (!videoPlayer_ || note.sender != std::static_pointer_cast<void>(videoPlayer_->currentItem())) return;
    showPlayImageView_->setHidden(false);
}

void VideoReleaseViewController::playAgain() {
    if (!videoPlayer_) return;
    showPlayImageView_->setHidden(true);
    // The clip stands at its end here, so it has to be rewound before it can play again.
    videoPlayer_->seekToTime(0);
    videoPlayer_->play();
}

// The rows.

void VideoReleaseViewController::actionCoverView() {
    // The cover page needs a clip to take frames from, so without a path the tap does nothing.
    if (videoURL_.empty()) return;
    auto page = VideoCoverChangeViewController::initWithVideoURL(
        videoURL_, fnd::bindWeak(this, [](VideoReleaseViewController& self, ui::ImagePtr cover) {
            // The pointer is stored before it is moved into the view; the other way round
            // coverImage_ would get a moved-from pointer.
            self.coverImage_ = cover;
            self.myCoverImageView_->setImage(std::move(cover));
        }));
    push(page);
}

void VideoReleaseViewController::actionTagView() {
    // Ends editing first, so the keyboard is not left open under the pushed page.
    view()->endEditing(true);
    auto page = TabListSelectViewController::initWithReturnTabMessage(
        fnd::bindWeak(this, [](VideoReleaseViewController& self, const fnd::Value& tab) {
            // Keeps the chosen category whole and shows just its name in the row.
            self.tabMessage_ = TopicCategory(tab);
            self.myTagLab_->setText(self.tabMessage_.name());
        }));
    push(page);
}

void VideoReleaseViewController::actionZarv() {
    // The picker reports its choice to addNewArticleNuber, which applies the limit before adding.
    articles_->pick(*this, fnd::bindWeak(this, &VideoReleaseViewController::addNewArticleNuber));
}

void VideoReleaseViewController::addNewArticleNuber(int64_t articleId, const std::string& name, const std::string& head) {
    // A full list drops the new item without a message from this method.
    if (articles_->size() >= kMaxArticles) return;
    articles_->add(articleId, name, head);
}

void VideoReleaseViewController::removeArticleView(const std::shared_ptr<ui::View>& row) { articles_->remove(row); }

// The scroll view ends 20 points under the related items.
void VideoReleaseViewController::fitContent() {
    // Reads the box's current frame, so the list has to resize the box before it calls this. A box
    // at 500 that is 120 high gives a content height of 640.
    const ui::Rect f = articleView_->frame();
    myScrollView_->setContentSize({f.width(), f.y() + f.height() + 20});
}

// The caption and the keyboard.

void VideoReleaseViewController::textChanged(const fnd::Notification& note) {
    // Text changes in other text views arrive here as well and must not affect the hint.
    if (note.sender != std::static_pointer_cast<void>(myTextView_)) return;
    pLab_->setHidden(!myTextView_->text().empty());
}

void VideoReleaseViewController::keyboardWillShow(const fnd::Notification& note) {
    const double k = doubleValueForKey(safeObjectForKey(note.userInfo, "frameEnd"), "height");
    const ui::Rect text = myTextView_->superview() ? myTextView_->frame() : ui::Rect{};
    // The free space between the caption's bottom and the page's bottom. On a page 667 high, with
    // the caption ending at 321 and the scroll view starting at 65, it is 281; a keyboard 300 high
    // then scrolls the page up by 19. A keyboard that fits into the gap moves nothing.
    const double gap = std::floor(view()->bounds().height() - (text.y() + text.height()) - myScrollView_->frame().y());
    if (k > gap) myScrollView_->setContentOffset({0, k - gap}, true);
    // The hint goes away once the keyboard opens, even while the text is empty.
    pLab_->setHidden(true);
}

void VideoReleaseViewController::keyboardWillHide(const fnd::Notification&) {
    // Returns to the top wherever the page was scrolled, and the hint comes back if nothing was
    // typed.
    myScrollView_->setContentOffset({0, 0}, true);
    pLab_->setHidden(!myTextView_->text().empty());
}

// Leaving.

void VideoReleaseViewController::btnRight() {
    // Without a receiver the tap has no effect and the page stays open.
    if (!returnMessage()) return;
    auto block = returnMessage();
    // Passes the bare file name, so "clips/a.mp4" arrives as "a.mp4" and the receiver has to know
    // the folder. The file itself is left on disk for it, unlike when the clip is given up.
    block(videoURL_.filename().string(), myCoverImageView_->image());
    returnToComposer();
}

void VideoReleaseViewController::btnLeft() {
    auto alert = ui::AlertController::create("退出", "是否放弃编辑？这样视频将不被保存", ui::AlertController::Style::Alert);
    // Has no handler, so choosing it leaves the page and the clip as they are.
    alert->addAction({"继续编辑", ui::AlertAction::Style::Cancel, nullptr});
    alert->addAction({"放弃编辑", ui::AlertAction::Style::Default,
                      fnd::bindWeak(this, [](VideoReleaseViewController& self, const ui::AlertAction&) {
                          std::error_code ec;
                          // Deletes the clip just after the person confirms; an empty path is
                          // skipped, and a failed deletion does not stop the return.
                          if (!self.videoURL_.empty()) fs::remove(self.videoURL_, ec);
                          self.returnToComposer();
                      })});
    presentViewController(alert, true);
}

// Back to the nearest composer under this page, else to the root.
void VideoReleaseViewController::returnToComposer() { popToNearestOf<SendTopicViewController>(*this); }

}  // namespace zarv
