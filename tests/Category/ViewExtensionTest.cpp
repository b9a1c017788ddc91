/*
 * Covers the small extensions on views, colours, images, buttons, notifications and alerts.
 * Geometry and colour rules are checked from tables, tree helpers on hand-built view trees, and
 * image helpers by reading pixels back at chosen points. Tests that involve the main loop or
 * touches record what happened inside a callback, because the state afterwards would no longer
 * show it. Failure is mostly expressed as a null result, or as the clear colour for hex texts, and
 * those answers are pinned too.
 */
#include <thread>

#include "Category/AlertViewShow.h"
#include "Category/ButtonRemoveHighlightEffect.h"
#include "Category/ColorHex.h"
#include "Category/ImageExtension.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/RFImageToDataTransformer.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Category/global.h"
#include "ZarvTest.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

class ViewExtensionTest : public ZarvTest {};

using Pixel = ui::Image::Pixel;

TEST_F(ViewExtensionTest, FrameSettersChangeOneQuantityAndKeepTheOthers) {
    struct Case {
        const char* what;
        void (*set)(ui::View&);
        ui::Rect expected;
    };
    // Every row starts from {10, 20, 30, 40}. Edge and centre setters move the view without
    // resizing it: right 100 less width 30 gives x 70, and centerX 0 less half the width gives
    // -15. The width and height setters keep the origin, so there the right or bottom edge moves.
    const Case cases[] = {
        {"right", [](ui::View& v) { setRight(v, 100); }, {70, 20, 30, 40}},
        {"bottom", [](ui::View& v) { setBottom(v, 100); }, {10, 60, 30, 40}},
        {"x", [](ui::View& v) { setX(v, 5); }, {5, 20, 30, 40}},
        {"left", [](ui::View& v) { setLeft(v, 5); }, {5, 20, 30, 40}},
        {"y", [](ui::View& v) { setY(v, 7); }, {10, 7, 30, 40}},
        {"centerX", [](ui::View& v) { setCenterX(v, 0); }, {-15, 20, 30, 40}},
        {"centerY", [](ui::View& v) { setCenterY(v, 0); }, {10, -20, 30, 40}},
        {"width", [](ui::View& v) { setWidth(v, 50); }, {10, 20, 50, 40}},
        {"height", [](ui::View& v) { setHeight(v, 50); }, {10, 20, 30, 50}},
        {"origin", [](ui::View& v) { setOrigin(v, {1, 2}); }, {1, 2, 30, 40}},
        {"size", [](ui::View& v) { setSize(v, {3, 4}); }, {10, 20, 3, 4}},
    };
    for (const auto& c : cases) {
        // A fresh view for each row keeps one setter's change out of the next.
        ui::View view({10, 20, 30, 40});
        c.set(view);
        EXPECT_EQ(view.frame(), c.expected) << c.what;
    }

    ui::View view({10, 20, 30, 40});
    EXPECT_EQ(x(view), 10);
    EXPECT_EQ(left(view), 10);
    EXPECT_EQ(y(view), 20);
    EXPECT_EQ(right(view), 40);
    EXPECT_EQ(bottom(view), 60);
    // Half of 30 added to 10 gives 25, and half of 40 added to 20 gives 40.
    EXPECT_EQ(centerX(view), 25);
    EXPECT_EQ(centerY(view), 40);
    EXPECT_EQ(size(view), (ui::Size{30, 40}));
}

TEST_F(ViewExtensionTest, AlignCentresInTheSuperviewOnly) {
    auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 300, 200});
    auto child = std::make_shared<ui::View>(ui::Rect{5, 5, 100, 50});
    parent->addSubview(child);
    alignHorizontal(*child);
    alignVertical(*child);
    // Half the spare room on each axis: (300 - 100) / 2 is 100 and (200 - 50) / 2 is 75.
    EXPECT_EQ(child->frame(), (ui::Rect{100, 75, 100, 50}));

    // With no superview there is nothing to centre in, so the frame stays untouched.
    ui::View alone({5, 5, 100, 50});
    alignHorizontal(alone);
    alignVertical(alone);
    EXPECT_EQ(alone.frame(), (ui::Rect{5, 5, 100, 50}));
}

