#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/WebDocument.h"

namespace ui {

class ImageCache;
class View;
namespace webpage {
class HeldPictures;
}

// The views a laid-out page is shown in, made only for the part of it near what is visible and
// reused as it scrolls: a WebText for each block's text (and each link's inside it), a WebBox for
// each background and border, a WebPicture for each picture and a WebBackground for each
// background picture, in the order the page paints them, and over them a WebLink for each
// link's area. Each paints within the clips the page gives it. Pictures come through the image
// cache it is handed; the views hold at most pictureBytes of them together (WebPageLimits), and a
// view taken away holds none. Main thread only.
class WebPageViews {
public:
    using LinkTapped = std::function<void(const std::string& href)>;
    WebPageViews(std::shared_ptr<ImageCache> pictures, LinkTapped tapped, size_t pictureBytes);
    ~WebPageViews();
    WebPageViews(const WebPageViews&) = delete;
    WebPageViews& operator=(const WebPageViews&) = delete;

    // A layout as these views show it, worked out where the layout is made, on the web pages'
    // worker (a long page has thousands of pieces): its pieces (its items, a long text's lines a
    // view's worth at a time, then its links' areas, a link's in turn) and where each may paint.
    // Its texts' words are moved out to texts, which its views share: a text of a megabyte is not
    // copied again for each view it is shown in.
    struct Pieces {
        struct Piece {
            size_t item;  // an item, or items.size() + a link area
            size_t firstLine, endLine;
            size_t text;  // a text item's place in texts
        };
        Pieces() = default;
        explicit Pieces(WebLayout layout);
        WebLayout layout;
        std::vector<std::shared_ptr<const std::string>> texts;
        std::vector<std::pair<size_t, size_t>> linkAreas;  // (link, area)
        std::vector<Piece> pieces;
        std::vector<Rect> extents;
    };

    // The view that holds the page's views, in the page's coordinates (the scroll view's content).
    const std::shared_ptr<View>& canvas() const { return canvas_; }
    // The layout shown (its texts' words are in texts()).
    const WebLayout& layout() const { return shown_.layout; }
    // The layout's texts, a block's or a link's each, in the order they are painted.
    const std::vector<std::shared_ptr<const std::string>>& texts() const { return shown_.texts; }
    // Shows another layout of the page (or another page): the views made for the last are taken
    // away, kept for reuse; showNear() makes the new one's. The last layout is freed on the
    // worker.
    void setLayout(Pieces pieces);

    // Makes the views of what lies within visible (the page's coordinates) and a screen of its
    // height above and below it, keeps those already made there and takes the others away. While
    // visible stays half a screen inside the part made, nothing changes (unless forced).
    void showNear(const Rect& visible, bool force = false);
    // How many of the page's views are made.
    size_t viewCount() const { return made_.size(); }

    // The address of the page's picture at a point of the page, if any.
    std::string pictureAt(Point p) const;

    // The reader's place on a page: the text at the top of what shows, and how far into it (or
    // how far below the top) it is.
    struct Place {
        uintptr_t element = 0;
        double gap = 0;        // the text's top below the top of what shows; when into < 0
        double into = -1;      // the part of the text above the top of what shows (0..1)
    };
    // The place of what shows from top down; none at the page's top.
    static std::optional<Place> placeAt(const WebLayout& layout, double top);
    // The top of what shows that keeps the place on another layout of the page; none when the
    // text is not on it.
    static std::optional<double> topFor(const WebLayout& layout, const Place& place);

    // The most tiles a background picture draws (a small picture repeated over a large box draws
    // its first rows of tiles).
    static constexpr size_t kMaxTiles = 2048;
    // The most lines one view of a text holds: a longer text (a block of thousands of lines) is
    // shown in views of that many lines each, all reading as the text, so that making and drawing
    // what shows does not grow with the block.
    static constexpr size_t kLinesPerView = 128;

private:
    struct Pools;
    std::shared_ptr<View> make(size_t piece);
    void recycle(const std::shared_ptr<View>& view);

    std::shared_ptr<ImageCache> pictures_;
    std::shared_ptr<webpage::HeldPictures> held_;
    LinkTapped tapped_;
    std::shared_ptr<View> canvas_;
    Pieces shown_;
    std::map<size_t, std::shared_ptr<View>> made_;  // piece -> its view, shown
    Rect range_;                                    // the part of the page made
    bool ranged_ = false;
    std::unique_ptr<Pools> pools_;
};

}  // namespace ui
