/*
 * Draws a bar over a page for the items attached to a post: folded, it shows up to three avatars
 * and a count; unfolded, a row per item with a hook button. Each fill rebuilds the rows, and
 * sonViews_, sonMessage_ and hooks_ grow in step, so one index, kept as a view's tag, finds a
 * row's view, entry and toggle. A tap on a button runs the row's toggle, which updates the entry,
 * sends the request and, once a hook is confirmed, shows an overlay under the button. Changes made
 * elsewhere arrive as notifications.
 */
#include "Post/TopicZarvView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Category/ViewAddition.h"
#include "Core/HookChange.h"
#include "Core/HookReply.h"
#include "Core/HookedItemEntry.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Timer.h"
#include "foundation/UserDefaults.h"
#include "foundation/Utf16.h"
#include "ui/Animation.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextMeasurer.h"
#include "ui/VisualEffectView.h"

namespace zarv {

namespace {

// The flag stored once the hint has been shown; under another key the hint would appear again.
constexpr const char* kGuideShownKey = "firstTieZiDetailViewController";

// The key of a row's button in sonBtns_: item 42 gives "keyNum_42". The longest 64-bit number
// takes 20 characters, so with the 7 of the prefix and the end mark 28 of the 48 bytes are used.
std::string buttonKey(int64_t itemId) {
    char key[48];
    std::snprintf(key, sizeof key, "keyNum_%lld", static_cast<long long>(itemId));
    return key;
}

std::shared_ptr<ui::ImageView> itemAvatar(const RelatedItem& item, double x) {
    auto view = makeKitImageView({.frame = {x, 13, 30, 30}, .cornerRadius = 15, .clips = true});
    view->setImageWithURL(item.head(), ui::Image::named("默认图100.png"));
    return view;
}

// The hook button's width: 49, or wider when either of its titles needs more room inside the
// border (the box is sized for shorter names than these titles).
double hookButtonWidth() {
    const auto font = ui::Font::systemFont(12);
    double widest = 0;
    for (const char* title : {"+中Zarv", "已中Zarv"})
        widest = std::max(widest, ui::TextMeasurer::boundingSize(title, font, {0, 0}).width);
    // Both titles were measured, so the button keeps its width when its state changes. A widest
    // title of 45.3 gives 46 + 12 = 58, and one of 30 stays at 49.
    return std::max(49.0, std::ceil(widest) + 12);
}

std::shared_ptr<ui::Button> hookButton(double W) {
    // Its right edge stays 11 from the screen's.
    const double width = hookButtonWidth();
    return makeKitButton({.frame = {W - 11 - width, 17, width, 22}, .size = 12, .borderWidth = 0.5, .borderColor = Palette::nearBlack});
}

}  // namespace

// Takes the environment and makes no views. initWithTop() calls build() once the layer is owned by
// a shared pointer, and the other methods count on the views that build() creates.
TopicZarvView::TopicZarvView(std::shared_ptr<AppEnvironment> environment)
    : ui::View(), Environmental(std::move(environment)) {}

std::shared_ptr<TopicZarvView> TopicZarvView::initWithTop(std::shared_ptr<AppEnvironment> environment, int32_t top,
                                                          double width) {
    auto layer = std::make_shared<TopicZarvView>(std::move(environment));
    layer->build(top, width);
    return layer;
}

void TopicZarvView::build(int32_t top, double W) {
    setFrame({0, static_cast<double>(top), W, kRowHeight});
    // The observer is held in a member for as long as the layer should hear of changes;
    // removeTopicZarv() lets it go.
    attentionObserver_ = env().notifications().addObserver(
        kAttentionArticleidNotification, fnd::bindWeak(this, &TopicZarvView::attentionChangeNotification));

    selfBackgroundView_ = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::ExtraLight, bounds());
    selfBackgroundView_->setAccessibilityIdentifier("hook.backdrop");
    // Views are added from back to front: the backdrop, the folded panel, then the overlay. Rows
    // are later put in directly above the backdrop.
    addSubview(selfBackgroundView_);
    mainView_ = kitView(*this, {.frame = bounds(), .id = "hook.panel"});
    mainView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TopicZarvView& self, ui::GestureRecognizer&) { self.selectMainView(); })));

    // The overlay under a hooked button.
    zhongZarvView_ = makeKitImageView({.frame = {0, 0, 225, 96}, .id = "hook.mark"});
    // Stretched by its caps as the overlay grows to the left with its pictures.
    if (auto bubble = ui::Image::named("中Zarv浮层")) zhongZarvView_->setImage(bubble->resizableImage({30, 10, 10, 15}));
    zhongZarvView_->setAlpha(0);
    auto& overlay = *zhongZarvView_;
    zhongzarvViewLab1_ = kitLabel(overlay, {.frame = {15, 25, 205, 12}, .size = 12, .color = Palette::ink,
                                            .text = "你已中Zarv100个Zarv", .id = "hook.firstLine"});
    // The first line ends at 25 + 12 = 37, so this hairline lies at 44 and the pictures start at
    // 54.
    zhongzarvViewLine_ = kitView(overlay, {.frame = {10, bottom(*zhongzarvViewLab1_) + 7, 205, 0.5}, .background = Palette::hairline});
    zhongzarvViewImgs_ = kitView(overlay, {.frame = {15, bottom(*zhongzarvViewLab1_) + 17, 25, 25}, .id = "hook.faces"});
    zhongzarvViewLab2_ = kitLabel(overlay, {.frame = {right(*zhongzarvViewImgs_) + 10, 0, 205, 12}, .size = 10,
                                            .color = Palette::muted, .id = "hook.secondLine"});
    setCenterY(*zhongzarvViewLab2_, centerY(*zhongzarvViewImgs_));
    addSubview(zhongZarvView_);

    // A tap or a drag on the empty part of the unfolded layer folds it.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TopicZarvView& self, ui::GestureRecognizer&) { self.hiddenSonViews(); })));
    addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>(
        fnd::bindWeak(this, [](TopicZarvView& self, ui::GestureRecognizer&) { self.hiddenSonViews(); })));
}

