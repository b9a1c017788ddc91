#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../Publish/PhotoPageTest.h"
#include "AppTest.h"
#include "Category/EmoticonCodes.h"
#include "Category/TimeStamp.h"
#include "ChatInputTestPage.h"
#include "Message/LY_UnifiedChatInputBoxView.h"
#include "Core/QAVReadHintView.h"
#include "Message/QAVEmojiView.h"
#include "Message/messageLuyinView.h"
#include "Widgets/PhotoSelectCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Widgets/PhotokitController.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "foundation/Utf16.h"
#include "media/AudioSession.h"
#include "media/Microphone.h"
#include "media/VoiceNoteCodec.h"
#include "services/MediaAuthorization.h"
#include "ui/ActionSheet.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/GestureDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using fnd::Utf16;
using svc::MediaAuthorization;

// The bar's text field: the one text view it holds.
std::shared_ptr<ui::TextView> inputField(const std::shared_ptr<ui::View>& bar) {
    auto fields = findAll<ui::TextView>(bar);
    EXPECT_EQ(fields.size(), 1u);
    return fields.empty() ? nullptr : fields.front();
}

// The bar's emoji panel: the one under it.
std::shared_ptr<QAVEmojiView> emojiPanel(const std::shared_ptr<ui::View>& bar) {
    auto panels = findAll<QAVEmojiView>(bar);
    EXPECT_EQ(panels.size(), 1u);
    return panels.empty() ? nullptr : panels.front();
}

class ChatInputBarTest : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        fnd::UserDefaults::standard()->setInteger(7, "selfuid");
        page = std::make_shared<ChatInputTestPage>();
        nav = showInNavigation(page, true);
        H = page->view()->bounds().height();
        W = ui::Screen::main().bounds().width();
    }
    void TearDown() override {
        if (page) page->bar.reset();
        page.reset();
        nav.reset();
        PhotoPageTest::TearDown();
    }
    std::shared_ptr<LY_UnifiedChatInputBoxView> openBar(int64_t peer = 42) {
        auto bar = page->addBar(peer);
        runUntilIdle();
        return bar;
    }
    // The person taps the field: the keyboard comes up.
    void focus(LY_UnifiedChatInputBoxView& bar) {
        inputField(bar.shared_from_this())->tap();
        ASSERT_TRUE(inputField(bar.shared_from_this())->isFirstResponder());
        finishAnimations();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& s : page->sent) out.push_back(s.data);
        return out;
    }
    double barTop() const { return page->bar->frame().minY(); }

    std::shared_ptr<ChatInputTestPage> page;
    std::shared_ptr<ui::NavigationController> nav;
    double H = 0, W = 0;
};

// --- Typing

TEST_F(ChatInputBarTest, TheFieldHoldsAtMost140UnitsCutAtAWholeCharacter) {
    auto bar = openBar();
    focus(*bar);
    const std::string full(140, 'a');
    ASSERT_TRUE(typeText(full));
    EXPECT_EQ(inputField(bar)->text(), full);
    // At 140 a key is refused; backspace works; Send hands over all 140.
    EXPECT_FALSE(typeText("b"));
    EXPECT_EQ(inputField(bar)->text(), full);
    EXPECT_TRUE(inputField(bar)->deleteBackward());
    EXPECT_EQ(Utf16::length(inputField(bar)->text()), 139);
    ASSERT_TRUE(typeText("a"));
    inputField(bar)->pressReturn();
    ASSERT_EQ(texts(), std::vector<std::string>{full});
    EXPECT_EQ(page->sent[0].kind, ChatInputSendKindText);
    EXPECT_TRUE(page->sent[0].extra.isNil());
    EXPECT_EQ(inputField(bar)->text(), "");

    // A paste beyond 140 is cut back on the next change; a pair that unit 140 would split goes.
    ASSERT_TRUE(typeText(std::string(139, 'c') + "😀" + "ddd"));
    EXPECT_GT(Utf16::length(inputField(bar)->text()), 140);
    EXPECT_FALSE(typeText("e"));
    EXPECT_EQ(inputField(bar)->text(), std::string(139, 'c'));
    ASSERT_TRUE(typeText(std::string(10, 'f')));
    EXPECT_FALSE(typeText("g"));
    EXPECT_EQ(inputField(bar)->text(), std::string(139, 'c') + "f");
}

