/*
 * Drives the chat input bar through its looks and checks each one by sampling pixels of a rendered
 * window. The fixture puts a page with a bar for peer 42 into a navigation stack, and both tests
 * then type, tap, scroll or hold as a user would. After each step shoot() settles the screen,
 * saves a PNG and returns the image, which near() compares with an expected colour. The first test
 * walks one bar through its looks in sequence, so each step starts from the state the last one
 * left. The second types a text too long for the field and checks where its lines fall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "AppTest.h"
#include "ChatInputTestPage.h"
#include "Message/QAVEmojiView.h"
#include "Message/messageLuyinView.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "media/Microphone.h"
#include "render/Renderer.h"
#include "services/MediaAuthorization.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

// Pictures of the input bar in each of its looks, written under the build folder to look at.
class ChatInputRenderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fnd::UserDefaults::standard()->setInteger(7, "selfuid");
        page = std::make_shared<ChatInputTestPage>();
        showInNavigation(page, true);
        page->view()->setBackgroundColor(ui::Color::white(0.93));
        bar = page->addBar(42);
        runUntilIdle();
        shots = std::filesystem::path(ZARV_BUILD_DIR) / "chat-input-shots";
        std::filesystem::create_directories(shots);
    }
    // The page holds its own reference to the bar, so both that and the fixture's are dropped
    // before the base class tears down.
    void TearDown() override {
        press.reset();
        bar.reset();
        page->bar.reset();
        page.reset();
        AppTest::TearDown();
    }
    // Animations are finished and layout is forced before rendering, so the picture shows a
    // settled state. The result is null if rendering gives no image, and then no file is written.
    ui::ImagePtr shoot(const std::string& name) {
        finishAnimations();
        window()->layoutIfNeeded();
        auto shot = render::Renderer().renderWindow(*window());
        if (shot) fnd::Files::writeFileAtomically(shots / (name + ".png"), shot->pngData());
        std::cout << "wrote " << (shots / (name + ".png")).string() << "\n";
        return shot;
    }
    // Takes window points, not pixels: at scale 2, x = 60.5 reads pixel column 121. Each channel
    // may differ by up to 6, so 249 still passes for 255; alpha is not compared.
    static bool near(const ui::Image& shot, double x, double y, int r, int g, int b) {
        const auto p = shot.pixel(static_cast<int>(std::floor(x * shot.scale())), static_cast<int>(std::floor(y * shot.scale())));
        return std::abs(p.r - r) <= 6 && std::abs(p.g - g) <= 6 && std::abs(p.b - b) <= 6;
    }

    std::shared_ptr<ChatInputTestPage> page;
    std::shared_ptr<LY_UnifiedChatInputBoxView> bar;
    // Kept in the fixture so that TearDown can release it even when a failed ASSERT leaves the
    // test in mid-hold.
    std::shared_ptr<ui::LongPressGestureRecognizer> press;
    std::filesystem::path shots;
};

TEST_F(ChatInputRenderTest, TheBarInEachOfItsLooks) {
    const double H = page->view()->bounds().height();
    const double W = ui::Screen::main().bounds().width();
    auto collapsed = shoot("bar-collapsed");
    ASSERT_TRUE(collapsed);
    // The black foot at the bottom with the white field.
    EXPECT_TRUE(near(*collapsed, 2, H - 2, 0, 0, 0));
    EXPECT_TRUE(near(*collapsed, 60, H - 22, 255, 255, 255));

    ASSERT_EQ(findAll<ui::TextView>(bar).size(), 1u);  // the field
    findAll<ui::TextView>(bar).front()->tap();
    typeText("三行文字的第一行\n第二行有一个表情[微笑]\n第三行");
    auto three = shoot("bar-three-lines");
    EXPECT_EQ(findById<ui::ImageView>(bar, "chatInput.bar")->frame().height(), 85);
    EXPECT_TRUE(near(*three, 60, bar->frame().minY() + 70, 255, 255, 255));

    tap(findById<ui::Button>(bar, "chatInput.emojiKey"));
    auto page1 = shoot("bar-emoji-page-1");
    // The panel is black below the foot; the first key's face is drawn.
    ASSERT_EQ(findAll<QAVEmojiView>(bar).size(), 1u);
    auto panel = findAll<QAVEmojiView>(bar).front();
    EXPECT_TRUE(near(*page1, W - 3, H - 3, 0, 0, 0));
    // Converting to nullptr gives window coordinates, the space the picture is sampled in.
    const ui::Point firstKey = panel->keys()[0]->convertPointTo({15, 15}, nullptr);
    EXPECT_FALSE(near(*page1, firstKey.x, firstKey.y, 0, 0, 0));
    auto keyPages = findById<ui::ScrollView>(panel, "chatInput.emojiScroller");
    // One screen width is one page of keys, so the zero-based page control must then read 1.
    scrollTo(*keyPages, {W, 0});
    endDeceleration(*keyPages);
    shoot("bar-emoji-page-2");
    ASSERT_EQ(findAll<ui::PageControl>(panel).size(), 1u);
    EXPECT_EQ(findAll<ui::PageControl>(panel).front()->currentPage(), 1);

    bar->cleanAll();
    tap(findById<ui::Button>(bar, "chatInput.voiceToggle"));
    auto voice = shoot("bar-voice");
    // The grey is 15 or 16 below white, outside the tolerance of 6, so a white field left in place
    // would fail here.
    EXPECT_TRUE(near(*voice, W / 2, H - 22, 240, 239, 239));

    // Set before the press, because the hold is expected to bring up the recording overlay.
    svc::MediaAuthorization::setStatus(svc::MediaAuthorization::Medium::Audio, svc::MediaAuthorization::Authorized);
    press = holdDown(buttonTitled(bar, "按住 说话"));
    ASSERT_TRUE(press);
    runUntilIdle();
    ASSERT_EQ(findAll<messageLuyinView>(page->view()).size(), 1u);  // the recording overlay
    const auto overlay = findAll<messageLuyinView>(page->view()).front();
    for (auto [level, name] : {std::pair{-50.0, "recording-quiet"}, {-25.0, "recording-speaking"}, {-2.0, "recording-loud"}}) {
        media::Microphone::shared().setLevel(level);
        advance(std::chrono::milliseconds(300));
        auto shot = shoot(name);
        // The top bar is red only when loud.
        const auto top = overlay->hongtiao(5)->convertPointTo({11, 3}, nullptr);
        // Tests both ways: of -50, -25 and -2 only -2 is above -4, so red must be absent in the
        // first two pictures and present in the third.
        EXPECT_EQ(near(*shot, top.x, top.y, 255, 0, 0), level > -4) << name;
    }
    liftHold(press, {10, 10});
    runUntilIdle();
}

// A message longer than the tallest field scrolls in it: the line being typed shows whole at its
// bottom, and the first line shown starts at its top, whole, inside the white box: along the
// field's top edge no stroke of a cut line shows.
TEST_F(ChatInputRenderTest, ALongMessageShowsWholeLinesInItsField) {
    auto field = findAll<ui::TextView>(bar).front();
    field->tap();
    typeText("上次买的那副耳机用了三个月，降噪一直很稳，续航也比宣传的长一些。这次想再买一副送给家里人，"
             "想问问新批次的颜色有没有变化，包装里是否还送收纳盒，以及大概什么时候能够发货，谢谢");
    auto shot = shoot("bar-long-message");
    ASSERT_TRUE(shot);
    EXPECT_EQ(findById<ui::ImageView>(bar, "chatInput.bar")->frame().height(), 100);
    // A positive offset proves that the text has scrolled, without which the checks below would
    // say little.
    EXPECT_GT(field->contentOffset().y, 0);
    const auto box = findById<ui::ImageView>(bar, "chatInput.fieldBox");
    const ui::Rect boxRect = box->convertRectTo(box->bounds(), nullptr);
    const ui::Rect fieldRect = field->convertRectTo(field->bounds(), nullptr);
    // The intersection equals the field only when the field lies wholly inside the box.
    EXPECT_EQ(boxRect.intersection(fieldRect), fieldRect);
    const ui::Rect caret = field->convertRectTo(field->caretRect(), nullptr);
    EXPECT_LE(caret.maxY(), boxRect.maxY());
    EXPECT_GE(caret.minY(), fieldRect.minY());
    // Counts samples that are not white, half a point below the field's top edge and half a point
    // apart. The outer 8 points on each side are left out.
    int ink = 0;
    for (double x = fieldRect.minX() + 8; x < fieldRect.maxX() - 8; x += 0.5)
        ink += !near(*shot, x, fieldRect.minY() + 0.5, 255, 255, 255);
    EXPECT_EQ(ink, 0);
}

}  // namespace
}  // namespace zarv::test
