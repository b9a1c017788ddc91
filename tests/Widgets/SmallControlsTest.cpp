/*
 * Checks the small widgets one by one: buttons with underlines, tags and their flow layout,
 * avatars, the keyboard lift, the kit's button and picture factories and the text view hint. Most
 * tests walk a table of cases and compare exact frames, since placement is most of what these
 * controls do. The fixture replaces the image loader with one that only notes addresses, so a test
 * reads `loaded` to learn what was requested and sees placeholders stay in place. The layout test
 * also needs a data source and a delegate, which one helper class supplies together.
 */
#include <gtest/gtest.h>

#include "App/AppDelegate.h"
#include "KitFixture.h"
#include "Profile/TadeViewController.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ChoseBtn.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/EqualSpaceFlowLayout.h"
#include "Widgets/KeyboardLift.h"
#include "Widgets/QAVHeadButton.h"
#include "Widgets/TabButton.h"
#include "Widgets/TagView.h"
#include "Widgets/TextViewHint.h"
#include "Widgets/TitleButton.h"
#include "Widgets/UserImageView.h"
#include "ui/Application.h"
#include "ui/ImageCache.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/TextView.h"
#include "foundation/NotificationCenter.h"

namespace zarv::test {
namespace {

class SmallControlsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // Remote pictures: every address asked for is noted and never answered.
        ui::ImageCache::setLoader(
            [this](const std::string& url, ui::ImageCache::LoaderCompletion, ui::ImageCache::Progress) { loaded.push_back(url); });
    }
    void TearDown() override {
        // The application object is shared by all tests, so a delegate set by one must not reach
        // the next.
        ui::Application::shared().setDelegate(nullptr);
        KitTest::TearDown();
    }
    std::vector<std::string> loaded;
};

TEST_F(SmallControlsTest, TitleButtonsUnderlineTheirBottomAndASecondRecordAddsAnother) {
    struct Case {
        std::function<std::shared_ptr<ui::Button>(const fnd::Value&)> make;
        // The line's place in a 100 by 40 button. TitleButton: 2 points thick at 40 - 2 = 38, with
        // 13 free on each side, 100 - 26 = 74. ChoseBtn: 2.5 points at 37.5, with 3 free on each
        // side, 94 wide.
        ui::Rect underline;
    } cases[] = {
        {[](const fnd::Value& d) {
             auto b = std::make_shared<TitleButton>(ui::Rect{0, 0, 100, 40});
             b->setDict(d);
             return b;
         },
         {13, 38, 74, 2}},
        {[](const fnd::Value& d) {
             auto b = std::make_shared<ChoseBtn>(ui::Rect{0, 0, 100, 40});
             b->setDict(d);
             return b;
         },
         {3, 37.5, 94, 2.5}},
    };
    for (const auto& c : cases) {
        auto button = c.make(fnd::Value::dict({{"name", "数码"}}));
        EXPECT_EQ(button->currentTitle(), "数码");
        EXPECT_EQ(button->currentTitleColor(), ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0));
        std::shared_ptr<ui::View> first;
        // The factory hands back a plain Button, so the underline has to be reached through the
        // concrete class. Both branches do the same: keep the first line, set a second record and
        // expect a new line.
        if (auto t = std::dynamic_pointer_cast<TitleButton>(button)) {
            first = t->huaView();
            t->setDict(fnd::Value::dict({{"name", "家居"}}));
            EXPECT_NE(t->huaView(), first);
        } else {
            auto chip = std::dynamic_pointer_cast<ChoseBtn>(button);
            first = chip->huaView();
            chip->setDict(fnd::Value::dict({{"name", "家居"}}));
            EXPECT_NE(chip->huaView(), first);
        }
        EXPECT_EQ(first->frame(), c.underline);
        EXPECT_EQ(first->superview(), button);  // the earlier underline stays
        EXPECT_EQ(button->currentTitle(), "家居");
    }

    auto tagView = std::make_shared<TagView>(ui::Rect{0, 0, 80, 30});
    tagView->setDict(Tag(fnd::Value::dict({{"name", "露营"}})));
    auto label = tagView->titleLab();
    tagView->setDict(Tag(fnd::Value::dict({{"name", "徒步"}})));
    // The second record adds its views beside those of the first instead of refilling them.
    // titleLab() then gives the newer label, while the older one keeps its old text.
    EXPECT_EQ(tagView->subviews().size(), 4u);
    EXPECT_EQ(label->text(), "露营");
    EXPECT_EQ(tagView->titleLab()->text(), "徒步");
    EXPECT_EQ(findById<ui::Button>(tagView, "tag.tapArea")->frame(), (ui::Rect{0, 0, 80, 30}));
}

