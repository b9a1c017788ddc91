/*
 * Checks the choice of how to draw a picture as a table of cases, without drawing a pixel. Each
 * row pairs a draw (the picture's size, its placement, whether it may be left out, whether a
 * picture showed there before) with what is already held, and gives the whole plan expected. A
 * helper builds the draw, and one loop hands each row to the planner. Rows often differ from a
 * neighbour in a single input, so a failing row points to the rule that changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "render/PicturePlan.h"

namespace zarv::test {
namespace {

using render::Box;
using render::PictureDraw;
using render::PictureHeld;
using render::PicturePlan;
using render::Placement;
using Draw = PicturePlan::Draw;
using Made = PicturePlan::Made;

// A draw of a picture of w × h pixels so placed, showing all of it.
PictureDraw at(int w, int h, std::optional<Placement> p, bool mayLeaveOut, bool showed = false) {
    PictureDraw d{w, h, p, {}, mayLeaveOut, showed};
    // A turned picture has no placement, so its box is worked out from a default one; d keeps the
    // empty placement, which is how the planner learns of the turn.
    const Placement q = p.value_or(Placement{});
    d.shown = Box{q.originX, q.originY, q.originX + w * q.scaleX, q.originY + h * q.scaleY}.roundedOut();
    return d;
}

TEST(PicturePlanTest, EachDrawOfAPictureGoesOneWayFromWhatIsKnownAtIt) {
    // At four bytes a pixel, 1800 × 1200 takes 8,640,000 bytes, over half of the 12,582,912 for
    // copies, and 2700 × 2700 takes 29,160,000, over all of it. Changing these bounds can change
    // which rows hold.
    constexpr size_t kCopies = size_t{12} << 20, kPrepared = size_t{4} << 20;
    // Filled by position: swapping the two sizes would still compile and shift the bounds
    // unnoticed.
    const PictureHeld nothing{false, false, false, false, kCopies, kPrepared};
    PictureHeld copyKept = nothing, copyUnderWay = nothing, preparedKept = nothing;
    copyKept.copy = true, copyUnderWay.copyUnderWay = true, preparedKept.prepared = true;
    // For 600 × 400 pixels, shrunk gives 240 × 160 and enlarged 750 × 500. nearOwn ends at 0.4 +
    // 399.92 = 400.32, so both its edges round to whole pixels 400 apart.
    const Placement shrunk{0, 0, 0.4, 0.4}, nearOwn{0, 0.4, 1, 0.9998}, enlarged{0, 0, 1.25, 1.25}, own{7, 9, 1, 1};
    struct Case {
        const char* what;
        PictureDraw draw;
        PictureHeld held;
        // The flag is true in FromCopy rows and false in FromPrepared ones; in LeftOut rows it
        // tells which of the two is awaited. The trailing 7 and 9 are own's origin.
        PicturePlan plan;
    };
    const std::vector<Case> cases = {
        {"a photo shrunk at a new place", at(600, 400, shrunk, true), nothing, {Draw::LeftOut, true, Made::JobStarted}},
        {"a photo shrunk, its copy kept", at(600, 400, shrunk, true), copyKept, {Draw::FromCopy, true, Made::Kept}},
        {"a photo shrunk, its copy under way", at(600, 400, shrunk, true), copyUnderWay, {Draw::LeftOut, true, Made::JobUnderWay}},
        {"a photo shrunk in a drawing that leaves nothing out", at(600, 400, shrunk, false), copyUnderWay,
         {Draw::FromCopy, true, Made::WithinTheFrame}},
        {"a photo shrunk where a picture showed", at(600, 400, shrunk, true, true), nothing, {Draw::FromCopy, true, Made::WithinTheFrame}},
        {"a photo near its own size where a picture showed", at(600, 400, nearOwn, true, true), nothing,
         {Draw::FromPrepared, false, Made::WithinTheFrame}},
        {"a photo enlarged where a picture showed, its pixels kept", at(600, 400, enlarged, true, true), preparedKept,
         {Draw::FromPrepared, false, Made::Kept}},
        {"a photo shrunk where a picture showed, its copy under way", at(600, 400, shrunk, true, true), copyUnderWay,
         {Draw::LeftOut, true, Made::JobUnderWay}},
        {"an icon shrunk at a new place", at(200, 150, shrunk, true), nothing, {Draw::FromCopy, true, Made::WithinTheFrame}},
        {"a photo at its own size on whole pixels, its pixels kept", at(600, 400, own, true), preparedKept,
         {Draw::MovedByWholePixels, false, Made::Kept, 7, 9}},
        {"a photo at its own size on whole pixels at a new place", at(600, 400, own, true), nothing,
         {Draw::LeftOut, false, Made::JobStarted}},
        {"a photo at its own size half a pixel off", at(600, 400, Placement{7.5, 9, 1, 1}, false), nothing,
         {Draw::FromCopy, true, Made::WithinTheFrame}},
        // Drawn pixel for pixel, yet a column of it is left out: not one move of whole pixels.
        {"a photo within 1/256 of its own size, a column short", at(300, 240, Placement{0, 9, 299.45 / 300, 1}, false), preparedKept,
         {Draw::FromPrepared, false, Made::Kept}},
        {"a photo turned", at(600, 400, std::nullopt, false), nothing, {Draw::FromPrepared, false, Made::WithinTheFrame}},
        {"a photo turned at a new place", at(600, 400, std::nullopt, true), nothing, {Draw::LeftOut, false, Made::JobStarted}},
        // 1800 × 1200: more than half the bound of copies.
        {"a photo enlarged three times", at(600, 400, Placement{0, 0, 3, 3}, true), preparedKept, {Draw::FromPrepared, false, Made::Kept}},
        // 2700 × 2700: more than the bound of copies, made for the draw and not kept.
        {"a photo whose copy would not be kept", at(3000, 3000, Placement{0, 0, 0.9, 0.9}, true), nothing,
         {Draw::FromCopy, true, Made::WithinTheFrame}},
        {"a picture placed absurdly far off", at(600, 400, Placement{3e7, 0, 0.4, 0.4}, false), nothing,
         {Draw::FromPrepared, false, Made::WithinTheFrame}},
        {"a picture shrunk to less than a pixel", at(600, 400, Placement{0, 0, 0.001, 0.4}, false), nothing,
         {Draw::FromPrepared, false, Made::WithinTheFrame}},
    };
    // The comparison covers the whole plan, so rows without a move also require the default
    // offsets.
    for (const auto& c : cases) EXPECT_EQ(render::planPicture(c.draw, c.held), c.plan) << c.what;
}

}  // namespace
}  // namespace zarv::test