std::shared_ptr<ui::Button> TopicZarvView::sonBtn(int64_t itemId) const {
    auto it = sonBtns_.find(buttonKey(itemId));
    // The map holds the buttons weakly and does not keep them alive; an unknown id and a button
    // that is gone both give null.
    return it == sonBtns_.end() ? nullptr : it->second.lock();
}

void TopicZarvView::setupCommunity(const ZoomSummary& community, const RecordList<HookedItemEntry>& zarv, int64_t topicId,
                                   ZarvViewAction zarvViewAction) {
    const double W = bounds().width();
    topicid_ = topicId;
    // The rows of an earlier fill go; the overlay comes back to the layer, hidden.
    for (auto& row : sonViews_) row->removeFromSuperview();
    // Follows the loop above, which needs sonViews_ to find the rows it takes off the layer.
    clearRows();
    // The panel has to be empty before the new rows are made, because addNewZarvView() counts its
    // subviews to decide whether an avatar still goes in.
    removeAllSubviews(*mainView_);
    overlayHideTimer_.stop();
    showZhongZarvView_ = false;
    zhongZarvView_->setAlpha(0);
    addSubview(zhongZarvView_);

    // An earlier fill may have been left unfolded, with the layer as high as its page.
    setHeight(*this, kRowHeight);
    setHeight(*selfBackgroundView_, height(*this));
    if (onlyOneView_) {
        onlyOneView_->removeFromSuperview();
        onlyOneView_.reset();
    }
    community_ = community;
    otherZarvViewAction_ = std::move(zarvViewAction);

    const size_t n = zarv.size();
    // A single item needs no folding: its own row is shown in place of the panel, with a working
    // button.
    if (n == 1) {
        onlyOneView_ = addNewZarvView(zarv.at(0));
        onlyOneView_->setAccessibilityIdentifier("hook.single");
        addSubview(onlyOneView_);
        mainView_->setAlpha(0);
        onlyOneView_->setAlpha(1);
    } else {
        mainView_->setAlpha(1);
        // Each row goes in right above the backdrop and so below the panel, where it waits unseen
        // until the bar unfolds.
        for (size_t i = 0; i < n; ++i) insertSubviewAbove(addNewZarvView(zarv.at(i)), selfBackgroundView_);
        // The text starts after the avatars, of which there are at most three: 2 items give 10 +
        // 80 = 90, and 3 or more give 130.
        const double x = 10 + 40 * static_cast<double>(std::min<size_t>(n, 3));
        char text[64];
        std::snprintf(text, sizeof text, "相关的%zu件Zarv", n);
        kitLabel(*mainView_, {.frame = {x, 18, W - x - 70, 20}, .size = 13, .color = Palette::dark, .text = text});
        auto inert = hookButton(W);
        updataAttentionBtn(*inert, false);
        // This button is there for its look; a tap on it is left to the panel, which unfolds the
        // rows.
        inert->setUserInteractionEnabled(false);
        mainView_->addSubview(inert);
    }
    showGuide();
}