// Tag sizes by item, for the layout's delegate.
class TagSizes : public EqualSpaceFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    std::vector<ui::Size> sizes;
    // The second section reports three items on purpose: if it gets no places, that is the
    // layout's doing and not a lack of items.
    int64_t numberOfSections(ui::CollectionView&) override { return 2; }
    int64_t numberOfItems(ui::CollectionView&, int64_t section) override {
        return section == 0 ? static_cast<int64_t>(sizes.size()) : 3;
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& cv, ui::IndexPath p) override {
        return cv.dequeueReusableCell("tag", p);
    }
    ui::Size sizeForItem(ui::CollectionView&, const ui::CollectionViewFlowLayout&, ui::IndexPath p) override {
        return p.section == 0 ? sizes[static_cast<size_t>(p.row)] : ui::Size{40, 30};
    }
};

TEST_F(SmallControlsTest, TagLinesStartTwentyInAndAnOversizedFirstTagGoesBelowAnEmptyLine) {
    auto sizes = std::make_shared<TagSizes>();
    auto layout = std::make_shared<EqualSpaceFlowLayout>();
    // The order is top, left, bottom, right. Tags start 20 points inside the left inset, at 10 +
    // 20 = 30, and a line ends at 375 - 15 = 360.
    layout->setSectionInset({5, 10, 0, 15});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(8);
    // One object answers for the layout, the data source and the collection delegate, so the sizes
    // the layout reads and the item counts come from the same list.
    layout->setDelegate(sizes);
    auto cv = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, 375, 400}, layout);
    cv->registerCellClass("tag", [](const std::string&) { return std::make_shared<ui::CollectionViewCell>(); });
    cv->setDataSource(sizes);
    cv->setCollectionDelegate(sizes);
    page->view()->addSubview(cv);

    struct Case {
        std::vector<ui::Size> sizes;
        // A wrapped tag moves down by its own height plus the line spacing of 8. In the second
        // case 340 wraps at once, 30 + 340 + 10 = 380 > 360, to y = 5 + 30 + 8 = 43; 60 goes to 43
        // + 30 + 8 = 81; 300 is only 20 high and goes to 81 + 20 + 8 = 109.
        std::vector<ui::Rect> frames;
    } cases[] = {
        // 30 + 150 + 10 = 190; + 150 + 10 = 350 ≤ 360: two on the first line, the third wraps.
        {{{150, 30}, {150, 30}, {100, 30}},
         {{30, 5, 150, 30}, {190, 5, 150, 30}, {30, 43, 100, 30}}},
        // Too wide even alone: a new line under an empty first one, the next line after it.
        {{{340, 30}, {60, 30}, {300, 20}},
         {{30, 43, 340, 30}, {30, 81, 60, 30}, {30, 109, 300, 20}}},
    };
    for (const auto& c : cases) {
        // The sizes are changed first and reloaded after, because reloadData() is what makes the
        // layout ask for them again.
        sizes->sizes = c.sizes;
        cv->reloadData();
        // The count equals the first section's tags alone; the second section's three items add no
        // attributes. It is asserted before the loop since the loop reads by index.
        ASSERT_EQ(layout->itemAttributes().size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(cv->frameForItem({0, static_cast<int64_t>(i)}), c.frames[i]) << i;
            EXPECT_EQ(cv->cellForItem({0, static_cast<int64_t>(i)})->frame(), c.frames[i]) << i;
        }
        // The second section gets no places and no cells.
        EXPECT_EQ(cv->frameForItem({1, 0}), ui::Rect{});
        EXPECT_FALSE(cv->cellForItem({1, 0}));
    }
    // A new width keeps the layout as it was prepared.
    cv->setFrame({0, 0, 200, 400});
    page->view()->layoutIfNeeded();
    // These are the last case's numbers: the tag is still 340 wide in a view now only 200 wide.
    EXPECT_EQ(cv->frameForItem({0, 0}), (ui::Rect{30, 43, 340, 30}));
}