TEST_F(ViewExtensionTest, TreeSearchesAndSubviewHelpers) {
    auto root = std::make_shared<ui::View>();
    auto first = std::make_shared<ui::View>();
    auto deepLabel = std::make_shared<ui::Label>();
    auto laterLabel = std::make_shared<ui::Label>();
    deepLabel->setTag(7);
    root->addSubview(first);
    first->addSubview(deepLabel);
    root->addSubview(laterLabel);

    // Depth first, in subview order: the grandchild comes before the later child.
    EXPECT_EQ(descendantOrSelfWithClass<ui::Label>(root), deepLabel);
    // Both searches test the starting view first, so a view of the wanted class finds itself.
    EXPECT_EQ(descendantOrSelfWithClass<ui::Label>(laterLabel), laterLabel);
    EXPECT_EQ(descendantOrSelfWithClass<ui::Button>(root), nullptr);
    EXPECT_EQ(ancestorOrSelfWithClass<ui::View>(deepLabel), deepLabel);
    EXPECT_EQ(ancestorOrSelfWithClass<ui::Button>(deepLabel), nullptr);

    // Only direct subviews are searched by tag.
    EXPECT_EQ(subviewWithTag(*root, 7), nullptr);
    EXPECT_EQ(subviewWithTag(*first, 7), deepLabel);

    removeAllSubviews(*root);
    EXPECT_TRUE(root->subviews().empty());
    // Removal has to clear the child's link to its parent as well as the parent's list.
    EXPECT_EQ(first->superview(), nullptr);

    auto cell = std::make_shared<ui::TableViewCell>();
    std::shared_ptr<ui::Label> titleLab;
    // The helper creates the object, stores it in the caller's empty pointer and returns the same
    // one. For a cell the new view goes into contentView(); for a plain view, directly into that
    // view.
    auto made = addSubview(*cell, titleLab);
    EXPECT_EQ(made, titleLab);
    EXPECT_EQ(titleLab->superview(), cell->contentView());
    std::shared_ptr<ui::Label> plain;
    addSubview(*root, plain);
    EXPECT_EQ(plain->superview(), root);

    auto line = lineViewForColor(ui::Color::red(), {0, 49, 320, 0.5});
    EXPECT_EQ(line->frame(), (ui::Rect{0, 49, 320, 0.5}));
    EXPECT_EQ(line->backgroundColor(), ui::Color::red());
    // The styling is applied in place and the same view returned by reference, which lets calls be
    // chained.
    auto& boxed = roundedCornerAndBorderView(*line);
    EXPECT_EQ(&boxed, line.get());
    EXPECT_TRUE(line->clipsToBounds());
    EXPECT_EQ(line->borderWidth(), 1);
    EXPECT_EQ(line->cornerRadius(), 5);
}

TEST_F(ViewExtensionTest, ViewControllerWalkStartsAtTheSuperview) {
    auto outer = std::make_shared<ui::ViewController>();
    auto inner = std::make_shared<ui::ViewController>();
    outer->addChildViewController(inner);
    outer->view()->addSubview(inner->view());
    inner->didMoveToParentViewController(outer);
    auto button = std::make_shared<ui::Button>();
    inner->view()->addSubview(button);

    EXPECT_EQ(viewController(*button), inner);
    // A controller's own view reports the controller above it, not its owner, because the walk
    // skips the starting view. Code that wants the owner has to ask from a subview, as with the
    // button.
    EXPECT_EQ(viewController(*inner->view()), outer);
    EXPECT_EQ(viewController(*outer->view()), nullptr);
}

