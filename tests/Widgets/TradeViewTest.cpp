/*
 * Exercises a password pad made of a cover, a keyboard and an input card that gathers up to six
 * digits and hands them over as one string. The fixture shows the pad, finds keys by their title
 * and taps them as a user would. Alerts and removal can wait for the pad to slide down, so the
 * tests move the clock by hand before looking. Screen size, sounds and notifications are shared
 * services, which is why sizes are set explicitly and observers are compared with a count taken
 * beforehand.
 */
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "Widgets/ZCTradeView.h"
#include "foundation/NotificationCenter.h"
#include "media/SystemSoundService.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

// Writes to the log it is given, which the test's callback shares, so that the order of the two
// can be compared. The pointer starts null and must be set before a password is confirmed.
class Receiver : public ZCTradeViewDelegate {
public:
    std::vector<std::string>* log = nullptr;
    void finish(const std::string& password) override { log->push_back("delegate " + password); }
};

class TradeViewTest : public KitTest {
protected:
    // The opening animations are run to their end, so callers measure and tap the pad at rest.
    std::shared_ptr<ZCTradeView> showPad() {
        auto widget = ZCTradeView::tradeView();
        widget->show();
        finishAnimations();
        return widget;
    }
    // Null when no key shows the title, or when the view that does is no button.
    std::shared_ptr<ui::Button> key(const ZCTradeView& widget, const std::string& title) {
        for (auto& v : widget.keyboard()->subviews())
            if (v->displayedText() == title) return std::dynamic_pointer_cast<ui::Button>(v);
        return nullptr;
    }
    // One tap per char, so only single-byte titles such as digits work here; "删除" goes through
    // key(). A failed ASSERT leaves this helper only, and the calling test runs on.
    void press(const ZCTradeView& widget, const std::string& keys) {
        for (char c : keys) ASSERT_TRUE(tap(key(widget, std::string(1, c)))) << c;
    }
    static double cardTop(const ZCTradeView& widget) {
        return widget.inputView()->frame().y();  // the frame shows the translation
    }
    std::vector<std::string> log;
};