TEST_F(ChatInputBarTest, BlankTextIsClearedBySendButHandedOverByTheEmojiSendKey) {
    auto bar = openBar();
    focus(*bar);
    ASSERT_TRUE(typeText("   "));
    inputField(bar)->pressReturn();
    EXPECT_TRUE(page->sent.empty());
    EXPECT_EQ(inputField(bar)->text(), "");
    // An empty field sends nothing either way.
    inputField(bar)->pressReturn();
    auto emojiButton = findById<ui::Button>(bar, "chatInput.emojiKey");
    auto sendKey = findById<ui::Button>(bar, "chatInput.send");  // the emoji panel's send key
    ASSERT_TRUE(tap(emojiButton));
    finishAnimations();
    ASSERT_TRUE(tap(sendKey));
    EXPECT_TRUE(page->sent.empty());

    ASSERT_TRUE(tap(emojiButton));  // back to the keyboard
    finishAnimations();
    ASSERT_TRUE(typeText("   "));
    ASSERT_TRUE(tap(emojiButton));
    finishAnimations();
    ASSERT_TRUE(tap(sendKey));
    EXPECT_EQ(texts(), std::vector<std::string>{"   "});
    EXPECT_EQ(inputField(bar)->text(), "");
}

TEST_F(ChatInputBarTest, BackspaceAfterACodeRemovesTheWholeCode) {
    auto bar = openBar();
    focus(*bar);
    struct Case {
        std::string text;
        int64_t caret;
        std::string left;
        int64_t caretAfter;
    };
    const std::vector<Case> cases = {
        {"你好[微笑]", 6, "你好", 2},
        {"你好微笑]", 5, "你好微笑", 4},
        {"a[微笑]b", 5, "ab", 1},
        {"[吐]", 3, "", 0},  // a code without a key
        {"x[奥特曼]", 6, "x", 1},
    };
    for (const auto& c : cases) {
        inputField(bar)->setText(c.text);
        inputField(bar)->setSelectedRange({c.caret, 0});
        inputField(bar)->deleteBackward();
        EXPECT_EQ(inputField(bar)->text(), c.left) << c.text;
        EXPECT_EQ(inputField(bar)->selectedRange().location, c.caretAfter) << c.text;
    }
}

TEST_F(ChatInputBarTest, UnsentTextIsKeptPerUserAndPeerAndRestoredWithItsHeight) {
    auto bar = openBar(42);
    const std::string key = "7_saveSixinText_42";
    EXPECT_EQ(bar->unsentTextKey(), key);
    focus(*bar);
    const std::string text = "第一行\n第二行\n第三行[微笑]";
    ASSERT_TRUE(typeText(text));
    const double foot = findById<ui::ImageView>(bar, "chatInput.bar")->frame().height();
    EXPECT_EQ(foot, 85);
    page->bar.reset();
    bar->removeFromSuperview();
    bar.reset();
    EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey(key), text);
    EXPECT_FALSE(fnd::UserDefaults::standard()->objectForKey("7_saveSixinText_43").isString());

    // The next bar of that conversation shows it, code whole, sized for it.
    bar = openBar(42);
    EXPECT_EQ(inputField(bar)->text(), text);
    EXPECT_EQ(findById<ui::ImageView>(bar, "chatInput.bar")->frame().height(), foot);
    EXPECT_EQ(barTop(), H - foot);
    // Another peer starts empty; group and other kinds have keys of their own.
    EXPECT_EQ(inputField(LY_UnifiedChatInputBoxView::initWithEnum(0, {}, 43, 0))->text(), "");
    EXPECT_EQ(LY_UnifiedChatInputBoxView::initWithEnum(2, {}, 43, 9)->unsentTextKey(), "7_saveGroupText_9");
    EXPECT_EQ(LY_UnifiedChatInputBoxView::initWithEnum(5, {}, 43, 9)->unsentTextKey(), "7_saveShenMiText_43");

    // Leaving with an empty field removes the key.
    inputField(bar)->setText("");
    page->bar.reset();
    bar->removeFromSuperview();
    bar.reset();
    EXPECT_TRUE(fnd::UserDefaults::standard()->objectForKey(key).isNil());
}

// --- Where the bar stands