void TopicZarvView::showGuide() {
    auto defaults = env().defaults();
    if (defaults->boolForKey(kGuideShownKey)) return;
    // Stored before the hint appears, so it is not repeated even if the layer goes away in the
    // middle of the animation.
    defaults->setBool(true, kGuideShownKey);
    const double W = bounds().width();
    guideView_ = makeKitImageView(
        {.frame = {W - 40 - 150, 40, 150, 50}, .image = ui::Image::named("点这里关注喜欢的东西"), .id = "hook.guide"});
    guideView_->setAlpha(0);
    // The hint lies over the bar and must not take the taps meant for what is under it.
    guideView_->setUserInteractionEnabled(false);
    addSubview(guideView_);
    auto* guide = guideView_.get();
    // The hint fades in after 1 second, stays for 2.5 and fades out, then leaves the layer. The
    // steps are bound to the hint itself, so they do nothing once it is gone.
    ui::Animation::animateWithDuration(
        0.4, 1, 0, fnd::bindWeak(guide, [](ui::ImageView& g) { g.setAlpha(1); }),
        fnd::bindWeak(guide, [](ui::ImageView& g, bool) {
            ui::Animation::animateWithDuration(0.4, 2.5, 0, fnd::bindWeak(&g, [](ui::ImageView& v) { v.setAlpha(0); }),
                                               fnd::bindWeak(&g, [](ui::ImageView& v, bool) { v.removeFromSuperview(); }));
        }));
}

std::shared_ptr<ui::View> TopicZarvView::addNewZarvView(const HookedItemEntry& entry) {
    const double W = bounds().width();
    const RelatedItem item = entry.item();
    // Read before the row is appended, so it is the row's index in the parallel lists; the tags
    // and the hooks below carry it.
    const size_t i = sonViews_.size();
    // The first three items also get an avatar in the folded panel, 40 apart: at 10, 50 and 90.
    if (mainView_->subviews().size() < 3) mainView_->addSubview(itemAvatar(item, 10 + 40 * static_cast<double>(i)));

    // New rows lie on top of each other at the top of the layer, transparent; showSonViews()
    // spreads them.
    auto row = std::make_shared<ui::View>(ui::Rect{0, 0, W, kRowHeight});
    row->setTag(static_cast<int64_t>(i));
    row->setAlpha(0);
    sonViews_.push_back(row);
    sonMessage_.push_back(entry);
    row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(this, &TopicZarvView::selectOtherView)));

    row->addSubview(itemAvatar(item, 10));
    kitLabel(*row, {.frame = {50, 18, W - 120, 20}, .size = 13, .color = Palette::dark, .text = item.name()});
    auto button = hookButton(W);
    button->setTag(static_cast<int64_t>(i));
    button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TopicZarvView& self, ui::Control& sender) {
                          self.attentionBtnAction(static_cast<ui::Button&>(sender));
                      }));
    row->addSubview(button);
    sonBtns_[buttonKey(item.id())] = button;
    // The hooks outlast a single tap, so they hold the button weakly and do not keep it alive
    // after its row is gone.
    const std::weak_ptr<ui::Button> weakButton = button;
    // Each HookRow is allocated by itself, so its toggle stays at the same address while hooks_
    // grows.
    auto& hook = *hooks_.emplace_back(std::make_unique<HookRow>());
    hook.toggle.setHooks(
        {.show = fnd::bindWeak(this, [i, weakButton](TopicZarvView& self, bool hooked, OptimisticToggle::Change why) {
             self.showHook(i, weakButton, hooked, why);
         }),
         .send = fnd::bindWeak(this, [i](TopicZarvView& self, bool hooking, NetworkResultBlock done, NetworkResultBlock failed) {
             // The request takes 1 to hook and 2 to unhook, while the entry records 1 and 0. The
             // item is looked up by index when the request is sent.
             self.env().network()->attentionArticleid(self.sonMessage_[i].itemId(), hooking ? 1 : 2,
                                                                  self.community_.id(), self.topicid_,
                                                                  std::move(done), std::move(failed));
         }),
         .confirmed = fnd::bindWeak(this, [weakButton](TopicZarvView& self, bool hooked, const fnd::Value& reply) {
             self.hookTaken(weakButton, hooked, reply);
         })});
    // Needs the hooks to be set: the reset goes through showHook(), which gives the button its
    // first title and colours.
    hook.toggle.reset(entry.isAttention() == 1);
    kitView(*row, {.frame = {0, 56.5, W, 0.5}, .background = Palette::hairline});
    return row;
}

