#pragma once

#include "foundation/Value.h"

#include <string>
#include <vector>

namespace sim {

// Compares two view dumps of the same step (SimDriver::dumpJSON: class, page, frame, text, hidden,
// alpha, children) and lists what a person would see differ: a page, a view, a text, a view shown
// or hidden, a frame or an alpha. Siblings are compared in reading order (top to bottom, left to
// right), so a change of their order in the tree alone is not one; views hidden in both dumps are
// compared no deeper. Where the children of a view differ in number, they are matched by class and
// text (a longest common subsequence), and each view only one dump has is listed once, not
// everything after it (unless it is hidden: a page that makes its empty state only when needed
// looks the same as one that keeps it hidden).
class DumpComparison {
public:
    struct Rules {
        // Frames and alpha of views that show no text count (a picture, a line, a cell that moved).
        // Then each frame is compared relative to its parent's, so a moved container is listed
        // once, not with everything in it. Off, only views with text are placed, in window points.
        bool textlessGeometry = true;
        // How far apart an edge of a frame (points) and an alpha may lie.
        double frameTolerance = 0.5;
        double alphaTolerance = 0.05;
        // Classes of views whose insides move or fade on a timer of their own (a photo tag's ring):
        // two dumps catch them at different moments of their cycle, so inside such a view the
        // frames and alpha of views without text do not count (the view's own frame does).
        std::vector<std::string> pulsing;
        // Clock times and dates (12:05, 2026-12-07) compare by their form, not their digits: two
        // runs that start at different times of day show the demo's times (counted back from the
        // moment the server starts) and the messages sent during the run at different minutes.
        bool timesOfDay = true;
    };
    // Two dumps of one build, one taken on the virtual clock and one on the real clock: every view
    // may be caught at another moment of its own timers, so only views with text are placed, to
    // within the few points a shine moves a badge.
    static Rules acrossClocks();
    // Two builds, both on the virtual clock: every view is placed; only the views that pulse on
    // a timer of their own are left out.
    static Rules acrossBuilds();

    struct Difference {
        std::string page;  // the class of the innermost page the view is on ("" above every page)
        std::string path;  // the classes from that page's root view down, with the view's text
        std::string what;  // "class", "page", "text", "hidden", "frame", "alpha", "view" (one side only)
        std::string a, b;  // the two sides as JSON ("" where a side has no such view)
        std::string toString() const;
    };

    explicit DumpComparison(Rules rules) : rules_(std::move(rules)) {}
    std::vector<Difference> compare(const fnd::Value& a, const fnd::Value& b) const;

private:
    struct Place;
    void compareNodes(const fnd::Value& a, const fnd::Value& b, const Place& parentA, const Place& parentB,
                      std::vector<Difference>& out) const;
    bool sameText(const fnd::Value& a, const fnd::Value& b) const;
    Rules rules_;
};

}  // namespace sim