TEST_F(ChatInputBarTest, TheFootGrowsWithTheTextInFourSteps) {
    struct Case {
        double measured;
        double foot;
    };
    for (const auto& c : std::vector<Case>{{30, 44}, {37, 44}, {38, 65}, {56, 65}, {57, 85}, {76, 85}, {77, 100}, {200, 100}})
        EXPECT_EQ(LY_UnifiedChatInputBoxView::footHeightFor(c.measured), c.foot) << c.measured;

    // Lines typed one by one: one line is the idle foot, then 65, 85 and 100 at most.
    auto bar = openBar();
    focus(*bar);
    const double keyboard = ui::Keyboard::shared().height();
    auto foot = findById<ui::ImageView>(bar, "chatInput.bar");
    auto whiteBox = findById<ui::ImageView>(bar, "chatInput.fieldBox");  // the field's white box
    auto emojiButton = findById<ui::Button>(bar, "chatInput.emojiKey");
    std::vector<double> feet, boxes, buttonTops;
    for (const char* line : {"一", "\n二", "\n三", "\n四", "\n五"}) {
        ASSERT_TRUE(typeText(line));
        finishAnimations();
        feet.push_back(foot->frame().height());
        EXPECT_EQ(barTop(), H - feet.back() - keyboard);
        // The owner hears how far the bar stands above its idle place.
        EXPECT_EQ(page->moves.back().covered, static_cast<int>(H - 44 - barTop()));
        boxes.push_back(whiteBox->frame().height());
        buttonTops.push_back(emojiButton->frame().minY());  // the buttons stay centred in the foot
        EXPECT_EQ(emojiPanel(bar)->frame(), (ui::Rect{0, feet.back(), W, 218}));
        // At its tallest the field scrolls so that the line being typed stays in it, and the
        // lines it shows lie inside the white box (their look: ChatInputRenderTest).
        const auto field = inputField(bar);
        const ui::Rect box = whiteBox->frame();
        if (feet.back() == 100) {
            EXPECT_GE(field->frame().minY(), box.minY() + 6);
            EXPECT_LE(field->frame().maxY(), box.maxY());
            EXPECT_GT(field->contentOffset().y, 0);
        } else {
            EXPECT_EQ(field->frame(), (ui::Rect{40, 4, W - 113, 84}));
            EXPECT_EQ(field->contentOffset().y, 0);
        }
        EXPECT_LE(field->caretRect().maxY(), box.maxY() - field->frame().minY());
        EXPECT_GE(field->caretRect().minY(), 0);
    }
    EXPECT_EQ(feet, (std::vector<double>{44, 65, 85, 100, 100}));
    EXPECT_EQ(boxes, (std::vector<double>{32, 52, 72, 84, 84}));
    EXPECT_EQ(buttonTops, (std::vector<double>{0, 10.5, 20.5, 28, 28}));
}

TEST_F(ChatInputBarTest, TheBarFollowsTheKeyboardAndItsPanelsAndCleanAllLowersIt) {
    auto bar = openBar();
    EXPECT_EQ(bar->frame(), (ui::Rect{0, H - 44, W, ui::Screen::main().bounds().height()}));
    EXPECT_EQ(bar->animateDuration(), 0.25);
    EXPECT_EQ(bar->animateCurve(), 7);

    focus(*bar);
    const double keyboard = ui::Keyboard::shared().height();
    EXPECT_EQ(barTop(), H - 44 - keyboard);
    EXPECT_EQ(bar->isJianPan(), keyboard);
    // The keyboard notice itself tells the owner with the whole seconds of its animation.
    ASSERT_FALSE(page->moves.empty());
    EXPECT_EQ(page->moves.back().covered, static_cast<int>(keyboard));
    EXPECT_EQ(page->moves.back().seconds, 0);

    // The emoji panel takes the keyboard's place; its button turns to a keyboard face.
    auto emojiButton = findById<ui::Button>(bar, "chatInput.emojiKey");
    ASSERT_TRUE(tap(emojiButton));
    finishAnimations();
    EXPECT_TRUE(bar->isPhiz());
    EXPECT_FALSE(inputField(bar)->isFirstResponder());
    EXPECT_EQ(barTop(), H - 216 - 44);
    EXPECT_EQ(page->moves.back().covered, 216);
    EXPECT_EQ(emojiButton->imageForState(ui::Normal), ui::Image::named("其他_键盘"));
    // Hiding the keyboard did not move the bar down.
    EXPECT_EQ(bar->frame().minY(), H - 260);

    // Back to the keyboard with the same button.
    ASSERT_TRUE(tap(emojiButton));
    finishAnimations();
    EXPECT_FALSE(bar->isPhiz());
    EXPECT_TRUE(inputField(bar)->isFirstResponder());
    EXPECT_EQ(barTop(), H - 44 - keyboard);
    EXPECT_EQ(emojiButton->imageForState(ui::Normal), ui::Image::named("其他_表情"));

    bar->cleanAll();
    finishAnimations();
    EXPECT_EQ(barTop(), H - 44);
    EXPECT_EQ(bar->isJianPan(), 0);
    EXPECT_FALSE(inputField(bar)->isFirstResponder());
    EXPECT_EQ(page->moves.back().covered, 0);

    // Voice mode: the hold button in place of the field, collapsed; the keyboard face goes back.
    auto voiceButton = findById<ui::Button>(bar, "chatInput.voiceToggle");
    ASSERT_TRUE(tap(voiceButton));
    finishAnimations();
    EXPECT_TRUE(inputField(bar)->isHidden());
    EXPECT_TRUE(isShown(bar, "按住 说话"));
    EXPECT_EQ(voiceButton->imageForState(ui::Normal), ui::Image::named("其他_键盘"));
    EXPECT_EQ(barTop(), H - 44);
    ASSERT_TRUE(tap(voiceButton));
    finishAnimations();
    EXPECT_FALSE(inputField(bar)->isHidden());
    EXPECT_TRUE(isNotShown(bar, "按住 说话"));
    EXPECT_TRUE(inputField(bar)->isFirstResponder());
}