void TopicZarvView::updataAttentionBtn(ui::Button& button, bool state) {
    // Both branches set the title, its colour and both backgrounds, since the same button goes
    // back and forth. Null takes away the background left by the other state.
    if (state) {
        button.setTitle("已中Zarv");
        button.setTitleColor(ui::Color::white());
        button.setBackgroundImage(ui::Image::solid(Palette::nearBlack, {10, 10}));
        button.setBackgroundImage(nullptr, ui::Highlighted);
    } else {
        button.setTitle("+中Zarv");
        button.setTitleColor(Palette::nearBlack);
        button.setBackgroundImage(nullptr);
        button.setBackgroundImage(ui::Image::solid(ui::Color::white(), {10, 10}), ui::Highlighted);
    }
}

void TopicZarvView::selectMainView() { showSonViews(); }

// Unfolds the bar with two animations at once: the rows spring to their places, row i at i row
// heights, while the panel fades out and the rows fade in. The backdrop grows to the height of the
// n rows. The layer itself becomes as high as the page, so that touches below the rows reach its
// own recognizers, which fold the bar again.
void TopicZarvView::showSonViews() {
    const size_t n = sonViews_.size();
    ui::Animation::animateWithDuration(0.5, 0, 0.6, 0.6, 0, fnd::bindWeak(this, [n](TopicZarvView& self) {
        for (size_t i = 0; i < n; ++i) setTop(*self.sonViews_[i], kRowHeight * static_cast<double>(i));
        // Unfolded, the layer reaches down as far as the page it lies on is high.
        if (auto page = self.superview()) setHeight(self, page->bounds().height());
        setHeight(*self.selfBackgroundView_, kRowHeight * static_cast<double>(n));
    }));
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [](TopicZarvView& self) {
        self.mainView_->setAlpha(0);
        for (auto& row : self.sonViews_) row->setAlpha(1);
    }));
}

void TopicZarvView::hiddenSonViews() {
    // A visible panel means the bar is folded already. A single item has no folded form, and
    // without the second test a tap would bring up its panel, which has no text.
    if (mainView_->alpha() == 1 || sonMessage_.size() == 1) return;
    // The overlay sits inside one of the rows, so it is dismissed along with them.
    hiddenZhongZarvView();
    ui::Animation::animateWithDuration(0.4, fnd::bindWeak(this, [](TopicZarvView& self) {
        self.mainView_->setAlpha(1);
        for (auto& row : self.sonViews_) {
            row->setAlpha(0);
            setTop(*row, 0);
        }
        // The layer gives the rest of the page free again, and the backdrop then takes its height
        // from the layer.
        setHeight(self, kRowHeight);
        setHeight(*self.selfBackgroundView_, height(self));
    }));
}

void TopicZarvView::selectOtherView(ui::GestureRecognizer& recognizer) {
    auto row = recognizer.view();
    if (!row || !otherZarvViewAction_) return;
    const int64_t i = row->tag();
    // The tag is the index set by addNewZarvView(); one outside the current entries is ignored.
    // With no callback set the method has already returned, and the rows stay unfolded.
    if (i < 0 || static_cast<size_t>(i) >= sonMessage_.size()) return;
    // The callback may end the layer; keep it for the call.
    auto action = otherZarvViewAction_;
    action(sonMessage_[static_cast<size_t>(i)].product());
    hiddenSonViews();
}

