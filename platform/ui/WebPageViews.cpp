#include "ui/WebPageViews.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "ui/Control.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Painter.h"
#include "ui/WebPageJob.h"

namespace ui {

// The page's views and what they share, apart from the rest of the library.
namespace webpage {

// The clips around a piece of the page, outermost first, in its view's own coordinates.
class PageClips {
public:
    void set(const WebLayout& layout, int clip, Point origin) {
        clips_.clear();
        for (int at = clip; at >= 0 && at < static_cast<int>(layout.clips.size()); at = layout.clips[static_cast<size_t>(at)].outer) {
            const auto& c = layout.clips[static_cast<size_t>(at)];
            clips_.insert(clips_.begin(), {c.rect.offsetBy(-origin.x, -origin.y), c.radii});
        }
    }
    bool empty() const { return clips_.empty(); }
    void apply(Painter& painter) const {
        for (const auto& [rect, radii] : clips_) painter.clipToRoundedRect(rect, radii);
    }

private:
    std::vector<std::pair<Rect, CornerRadii>> clips_;
};

// The frame of a text's lines from first up to end.
Rect linesFrame(const WebLayout::Text& text, size_t first, size_t end) {
    Rect out;
    for (size_t i = first; i < end; ++i) {
        const Rect& f = text.lines[i].frame;
        if (i == first) {
            out = f;
            continue;
        }
        const double x0 = std::min(out.minX(), f.minX()), y0 = std::min(out.minY(), f.minY());
        out = {x0, y0, std::max(out.maxX(), f.maxX()) - x0, std::max(out.maxY(), f.maxY()) - y0};
    }
    return out;
}

// A block's text (or a link's inside it) as the page sets it: its lines, each in its font and
// colour. A person reads it whole; taps go through it to what lies under it.
class WebText : public View {
public:
    WebText() { setUserInteractionEnabled(false); }
    // The text's lines from first up to end; words, the text a person reads.
    void show(const WebLayout& layout, const WebLayout::Text& text, size_t first, size_t end, std::shared_ptr<const std::string> words) {
        setFrame(linesFrame(text, first, end));
        text_ = std::move(words);
        const Point origin = frame().origin;
        lines_.clear();
        for (size_t i = first; i < end; ++i) {
            const WebLayout::Line& line = text.lines[i];
            WebLayout::Line placed = line;
            placed.frame = line.frame.offsetBy(-origin.x, -origin.y);
            lines_.push_back(std::move(placed));
        }
        clips_.set(layout, text.clip, origin);
    }
    std::string displayedText() const override { return text_ ? *text_ : std::string(); }
    void paint(Painter& painter) const override {
        clips_.apply(painter);
        // One line each: the engine measured the words, so a line is never wrapped again.
        const TextLayoutOptions oneLine{TextAlignment::Left, LineBreakMode::Clip, 1};
        for (const auto& line : lines_) {
            TextAttributes attributes;
            attributes.underline = line.underline;
            const Rect room{line.frame.x(), line.frame.y(), line.frame.width() + line.font.pointSize(), line.frame.height()};
            painter.drawText(AttributedText(line.text, attributes), room, line.font, line.color, oneLine);
        }
    }

private:
    std::shared_ptr<const std::string> text_;
    std::vector<WebLayout::Line> lines_;
    PageClips clips_;
};

// An element's background and borders: the view's own where its corners and its four sides are
// alike and nothing clips it, else drawn by the box.
class WebBox : public View {
public:
    WebBox() { setUserInteractionEnabled(false); }
    void show(const WebLayout& layout, const WebLayout::Box& box) {
        box_ = box;
        setFrame(box.frame);
        clips_.set(layout, box.clip, box.frame.origin);
        sidesAlike_ = box.top == box.right && box.top == box.bottom && box.top == box.left;
        own_ = sidesAlike_ && box.radii.isUniform() && clips_.empty();
        setBackgroundColor(own_ ? box.background : Color::clear());
        setCornerRadius(own_ ? box.radii.topLeft : 0);
        setBorderWidth(own_ ? box.top.width : 0);
        setBorderColor(own_ ? box.top.color : Color::black());
    }
    void paint(Painter& painter) const override {
        const Rect b = bounds();
        const auto& x = box_;
        if (!own_) {
            clips_.apply(painter);
            painter.fillRoundedRect(b, x.background, x.radii);
            if (sidesAlike_) {
                const double w = x.top.width;
                if (w > 0) painter.strokeRoundedRect(b.insetBy(w / 2, w / 2), x.top.color, w, x.radii.fittedTo(b.size).shrunkBy(w / 2));
                return;
            }
            painter.clipToRoundedRect(b, x.radii);
        } else if (sidesAlike_) {
            return;
        }
        if (x.top.width > 0) painter.fillRect({0, 0, b.width(), x.top.width}, x.top.color);
        if (x.bottom.width > 0) painter.fillRect({0, b.height() - x.bottom.width, b.width(), x.bottom.width}, x.bottom.color);
        if (x.left.width > 0) painter.fillRect({0, 0, x.left.width, b.height()}, x.left.color);
        if (x.right.width > 0) painter.fillRect({b.width() - x.right.width, 0, x.right.width, b.height()}, x.right.color);
    }

private:
    WebLayout::Box box_;
    PageClips clips_;
    bool sidesAlike_ = true;
    bool own_ = true;
};

// The pictures the page's views hold, each counted once however many views show it: a page can
// place thousands of pictures near what shows, each as large as the image cache keeps one. Past
// the limit a view gets no hold, and shows no picture.
class HeldPictures {
public:
    explicit HeldPictures(size_t limit) : limit_(limit) {}
    // A hold on image for one more view; false when it would take what is held past the limit.
    bool take(const ImagePtr& image) {
        if (!image) return false;
        if (auto it = held_.find(image.get()); it != held_.end()) {
            ++it->second.views;
            return true;
        }
        const size_t cost = image->rgba().size();
        if (cost > limit_ - bytes_) return false;
        held_.emplace(image.get(), Held{1, cost});
        bytes_ += cost;
        return true;
    }
    // A view that took a hold on image lets it go (before it lets the picture go).
    void release(const Image* image) {
        auto it = held_.find(image);
        if (it == held_.end()) return;
        if (--it->second.views == 0) {
            bytes_ -= it->second.bytes;
            held_.erase(it);
        }
    }

private:
    struct Held {
        size_t views;
        size_t bytes;
    };
    std::unordered_map<const Image*, Held> held_;
    size_t bytes_ = 0;
    const size_t limit_;
};

// A view's hold on the picture it shows.
class PictureHold {
public:
    explicit PictureHold(std::shared_ptr<HeldPictures> held) : held_(std::move(held)) {}
    ~PictureHold() { release(); }
    PictureHold(const PictureHold&) = delete;
    PictureHold& operator=(const PictureHold&) = delete;
    // Whether the view may show image: it holds it already, or takes a hold on it now (and lets
    // the one it had go).
    bool holds(const ImagePtr& image) {
        if (!image) return false;
        if (image.get() == image_) return true;
        release();
        if (!held_->take(image)) return false;
        image_ = image.get();
        return true;
    }
    void release() {
        if (image_) held_->release(std::exchange(image_, nullptr));
    }

private:
    std::shared_ptr<HeldPictures> held_;
    const Image* image_ = nullptr;
};

// A picture of the page, filling its box; rounded by the view's own corners where they are alike
// and nothing clips it.
class WebPicture : public ImageView {
public:
    explicit WebPicture(std::shared_ptr<HeldPictures> held) : hold_(std::move(held)) {
        setUserInteractionEnabled(false);
        setContentMode(ContentMode::ScaleAspectFill);
    }
    void show(const WebLayout& layout, const WebLayout::Picture& picture) {
        setFrame(picture.frame);
        radii_ = picture.radii;
        clips_.set(layout, picture.clip, picture.frame.origin);
        own_ = radii_.isUniform() && clips_.empty();
        setClipsToBounds(own_);
        setCornerRadius(own_ ? radii_.topLeft : 0);
        if (imageURL() == picture.src) return;
        hold_.release();
        std::weak_ptr<View> weak = weak_from_this();
        setImageWithURL(picture.src, nullptr, [weak](ImagePtr image, const std::string&, const std::string& url) {
            if (auto self = std::static_pointer_cast<WebPicture>(weak.lock()); self && self->imageURL() == url) self->keep(image);
        });
        // One the cache holds in memory shows at once.
        keep(image());
    }
    // Taken away: kept for reuse with no picture.
    void takenAway() {
        hold_.release();
        setImage(nullptr);
    }
    void paint(Painter& painter) const override {
        if (!own_) {
            clips_.apply(painter);
            painter.clipToRoundedRect(bounds(), radii_);
        }
        ImageView::paint(painter);
    }

private:
    // The picture shown, if the page's pictures leave room for it.
    void keep(const ImagePtr& shown) {
        if (shown && shown == image() && !hold_.holds(shown)) setImage(nullptr);
    }