// A bar that stopped observing the keyboard stays where it is when the keyboard comes up; asked
// again, it follows it. Both asks can be repeated.
TEST_F(ChatInputBarTest, ABarThatStoppedObservingTheKeyboardStaysDown) {
    auto bar = openBar();
    bar->removeKeyboardNotification();
    bar->removeKeyboardNotification();
    focus(*bar);
    EXPECT_EQ(barTop(), H - 44);
    EXPECT_TRUE(page->moves.empty());
    bar->cleanAll();
    finishAnimations();

    bar->addKeyboardNotification();
    bar->addKeyboardNotification();
    focus(*bar);
    EXPECT_EQ(barTop(), H - 44 - ui::Keyboard::shared().height());
    ASSERT_FALSE(page->moves.empty());
}

// Join-activity cards slide up from behind the bar one after the other, each for ten seconds.
TEST_F(ChatInputBarTest, JoinActivityCardsShowOneAfterTheOther) {
    auto bar = openBar();
    bar->addJoinActivitiesViewForArray(fnd::Value::array({fnd::Value::dict({{"content", "小白 报名了 春日露营"}}),
                                                          fnd::Value::dict({{"content", "阿狸 报名了 春日露营"}})}));
    finishAnimations();
    auto first = findViewByText(bar, "小白 报名了 春日露营");
    ASSERT_TRUE(first);
    const auto card = first->superview();
    EXPECT_EQ(card->frame(), (ui::Rect{0, -35, W, 35}));
    EXPECT_TRUE(isNotShown(bar, "阿狸 报名了 春日露营"));

    advance(std::chrono::seconds(10));
    finishAnimations();
    EXPECT_FALSE(findViewByText(bar, "小白 报名了 春日露营"));
    auto second = findViewByText(bar, "阿狸 报名了 春日露营");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->superview()->frame(), (ui::Rect{0, -35, W, 35}));

    advance(std::chrono::seconds(10));
    finishAnimations();
    EXPECT_FALSE(findViewByText(bar, "阿狸 报名了 春日露营"));
}

TEST_F(ChatInputBarTest, TheFirstChatWarningShowsOnceAboveTheBar) {
    auto bar = openBar();
    bar->setIsFirstChat(true);
    focus(*bar);
    auto warning = findById<ui::View>(bar, "chatInput.warning");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->frame(), (ui::Rect{0, -75, W, 75}));
    EXPECT_TRUE(findViewByText(bar, LY_UnifiedChatInputBoxView::kWarningText));
    // Typing fades it out; a send clears the first-chat flag.
    ASSERT_TRUE(typeText("你好"));
    finishAnimations();
    EXPECT_FALSE(findById<ui::View>(bar, "chatInput.warning"));
    EXPECT_FALSE(findViewByText(bar, LY_UnifiedChatInputBoxView::kWarningText));
    inputField(bar)->pressReturn();
    EXPECT_FALSE(bar->isFirstChat());
    // It is made once in a bar's life.
    bar->setIsFirstChat(true);
    bar->cleanAll();
    finishAnimations();
    focus(*bar);
    EXPECT_TRUE(isNotShown(bar, LY_UnifiedChatInputBoxView::kWarningText));
}

// --- Emoji keys