TEST_F(TradeViewTest, SixDigitsAtMostEnableConfirmAndEveryKeyClicks) {
    auto widget = showPad();
    auto card = widget->inputView();
    EXPECT_EQ(widget->superview(), window);
    EXPECT_FALSE(card->okBtn()->isEnabled());
    press(*widget, "12345");
    EXPECT_FALSE(card->okBtn()->isEnabled());
    // The sixth digit enables confirming; the seventh is dropped and does not push out an earlier
    // one.
    press(*widget, "67");
    EXPECT_EQ(card->nums(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(card->okBtn()->isEnabled());
    ASSERT_TRUE(tap(key(*widget, "删除")));
    EXPECT_FALSE(card->okBtn()->isEnabled());
    // Five digits are left, so the last of these six deletes meets an empty card.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(tap(key(*widget, "删除")));
    EXPECT_TRUE(card->nums().empty());
    // Digits are kept one by one, so a leading 0 counts as a digit.
    press(*widget, "0");
    EXPECT_EQ(card->nums(), (std::vector<int64_t>{0}));

    // 7 digits, 6 deletes that did something, 1 that did not, and a 0: fifteen clicks, each with a
    // fresh sound while the one before is gone.
    auto sounds = media::SystemSoundService::shared();
    EXPECT_EQ(sounds->played(), std::vector<std::string>(15, "Tock.caf"));
    EXPECT_EQ(sounds->liveCount(), 1u);
}

TEST_F(TradeViewTest, PadAndCardTalkOnlyToEachOther) {
    // Taken before the pad is made, so an observer added by the pad or its card would raise the
    // count.
    const size_t observers = fnd::NotificationCenter::defaultCenter().observerCount();
    auto widget = showPad();
    EXPECT_EQ(fnd::NotificationCenter::defaultCenter().observerCount(), observers);
    // What another widget (or anyone) posts reaches no card.
    fnd::NotificationCenter::defaultCenter().post("ZCTradeKeyboardNumberButtonClick", {},
                                                  fnd::Value::dict({{"ZCTradeKeyboardNumberKey", 7}}));
    press(*widget, "12");
    // Had the posted 7 been heard, the card would hold 7, 1, 2.
    EXPECT_EQ(widget->inputView()->nums(), (std::vector<int64_t>{1, 2}));
}

TEST_F(TradeViewTest, CardRisesToItsTopByScreenHeightAndTheCoverLowersAndRaisesThePad) {
    for (auto [height, top] : {std::pair{480.0, 42.0}, {568.0, 100.0}, {667.0, 120.0}, {736.0, 140.0}}) {
        SCOPED_TRACE(height);
        // Set before the pad is made and shown, since its frame has to equal the screen's bounds.
        ui::Screen::main().setSize({height == 736 ? 414.0 : height == 667 ? 375.0 : 320.0, height});
        auto widget = ZCTradeView::tradeView();
        widget->showInView(page->view());
        finishAnimations();
        const double sw = ui::Screen::main().bounds().width();
        EXPECT_EQ(widget->frame(), ui::Screen::main().bounds());
        EXPECT_DOUBLE_EQ(cardTop(*widget), top);
        EXPECT_DOUBLE_EQ(widget->keyboard()->frame().maxY(), height);
        // On a 320 point screen this is 302.
        EXPECT_DOUBLE_EQ(widget->inputView()->frame().width(), sw * 0.94375);
        widget->removeFromSuperview();
    }
    // The loop leaves the screen at 414 by 736; the top of 120 expected below belongs to a height
    // of 667.
    ui::Screen::main().setSize({375, 667});
    auto widget = showPad();
    ASSERT_TRUE(tap(widget->cover()));
    finishAnimations();
    EXPECT_FALSE(widget->keyboardShow());
    // The keyboard is raised by a transform, so identity means it is back down.
    EXPECT_TRUE(widget->keyboard()->transform().isIdentity());
    ASSERT_TRUE(tapCorner(widget->cover()));  // the card is back over the middle
    finishAnimations();
    EXPECT_TRUE(widget->keyboardShow());
    EXPECT_DOUBLE_EQ(cardTop(*widget), 120);
    ASSERT_TRUE(tap(key(*widget, "隐藏")));
    finishAnimations();
    EXPECT_FALSE(widget->keyboardShow());
}

TEST_F(TradeViewTest, CancelAsksFirstNoKeepsTheDigitsYesClearsThemAndLeaves) {
    auto widget = showPad();
    auto card = widget->inputView();
    press(*widget, "314");
    ASSERT_TRUE(tap(card->cancleBtn()));
    // The alert is not looked for at once: the clock first moves on 300 ms after the tap.
    advance(300ms);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts().front()->title(), "是否退出?");
    EXPECT_TRUE(card->isHidden());
    ASSERT_TRUE(pressAlertButton("否"));
    finishAnimations();
    EXPECT_FALSE(card->isHidden());
    EXPECT_TRUE(widget->keyboardShow());
    // Hiding the card while the question stands must not cost the digits already typed.
    EXPECT_EQ(card->nums(), (std::vector<int64_t>{3, 1, 4}));
    EXPECT_EQ(widget->superview(), window);

    ASSERT_TRUE(tap(card->cancleBtn()));
    advance(300ms);
    ASSERT_TRUE(pressAlertButton("是"));
    // Answering yes removes the pad within the press itself, with no further wait, unlike
    // confirming.
    EXPECT_FALSE(widget->superview());
    EXPECT_TRUE(card->nums().empty());
}

TEST_F(TradeViewTest, ConfirmHandsTheDigitsToTheDelegateThenTheCallbackThenLeaves) {
    auto widget = showPad();
    auto receiver = std::make_shared<Receiver>();
    receiver->log = &log;
    widget->setDelegate(receiver);
    widget->setFinish([this](const std::string& password) { log.push_back("finish " + password); });
    press(*widget, "907316");
    ASSERT_TRUE(tap(widget->inputView()->okBtn()));
    // Both receivers are told during the tap, before any time passes, and get the digits joined in
    // typing order.
    EXPECT_EQ(log, (std::vector<std::string>{"delegate 907316", "finish 907316"}));
    // The card is emptied at once, even though the pad is still in the window.
    EXPECT_TRUE(widget->inputView()->nums().empty());
    EXPECT_EQ(widget->superview(), window);  // the pad slides down first
    advance(300ms);
    EXPECT_FALSE(widget->superview());
}

}  // namespace
}  // namespace zarv::test
