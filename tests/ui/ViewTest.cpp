#include <gtest/gtest.h>

#include "ZarvTest.h"
#include "ui/Control.h"
#include "ui/View.h"

namespace {

using namespace ui;

class ViewTest : public zarv::test::ZarvTest {};

std::shared_ptr<View> makeView(Rect frame) { return std::make_shared<View>(frame); }

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViewsAndTakesTheFrontmost) {
    auto root = makeView({0, 0, 300, 300});
    auto back = makeView({0, 0, 100, 100});
    auto front = makeView({50, 50, 100, 100});
    root->addSubview(back);
    root->addSubview(front);

    // Overlap: the later subview is in front.
    EXPECT_EQ(root->hitTest({60, 60}), front);
    EXPECT_EQ(root->hitTest({10, 10}), back);
    EXPECT_EQ(root->hitTest({250, 250}), root);
    EXPECT_EQ(root->hitTest({-1, 10}), nullptr);

    root->bringSubviewToFront(back);
    EXPECT_EQ(root->hitTest({60, 60}), back);
    root->sendSubviewToBack(back);

    struct Case {
        const char* what;
        std::function<void(View&)> change;
    } cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"transparent", [](View& v) { v.setAlpha(0.005); }},
        {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    for (auto& c : cases) {
        auto f = makeView({50, 50, 100, 100});
        auto child = makeView({0, 0, 20, 20});
        f->addSubview(child);
        root->addSubview(f);
        EXPECT_EQ(root->hitTest({55, 55}), child) << c.what;
        c.change(*f);
        // Neither the view nor its subviews take the touch; the one behind gets it.
        EXPECT_EQ(root->hitTest({55, 55}), front) << c.what;
        f->removeFromSuperview();
    }

    // A subview outside its superview's bounds is not reached.
    auto outside = makeView({120, 0, 50, 50});
    back->addSubview(outside);
    EXPECT_EQ(root->hitTest({130, 10}), root);

    // A disabled control lets the touch through to what is behind it.
    auto control = std::make_shared<Control>(Rect{0, 0, 40, 40});
    root->addSubview(control);
    EXPECT_EQ(root->hitTest({5, 5}), control);
    control->setEnabled(false);
    EXPECT_EQ(root->hitTest({5, 5}), back);
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsBoundsOriginsAndTransforms) {
    auto root = makeView({0, 0, 375, 667});
    auto a = makeView({10, 20, 200, 200});
    auto scroller = makeView({5, 5, 100, 100});
    scroller->setBounds({0, 30, 100, 100});  // scrolled down by 30
    auto leaf = makeView({1, 2, 10, 10});
    root->addSubview(a);
    a->addSubview(scroller);
    scroller->addSubview(leaf);

    EXPECT_EQ(leaf->convertPointTo({0, 0}, nullptr), (Point{16, -3}));
    EXPECT_EQ(leaf->convertPointTo({0, 0}, root.get()), (Point{16, -3}));
    EXPECT_EQ(root->convertPointTo({16, -3}, leaf.get()), (Point{0, 0}));
    EXPECT_EQ(leaf->convertPointFrom({16, -3}, nullptr), (Point{0, 0}));
    EXPECT_EQ(a->convertRectTo({1, 1, 2, 2}, root.get()), (Rect{11, 21, 2, 2}));

    // A view scaled by 2 about its centre: its frame doubles around the same centre.
    auto scaled = makeView({100, 100, 50, 50});
    root->addSubview(scaled);
    scaled->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(scaled->frame(), (Rect{75, 75, 100, 100}));
    EXPECT_EQ(scaled->convertPointTo({0, 0}, root.get()), (Point{75, 75}));
    EXPECT_EQ(scaled->convertPointTo({50, 50}, root.get()), (Point{175, 175}));
    EXPECT_EQ(scaled->convertPointFrom({175, 175}, root.get()), (Point{50, 50}));
    EXPECT_EQ(root->hitTest({170, 170}), scaled);

    // A translation moves the view without changing its centre.
    scaled->setTransform(AffineTransform::translation(10, 0));
    EXPECT_EQ(scaled->convertPointTo({0, 0}, root.get()), (Point{110, 100}));
    EXPECT_EQ(scaled->center(), (Point{125, 125}));
}

TEST_F(ViewTest, TreeEditsKeepOrderAndRefuseCycles) {
    auto root = makeView({});
    auto a = makeView({}), b = makeView({}), c = makeView({});
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewBelow(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{c, a, b}));
    root->insertSubviewAbove(c, b);
    EXPECT_EQ(root->subviews(), (std::vector<ViewPtr>{a, b, c}));

    // Adding an ancestor below its descendant is refused.
    a->addSubview(b);
    b->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_EQ(b->superview(), a);
    EXPECT_TRUE(b->isDescendantOf(*root));

    b->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), b);
    b->removeFromSuperview();
    EXPECT_EQ(root->viewWithTag(7), nullptr);
    EXPECT_TRUE(a->subviews().empty());
}


// Records the hook's calls and, like a card with a backdrop, lays a companion view into the host
// before it joins it and takes it out before it leaves.
class Companioned : public View {
public:
    std::vector<std::string> log;
    std::shared_ptr<View> companion = std::make_shared<View>();
    void willMoveToSuperview(View* host) override {
        log.push_back(host ? "join " + std::to_string(host->tag()) : "leave");
        if (host) host->addSubview(companion);
        else companion->removeFromSuperview();
    }
};

TEST_F(ViewTest, MoveHooksRunBeforeJoiningAndBeforeLeaving) {
    auto a = makeView({0, 0, 100, 100});
    a->setTag(1);
    auto b = makeView({0, 0, 100, 100});
    b->setTag(2);
    auto v = std::make_shared<Companioned>();
    a->addSubview(v);
    // The companion went in first, so the view is above it.
    ASSERT_EQ(a->subviews().size(), 2u);
    EXPECT_EQ(a->subviews()[0], v->companion);
    EXPECT_EQ(a->subviews()[1], v);
    a->addSubview(v);  // already there: no move
    b->insertSubview(v, 0);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<View>>{v, v->companion}));
    v->removeFromSuperview();
    v->removeFromSuperview();  // no superview: no hook
    EXPECT_EQ(v->log, (std::vector<std::string>{"join 1", "join 2", "leave"}));
    EXPECT_EQ(b->subviews().size(), 0u);
}

}  // namespace