TEST_F(SmallControlsTest, HeadButtonLoadsTheRecordsUrlBeforeItsHead) {
    auto placeholder = ui::Image::named("默认图100.png");
    // Without the picture, the checks on the current image would compare null with null and pass.
    ASSERT_TRUE(placeholder);
    struct Case {
        // A record may be a dictionary or a bare string. In a dictionary `url` wins over `head`,
        // and one with neither asks for nothing; a string is taken as the address itself.
        fnd::Value record;
        std::vector<std::string> loads;
    } cases[] = {
        {fnd::Value::dict({{"url", "http://127.0.0.1/a.png"}, {"head", "http://127.0.0.1/b.png"}}), {"http://127.0.0.1/a.png"}},
        {fnd::Value::dict({{"head", "http://127.0.0.1/b.png"}}), {"http://127.0.0.1/b.png"}},
        {fnd::Value::dict({{"nick", "阿橙"}}), {}},
        {fnd::Value("http://127.0.0.1/c.png"), {"http://127.0.0.1/c.png"}},
    };
    for (const auto& c : cases) {
        loaded.clear();
        auto head = QAVHeadButton::awakeFromNib({0, 0, 40, 40});
        head->setImageWithURL(c.record, ui::Normal, placeholder);
        runUntilIdle();
        EXPECT_EQ(loaded, c.loads);
        // The loader never answers, so the placeholder is what remains, whether or not an address
        // was asked for.
        EXPECT_EQ(head->currentImage(), placeholder);
        // Half of the 40-point side, which together with clipping makes the picture round.
        EXPECT_DOUBLE_EQ(head->cornerRadius(), 20);
        EXPECT_TRUE(head->clipsToBounds());
    }
}

TEST_F(SmallControlsTest, HeadButtonOpensTheUsersPageByTheRules) {
    // The app's navigation controller is the one holding the delegate's root page.
    auto appRoot = std::make_shared<HostPage>();
    auto appNav = std::make_shared<ui::NavigationController>(appRoot);
    auto delegate = std::make_shared<AppDelegate>();
    delegate->setRootViewController(appRoot);
    ui::Application::shared().setDelegate(delegate);

    struct Case {
        bool withNav;
        // With a navigation controller given, any id but 0 opens the page there, even -3. Without
        // one, only the positive id opens it, on the app's controller; 0 and -3 open nothing.
        int64_t uid;
        const char* where;  // "given", "app" or "none"
    } cases[] = {
        {true, 1004, "given"}, {true, -3, "given"}, {false, 1004, "app"}, {false, 0, "none"}, {false, -3, "none"}, {true, 0, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withNav << " " << c.uid);
        auto head = QAVHeadButton::initQAVWithFrame({0, 0, 40, 40}, c.withNav ? nav : nullptr);
        head->setUID(c.uid);
        head->setEnvironment(AppEnvironment::top());  // as its row hands it its page's
        page->view()->addSubview(head);
        ASSERT_TRUE(tap(head));
        finishAnimations();
        // The cast gives null while a controller still shows its root page, so a non-null result
        // means that the user's page was opened there. Both are checked in each case, which also
        // catches a page opened on the wrong one.
        auto givenTop = std::dynamic_pointer_cast<TadeViewController>(nav->topViewController());
        auto appTop = std::dynamic_pointer_cast<TadeViewController>(appNav->topViewController());
        EXPECT_EQ(std::string(c.where) == "given", givenTop != nullptr);
        EXPECT_EQ(std::string(c.where) == "app", appTop != nullptr);
        for (auto& top : {givenTop, appTop}) {
            if (top) {
                EXPECT_EQ(top->uidNum(), c.uid);
            }
        }
        // Both stacks go back to their roots and the button leaves the page, so the next case
        // starts with nothing pushed and only its own button to tap.
        nav->popToRootViewController(false);
        appNav->popToRootViewController(false);
        finishAnimations();
        head->removeFromSuperview();
    }
}

