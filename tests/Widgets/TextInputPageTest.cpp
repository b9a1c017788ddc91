/*
 * Tests the full-screen text entry page inside a navigation stack, then the text field and text
 * view controls used for input. open() configures a page, pushes it and waits for the animations;
 * the tests then type, press the bar's buttons or swipe back, and look at the top page, the
 * delivered texts and whether the keyboard is still watched. The right-hand button delivers the
 * text and leaves, while going back delivers nothing and may ask first. The later tests place
 * single controls straight in the window and check how they move and what they paint.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Core/HeadNavigationView.h"
#include "Core/QAVBaseViewController.h"
#include "Category/VOZedorLabel.h"
#include "UIDriver.h"
#include "Widgets/QAVTextField.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/XYTextField.h"
#include "Widgets/XYTextView.h"
#include "ZarvTest.h"
#include "foundation/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardView.h"
#include "ui/NavigationController.h"
#include "ui/RecordingPainter.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::ZarvTest;

// A bare page for the bottom of the stack, so that the text page has something to return to.
class OpenerPage : public QAVBaseViewController {};

// A navigation stack whose root page opens the text page as the feature pages do.
class TextInputPageTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<OpenerPage>());
        nav->setNavigationBarHidden(true);
        window = ui::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        test::finishAnimations();
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    // The callback, the titles and the confirmation flag are set before the push, as an opener
    // would do it. A missing title or button text stays nullopt, which is not the same as an empty
    // string.
    void open(std::optional<std::string> title, std::optional<std::string> right, bool confirm) {
        page = std::make_shared<TextInputViewController>();
        page->setupTextInputComplete([this](const std::string& text) { delivered.push_back(text); }, title, right);
        page->setNeedRepeatConfirmation(confirm);
        nav->pushViewController(page, true);
        test::finishAnimations();
    }
    bool onTop() const { return nav->topViewController() == page; }
    // The page carries its own bar, so it is looked up in the page's view and not in the
    // navigation controller. at(0) throws if none is found.
    std::shared_ptr<HeadNavigationView> bar() const { return test::findAll<HeadNavigationView>(page->view()).at(0); }
    std::shared_ptr<ui::TextView> textView() const { return test::findAll<ui::TextView>(page->view()).at(0); }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TextInputViewController> page;
    std::vector<std::string> delivered;
};

TEST_F(TextInputPageTest, OpensWithTheKeyboardAndSendsTheText) {
    open("评论", "发送", true);
    EXPECT_TRUE(test::isShown(bar(), "评论"));
    EXPECT_TRUE(test::isShown(bar(), "发送"));
    EXPECT_EQ(bar()->myStyle(), kHeadNavigationStyleLight);
    // The local variable hides the member function of the same name from its own initializer on,
    // hence the explicit `this->`.
    auto textView = this->textView();
    EXPECT_TRUE(textView->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // The text view ends above the 252-point keyboard.
    EXPECT_EQ(textView->frame(), ui::Rect(10, 65, 355, 667 - 65 - 252));
    EXPECT_EQ(textView->font(), ui::Font::systemFont(14));
    // Ready for typing: the opener's placeholder, the caret at its start, the keyboard's area
    // under the text view.
    page->setPlaceholder("写下你的评论…");
    ui::RecordingPainter painter;
    textView->paint(painter);
    // The painter records each drawing call as text, so a count of one shows that the placeholder
    // is drawn, and drawn only once.
    ASSERT_EQ(painter.callsStartingWith("text \"写下你的评论…\"").size(), 1u);
    EXPECT_EQ(painter.callsStartingWith("fillRect").size(), 1u) << "the caret";
    auto keyboard = ui::Keyboard::shared().view();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->window(), window);
    EXPECT_DOUBLE_EQ(keyboard->frame().minY(), textView->frame().maxY());

    ASSERT_TRUE(test::typeText("这款耳机真的很好用"));
    // Recorded calls pile up; without clearing, the placeholder from the first paint would still
    // be found.
    painter.clear();
    textView->paint(painter);
    EXPECT_TRUE(painter.callsStartingWith("text \"写下你的评论…\"").empty());
    EXPECT_EQ(painter.callsStartingWith("text \"这款耳机真的很好用\"").size(), 1u);
    ASSERT_TRUE(test::tapText(window, "发送"));
    test::finishAnimations();
    EXPECT_EQ(delivered, std::vector<std::string>{"这款耳机真的很好用"});
    EXPECT_FALSE(onTop());
    // The test still holds the page after it was popped, so this shows that leaving ended the
    // watch, not the page's destruction.
    EXPECT_FALSE(page->isObservingKeyboard());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(TextInputPageTest, RightHandActionDeliversEveryText) {
    struct Case {
        // Without a text of its own the button reads 关闭, and it still delivers what was typed. An
        // empty text is delivered too, and a line break arrives unchanged.
        std::optional<std::string> right;
        const char* button;
        const char* typed;
    };
    const Case cases[] = {{std::nullopt, "关闭", "昵称小王"}, {"发送", "发送", ""}, {"完成", "完成", "第一行\n第二行"}};
    for (const auto& c : cases) {
        open(std::nullopt, c.right, true);
        EXPECT_EQ(test::shownTexts(bar()), std::vector<std::string>{c.button});  // no title
        if (*c.typed) {
            ASSERT_TRUE(test::typeText(c.typed));
        }
        ASSERT_TRUE(test::tapText(window, c.button)) << c.button;
        test::finishAnimations();
        EXPECT_EQ(delivered.back(), c.typed) << c.button;
        EXPECT_FALSE(onTop());
    }
    EXPECT_EQ(delivered.size(), 3u);
}

// The question needs both the flag and some text; dropping either one lets the page go at once.
TEST_F(TextInputPageTest, LeavingAsksOnlyWithConfirmationAndText) {
    struct Case {
        bool confirm;
        const char* typed;
        bool asks;
    };
    const Case cases[] = {{true, "写了一半的回复", true}, {true, "", false}, {false, "写了一半的回复", false}};
    for (const auto& c : cases) {
        open("回复", "发送", c.confirm);
        if (*c.typed) {
            ASSERT_TRUE(test::typeText(c.typed));
        }
        ASSERT_TRUE(test::tap(test::findById(page->view(), "nav.back")));
        test::finishAnimations();
        auto alerts = ui::AlertView::visibleAlerts();
        EXPECT_EQ(alerts.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(onTop(), c.asks);
        if (c.asks) {
            EXPECT_EQ(alerts[0]->title(), "退出");
            EXPECT_EQ(alerts[0]->message(), "是否放弃编辑？这样内容将不保存");
            ASSERT_TRUE(test::pressAlertButton("继续编辑"));
            test::finishAnimations();
            // Choosing to go on closes only the alert: the page stays and the text is intact. The
            // second press of back must then ask again before the edit can be given up.
            EXPECT_TRUE(onTop());
            EXPECT_EQ(textView()->text(), c.typed);
            ASSERT_TRUE(test::tap(test::findById(page->view(), "nav.back")));
            ASSERT_TRUE(test::pressAlertButton("放弃编辑"));
            test::finishAnimations();
            EXPECT_FALSE(onTop());
        }
        EXPECT_FALSE(page->isObservingKeyboard());
    }
    // Going back never hands the text over, not even when the user was asked.
    EXPECT_TRUE(delivered.empty());
}

TEST_F(TextInputPageTest, BackSwipeEndsTheKeyboardWatch) {
    open("举报", "发送", false);
    // The view is kept in hand because its frame is read again after the page has left the stack.
    auto textView = this->textView();
    auto postKeyboard = [](double height) {
        fnd::NotificationCenter::defaultCenter().post(
            ui::Keyboard::kWillShowNotification, {},
            fnd::Value::dict({{"frameEnd", fnd::Value::dict({{"x", 0}, {"y", 667 - height}, {"width", 375}, {"height", height}})},
                              {"animationDuration", 0.25}}));
    };
    // A swipe let go early leaves the page watching.
    ASSERT_TRUE(test::edgePan(window, false));
    test::finishAnimations();
    ASSERT_TRUE(onTop());
    postKeyboard(300);
    EXPECT_EQ(textView->frame().height(), 667 - 65 - 300);

    ASSERT_TRUE(test::edgePan(window, true));
    test::finishAnimations();
    ASSERT_FALSE(onTop());
    EXPECT_FALSE(page->isObservingKeyboard());
    postKeyboard(200);
    // A page still watching would have changed to 667 - 65 - 200 = 402; the height stays at the
    // 302 set by the 300-point keyboard.
    EXPECT_EQ(textView->frame().height(), 667 - 65 - 300);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(TextInputPageTest, TextFieldLiftsItsHostAboveTheKeyboard) {
    auto host = std::make_shared<ui::View>(window->bounds());
    window->addSubview(host);
    auto form = std::make_shared<ui::View>(ui::Rect{0, 300, 375, 367});
    host->addSubview(form);
    auto low = std::make_shared<XYTextField>(ui::Rect{15, 250, 345, 40});   // bottom at 590 in the host
    auto high = std::make_shared<XYTextField>(ui::Rect{15, 40, 345, 40});   // bottom at 380
    form->addSubview(low);
    form->addSubview(high);

    // The field's bottom in the host is 300 + 250 + 40 = 590 and the keyboard's top is 667 - 252 =
    // 415. With a gap of 10 the host has to rise by 590 + 10 - 415 = 185.
    low->adjustTextFieldFrameWhenBeginEdtingWithView(host, 252);
    EXPECT_EQ(host->frame().y(), -(590 + 10 - (667 - 252)));
    low->adjustTextFieldFrameWhenBeginEdtingWithView(host, 252);  // already moved: the same place
    // Measured from the lifted place the field would end at 405, and 405 + 10 - 415 = 0 would drop
    // the host back; the result must not depend on the present lift.
    EXPECT_EQ(host->frame().y(), -185);
    EXPECT_EQ(ui::Animation::running().back().duration, 0.25);
    // This field needs only 380 + 10 = 390, which is above 415, so the host comes down again
    // instead of keeping the other field's lift.
    high->adjustTextFieldFrameWhenBeginEdtingWithView(host, 252);
    EXPECT_EQ(host->frame().y(), 0);

    // The return key closes the keyboard.
    ASSERT_TRUE(test::tap(low));
    ASSERT_TRUE(low->isFirstResponder());
    low->pressReturn();
    EXPECT_FALSE(low->isFirstResponder());
    host->removeFromSuperview();
    test::finishAnimations();
}

TEST_F(TextInputPageTest, PlaceholdersOfTheTextControls) {
    auto review = XYTextView::create({0, 0, 300, 120});
    window->addSubview(review);
    auto label = findById<ui::Label>(review, "text.placeholder");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "输入10-200字的文字评价");
    EXPECT_EQ(label->frame(), ui::Rect(5, 5, 290, 20));  // five points off either edge
    EXPECT_FALSE(label->isHidden());
    review->tap();
    ASSERT_TRUE(test::typeText("好"));
    EXPECT_TRUE(label->isHidden());
    // Taking out the only character empties the view, which brings the label back without any
    // change of focus.
    review->deleteBackward();
    EXPECT_FALSE(label->isHidden());
    // Another view's typing does not touch this label.
    auto other = std::make_shared<ui::TextView>(ui::Rect{0, 200, 300, 100});
    window->addSubview(other);
    other->tap();
    ASSERT_TRUE(test::typeText("别处"));
    EXPECT_FALSE(label->isHidden());
    review->removeFromSuperview();
    other->removeFromSuperview();

    // The white placeholder is centred on the width and wraps in half of the text area.
    auto field = std::make_shared<QAVTextField>(ui::Rect{0, 0, 200, 44});
    field->setFont(ui::Font::systemFont(14));
    for (const char* text : {"请输入昵称", "请输入您的收货地址和联系电话以便快递员联系您"}) {
        field->setPlaceholder(text);
        ui::RecordingPainter painter;
        field->paint(painter);
        // The expected size comes from the same measuring helper, at the field's width of 200, so
        // the test does not depend on a font's exact metrics.
        const ui::Size size = VOZedorLabel::ChangeUILab(nullptr, 200, field->font(), fnd::Value(std::string(text)));
        const double w = std::floor(size.width), h = std::floor(size.height);
        const ui::Rect area = field->textRect();
        auto calls = painter.callsStartingWith("text");
        ASSERT_EQ(calls.size(), 1u);
        // The left edge is centred by the measured text width, yet the rectangle is half the area
        // wide. In an area 200 wide, a text of 70 by 16 would give x = 65, y = 14 and a width of
        // 100.
        EXPECT_EQ(calls[0], "text \"" + std::string(text) + "\" " +
                                ui::RecordingPainter::describe(ui::Rect{(area.width() - w) / 2, (44 - h) / 2, area.width() / 2, area.height()}) +
                                " " + field->font().name() + " 14 " + ui::RecordingPainter::describe(ui::Color::white()) + " lines=0");
    }
}

}  // namespace
}  // namespace zarv