TEST_F(ViewExtensionTest, ColoursFromHexTexts) {
    const ui::Color orange = colorWithHexString("#FF8000");
    EXPECT_EQ(orange.r, 1);
    EXPECT_FLOAT_EQ(orange.g, 128 / 255.0f);
    EXPECT_EQ(orange.b, 0);
    EXPECT_EQ(orange.a, 1);
    // Surrounding white space, a 0x prefix in either case and a # are removed. "0x#FF8000" shows
    // that the two prefixes are stripped one after the other.
    for (const char* same : {"0XFF8000", "ff8000", " #ff8000\n", "0x#FF8000"})
        EXPECT_EQ(colorWithHexString(same), orange) << same;
    EXPECT_EQ(colorWithHexString("ff8000", 0.5), orange.withAlpha(0.5));
    // After stripping, exactly six characters must remain, otherwise the result is clear. "#FFF"
    // is not expanded to six, and inner spaces count, which makes "FF 80 00" eight long.
    for (const char* clear : {"#FFF", "", "#FF80001", "0XFF80", "FF 80 00", "红橙黄绿青"})
        EXPECT_EQ(colorWithHexString(clear), ui::Color::clear()) << clear;
    // A pair that is not hexadecimal counts 0; characters are counted in UTF-16 units.
    EXPECT_EQ(colorWithHexString("ZZ8000"), colorWithHexString("008000"));
    EXPECT_EQ(colorWithHexString("FF80小0"), orange);
    // Six characters pass the length test and each pair counts 0, so the result is opaque black
    // rather than clear.
    EXPECT_EQ(colorWithHexString("#红橙黄绿青蓝"), ui::Color::rgba(0, 0, 0, 1));
}

TEST_F(ViewExtensionTest, DesignPixelsToPointsByScreenWidth) {
    struct Case {
        double screenWidth, points;
    };
    // Half the pixel count is scaled by the width over 375: 100 px on 320 gives 50 * 320 / 375 =
    // 42.67, and on 414 it gives 55.2. A width of 400 is not scaled and gets the plain half.
    for (auto c : {Case{320, 42.666666666666671}, Case{375, 50}, Case{414, 55.2}, Case{400, 50}}) {
        ui::Screen::main().setSize({c.screenWidth, 600});
        EXPECT_DOUBLE_EQ(global::pxTopt(100), c.points) << c.screenWidth;
    }
}