TEST_F(SmallControlsTest, UserImageShowsThePlaceholderUntilOrInsteadOfTheHead) {
    auto avatar = std::make_shared<UserImageView>(ui::Rect{0, 0, 50, 50});
    avatar->setDict(User(fnd::Value::dict({{"nick", "阿橙"}})));
    ASSERT_TRUE(avatar->image());
    EXPECT_EQ(avatar->image()->name(), "默认图100.png");
    // A user without a head address must not cause a request at all.
    EXPECT_TRUE(loaded.empty());
    avatar->setDict(User(fnd::Value::dict({{"head", "http://127.0.0.1/u2.png"}})));
    runUntilIdle();
    EXPECT_EQ(loaded, (std::vector<std::string>{"http://127.0.0.1/u2.png"}));
    EXPECT_EQ(avatar->image()->name(), "默认图100.png");

    auto tab = std::make_shared<TabButton>(ui::Rect{0, 0, 60, 30});
    // The tab button ignores highlighting, so a press leaves its look unchanged.
    tab->setHighlighted(true);
    EXPECT_FALSE(tab->isHighlighted());
}

TEST_F(SmallControlsTest, KeyboardLiftKeepsAPanelAboveTheKeyboardAndLowersItAgain) {
    auto panel = std::make_shared<ui::View>(ui::Rect{0, 65, 375, 290});  // bottom at 355 of 667
    window->addSubview(panel);
    // Posts what the system keyboard would announce: its end frame, standing on the bottom of a
    // 667-point screen, and its duration. The animations are then finished, so the panel's frame
    // can be read at once.
    auto keyboard = [](const char* name, double height) {
        fnd::NotificationCenter::defaultCenter().post(
            name, {},
            fnd::Value::dict({{"frameEnd", fnd::Value::dict({{"x", 0}, {"y", 667 - height}, {"width", 375}, {"height", height}})},
                              {"animationDuration", 0.25}}));
        finishAnimations();
    };
    {
        // The lift is given the panel's resting top and height, the same numbers as in its frame.
        // The inner block ends its life before the last check.
        KeyboardLift lift(panel, 65, 290);
        // A keyboard that leaves the panel's bottom free moves nothing; a taller one puts the
        // bottom on the keyboard; the keyboard's going puts the panel back.
        const struct {
            // The 312-point keyboard starts at 667 - 312 = 355, just on the panel's bottom, so
            // nothing moves. At 350 the top becomes 27. At 400 it becomes -23: the panel may go
            // past the top of the screen to keep its bottom clear.
            double keyboard, top;
        } cases[] = {{312, 65}, {350, 667 - 290 - 350}, {400, 667 - 290 - 400}};
        for (const auto& c : cases) {
            keyboard(ui::Keyboard::kWillShowNotification, c.keyboard);
            EXPECT_DOUBLE_EQ(panel->frame().y(), c.top) << c.keyboard;
            keyboard(ui::Keyboard::kWillHideNotification, c.keyboard);
            EXPECT_DOUBLE_EQ(panel->frame().y(), 65);
        }
    }
    // Once the lift is gone the keyboard moves nothing.
    keyboard(ui::Keyboard::kWillShowNotification, 400);
    EXPECT_DOUBLE_EQ(panel->frame().y(), 65);
    panel->removeFromSuperview();
}

