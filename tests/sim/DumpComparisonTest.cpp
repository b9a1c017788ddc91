/*
 * Checks which changes between two view-tree dumps sim::DumpComparison reports and which it passes
 * over. One JSON page is parsed twice, a case's change is made to the second tree only, and the
 * pair is compared in both modes, acrossBuilds and acrossClocks. The helpers reach a node by child
 * indexes and shift it with everything inside it. They write through const references, because
 * setting a member of a fnd::Value changes the tree it belongs to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DumpComparison.h"
#include "foundation/Value.h"

namespace zarv::test {
namespace {

// A page with a title, a price in a cell, a photo tag whose ring pulses, a picture, a time and a
// hidden badge, as dumpJSON writes them.
fnd::Value comparisonPage() {
    // Parsed anew on each call, so two calls give trees that share nothing. Frames are in window
    // coordinates: the cell at y 64 holds its picture at y 74. Only the badge's outer view is
    // marked hidden; its label says false and is out of sight through its parent alone.
    return fnd::Value::fromJSON(R"({"class": "Window", "frame": {"x": 0, "y": 0, "width": 375, "height": 667},
      "text": "", "hidden": false, "alpha": 1, "children": [
      {"class": "View", "page": "GoodsPage", "frame": {"x": 0, "y": 0, "width": 375, "height": 667},
       "text": "", "hidden": false, "alpha": 1, "children": [
        {"class": "Label", "frame": {"x": 100, "y": 30, "width": 175, "height": 20}, "text": "商品详情",
         "hidden": false, "alpha": 1, "children": []},
        {"class": "TableViewCell", "frame": {"x": 0, "y": 64, "width": 375, "height": 80}, "text": "",
         "hidden": false, "alpha": 1, "children": [
          {"class": "ImageView", "frame": {"x": 10, "y": 74, "width": 60, "height": 60}, "text": "",
           "hidden": false, "alpha": 1, "children": []},
          {"class": "Label", "frame": {"x": 80, "y": 74, "width": 100, "height": 20}, "text": "¥199",
           "hidden": false, "alpha": 1, "children": []},
          {"class": "Label", "frame": {"x": 80, "y": 100, "width": 100, "height": 20}, "text": "2026-12-07 09:21",
           "hidden": false, "alpha": 1, "children": []}]},
        {"class": "PhotoTagView", "frame": {"x": 150, "y": 220, "width": 80, "height": 24}, "text": "",
         "hidden": false, "alpha": 1, "children": [
          {"class": "View", "frame": {"x": 150, "y": 225, "width": 14, "height": 14}, "text": "",
           "hidden": false, "alpha": 0.3, "children": []},
          {"class": "Label", "frame": {"x": 170, "y": 222, "width": 60, "height": 20}, "text": "耳机",
           "hidden": false, "alpha": 1, "children": []}]},
        {"class": "View", "frame": {"x": 350, "y": 25, "width": 20, "height": 13}, "text": "", "hidden": true,
         "alpha": 1, "children": [
          {"class": "Label", "frame": {"x": 350, "y": 25, "width": 20, "height": 13}, "text": "3",
           "hidden": false, "alpha": 1, "children": []}]}]}]})");
}

// The node at a path of child indexes below the window.
const fnd::Value& comparisonNode(const fnd::Value& root, std::vector<size_t> path) {
    // A pointer, since a reference could not be moved on from level to level. The result lies
    // inside root, which has to outlive it, and an empty path gives root itself.
    const fnd::Value* node = &root;
    for (size_t i : path) node = &node->get("children").at(i);
    return *node;
}

// Shifts the whole subtree, because a child's frame does not follow its parent's: with the node
// alone moved, its contents would stay behind on the screen.
void comparisonMove(const fnd::Value& node, double dx, double dy) {
    const auto& frame = node.get("frame");
    frame.set("x", frame.get("x").doubleValue() + dx);
    frame.set("y", frame.get("y").doubleValue() + dy);
    for (const auto& child : node.get("children").items()) comparisonMove(child, dx, dy);
}

TEST(DumpComparisonTest, ReportsWhatAPersonSeesChangeAndNotWhatPulses) {
    struct Case {
        const char* name;
        std::function<void(const fnd::Value&)> change;
        std::vector<std::string> acrossBuilds;  // "what" of each difference, in order
        // The modes differ both ways: a time going from 09:21 to 09:22 counts only here, a label
        // moved 3 points only across builds.
        std::vector<std::string> acrossClocks;
    };
    // In the paths below, {0} is the page, and its children are 0 the title, 1 the cell, 2 the
    // photo tag and 3 the hidden badge; {0, 1, 2} is thus the time in the cell.
    const std::vector<Case> cases = {
        {"unchanged", [](const fnd::Value&) {}, {}, {}},
        {"a text changed", [](const fnd::Value& p) { comparisonNode(p, {0, 1, 1}).set("text", "¥198"); },
         {"text"}, {"text"}},
        {"a label moved 3 points",
         [](const fnd::Value& p) { comparisonMove(comparisonNode(p, {0, 0}), 0, 3); }, {"frame"}, {}},
        {"a picture moved", [](const fnd::Value& p) { comparisonMove(comparisonNode(p, {0, 1, 0}), 4, 0); },
         {"frame"}, {}},
        // The cell is one difference, not one for each view in it.
        {"a cell moved with its contents", [](const fnd::Value& p) { comparisonMove(comparisonNode(p, {0, 1}), 0, 12); },
         {"frame"}, {"frame", "frame"}},
        {"a view shown", [](const fnd::Value& p) { comparisonNode(p, {0, 3}).set("hidden", false); }, {"hidden"},
         {"hidden"}},
        {"a text faded out", [](const fnd::Value& p) { comparisonNode(p, {0, 0}).set("alpha", 0.0); }, {"alpha"},
         {"alpha"}},
        {"a ring caught at another moment of its pulse",
         [](const fnd::Value& p) {
             const auto& ring = comparisonNode(p, {0, 2, 0});
             // Alpha goes from 0.3 to 0, the width from 14 to 4 and y from 225 to 215, which takes
             // the ring past the label at y 222 and so changes their order by height as well.
             ring.set("alpha", 0.0);
             ring.get("frame").set("width", 4.0);
             ring.get("frame").set("y", 215.0);  // now above the tag's text
         },
         {}, {}},
        {"a photo tag moved", [](const fnd::Value& p) { comparisonMove(comparisonNode(p, {0, 2}), 20, 0); },
         {"frame"}, {"frame"}},
        {"a time of day a minute later",
         [](const fnd::Value& p) { comparisonNode(p, {0, 1, 2}).set("text", "2026-12-07 09:22"); }, {}, {"text"}},
        {"a time of day in another form",
         [](const fnd::Value& p) { comparisonNode(p, {0, 1, 2}).set("text", "12-07 09:21"); }, {"text"}, {"text"}},
        {"inside a view hidden in both", [](const fnd::Value& p) { comparisonNode(p, {0, 3, 0}).set("text", "4"); },
         {}, {}},
        // The views after a new one are matched to their own, not to their neighbours.
        {"a view added",
         [](const fnd::Value& p) {
             // A deep copy, so that the new text does not also land in the title it is taken from.
             // The copy keeps the title's class and frame, leaving only the text to tell the two
             // apart.
             auto label = comparisonNode(p, {0, 0}).deepCopy();
             label.set("text", "新");
             // Going in at the front moves each old child up by one index, so pairing by index
             // would compare every one with the wrong view.
             comparisonNode(p, {0}).get("children").insert(0, label);
         },
         {"view"}, {"view"}},
        {"a hidden view made on one side only",
         [](const fnd::Value& p) { comparisonNode(p, {0}).get("children").removeAt(3); }, {}, {}},
        // A table keeps its reused cells in the order it dequeued them; no one sees that order.
        {"siblings in another tree order",
         [](const fnd::Value& p) {
             // Only the places in the list change; both views keep their frames and so look the
             // same on the screen.
             auto& children = comparisonNode(p, {0}).get("children").mutableItems();
             std::swap(children[0], children[1]);
         },
         {}, {}},
        {"another page", [](const fnd::Value& p) { comparisonNode(p, {0}).set("page", "StorePage"); }, {"page"},
         {"page"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = comparisonPage();
        // A second parse rather than a copy of before, which could share nodes with it and take on
        // the change too.
        const auto after = comparisonPage();
        c.change(after);
        for (bool builds : {true, false}) {
            const sim::DumpComparison comparison(builds ? sim::DumpComparison::acrossBuilds()
                                                        : sim::DumpComparison::acrossClocks());
            std::vector<std::string> found;
            std::string listed;
            for (const auto& d : comparison.compare(before, after)) {
                found.push_back(d.what);
                listed += "\n  " + d.toString();
            }
            // Compares whole lists, so a repeated, missing or reordered difference fails too; the
            // full descriptions are printed on failure.
            EXPECT_EQ(found, builds ? c.acrossBuilds : c.acrossClocks) << (builds ? "across builds" : "across clocks")
                                                                       << listed;
        }
    }
}

}  // namespace
}  // namespace zarv::test
