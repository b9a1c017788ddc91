#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/WebPageLimits.h"

namespace ui {

// A page as the web view shows it at one width: what it paints, in the order it paints it, and
// where its links are. Places are in points from the page's top-left corner.
struct WebLayout {
    struct Side {
        double width = 0;
        Color color = Color::clear();
        bool operator==(const Side&) const = default;
    };
    // Where an element with overflow hidden cuts what it holds: its rectangle and corners, inside
    // the clip around it (an index into clips, or -1).
    struct Clip {
        Rect rect;
        CornerRadii radii;
        int outer = -1;
    };
    // An element's background and borders.
    struct Box {
        Rect frame;
        Color background = Color::clear();
        CornerRadii radii;
        Side top, right, bottom, left;
        int clip = -1;
    };
    // One line's piece of a run: text set in one font and colour.
    struct Line {
        Rect frame;
        std::string text;
        Font font;
        Color color;
        bool underline = false;
    };
    // The text of one block (or of one link inside a block) as a person reads it, whitespace
    // collapsed, and the lines it is set in.
    struct Text {
        std::string text;
        std::string href;  // the link it belongs to, if any
        std::vector<Line> lines;
        int clip = -1;
        // The element it is the text of: the same in every layout of the page (0: none, a list's
        // marker).
        uintptr_t element = 0;
        Rect frame() const;
    };
    // A picture of the page (an img element).
    struct Picture {
        Rect frame;
        std::string src;  // absolute address
        CornerRadii radii;
        int clip = -1;
    };
    // A background picture: shown within area (rounded by radii), its first tile at tile, repeated
    // from there across and down as asked.
    struct Background {
        Rect area;
        std::string src;  // absolute address
        CornerRadii radii;
        Rect tile;
        bool repeatX = false, repeatY = false;
        int clip = -1;
    };
    // A link's address and the areas a tap follows it from (a line of an inline link each, or
    // the box of a link laid out as a block).
    struct Link {
        std::string href;
        std::vector<Rect> areas;
    };
    using Item = std::variant<Box, Text, Picture, Background>;

    std::vector<Item> items;
    std::vector<Clip> clips;
    std::vector<Link> links;
    Color background = Color::white();  // the page's own, under everything
    Size size;                          // the content's size

    // The part of the page an item may paint: its frame within its clips.
    Rect extent(const Item& item) const;
    // The rectangle the clip and those around it leave (empty when they leave nothing).
    Rect clipRect(int clip) const;
};

// A page read by the HTML and CSS engine, laid out on demand. The engine stays inside the .cpp:
// text is measured and set with the app's fonts, pictures are sized as setPictureSizes() says.
//
// A page is a stranger's input. It is first counted as the HTML parser builds it (WebPageTally)
// and read no further when it passes the limits; the engine then reads it once, at its first
// layout, with the stylesheets given by then; and any reading or layout that spends the budget's
// time fails the page. A failed page lays out as nothing and says why in failure().
//
// One thread at a time: the web view makes, uses and destroys its documents on a worker of its
// own; nothing here touches what belongs to the main thread.
class WebDocument {
public:
    using Stylesheets = std::map<std::string, std::string>;  // absolute address -> text

    // Reads html (relative addresses against baseURL) within limits, spending budget.
    WebDocument(const std::string& html, const std::string& baseURL, const WebPageLimits& limits, WebPageBudget budget);
    // The same within the usual limits, with the stylesheets of sheets given.
    WebDocument(const std::string& html, const std::string& baseURL, const Stylesheets& sheets);
    ~WebDocument();
    WebDocument(const WebDocument&) = delete;
    WebDocument& operator=(const WebDocument&) = delete;

    // Why the page is not shown (English, for the web view's delegate); empty while it can be.
    const std::string& failure() const;
    // The page's <title>, whitespace collapsed.
    const std::string& title() const;

    // The stylesheets the page links and imports that were not given yet (absolute addresses, at
    // most the limits' number). Sheets given are read for their own imports, which join the list;
    // a page whose styles pass the limits' bytes fails. Sheets given after the first layout are
    // left out.
    const std::vector<std::string>& missingStylesheets() const;
    void addStylesheets(const Stylesheets& sheets);

    // The absolute addresses of the page's img elements.
    const std::set<std::string>& pictures() const;
    // The sizes of the pictures at hand (in the image cache of who shows the page), by absolute
    // address: a layout places them at their size; the others take the size their attributes
    // give, and those that have none are listed by picturesOfUnknownSize().
    using PictureSizes = std::map<std::string, Size>;
    void setPictureSizes(PictureSizes sizes);

    // The page laid out in a viewport of the given size (points). A page whose meta viewport
    // names a width in pixels is laid out at that width and scaled to the viewport's.
    WebLayout layout(Size viewport);
    // The layout of the page's beginning alone (its first screens many times over), read apart from
    // the rest: what a long page shows while the whole of it is read and laid out. Nothing for a
    // page short enough to be laid out whole at once, and after the first layout.
    WebLayout firstScreen(Size viewport);
    // The pictures the last layout needed the size of and had none for: a layout once their sizes
    // are set places them at their size.
    const std::set<std::string>& picturesOfUnknownSize() const;

    // The absolute address of a link or picture on a page at base: an address with a scheme as it
    // stands, others resolved against base.
    static std::string resolve(const std::string& address, const std::string& base);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