TEST_F(SmallControlsTest, KitButtonsAndPicturesClipAndBorderOnlyWhenAsked) {
    // Supplies the default border colour, so the cases without a border need not name it.
    const ui::View plain;
    struct Case {
        const char* name;
        std::shared_ptr<ui::View> view;
        bool clips;
        double borderWidth;
        ui::Color borderColor;
    };
    for (const Case& c : {Case{"plain button", makeKitButton({.cornerRadius = 2}), false, 0, plain.borderColor()},
                          Case{"clipping button", makeKitButton({.cornerRadius = 2, .clips = true}), true, 0, plain.borderColor()},
                          Case{"plain picture", makeKitImageView({.clips = true}), true, 0, plain.borderColor()},
                          Case{"framed picture",
                               makeKitImageView({.clips = true, .borderWidth = 0.5, .borderColor = Palette::hairline}), true, 0.5,
                               Palette::hairline}}) {
        EXPECT_EQ(c.view->clipsToBounds(), c.clips) << c.name;
        EXPECT_EQ(c.view->borderWidth(), c.borderWidth) << c.name;
        EXPECT_EQ(c.view->borderColor(), c.borderColor) << c.name;
    }
}

// The hint stands where the first typed character goes: at (5, 5) in a box with the default
// container inset, further in where a box keeps its text off a drawn border; it keeps as far off
// the right edge and wraps rather than run into it.
TEST_F(SmallControlsTest, ATextViewsHintStaysInsideTheBoxOnAsManyLinesAsItTakes) {
    struct Case {
        const char* hint;
        ui::EdgeInsets inset;
        int lines;
        // The hint's corner follows from the inset: left plus 5, top minus 3. The default inset
        // gives (0 + 5, 8 - 3) = (5, 5), and the larger one (7 + 5, 12 - 3) = (12, 9).
        ui::Point origin;
    };
    for (const Case& c : {Case{"请输入问题描述", {8, 0, 8, 0}, 1, {5, 5}},
                          Case{"可注明需要的出发日期，酒店要求，成员特殊要求", {8, 0, 8, 0}, 2, {5, 5}},
                          Case{"可注明需要的出发日期，酒店要求，成员特殊要求", {12, 7, 12, 7}, 2, {12, 9}}}) {
        SCOPED_TRACE(c.hint);
        auto box = std::make_shared<ui::TextView>(ui::Rect{30, 200, 315, 120});
        box->setFont(ui::Font::systemFont(14));
        box->setTextContainerInset(c.inset);
        auto hint = addTextViewHint(*box, c.hint, Palette::secondary);
        EXPECT_EQ(hint->superview(), box);
        EXPECT_EQ(hint->frame().origin, c.origin);
        EXPECT_EQ(hint->frame().x(), box->caretRect().x());
        // The same distance is kept on the right: with x = 12 the hint ends at 315 - 12 = 303 and
        // is 291 wide.
        EXPECT_EQ(hint->frame().maxX(), 315 - c.origin.x);
        EXPECT_EQ(hint->displayedLineCount(), c.lines);
        // The laid-out text is measured as well as the frame, because a line that failed to wrap
        // could run past a frame of the right width.
        EXPECT_LE(hint->textRect().maxX(), hint->bounds().maxX());
        if (c.lines == 1) {
            EXPECT_EQ(hint->frame().height(), 20);
        }
        EXPECT_LE(hint->frame().maxY(), box->bounds().maxY());
    }
}

}  // namespace
}  // namespace zarv::test