TEST_F(ChatInputBarTest, TheEmojiKeysLieOnTwoPagesWithADeleteKeyEach) {
    auto bar = openBar();
    auto panel = emojiPanel(bar);
    ASSERT_EQ(panel->keys().size(), 61u);
    const double col = W / 8;
    for (size_t i = 0; i < 61; ++i) {
        const auto& key = panel->keys()[i];
        const size_t j = i < 31 ? i : i - 31;
        const double x = (i < 31 ? 0 : W) + 5 + static_cast<double>(j % 8) * col;
        EXPECT_EQ(key->frame(), (ui::Rect{x, 5 + static_cast<double>(j / 8) * 40, 30, 30})) << i;
        EXPECT_EQ(key->biaoqingSTR(), EmoticonCodes::all()[i]);
        EXPECT_EQ(key->imageForState(ui::Normal), ui::Image::named(std::to_string(i + 10) + ".png"));
    }
    EXPECT_EQ(panel->keys()[30]->biaoqingSTR(), "[怒]");
    EXPECT_EQ(panel->keys()[31]->biaoqingSTR(), "[无语]");
    ASSERT_EQ(panel->deleteKeys().size(), 2u);
    EXPECT_EQ(panel->deleteKeys()[0]->frame(), (ui::Rect{W - col + 5, 125, 30, 30}));
    EXPECT_EQ(panel->deleteKeys()[1]->frame(), (ui::Rect{2 * W - col + 5, 125, 30, 30}));
    EXPECT_EQ(panel->deleteKeys()[1]->tag(), -1);
    // The keys' pages scroll sideways; the page control under them is the panel's only one.
    auto pages = findById<ui::ScrollView>(panel, "chatInput.emojiScroller");
    ASSERT_EQ(findAll<ui::PageControl>(panel).size(), 1u);
    auto dots = findAll<ui::PageControl>(panel).front();
    EXPECT_EQ(pages->contentSize(), (ui::Size{2 * W, 216}));
    EXPECT_EQ(findById<ui::Button>(bar, "chatInput.send")->frame(), (ui::Rect{W - 80, 172, 75, 40}));

    // Past half the width the page control shows page 2.
    EXPECT_EQ(dots->currentPage(), 0);
    scrollTo(*pages, {W / 2 - 1, 0});
    EXPECT_EQ(dots->currentPage(), 0);
    scrollTo(*pages, {W / 2 + 1, 0});
    EXPECT_EQ(dots->currentPage(), 1);

    // On white, the dots are grey and pink and the control sits 20 above the bottom.
    auto white = QAVEmojiView::initForHeight(200, ui::Color::white());
    ASSERT_EQ(findAll<ui::PageControl>(white).size(), 1u);
    EXPECT_EQ(findAll<ui::PageControl>(white).front()->frame().minY(), 180);
    EXPECT_EQ(white->frame(), (ui::Rect{0, ui::Screen::main().bounds().height() - 200, W, 200}));
}

TEST_F(ChatInputBarTest, EmojiKeysTypeAndDeleteAtTheCaret) {
    auto bar = openBar();
    ASSERT_TRUE(tap(findById<ui::Button>(bar, "chatInput.emojiKey")));
    finishAnimations();
    auto panel = emojiPanel(bar);
    auto smile = panel->keys()[0];
    auto del = panel->deleteKeys()[0];
    struct Case {
        std::string text;
        int64_t caret;
        std::shared_ptr<QAVEmojiBtn> key;
        std::string after;
        int64_t caretAfter;
    };
    const std::vector<Case> cases = {
        {"", 0, smile, "[微笑]", 4},
        {"ab", 1, smile, "a[微笑]b", 5},
        {"你好", 0, del, "你好", 0},
        {"你好[微笑]", 6, del, "你好", 2},
        {"你好", 2, del, "你", 1},
        {"[吐]", 3, del, "", 0},
        {"a[微笑]b", 5, del, "ab", 1},
        {"x😀", 3, del, "x", 1},  // a character of two units goes whole
    };
    for (const auto& c : cases) {
        inputField(bar)->setText(c.text);
        inputField(bar)->setSelectedRange({c.caret, 0});
        ASSERT_TRUE(tap(c.key));
        EXPECT_EQ(inputField(bar)->text(), c.after) << c.text;
        EXPECT_EQ(inputField(bar)->selectedRange(), (ui::TextRange{c.caretAfter, 0})) << c.text;
    }
    // The bar stays above the panel while keys are typed.
    finishAnimations();
    EXPECT_EQ(bar->isJianPan(), 216);
    EXPECT_EQ(barTop(), H - 216 - 44);
    // A key does not check the limit; the next keyboard change does.
    inputField(bar)->setText(std::string(139, 'a'));
    ASSERT_TRUE(tap(smile));
    EXPECT_EQ(Utf16::length(inputField(bar)->text()), 143);
}

// --- Pictures