    PictureHold hold_;
    CornerRadii radii_;
    PageClips clips_;
    bool own_ = true;
};

// A background picture: its tiles from where the page places the first, repeated across and down
// as the page asks, within the box's corners.
class WebBackground : public View {
public:
    explicit WebBackground(std::shared_ptr<HeldPictures> held) : hold_(std::move(held)) { setUserInteractionEnabled(false); }
    void show(const WebLayout& layout, const WebLayout::Background& background) {
        setFrame(background.area);
        background_ = background;
        background_.tile = background.tile.offsetBy(-background.area.x(), -background.area.y());
        clips_.set(layout, background.clip, background.area.origin);
    }
    // The picture at src, if the page's pictures leave room for it.
    void showPicture(const std::string& src, ImagePtr image) {
        src_ = src;
        if (!hold_.holds(image)) {
            hold_.release();
            image = nullptr;
        }
        image_ = std::move(image);
    }
    const std::string& src() const { return src_; }
    // Taken away: kept for reuse with no picture.
    void takenAway() { showPicture({}, nullptr); }
    void paint(Painter& painter) const override {
        const Rect b = bounds();
        const Rect& tile = background_.tile;
        if (!image_ || tile.isEmpty()) return;
        clips_.apply(painter);
        painter.clipToRoundedRect(b, background_.radii);
        // The first tile at or before the box's edge on each axis that repeats.
        auto first = [](double at, double step, bool repeats) { return repeats ? at - std::ceil(at / step) * step : at; };
        const double x0 = first(tile.x(), tile.width(), background_.repeatX);
        const double y0 = first(tile.y(), tile.height(), background_.repeatY);
        const double x1 = background_.repeatX ? b.width() : x0 + tile.width() / 2;
        const double y1 = background_.repeatY ? b.height() : y0 + tile.height() / 2;
        size_t drawn = 0;
        for (double y = y0; y < y1 && drawn < WebPageViews::kMaxTiles; y += tile.height())
            for (double x = x0; x < x1 && drawn < WebPageViews::kMaxTiles; x += tile.width(), ++drawn)
                painter.drawImage(*image_, {x, y, tile.width(), tile.height()}, ContentMode::ScaleToFill);
    }

private:
    WebLayout::Background background_;
    std::string src_;
    PictureHold hold_;
    ImagePtr image_;
    PageClips clips_;
};

// Where a tap follows one of the page's links: a line of an inline link, or a block link's box.
// It draws nothing; the link's text and pictures lie under it.
class WebLink : public Control {
public:
    explicit WebLink(std::function<void(const std::string&)> tapped) {
        addAction(TouchUpInside, [this, tapped = std::move(tapped)](Control&) { tapped(href_); });
    }
    void show(const std::string& href, const Rect& area) {
        href_ = href;
        setFrame(area);
    }

private:
    std::string href_;
};

// Asks the cache for the background picture at src and hands it to the view while it still shows
// src.
void loadPicture(const std::shared_ptr<WebBackground>& view, ImageCache& cache, const std::string& src) {
    if (auto known = cache.imageFromMemory(src)) {
        view->showPicture(src, known);
        return;
    }
    view->showPicture(src, nullptr);
    std::weak_ptr<WebBackground> weak = view;
    cache.loadImage(src, [weak, src](ImagePtr image, const std::string&) {
        if (auto v = weak.lock(); v && image && v->src() == src) v->showPicture(src, image);
    });
}

}  // namespace webpage

using namespace webpage;

// Views taken away, kept to show other pieces (a few screens' worth of each kind).
struct WebPageViews::Pools {
    static constexpr size_t kKept = 256;
    std::vector<std::shared_ptr<WebText>> texts;
    std::vector<std::shared_ptr<WebBox>> boxes;
    std::vector<std::shared_ptr<WebPicture>> pictures;
    std::vector<std::shared_ptr<WebBackground>> backgrounds;
    std::vector<std::shared_ptr<WebLink>> links;