TEST_F(ViewExtensionTest, ColourPicturesAndCropping) {
    auto dot = global::createImageWithColor(ui::Color::red());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (ui::Size{1, 1}));
    EXPECT_EQ(dot->scale(), 1);
    EXPECT_EQ(dot->pixel(0, 0), (Pixel{255, 0, 0, 255}));

    auto pill = imageWithColor(ui::Color::red(), {40, 20}, 10);
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->pixelWidth(), 40);
    // A radius of 10 on a height of 20 rounds the ends fully, leaving the corner pixels
    // transparent; with radius 0 the corner is opaque.
    EXPECT_EQ(pill->pixel(0, 0).a, 0);
    EXPECT_EQ(pill->pixel(39, 19).a, 0);
    EXPECT_EQ(pill->pixel(20, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(imageWithColor(ui::Color::red(), {40, 20}, 0)->pixel(0, 0).a, 255);
    EXPECT_EQ(imageWithColor(ui::Color::red(), {0, 20}, 0), nullptr);
    EXPECT_EQ(imageWithColor(ui::Color::red(), {1e12, 1e12}, 0), nullptr);  // far past any picture

    // Left half red, right half blue, 20 by 10 points at scale 2.
    auto source = std::make_shared<ui::Image>(40, 20, 2);
    source->fill(ui::Color::red(), {0, 0, 10, 10});
    source->fill(ui::Color::rgba(0, 0, 1), {10, 0, 10, 10});
    // The rectangle is in points, so x 10 means pixel 20 of the source. The result has scale 1,
    // giving 10 pixels where the source had 20.
    auto right = imageCroppingToRect(source, {10, 0, 10, 10});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->scale(), 1);
    EXPECT_EQ(right->size(), (ui::Size{10, 10}));
    EXPECT_EQ(right->pixel(5, 5), (Pixel{0, 0, 255, 255}));
    // A rectangle reaching past the picture keeps its size; the part outside is transparent.
    auto past = imageCroppingToRect(source, {15, 0, 10, 10});
    // The source ends at 20 points, so columns 0 to 4 of this cut are blue and 5 to 9 lie outside.
    EXPECT_EQ(past->size(), (ui::Size{10, 10}));
    EXPECT_EQ(past->pixel(2, 2), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(past->pixel(7, 2).a, 0);
    EXPECT_EQ(imageCroppingToRect(source, {0, 0, 0, 5}), nullptr);
    EXPECT_EQ(imageCroppingToRect(source, {0, 0, 1e12, 1e12}), nullptr);

    auto redrawn = imageByCroppingSelf(source);
    EXPECT_EQ(redrawn->size(), (ui::Size{20, 10}));
    EXPECT_EQ(redrawn->scale(), 1);
    EXPECT_EQ(redrawn->pixel(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(redrawn->pixel(17, 7), (Pixel{0, 0, 255, 255}));
}

TEST_F(ViewExtensionTest, OrientationFixTurnsThePixelsUpright) {
    // Two different pixels in one row are enough to tell a turn from a mirroring.
    const Pixel a{255, 0, 0, 255}, b{0, 0, 255, 255};
    auto stored = std::make_shared<ui::Image>(2, 1);
    stored->setPixel(0, 0, a);
    stored->setPixel(1, 0, b);
    EXPECT_EQ(fixOrientation(stored), stored);  // already upright: the same object

    struct Case {
        ui::ImageOrientation orientation;
        int width, height;
        std::vector<Pixel> rowMajor;
    };
    // The last four orientations swap width and height. Right turns the row clockwise, which puts
    // the left pixel on top; Left puts it at the bottom.
    const Case cases[] = {
        {ui::ImageOrientation::UpMirrored, 2, 1, {b, a}},
        {ui::ImageOrientation::Down, 2, 1, {b, a}},
        {ui::ImageOrientation::DownMirrored, 2, 1, {a, b}},
        {ui::ImageOrientation::Right, 1, 2, {a, b}},
        {ui::ImageOrientation::Left, 1, 2, {b, a}},
        {ui::ImageOrientation::LeftMirrored, 1, 2, {a, b}},
        {ui::ImageOrientation::RightMirrored, 1, 2, {b, a}},
    };
    for (const auto& c : cases) {
        // Each case marks its own copy, so the stored picture keeps its upright orientation.
        auto turned = stored->copy();
        turned->setOrientation(c.orientation);
        EXPECT_EQ(turned->size(), (ui::Size{double(c.width), double(c.height)}));
        auto upright = fixOrientation(turned);
        ASSERT_EQ(upright->orientation(), ui::ImageOrientation::Up);
        ASSERT_EQ(upright->pixelWidth(), c.width);
        ASSERT_EQ(upright->pixelHeight(), c.height);
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(upright->pixel(i % c.width, i / c.width), c.rowMajor[i]) << static_cast<int>(c.orientation);
    }
}

TEST_F(ViewExtensionTest, DarkEffectBlursSaturatesAndTints) {
    // A flat colour stays flat: saturated (red stays pure red) and tinted with white 0.11 at 0.73.
    auto red = ui::Image::solid(ui::Color::red(), {30, 30}, 2);
    auto dark = applyDarkEffect(red);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->scale(), 2);
    EXPECT_EQ(dark->size(), red->size());
    // The tint leaves 0.27 of the colour: 255 * 0.27 + 255 * 0.11 * 0.73 is about 89 for red, and
    // the second term alone is about 20 for green and blue.
    EXPECT_EQ(dark->pixel(0, 0), (Pixel{89, 20, 20, 255}));
    // The far corner has the same value, so the blur does not darken the borders.
    EXPECT_EQ(dark->pixel(59, 59), (Pixel{89, 20, 20, 255}));

    // A hard edge becomes a gradual one.
    auto split = ui::Image::solid(ui::Color::black(), {200, 20});
    split->fill(ui::Color::white(), {100, 0, 100, 20});
    auto blurred = applyDarkEffect(split);
    int left = blurred->pixel(90, 10).r, mid = blurred->pixel(100, 10).r, right = blurred->pixel(110, 10).r;
    EXPECT_LT(left, mid);
    EXPECT_LT(mid, right);
    // Ten pixels from the edge some white has spread into the black half; column 0, a hundred
    // pixels away, stays darker.
    EXPECT_GT(left, blurred->pixel(0, 10).r);

    EXPECT_EQ(applyDarkEffect(std::make_shared<ui::Image>(1, 1, 2)), nullptr);  // half a point
    EXPECT_EQ(applyDarkEffect(nullptr), nullptr);
}

TEST_F(ViewExtensionTest, ButtonWithTheFlagStaysUnhighlightedWhilePressed) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 80, 40});
    bool highlightedOnTouchDown = false;
    // The state has to be caught inside the touch-down handler, since the highlight is gone again
    // once the tap is over.
    button->addAction(ui::TouchDown, [&](ui::Control& c) { highlightedOnTouchDown = c.isHighlighted(); });

    EXPECT_FALSE(removeHighlightEffect(*button));
    setRemoveHighlightEffect(*button, true);
    EXPECT_TRUE(removeHighlightEffect(*button));
    EXPECT_TRUE(button->performTap());
    EXPECT_FALSE(highlightedOnTouchDown);

    // Clearing the flag must bring the ordinary highlight back, so the effect is not permanent.
    setRemoveHighlightEffect(*button, false);
    EXPECT_TRUE(button->performTap());
    EXPECT_TRUE(highlightedOnTouchDown);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ViewExtensionTest, SafeNotificationArrivesOnALaterTurnOfTheMainLoop) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::vector<fnd::Notification> heard;
    std::thread::id heardOn;
    auto token = center.addObserver("shuaxinjiemian", [&](const fnd::Notification& n) {
        heard.push_back(n);
        heardOn = std::this_thread::get_id();
    });

    postSafeNotification(center, "shuaxinjiemian", fnd::Value::dict({{"page", 2}}), "cell");
    EXPECT_TRUE(heard.empty());  // the caller returns first
    runUntilIdle();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].userInfo.get("page").intValue(), 2);
    EXPECT_EQ(heard[0].object.stringValue(), "cell");

    std::thread worker([&] { postSafeNotification(center, "shuaxinjiemian"); });
    // Joining blocks the main loop, so this line finishes only because posting does not wait for
    // delivery.
    worker.join();
    runUntil([&] { return heard.size() == 2; });
    // The post came from the worker, but the observer ran on the thread that turns the main loop.
    // That is also why heard needs no lock.
    EXPECT_EQ(heardOn, std::this_thread::get_id());
}