TEST_F(ChatInputBarTest, TheCameraHandsOverItsPhotoAsJpeg) {
    auto bar = openBar();
    ASSERT_TRUE(tap(findById<ui::Button>(bar, "chatInput.more")));
    auto sheet = findAll<ui::ActionSheet>(window()).front();
    EXPECT_EQ(sheet->title(), "选择图片");
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "拍照");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "相册");
    ASSERT_TRUE(pressAlertButton("拍照"));
    finishAnimations();
    auto camera = PhotokitController::sharedInstance()->ipc();
    ASSERT_EQ(page->presentedViewController(), camera);
    const auto shot = tempDir() / "shot.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(shot, jpegPhoto(64, 48, 0)));
    ASSERT_TRUE(camera->takePicture(shot));
    finishAnimations();
    runUntilIdle();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    ASSERT_EQ(page->sent.size(), 1u);
    EXPECT_EQ(page->sent[0].kind, ChatInputSendKindPicture);
    auto picture = ui::Image::decode(page->sent[0].data);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 64);
    EXPECT_EQ(barTop(), H - 44);
}

TEST_F(ChatInputBarTest, TheAlbumHandsOverTenPicturesInOrderAtMost900Wide) {
    std::vector<std::string> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(addPhoto(jpegPhoto(40 + i, 30, 0)));
    ids.push_back(addPhoto(jpegPhoto(1800, 1200, 0)));
    auto bar = openBar();
    ASSERT_TRUE(tap(findById<ui::Button>(bar, "chatInput.more")));
    ASSERT_TRUE(pressAlertButton("相册"));
    finishAnimations();
    auto picker = std::dynamic_pointer_cast<PhotoSelectViewController>(nav->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maxSelectCount(), 10);
    runUntilIdle();
    // Newest first: the wide one, then the others, in the grid's order.
    ASSERT_EQ(photosShown(picker->view()).size(), 10u);
    for (size_t i = 0; i < 10; ++i) ASSERT_TRUE(markPhoto(picker->view(), i)) << i;
    // The badge by "完成" counts the chosen photos.
    ASSERT_TRUE(isShown(picker->view(), "10"));
    ASSERT_TRUE(tapText(picker->view(), "完成"));
    finishAnimations();
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), page);
    ASSERT_EQ(page->sent.size(), 10u);
    std::vector<int> widths;
    for (const auto& s : page->sent) {
        EXPECT_EQ(s.kind, ChatInputSendKindPicture);
        auto picture = ui::Image::decode(s.data);
        ASSERT_TRUE(picture);
        widths.push_back(picture->pixelWidth());
    }
    // In the order chosen (arrival order); the 1800-wide photo went 900 wide.
    EXPECT_EQ(widths.front(), 900);
    EXPECT_EQ(widths[1], 48);
}

// --- Voice notes

class VoiceNoteTest : public ChatInputBarTest {
protected:
    void SetUp() override {
        ChatInputBarTest::SetUp();
        MediaAuthorization::setStatus(MediaAuthorization::Medium::Audio, MediaAuthorization::Authorized);
        media::Microphone::shared().setLevel(-20);
        bar = openBar();
        ASSERT_TRUE(tap(findById<ui::Button>(bar, "chatInput.voiceToggle")));
        finishAnimations();
    }
    void TearDown() override {
        press.reset();
        holdButton.reset();
        bar.reset();
        ChatInputBarTest::TearDown();
    }
    // The finger goes down on the hold button; the recording starts a turn later.
    void holdDown() {
        holdButton = buttonTitled(bar, "按住 说话");
        ASSERT_TRUE(holdButton);
        press = zarv::test::holdDown(holdButton);
        ASSERT_TRUE(press);
        runUntilIdle();
    }
    // Lifted on the button, or (above) over the conversation.
    void lift(bool above = false) {
        const auto at = above ? bar->convertPointTo({W / 2, -30}, holdButton.get())
                              : ui::Point{holdButton->bounds().midX(), holdButton->bounds().midY()};
        liftHold(press, at);
        runUntilIdle();
    }
    std::vector<std::filesystem::path> upSounds() {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(fnd::Sandbox::caches() / "UpSounds", ec)) out.push_back(e.path());
        return out;
    }
    // The recording overlay over the page (its only one), null while none shows, and its words.
    std::shared_ptr<messageLuyinView> overlayShown() {
        auto overlays = findAll<messageLuyinView>(page->view());
        EXPECT_LE(overlays.size(), 1u);
        return overlays.empty() ? nullptr : overlays.front();
    }
    std::string overlayText() {
        auto overlay = overlayShown();
        const auto texts = overlay ? shownTexts(overlay) : std::vector<std::string>{};
        return texts.empty() ? std::string() : texts.front();
    }

    std::shared_ptr<LY_UnifiedChatInputBoxView> bar;
    std::shared_ptr<ui::LongPressGestureRecognizer> press;
    std::shared_ptr<ui::Button> holdButton;  // the "按住 说话" button the finger went down on
};