void TopicZarvView::attentionBtnAction(ui::Button& sender) {
    const int64_t tag = sender.tag();
    // The index is used in both lists below, so it is checked against both.
    if (tag < 0 || static_cast<size_t>(tag) >= sonMessage_.size() || static_cast<size_t>(tag) >= hooks_.size()) return;
    const size_t i = static_cast<size_t>(tag);
    auto& hook = *hooks_[i];
    // While a request is out a second tap is ignored, so hook.before still holds the entry that a
    // failure has to bring back.
    if (!sonMessage_[i].exists() || hook.toggle.busy()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    // The toggle calls back into showHook() for the new look and into the send hook for the
    // request.
    hook.toggle.toggle();
}

void TopicZarvView::showHook(size_t index, const std::weak_ptr<ui::Button>& weakButton, bool hooked,
                             OptimisticToggle::Change why) {
    auto button = weakButton.lock();
    if (button) updataAttentionBtn(*button, hooked);
    // A reset changes the button alone, because the entry already holds the state it was reset to.
    if (why == OptimisticToggle::Change::Reset || index >= sonMessage_.size()) return;
    auto& hook = *hooks_[index];
    // A failed request puts back the entry saved at the tap: an entry of 1 that was tapped to 0 is
    // 1 again.
    if (why == OptimisticToggle::Change::Revert) {
        sonMessage_[index] = hook.before;
        return;
    }
    hook.before = sonMessage_[index];
    // The new state is written into a copy, so that the entry kept in hook.before stays as it was.
    const HookedItemEntry flipped(hook.before.value().mutableCopy());
    flipped.setAttention(hooked ? 1 : 0);
    sonMessage_[index] = flipped;
    // The entry is up to date by now; what follows is the button's animation, a shrink to 0.8 and
    // a spring back to full size.
    if (!button) return;
    ui::Animation::animateWithDuration(
        0.1, fnd::bindWeak(button.get(), [](ui::Button& b) { b.setTransform(ui::AffineTransform::scale(0.8, 0.8)); }),
        fnd::bindWeak(button.get(), [](ui::Button& b, bool) {
            ui::Animation::animateWithDuration(
                0.3, 0, 0.3, 0, 0,
                fnd::bindWeak(&b, [](ui::Button& again) { again.setTransform(ui::AffineTransform::identity()); }));
        }));
}

void TopicZarvView::hookTaken(const std::weak_ptr<ui::Button>& weakButton, bool hooked, const fnd::Value& reply) {
    // A confirmed unhook has nothing to announce and takes away an overlay still showing from an
    // earlier hook.
    if (!hooked) {
        hiddenZhongZarvView();
        return;
    }
    auto button = weakButton.lock();
    auto row = button ? button->superview() : nullptr;
    // After a refill the button or its row may be gone, and the overlay then has no place to
    // appear.
    if (!row) return;
    // The overlay moves into the button's row first, so the positions below, taken from the
    // button, are in the row's coordinates. A button whose left edge is 315 puts the overlay's
    // right edge at 340.
    row->addSubview(zhongZarvView_);
    setTop(*zhongZarvView_, bottom(*button) + 5);
    setRight(*zhongZarvView_, left(*button) + 25);
    updataZhongZarvViewMessage(reply);
}

void TopicZarvView::updataZhongZarvViewMessage(const fnd::Value& reply) {
    char count[32];
    const HookReply hooks(reply);
    std::snprintf(count, sizeof count, "%d", hooks.count());
    ui::AttributedText first(std::string("你已中Zarv") + count + "个Zarv");
    // The range counts UTF-16 units, not the bytes of the string: the words before the number are
    // 7 units long, so a count of 12 colours the range {7, 2}.
    first.addColor({fnd::Utf16::length("你已中Zarv"), fnd::Utf16::length(count)}, Palette::brand);
    zhongzarvViewLab1_->setAttributedText(first);
    char second[64];
    std::snprintf(second, sizeof second, "超过了%d%%的Zarv友", hooks.forte());
    zhongzarvViewLab2_->setText(second);

    // The overlay is reused for each hook, so the pictures of the last reply go first.
    removeAllSubviews(*zhongzarvViewImgs_);
    const RecordList<RelatedItem> articles = hooks.articles();
    const size_t m = articles.size();
    for (size_t j = 0; j < m; ++j) {
        kitImageView(*zhongzarvViewImgs_, {.frame = {30.0 * static_cast<double>(j), 0, 25, 25},
                                           .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true})
            ->setImageWithURL(articles.at(j).head(), ui::Image::named("默认图500.png"));
    }
    // Each picture takes 30, 25 for itself and 5 for the gap, so three make the strip 90 wide and
    // the second line starts at 15 + 90 + 5 = 110.
    setWidth(*zhongzarvViewImgs_, 30.0 * static_cast<double>(m));
    setLeft(*zhongzarvViewLab2_, right(*zhongzarvViewImgs_) + 5);

    // The right edge is read before the width changes and set again after, so the overlay grows to
    // the left. With three pictures it is 105 + 105 = 210 wide, and a right edge of 340 puts its
    // left edge at 130. Fractions of the edge are cut off.
    const double keptRight = static_cast<int64_t>(right(*zhongZarvView_));
    setWidth(*zhongZarvView_, right(*zhongzarvViewImgs_) + 105);
    setRight(*zhongZarvView_, keptRight);
    setWidth(*zhongzarvViewLine_, width(*zhongZarvView_) - 20);

    // The flag is set when the fade-in has ended, and hiddenZhongZarvView() does nothing before
    // that. The timer's two seconds leave ample time for the 0.3 of the fade.
    ui::Animation::animateWithDuration(
        0.3, fnd::bindWeak(this, [](TopicZarvView& self) { self.zhongZarvView_->setAlpha(1); }),
        fnd::bindWeak(this, [](TopicZarvView& self, bool) { self.showZhongZarvView_ = true; }));
    // Each showing has its own hide: a later hook restarts the two seconds.
    overlayHideTimer_ = fnd::afterMain(std::chrono::seconds(2),
                                       fnd::bindWeak(this, [](TopicZarvView& self) { self.hiddenZhongZarvView(); }));
}

void TopicZarvView::hiddenZhongZarvView() {
    if (!showZhongZarvView_) return;
    // Cleared before the fade starts, so a second call while it runs returns at once.
    showZhongZarvView_ = false;
    ui::Animation::animateWithDuration(
        0.3, fnd::bindWeak(this, [](TopicZarvView& self) { self.zhongZarvView_->setAlpha(0); }));
}

void TopicZarvView::attentionChangeNotification(const fnd::Notification& notification) {
    const auto& change = notification.object;
    // A notification without a dictionary carries no item or state to read.
    if (!change.isDictionary()) return;
    const int64_t articleid = HookChange(change).articleId();
    const int32_t state = HookChange(change).state();
    for (size_t i = 0; i < sonMessage_.size(); ++i) {
        if (sonMessage_[i].itemId() != articleid) continue;
        // As in showHook(), the state goes into a copy that replaces the entry. The first entry
        // with the id is taken, and just a state of 1 is drawn as hooked.
        const HookedItemEntry copy(sonMessage_[i].value().mutableCopy());
        copy.setAttention(state);
        sonMessage_[i] = copy;
        if (auto button = sonBtn(articleid)) updataAttentionBtn(*button, state == 1);
        // A change made elsewhere is the row's new state; the row's own answer is on its way.
        if (i < hooks_.size() && !hooks_[i]->toggle.busy()) hooks_[i]->toggle.reset(state == 1);
        break;
    }
}

// The lists are emptied together because one index is used across them. This does not take the
// rows off the layer; the callers do that themselves.
void TopicZarvView::clearRows() {
    hooks_.clear();  // answers still out find nothing to change
    sonViews_.clear();
    sonBtns_.clear();
    sonMessage_.clear();
}

void TopicZarvView::removeTopicZarv() {
    // The observer and the timer go first, so neither calls into the layer while it is taken
    // apart.
    attentionObserver_.reset();
    overlayHideTimer_.stop();
    otherZarvViewAction_ = nullptr;
    clearRows();
    onlyOneView_.reset();
    removeAllSubviews(*this);
    // Comes last: leaving the superview may drop the last reference to the layer, so no member is
    // touched after it.
    removeFromSuperview();
}

}  // namespace zarv