    template <class V>
    static std::shared_ptr<V> take(std::vector<std::shared_ptr<V>>& pool) {
        if (pool.empty()) return nullptr;
        auto view = std::move(pool.back());
        pool.pop_back();
        return view;
    }
    template <class V>
    static bool keep(std::vector<std::shared_ptr<V>>& pool, const std::shared_ptr<View>& view) {
        auto typed = std::dynamic_pointer_cast<V>(view);
        if (!typed) return false;
        if constexpr (requires { typed->takenAway(); }) typed->takenAway();
        if (pool.size() < kKept) pool.push_back(std::move(typed));
        return true;
    }
};

WebPageViews::WebPageViews(std::shared_ptr<ImageCache> pictures, LinkTapped tapped, size_t pictureBytes)
    : pictures_(std::move(pictures)),
      held_(std::make_shared<HeldPictures>(pictureBytes)),
      tapped_(std::move(tapped)),
      canvas_(std::make_shared<View>()),
      pools_(std::make_unique<Pools>()) {}

WebPageViews::Pieces::Pieces(WebLayout laidOut) : layout(std::move(laidOut)) {
    for (size_t link = 0; link < layout.links.size(); ++link)
        for (size_t area = 0; area < layout.links[link].areas.size(); ++area) linkAreas.emplace_back(link, area);
    for (size_t i = 0; i < layout.items.size(); ++i) {
        auto& item = layout.items[i];
        auto* text = std::get_if<WebLayout::Text>(&item);
        if (!text) {
            pieces.push_back({i, 0, 0, 0});
            extents.push_back(layout.extent(item));
            continue;
        }
        texts.push_back(std::make_shared<const std::string>(std::move(text->text)));
        text->text.clear();
        for (size_t first = 0; first < text->lines.size(); first += kLinesPerView) {
            const size_t end = std::min(first + kLinesPerView, text->lines.size());
            const Rect frame = linesFrame(*text, first, end);
            pieces.push_back({i, first, end, texts.size() - 1});
            extents.push_back(text->clip < 0 ? frame : frame.intersection(layout.clipRect(text->clip)));
        }
    }
    for (size_t k = 0; k < linkAreas.size(); ++k) {
        pieces.push_back({layout.items.size() + k, 0, 0, 0});
        const auto& [link, area] = linkAreas[k];
        extents.push_back(layout.links[link].areas[area]);
    }
}

// A long page's layout takes milliseconds to free: it goes on the worker.
WebPageViews::~WebPageViews() { WebPageJob::discard(std::make_shared<Pieces>(std::move(shown_))); }

void WebPageViews::setLayout(Pieces pieces) {
    for (const auto& [piece, view] : made_) {
        view->removeFromSuperview();
        recycle(view);
    }
    made_.clear();
    ranged_ = false;
    WebPageJob::discard(std::make_shared<Pieces>(std::exchange(shown_, std::move(pieces))));
    canvas_->setFrame({0, 0, shown_.layout.size.width, shown_.layout.size.height});
}

void WebPageViews::showNear(const Rect& visible, bool force) {
    const double screen = std::max(1.0, visible.height());
    if (!force && ranged_) {
        const bool topInside = range_.minY() <= 0 || visible.minY() >= range_.minY() + screen / 2;
        const bool bottomInside = range_.maxY() >= shown_.layout.size.height || visible.maxY() <= range_.maxY() - screen / 2;
        if (topInside && bottomInside) return;
    }
    range_ = {visible.x(), visible.minY() - screen, std::max(visible.width(), shown_.layout.size.width), 3 * screen};
    ranged_ = true;
    auto near = [&](const Rect& extent) { return !extent.isEmpty() && extent.minY() < range_.maxY() && extent.maxY() > range_.minY(); };
    // Those that left the part made go, kept for reuse.
    for (auto it = made_.begin(); it != made_.end();) {
        if (near(shown_.extents[it->first])) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        recycle(it->second);
        it = made_.erase(it);
    }
    // The canvas holds the made views in the order of their pieces: those that came go in
    // between those that stay.
    size_t at = 0;
    for (size_t piece = 0; piece < shown_.extents.size(); ++piece) {
        if (!near(shown_.extents[piece])) continue;
        if (!made_.count(piece)) {
            auto view = make(piece);
            canvas_->insertSubview(view, at);
            made_.emplace(piece, std::move(view));
        }
        ++at;
    }
}

std::shared_ptr<View> WebPageViews::make(size_t piece) {
    Pools& pools = *pools_;
    const Pieces::Piece& at = shown_.pieces[piece];
    if (at.item >= shown_.layout.items.size()) {
        const auto& [link, area] = shown_.linkAreas[at.item - shown_.layout.items.size()];
        auto view = Pools::take(pools.links);
        if (!view) view = std::make_shared<WebLink>(tapped_);
        view->show(shown_.layout.links[link].href, shown_.layout.links[link].areas[area]);
        return view;
    }
    const auto& item = shown_.layout.items[at.item];
    if (const auto* text = std::get_if<WebLayout::Text>(&item)) {
        auto view = Pools::take(pools.texts);
        if (!view) view = std::make_shared<WebText>();
        view->show(shown_.layout, *text, at.firstLine, at.endLine, shown_.texts[at.text]);
        return view;
    }
    if (const auto* box = std::get_if<WebLayout::Box>(&item)) {
        auto view = Pools::take(pools.boxes);
        if (!view) view = std::make_shared<WebBox>();
        view->show(shown_.layout, *box);
        return view;
    }
    if (const auto* picture = std::get_if<WebLayout::Picture>(&item)) {
        auto view = Pools::take(pools.pictures);
        if (!view) {
            view = std::make_shared<WebPicture>(held_);
            view->setImageCache(pictures_);
        }
        view->show(shown_.layout, *picture);
        return view;
    }
    const auto& background = std::get<WebLayout::Background>(item);
    auto view = Pools::take(pools.backgrounds);
    if (!view) view = std::make_shared<WebBackground>(held_);
    view->show(shown_.layout, background);
    loadPicture(view, *pictures_, background.src);
    return view;
}

void WebPageViews::recycle(const std::shared_ptr<View>& view) {
    Pools& p = *pools_;
    Pools::keep(p.texts, view) || Pools::keep(p.boxes, view) || Pools::keep(p.pictures, view) || Pools::keep(p.backgrounds, view) ||
        Pools::keep(p.links, view);
}

std::string WebPageViews::pictureAt(Point p) const {
    for (const auto& item : shown_.layout.items)
        if (const auto* picture = std::get_if<WebLayout::Picture>(&item); picture && shown_.layout.extent(item).contains(p)) return picture->src;
    return {};
}

std::optional<WebPageViews::Place> WebPageViews::placeAt(const WebLayout& layout, double top) {
    if (top <= 0) return std::nullopt;
    const WebLayout::Text* at = nullptr;
    Rect atFrame;
    for (const auto& item : layout.items) {
        const auto* text = std::get_if<WebLayout::Text>(&item);
        if (!text || text->element == 0) continue;
        const Rect frame = text->frame();
        if (frame.maxY() > top && (!at || frame.minY() < atFrame.minY())) {
            at = text;
            atFrame = frame;
        }
    }
    if (!at) return std::nullopt;
    if (atFrame.minY() >= top) return Place{at->element, atFrame.minY() - top, -1};
    return Place{at->element, 0, (top - atFrame.minY()) / std::max(1.0, atFrame.height())};
}

std::optional<double> WebPageViews::topFor(const WebLayout& layout, const Place& place) {
    for (const auto& item : layout.items) {
        const auto* text = std::get_if<WebLayout::Text>(&item);
        if (!text || text->element != place.element) continue;
        const Rect frame = text->frame();
        return place.into < 0 ? frame.minY() - place.gap : frame.minY() + place.into * frame.height();
    }
    return std::nullopt;
}

}  // namespace ui