TEST_F(VoiceNoteTest, AHoldOfOneSecondOrMoreHandsOverTheAacNote) {
    holdDown();
    EXPECT_TRUE(bar->recording());
    EXPECT_TRUE(isShown(bar, "松开 结束"));
    auto overlay = overlayShown();
    EXPECT_EQ(overlay->superview(), page->view());
    EXPECT_EQ(overlay->frame(), (ui::Rect{(W - 150) / 2, (ui::Screen::main().bounds().height() - 150) / 2, 150, 150}));
    EXPECT_EQ(media::AudioSession::sharedInstance()->category(), media::AudioSession::Category::PlayAndRecord);
    EXPECT_TRUE(media::AudioSession::sharedInstance()->isActive());
    const auto recording = fnd::Sandbox::caches() / "SaveAudio" / "SaveAudio.aac";
    EXPECT_EQ(overlay->SavePath(), recording);
    advance(1000ms);
    const int64_t stamp = zarv::timeStamp();
    lift();
    ASSERT_EQ(page->sent.size(), 1u);
    EXPECT_EQ(page->sent[0].kind, ChatInputSendKindSound);
    EXPECT_EQ(page->sent[0].extra.get("soundTime").intValue(), 1000);
    EXPECT_FALSE(bar->recording());
    EXPECT_TRUE(isShown(bar, "按住 说话"));
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_FALSE(media::AudioSession::sharedInstance()->isActive());
    EXPECT_GT(media::AudioSession::sharedInstance()->deactivationsNotifyingOthers(), 0);
    EXPECT_EQ(media::AudioSession::sharedInstance()->category(), media::AudioSession::Category::Playback);

    // The file moved to UpSounds under the time stamp; its bytes are what was handed over, AAC
    // that decodes to one second.
    EXPECT_FALSE(std::filesystem::exists(recording));
    const auto kept = fnd::Sandbox::caches() / "UpSounds" / ("upSound" + std::to_string(stamp) + ".aac");
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(fnd::Files::readFile(kept), page->sent[0].data);
    auto note = media::VoiceNoteCodec::decode(*fnd::Files::readFile(kept));
    ASSERT_TRUE(note);
    // The decoder keeps the encoder's priming and padding frames.
    EXPECT_NEAR(note->duration(), 1.0, 3 * 1024.0 / 44100);

    // The next note writes a new SaveAudio.aac and keeps the first.
    holdDown();
    advance(2500ms);
    lift();
    ASSERT_EQ(page->sent.size(), 2u);
    EXPECT_EQ(page->sent[1].extra.get("soundTime").intValue(), 2500);
    EXPECT_EQ(upSounds().size(), 2u);
}

TEST_F(VoiceNoteTest, ShortHoldsAndReleasesAboveTheBarHandOverNothing) {
    holdDown();
    advance(900ms);
    lift();
    EXPECT_TRUE(page->sent.empty());
    EXPECT_EQ(overlayText(), "录音时间过短");
    auto overlay = overlayShown();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(findById<ui::View>(overlay, "recording.notice")->isHidden());
    EXPECT_TRUE(findById<ui::ImageView>(overlay, "recording.status")->isHidden());
    EXPECT_EQ(overlay->superview(), page->view());
    advance(1s);
    EXPECT_EQ(overlay->superview(), nullptr);

    holdDown();
    advance(3s);
    lift(true);
    EXPECT_TRUE(page->sent.empty());
    EXPECT_EQ(overlayText(), "录音取消");
    EXPECT_FALSE(bar->recording());
    overlay = overlayShown();
    advance(1s);
    EXPECT_EQ(overlay->superview(), nullptr);

    // A microphone that does not open: "录音错误".
    media::Microphone::shared().setAvailable(false);
    holdDown();
    EXPECT_FALSE(bar->recording());
    EXPECT_EQ(overlayText(), "录音错误");
    lift();
    EXPECT_TRUE(page->sent.empty());
    EXPECT_TRUE(isShown(bar, "按住 说话"));
}

