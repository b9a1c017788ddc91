#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class Window;
}

namespace sim {

// What a screen shows, read off the key window's view tree once for the wanderer's checks, which
// are plain functions over it (WanderChecks.h) and tested on trees written by hand. It holds the
// visible views only (neither hidden nor transparent), each with the part of it that shows.
struct ScreenNode {
    std::string className;
    // On the root view of a page: the page's class, and which page object it is (an identity
    // only, never followed: two pages of one class tell apart by it).
    std::string page;
    uintptr_t pageId = 0;
    // What the view reads (a label's text, a button's title, a field's text).
    std::string text;
    // The part of the view inside the window and its clipping ancestors (window points); empty
    // when none of it is on the screen.
    ui::Rect shownRect;

    // A control (a button, a tab), and whether it is selected (the tab shown).
    bool isControl = false;
    bool selected = false;

    // A table or collection view, and a cell of one (a row: its own record or records).
    bool isList = false;
    bool isRow = false;
    // Lists: the rows (items) of each section, and whether the list holds all of them (its paging
    // footer says there is no more, or it has none).
    std::vector<int64_t> sectionRows;
    bool loadedToEnd = false;
    // A row's section, and the section whose header a view of a list is (-1: none).
    int64_t section = -1;
    int64_t headerOfSection = -1;

    // What tells a page's own content from its frame: a bar (the navigation bar, the page's own
    // head bar, the tab bar), a notice over the page (a progress overlay), a text input, and a
    // picture of its own shown (an image view whose picture was loaded or handed to it, not one of
    // the app's bundle: an icon, a gradient, a placeholder).
    bool isBar = false;
    bool isNotice = false;
    bool isInput = false;
    bool showsPicture = false;
    // On the root view of a page: the page holds a text input, shown or switched away from (a
    // conversation's input in its voice mode).
    bool takesText = false;

    // What this view still waits for, when it shows a wait: "a spinner", "a loading footer",
    // "a placeholder picture (address)", "a missing picture (name)". Empty otherwise.
    std::string waitingFor;

    std::vector<ScreenNode> children;

    bool isShown() const { return !shownRect.isEmpty(); }
    int64_t rowCount() const;
};

// The key window's screen.
ScreenNode snapshotOf(ui::Window& window);

}  // namespace sim