TEST_F(ViewExtensionTest, OneCallAlertShowsAtOnce) {
    struct Delegate : ui::AlertViewDelegate {
        // Starts at -1 so that a click reported as index 0 could not be mistaken for no click.
        int64_t clicked = -1;
        void clickedButtonAtIndex(ui::AlertView&, int64_t index) override { clicked = index; }
    };
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto delegate = std::make_shared<Delegate>();
    auto alert = showWithTitle("提示", "确定删除吗?", delegate, "取消", "确定");
    // The loop has not been run in between: the alert is visible as soon as the call returns.
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0], alert);
    EXPECT_EQ(alert->numberOfButtons(), 2);
    // The cancel title takes index 0 and the other title index 1.
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    alert->userClickButton(1);
    EXPECT_EQ(delegate->clicked, 1);

    // Leaving out the last title gives one button, and clicking it must work with an empty
    // delegate.
    auto single = showWithTitle("提示", "已保存", {}, "知道了");
    EXPECT_EQ(single->numberOfButtons(), 1);
    single->userClickButton(0);
}

TEST_F(ViewExtensionTest, PictureToDataTransformerRoundTrips) {
    RFImageToDataTransformer transformer;
    EXPECT_TRUE(RFImageToDataTransformer::allowsReverseTransformation());
    auto picture = ui::Image::solid(ui::Color::rgba(0, 0.5, 1), {3, 2});
    std::string data = transformer.transformedValue(picture);
    ASSERT_FALSE(data.empty());
    auto back = transformer.reverseTransformedValue(data);
    ASSERT_TRUE(back);
    // Comparing raw bytes demands a lossless encoding; a JPEG round trip could shift the values.
    EXPECT_EQ(back->rgba(), picture->rgba());
    // Both directions report bad input by value, with an empty string or a null picture, so
    // callers have to test the result.
    EXPECT_EQ(transformer.transformedValue(nullptr), "");
    EXPECT_EQ(transformer.reverseTransformedValue("not a picture"), nullptr);
}

}  // namespace
}  // namespace zarv::test