TEST_F(VoiceNoteTest, AHoldPast180SecondsSendsOnceAt180) {
    holdDown();
    advance(180s);
    ASSERT_EQ(page->sent.size(), 1u);
    EXPECT_EQ(page->sent[0].extra.get("soundTime").intValue(), 180000);
    EXPECT_FALSE(bar->recording());
    advance(5s);
    lift();
    EXPECT_EQ(page->sent.size(), 1u);
    EXPECT_TRUE(isShown(bar, "按住 说话"));
    // And a release before 180 s cancels the automatic stop.
    holdDown();
    advance(2s);
    lift();
    advance(200s);
    EXPECT_EQ(page->sent.size(), 2u);
}

TEST_F(VoiceNoteTest, TheMicrophonePermissionGatesRecording) {
    // Refused: the alert, nothing recorded; "确定" opens the settings.
    MediaAuthorization::setStatus(MediaAuthorization::Medium::Audio, MediaAuthorization::Denied);
    holdDown();
    finishAnimations();
    EXPECT_FALSE(bar->recording());
    EXPECT_TRUE(isShown(bar, "按住 说话"));
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(page->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "没有权限");
    EXPECT_EQ(alert->message(), "请开启隐私中的麦克风权限");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0].title, "取消");
    EXPECT_EQ(alert->actions()[0].style, ui::AlertAction::Style::Cancel);
    lift();
    EXPECT_TRUE(page->sent.empty());
    ASSERT_TRUE(pressAlertButton("确定"));
    finishAnimations();
    runUntilIdle();
    ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
    EXPECT_EQ(ui::Application::shared().openedURLs().back().url, ui::Application::kOpenSettingsURLString);

    // Not yet decided: the press asks and records nothing; after a grant a press records.
    MediaAuthorization::setStatus(MediaAuthorization::Medium::Audio, MediaAuthorization::NotDetermined);
    holdDown();
    EXPECT_EQ(MediaAuthorization::pendingRequestCount(MediaAuthorization::Medium::Audio), 1u);
    EXPECT_FALSE(bar->recording());
    advance(2s);
    lift();
    MediaAuthorization::answerPendingRequests(MediaAuthorization::Medium::Audio, MediaAuthorization::Authorized);
    runUntilIdle();
    EXPECT_TRUE(page->sent.empty());
    EXPECT_FALSE(page->presentedViewController()) << page->presentedViewController()->title();
    holdDown();
    EXPECT_TRUE(bar->recording());
    advance(2s);
    lift();
    EXPECT_EQ(page->sent.size(), 1u);
}

TEST_F(VoiceNoteTest, TheLevelBarsFollowTheAveragePower) {
    struct Case {
        double level;
        int bars;
    };
    const std::vector<Case> cases = {{-70, 0}, {-55, 0}, {-54.9, 1}, {-54, 1}, {-35, 1}, {-34, 2},
                                     {-19, 3}, {-9, 4},  {-5, 4},  {-4, 5},   {0, 5}};
    holdDown();
    auto overlay = overlayShown();
    for (const auto& c : cases) {
        media::Microphone::shared().setLevel(c.level);
        advance(200ms);  // the last 0.1 s heard only this level
        int shown = 0;
        for (int i = 1; i <= 5; ++i) {
            if (!overlay->hongtiao(i)->isHidden()) ++shown;
            // Bars light from the bottom.
            if (i > 1 && !overlay->hongtiao(i)->isHidden()) {
                EXPECT_FALSE(overlay->hongtiao(i - 1)->isHidden());
            }
        }
        EXPECT_EQ(shown, c.bars) << c.level;
    }
    EXPECT_EQ(overlay->hongtiao(1)->frame(), (ui::Rect{64, 80, 22, 6}));
    EXPECT_EQ(overlay->hongtiao(5)->frame(), (ui::Rect{64, 40, 22, 6}));
    lift();
}

TEST_F(ChatInputBarTest, TheOverlayGoesOnlyAfterACancel) {
    MediaAuthorization::setStatus(MediaAuthorization::Medium::Audio, MediaAuthorization::Authorized);
    auto overlay = messageLuyinView::init();
    page->view()->addSubview(overlay);
    ASSERT_TRUE(overlay->recorderStart());
    // Untouched: all five bars until the first tick.
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(overlay->hongtiao(i)->isHidden());
    overlay->removeSelf();
    EXPECT_EQ(overlay->superview(), page->view());
    advance(999400us);
    const auto result = overlay->recorderEnd();
    EXPECT_EQ(result.get(messageLuyinView::kTime).intValue(), 999);
    EXPECT_EQ(overlay->superview(), page->view());
    // Without a text the cancel removes it at once.
    ASSERT_TRUE(overlay->recorderStart());
    overlay->recorderCancelWhitStr(std::nullopt);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_FALSE(overlay->myRecorder()->isRecording());
}

}  // namespace
}  // namespace zarv::test
