#include "render/FrameRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "render/CairoPainter.h"
#include "render/DeviceGeometry.h"
#include "render/PaintDigest.h"
#include "render/PictureCache.h"
#include "render/ViewDrawing.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

namespace {

// More separate rectangles than this are drawn as their bounding box.
constexpr size_t kMaxRects = 48;

// What one visible view draws, as the last or the coming frame has it. Nodes are in drawing
// order (a view, then its subtree); a view's border is drawn after its subtree.
struct Node {
    const ui::View* view = nullptr;
    std::weak_ptr<const ui::View> alive;
    int parent = -1;
    int end = 0;          // one past the view's last descendant
    Affine frameMap;      // the view's frame-relative coordinates to pixels
    Affine map;           // its bounds coordinates (the bounds origin applied) to pixels
    ui::Point origin;
    Box clip;             // where its background and border may draw
    Box visible;          // its bounds on the device, within clip: where it clips its subviews
    Box box;              // the pixels it draws itself (background, paint(), border)
    Box own;              // of those, the ones drawn before its subtree
    Box paintBox;         // of those, paint()'s
    Box border;           // of those, the ones drawn after its subtree
    Box subtree;          // the pixels it and its subtree draw
    Box readBox;          // the pixels a backdrop blur of its paint() reads
    Box cover;            // the whole pixels its opaque background alone paints over, if any
    Box fill;             // the pixels its background may touch (none when clear)
    uint64_t look = 0;    // background, border, corners, alpha, clipping, size
    uint64_t paint = 0;   // the paint() commands in bounds coordinates
    uint64_t context = 0; // how its ancestors blend and clip it
    bool opaqueFill = false;
    bool clips = false;
    bool rounded = false;
    bool axisAligned = false;
    bool showsPicture = false;  // its paint() draws a picture (PaintDigest::drewPicture)
    // Where it sits in its ancestors' content: their frames and its own, scroll offsets and
    // transforms aside (a cell reused for another row sits elsewhere; a scrolled one does not).
    uint64_t place = 0;
};

// A view whose content only moved, by whole pixels, over a backdrop of one colour: its layer.
struct Layer {
    int node = -1, oldNode = -1;
    double dx = 0, dy = 0;
    Box whole;   // the view's visible pixels, partly covered ones included
    Box inner;   // the pixels it covers entirely: those that move
};

bool same(const Box& a, const Box& b) { return a == b; }

Box surfaceBox(int w, int h) { return {0, 0, static_cast<double>(w), static_cast<double>(h)}; }

class Snapshot {
public:
    std::vector<Node> nodes;

    void take(const ui::View& root, double scale, int w, int h) {
        nodes.clear();
        Affine m = Affine::scaling(scale);
        const ui::Rect frame = root.frame();
        m.translate(-frame.x(), -frame.y());
        const Box screen = surfaceBox(w, h);
        visit(root, -1, m, screen, &screen, 0, true, true, true);
        for (size_t i = nodes.size(); i-- > 0;) {
            Node& n = nodes[i];
            n.subtree = n.subtree.unite(n.box);
            if (n.parent >= 0) nodes[static_cast<size_t>(n.parent)].subtree = nodes[static_cast<size_t>(n.parent)].subtree.unite(n.subtree);
        }
    }

private:
    // opaqueAbove: no ancestor blends its subtree (alpha below 1). plainClip: every clip above is
    // an upright rectangle, which the clip box holds to within a pixel or two. exact: the clip
    // itself when known to the pixel (the screen's, and whole-pixel rectangles within it).
    void visit(const ui::View& v, int parent, const Affine& parentMap, const Box& clip, const Box* exact, uint64_t context,
               bool root, bool opaqueAbove, bool plainClip) {
        if ((v.isHidden() && !root) || !(v.alpha() > 0)) return;
        const ui::AffineTransform t = v.transform();
        if (t.scaleX == 0 || t.scaleY == 0) return;
        const ui::Rect b = v.bounds();
        const ui::Point c = v.center();
        const size_t index = nodes.size();
        nodes.emplace_back();
        Node n;
        n.view = &v;
        n.alive = v.weak_from_this();
        n.parent = parent;
        Digest place;
        place.add(parent >= 0 ? nodes[static_cast<size_t>(parent)].place : uint64_t{0});
        place.add(c.x), place.add(c.y), place.add(b.width()), place.add(b.height());
        n.place = place.value();
        n.frameMap = parentMap;
        n.frameMap.translate(c.x + t.translateX, c.y + t.translateY);
        if (t.rotation != 0) n.frameMap.rotate(t.rotation);
        n.frameMap.scale(t.scaleX, t.scaleY);
        n.frameMap.translate(-b.width() / 2, -b.height() / 2);
        n.map = n.frameMap;
        n.map.translate(-b.x(), -b.y());
        n.origin = b.origin;
        n.clip = clip;
        n.axisAligned = n.frameMap.isAxisAligned();

        const double alpha = std::min(v.alpha(), 1.0);
        const double radius = v.cornerRadius();
        const ui::Rect local{0, 0, b.width(), b.height()};
        const Box bounds = Box::of(n.frameMap, local);
        n.visible = bounds.intersect(clip);
        n.clips = v.clipsToBounds();
        n.rounded = radius > 0;

        Digest look;
        look.add(alpha), look.add(v.backgroundColor()), look.add(radius), look.add(local), look.add(n.clips);
        const double borderWidth = v.borderWidth();
        const bool border = borderWidth > 0 && !v.borderColor().isClear();
        if (border) look.add(borderWidth), look.add(v.borderColor());
        const auto& dashed = v.dashedBorder();
        if (dashed) {
            look.add(dashed->lineWidth), look.add(dashed->color);
            for (double d : dashed->pattern) look.add(d);
        }
        n.look = look.value();

        Box own;
        if (!v.backgroundColor().isClear()) {
            own = bounds.outset(1).roundedOut().intersect(clip);
            // An upright fill touches no pixel outside its bounds.
            n.fill = n.axisAligned ? bounds.outset(-1e-6).roundedOut().intersect(clip) : own;
        }
        n.opaqueFill = opaqueAbove && alpha >= 1 && v.backgroundColor().a >= 1 && !n.rounded && n.axisAligned;
        // A clip box may reach up to two pixels past the clip it stands for (each clipping view's
        // box is its bounds grown by a pixel and rounded out): the cover stays that far inside,
        // unless the clip is known to the pixel.
        if (n.opaqueFill && exact) n.cover = bounds.intersect(*exact).roundedIn();
        else if (n.opaqueFill && plainClip) n.cover = bounds.intersect(clip.outset(-2)).roundedIn();
        const Box inner = n.clips ? clip.intersect(bounds.outset(1).roundedOut()) : clip;
        PaintDigest paint(n.map, inner);
        v.paint(paint);
        n.paint = paint.digest();
        n.showsPicture = paint.drewPicture();
        n.readBox = paint.readBox();
        n.paintBox = paint.extent();
        own = own.unite(n.paintBox);
        n.own = own;
        if (border) n.border = bounds.outset(1).roundedOut().intersect(clip);
        if (dashed && dashed->lineWidth > 0) n.border = n.border.unite(bounds.outset(dashed->lineWidth / 2 + 1).roundedOut().intersect(clip));
        n.box = own.unite(n.border);

        Digest inside;
        inside.add(context), inside.add(alpha), inside.add(n.clips);
        if (n.clips) inside.add(radius), inside.add(local);
        n.context = context;
        nodes[index] = std::move(n);

        const Affine map = nodes[index].map;
        const uint64_t childContext = inside.value();
        // A clip to bounds on whole pixels keeps the children's clip known to the pixel.
        Box exactInside;
        const Box* childExact = exact;
        if (exact && n.clips) {
            const bool whole = !n.rounded && n.axisAligned && bounds.roundedIn() == bounds.roundedOut();
            exactInside = bounds.intersect(*exact);
            childExact = whole ? &exactInside : nullptr;
        }
        for (const auto& sub : v.subviews())
            if (sub)
                visit(*sub, static_cast<int>(index), map, inner, childExact, childContext, false, opaqueAbove && alpha >= 1,
                      plainClip && (!n.clips || (!n.rounded && n.axisAligned)));
        nodes[index].end = static_cast<int>(nodes.size());
    }
};

// What need not be drawn. A view (with its subtree) that lies wholly under the opaque background
// of a view drawn after it (the page under a pushed page, the tab under the one shown), and a
// background wholly under the opaque background of a view drawn after it (its own subview's
// included: a cell's under its content's), with no blur in between that could read its pixels.
// Under such a background every pixel is that one colour whatever was drawn there before. Only
// the largest few backgrounds are looked at.
struct Hidden {
    std::vector<char> views, backgrounds;
};

Hidden hiddenUnderCovers(const std::vector<Node>& nodes) {
    constexpr size_t kCovers = 8;
    struct Cover {
        int index;
        Box box;
        double area;
    };
    Hidden hidden{std::vector<char>(nodes.size(), 0), std::vector<char>(nodes.size(), 0)};
    std::vector<Cover> covers;
    std::vector<std::pair<int, Box>> reads;
    // Whether a cover drawn at or after `from` holds box, with no blur from `readFrom` on reading it before.
    auto under = [&](const Box& box, int from, int readFrom) {
        for (const auto& c : covers) {
            if (c.index < from || !c.box.contains(box)) continue;
            bool read = false;
            for (const auto& r : reads) read |= r.first >= readFrom && r.first < c.index && r.second.intersects(box);
            if (!read) return true;
        }
        return false;
    };
    for (size_t i = nodes.size(); i-- > 0;) {
        const Node& n = nodes[i];
        const int at = static_cast<int>(i);
        if (!n.subtree.empty()) hidden.views[i] = under(n.subtree, n.end, n.end);
        if (!n.readBox.empty()) reads.emplace_back(at, n.readBox);
        if (!n.fill.empty()) hidden.backgrounds[i] = under(n.fill, at + 1, at);
        if (n.cover.empty()) continue;
        const double area = (n.cover.x1 - n.cover.x0) * (n.cover.y1 - n.cover.y0);
        if (covers.size() < kCovers) {
            covers.push_back({at, n.cover, area});
            continue;
        }
        auto smallest = std::min_element(covers.begin(), covers.end(), [](const Cover& a, const Cover& b) { return a.area < b.area; });
        if (smallest->area < area) *smallest = {at, n.cover, area};
    }
    return hidden;
}

}  // namespace

struct FrameRenderer::State {
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    Snapshot last;
    bool valid = false;
    std::vector<CairoPainter::PictureLater> later;  // pictures left out, being made

    ~State() {
        if (surface) cairo_surface_destroy(surface);
    }
};

FrameRenderer::FrameRenderer(double scale) : scale_(scale > 0 ? scale : ui::Screen::main().scale()), state_(std::make_unique<State>()) {
    if (!(scale_ > 0)) scale_ = 1;
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::invalidate() { state_->valid = false; }

int FrameRenderer::width() const { return state_->width; }
int FrameRenderer::height() const { return state_->height; }
int FrameRenderer::stride() const { return state_->surface ? cairo_image_surface_get_stride(state_->surface) : 0; }
const uint8_t* FrameRenderer::data() const {
    if (!state_->surface) return nullptr;
    cairo_surface_flush(state_->surface);
    return cairo_image_surface_get_data(state_->surface);
}

ui::ImagePtr FrameRenderer::image() const { return state_->surface ? imageFromSurface(state_->surface, scale_) : nullptr; }

namespace {

// The damaged pixels: whole-pixel boxes within the picture.
class Damage {
public:
    explicit Damage(Box limit) : limit_(limit) {}
    void add(const Box& b) {
        Box r = b.roundedOut().intersect(limit_);
        if (!r.empty()) boxes_.push_back(r);
    }
    bool intersects(const Box& b) const {
        for (const auto& d : boxes_)
            if (d.intersects(b)) return true;
        return false;
    }
    bool empty() const { return boxes_.empty(); }
    // Overlapping boxes joined; many boxes become their bounding box.
    const std::vector<Box>& merged() {
        bool joined = true;
        while (joined) {
            joined = false;
            for (size_t i = 0; i < boxes_.size() && !joined; ++i)
                for (size_t j = i + 1; j < boxes_.size() && !joined; ++j) {
                    const Box& a = boxes_[i];
                    const Box& b = boxes_[j];
                    if (!a.outset(1).intersects(b)) continue;
                    const Box u = a.unite(b);
                    if (area(u) > area(a) + area(b) - area(a.intersect(b)) + 4096 && !a.contains(b) && !b.contains(a)) continue;
                    boxes_[i] = u;
                    boxes_.erase(boxes_.begin() + static_cast<ptrdiff_t>(j));
                    joined = true;
                }
        }
        if (boxes_.size() > kMaxRects) {
            Box all;
            for (const auto& b : boxes_) all = all.unite(b);
            boxes_ = {all};
        }
        return boxes_;
    }
    static double area(const Box& b) { return b.empty() ? 0 : (b.x1 - b.x0) * (b.y1 - b.y0); }

private:
    Box limit_;
    std::vector<Box> boxes_;
};

Box boxOf(const CairoPainter::PictureLater& l) {
    return {static_cast<double>(l.x0), static_cast<double>(l.y0), static_cast<double>(l.x1), static_cast<double>(l.y1)};
}

// Moves the pixels of box (whole pixels) by (dx, dy); what would come from outside box stays.
void movePixels(cairo_surface_t* surface, const Box& box, int dx, int dy) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int x0 = static_cast<int>(box.x0), y0 = static_cast<int>(box.y0);
    const int x1 = static_cast<int>(box.x1), y1 = static_cast<int>(box.y1);
    // Destination columns and rows whose source lies inside the box.
    const int cx0 = std::max(x0, x0 + dx), cx1 = std::min(x1, x1 + dx);
    const int ry0 = std::max(y0, y0 + dy), ry1 = std::min(y1, y1 + dy);
    if (cx1 <= cx0 || ry1 <= ry0) return;
    const size_t bytes = static_cast<size_t>(cx1 - cx0) * 4;
    auto row = [&](int y) {
        std::memmove(data + static_cast<size_t>(y) * stride + static_cast<size_t>(cx0) * 4,
                     data + static_cast<size_t>(y - dy) * stride + static_cast<size_t>(cx0 - dx) * 4, bytes);
    };
    if (dy <= 0)
        for (int y = ry0; y < ry1; ++y) row(y);
    else
        for (int y = ry1; y-- > ry0;) row(y);
}

}  // namespace

const std::vector<FrameRenderer::PixelRect>& FrameRenderer::update(ui::Window& window) {
    State& s = *state_;
    stats_ = {};
    damage_.clear();
    window.layoutIfNeeded();
    const ui::Size size = window.bounds().size;
    const int w = pixelSide(size.width, scale_), h = pixelSide(size.height, scale_);
    if (!s.surface || s.width != w || s.height != h) {
        if (s.surface) cairo_surface_destroy(s.surface);
        s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        s.width = w, s.height = h;
        s.valid = false;
        if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s.surface);
            s.surface = nullptr;
            s.width = s.height = 0;
            return damage_;
        }
    }

    Snapshot now;
    now.take(window, scale_, w, h);
    stats_.views = now.nodes.size();
    const Snapshot& before = s.last;
    const Box screen = surfaceBox(w, h);
    Damage damage(screen);
    std::vector<Layer> layers;

    // Pictures left out before: their places are drawn again once they are ready.
    std::vector<CairoPainter::PictureLater> later;
    for (const auto& l : s.later) {
        if (PictureCache::shared().preparing(l.job)) later.push_back(l);
        else damage.add(boxOf(l));
    }
    // The last frame's views (none when it is not kept).
    std::unordered_map<const ui::View*, int> oldIndex;
    if (!s.valid) {
        damage.add(screen);
        stats_.fullRedraw = true;
    } else {
        const auto& cur = now.nodes;
        const auto& old = before.nodes;
        // The same views in both frames.
        oldIndex.reserve(old.size());
        for (size_t i = 0; i < old.size(); ++i) oldIndex.emplace(old[i].view, static_cast<int>(i));
        std::vector<int> match(cur.size(), -1);
        std::vector<char> oldMatched(old.size(), 0);
        for (size_t i = 0; i < cur.size(); ++i) {
            auto it = oldIndex.find(cur[i].view);
            if (it == oldIndex.end()) continue;
            const Node& o = old[static_cast<size_t>(it->second)];
            if (o.alive.expired() || o.alive.lock().get() != cur[i].view) continue;
            match[i] = it->second;
            oldMatched[static_cast<size_t>(it->second)] = 1;
        }
        // Views that only scrolled, by whole pixels, and whose look did not change.
        for (size_t i = 0; i < cur.size(); ++i) {
            const int p = match[i];
            if (p < 0) continue;
            const Node& c = cur[i];
            const Node& o = old[static_cast<size_t>(p)];
            if (c.origin == o.origin || !c.clips || c.rounded || !c.axisAligned || !c.border.empty()) continue;
            if (c.look != o.look || c.paint != o.paint || c.context != o.context || !c.readBox.empty()) continue;
            if (!c.frameMap.equalsShifted(o.frameMap, 0, 0) || !(c.clip == o.clip)) continue;
            const double dx = -(c.origin.x - o.origin.x) * c.frameMap.xx, dy = -(c.origin.y - o.origin.y) * c.frameMap.yy;
            if (std::abs(dx - std::round(dx)) > 1e-6 || std::abs(dy - std::round(dy)) > 1e-6) continue;
            Layer layer{static_cast<int>(i), p, std::round(dx), std::round(dy), c.visible.roundedOut(), c.visible.roundedIn()};
            if (layer.inner.empty() || std::abs(layer.dx) >= layer.inner.x1 - layer.inner.x0 ||
                std::abs(layer.dy) >= layer.inner.y1 - layer.inner.y0)
                continue;
            bool nested = false;
            for (const auto& l : layers) nested |= static_cast<int>(i) < cur[static_cast<size_t>(l.node)].end || l.whole.intersects(layer.whole);
            // A picture left out in it is drawn where it is now, not moved with pixels without it.
            for (const auto& l : s.later) nested |= boxOf(l).intersects(layer.whole);
            if (!nested) layers.push_back(layer);
        }

        // Which layer, if any, moved each view (current and last frame).
        auto layerOf = [&](const std::vector<Node>& nodes, size_t i, bool isOld) -> const Layer* {
            for (const auto& l : layers) {
                const int at = isOld ? l.oldNode : l.node;
                if (static_cast<int>(i) > at && static_cast<int>(i) < nodes[static_cast<size_t>(at)].end) return &l;
            }
            return nullptr;
        };
        auto unchanged = [&](size_t i) {
            const int p = match[i];
            if (p < 0) return false;
            for (const auto& l : layers)
                if (l.node == static_cast<int>(i)) return true;
            const Node& c = cur[i];
            const Node& o = old[static_cast<size_t>(p)];
            if (c.look != o.look || c.paint != o.paint || c.context != o.context) return false;
            const Layer* l = layerOf(cur, i, false);
            if (l != layerOf(old, static_cast<size_t>(p), true)) return false;
            if (!l) return c.map.equalsShifted(o.map, 0, 0) && same(c.clip, o.clip) && same(c.box, o.box) && same(c.readBox, o.readBox);
            if (!c.readBox.empty() || !o.readBox.empty()) return false;
            if (!c.map.equalsShifted(o.map, l->dx, l->dy)) return false;
            // Inside the layer, where both frames show it, it shows the same pixels moved.
            const Box both = l->inner.intersect(l->inner.shifted(l->dx, l->dy));
            return same(c.clip.intersect(both), o.clip.shifted(l->dx, l->dy).intersect(both));
        };

        // A layer needs a backdrop of one colour, the same in both frames: below it, the views
        // that reach it are its ancestors, whose backgrounds are either plain and unchanged or
        // (the last one looked at) fill it with one opaque colour and paint nothing there.
        auto backdropHolds = [&](const Layer& l) {
            std::vector<const ui::View*> chain[2];
            for (int frame = 0; frame < 2; ++frame) {
                const auto& nodes = frame == 0 ? cur : old;
                const int at = frame == 0 ? l.node : l.oldNode;
                const Node& scroller = nodes[static_cast<size_t>(at)];
                if (scroller.opaqueFill) continue;
                for (int i = at - 1; i >= 0; --i) {
                    const Node& n = nodes[static_cast<size_t>(i)];
                    const bool ancestor = at < n.end;
                    if (!ancestor) {
                        if (n.box.intersects(l.whole)) return false;
                        continue;
                    }
                    chain[frame].push_back(n.view);
                    if (n.opaqueFill && n.visible.contains(scroller.visible) && !n.paintBox.intersects(l.whole)) break;
                    if (n.own.intersects(l.whole) && (n.paintBox.intersects(l.whole) || n.rounded || !n.axisAligned ||
                                                      !n.visible.contains(scroller.visible)))
                        return false;
                }
            }
            if (chain[0] != chain[1]) return false;
            for (const ui::View* v : chain[0]) {
                auto it = oldIndex.find(v);
                size_t i = 0;
                while (i < cur.size() && cur[i].view != v) ++i;
                if (it == oldIndex.end() || i == cur.size() || match[i] != it->second) return false;
                const Node& c = cur[i];
                const Node& o = old[static_cast<size_t>(it->second)];
                if (c.look != o.look || c.paint != o.paint || !c.frameMap.equalsShifted(o.frameMap, 0, 0)) return false;
            }
            return true;
        };
        for (size_t k = 0; k < layers.size();) {
            if (backdropHolds(layers[k])) ++k;
            else layers.erase(layers.begin() + static_cast<ptrdiff_t>(k));
        }

        // The pixels that change. A changed view's old pixels (moved with its layer when it was
        // in one) and its new ones.
        auto oldPlace = [&](size_t p) {
            const Node& o = old[p];
            const Layer* l = layerOf(old, p, true);
            if (!l) return o.box;
            // Its pixels moved with the layer; those at the layer's edge are drawn anyway.
            return o.box.shifted(l->dx, l->dy).intersect(l->inner);
        };
        for (size_t i = 0; i < cur.size(); ++i) {
            if (unchanged(i)) continue;
            damage.add(cur[i].box);
            if (match[i] >= 0) damage.add(oldPlace(static_cast<size_t>(match[i])));
        }
        for (size_t p = 0; p < old.size(); ++p)
            if (!oldMatched[p]) damage.add(oldPlace(p));
        for (const auto& l : layers) {
            const Node& S = cur[static_cast<size_t>(l.node)];
            const Node& So = old[static_cast<size_t>(l.oldNode)];
            // The partly covered pixels at its edges, and what comes in.
            const Box& in = l.inner;
            damage.add({l.whole.x0, l.whole.y0, l.whole.x1, in.y0});
            damage.add({l.whole.x0, in.y1, l.whole.x1, l.whole.y1});
            damage.add({l.whole.x0, in.y0, in.x0, in.y1});
            damage.add({in.x1, in.y0, l.whole.x1, in.y1});
            if (l.dy > 0) damage.add({in.x0, in.y0, in.x1, in.y0 + l.dy});
            if (l.dy < 0) damage.add({in.x0, in.y1 + l.dy, in.x1, in.y1});
            if (l.dx > 0) damage.add({in.x0, in.y0, in.x0 + l.dx, in.y1});
            if (l.dx < 0) damage.add({in.x1 + l.dx, in.y0, in.x1, in.y1});
            // What lies above it moved with the pixels: drawn again where it is, and where its
            // pixels went.
            for (size_t p = 0; p < old.size(); ++p) {
                const Node& o = old[p];
                const bool ancestor = static_cast<int>(p) < l.oldNode && l.oldNode < o.end;
                const Box above = ancestor ? o.border : (static_cast<int>(p) >= So.end ? o.box : Box{});
                if (above.intersects(in)) damage.add(above.intersect(in).shifted(l.dx, l.dy).intersect(in));
            }
            for (size_t i = 0; i < cur.size(); ++i) {
                const Node& c = cur[i];
                const bool ancestor = static_cast<int>(i) < l.node && l.node < c.end;
                const Box above = ancestor ? c.border : (static_cast<int>(i) >= S.end ? c.box : Box{});
                if (above.intersects(in)) damage.add(above.intersect(in));
            }
        }
        // A blur reads what lies under it: where that changed, it is drawn whole.
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& n : cur) {
                if (n.readBox.empty() || !damage.intersects(n.readBox)) continue;
                Box all = n.readBox.intersect(screen);
                bool covered = false;
                for (const auto& d : damage.merged()) covered |= d.contains(all);
                if (covered) continue;
                damage.add(all);
                grew = true;
            }
        }
    }

    cairo_surface_flush(s.surface);
    for (const auto& l : layers) {
        movePixels(s.surface, l.inner, static_cast<int>(l.dx), static_cast<int>(l.dy));
        stats_.movedPixels += static_cast<int64_t>(Damage::area(l.inner));
    }
    if (!layers.empty()) cairo_surface_mark_dirty(s.surface);

    const auto& boxes = damage.merged();
    double total = 0;
    for (const auto& b : boxes) total += Damage::area(b);
    std::vector<Box> draw = boxes;
    if (total > 0.75 * Damage::area(screen)) draw = {screen};
    if (!draw.empty()) {
        const Hidden hidden = hiddenUnderCovers(now.nodes);
        std::unordered_map<const ui::View*, const Node*> byView;
        byView.reserve(now.nodes.size());
        for (const auto& n : now.nodes) byView.emplace(n.view, &n);
        // The window's white shows only where no opaque background lies over what is drawn.
        bool windowShows = true;
        for (const auto& n : now.nodes) {
            if (n.cover.empty()) continue;
            bool all = true;
            for (const auto& b : draw) all &= n.cover.contains(b);
            if (all) {
                windowShows = false;
                break;
            }
        }
        PartialPass pass;
        pass.reaches = [&](const ui::View& v) {
            auto it = byView.find(&v);
            if (it == byView.end()) return true;
            if (hidden.views[static_cast<size_t>(it->second - now.nodes.data())]) {
                ++stats_.coveredViews;
                return false;
            }
            for (const auto& b : draw)
                if (it->second->subtree.intersects(b)) return true;
            return false;
        };
        pass.fillsBackground = [&](const ui::View& v) {
            auto it = byView.find(&v);
            if (it == byView.end() || !hidden.backgrounds[static_cast<size_t>(it->second - now.nodes.data())]) return true;
            ++stats_.hiddenBackgrounds;
            return false;
        };
        pass.extent = [&](const ui::View& v) -> std::optional<ui::Rect> {
            auto it = byView.find(&v);
            if (it == byView.end()) return std::nullopt;
            const Box b = it->second->subtree.roundedOut();
            return ui::Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        };
        if (picturesWhenReady_) {
            // A place that showed a picture draws its next one at once: the same view where it sat,
            // its picture on the screen (not a cell waiting below the list's edge).
            pass.placeShowedPicture = [&](const ui::View& v) {
                auto it = oldIndex.find(&v);
                if (it == oldIndex.end()) return false;
                const Node& old = before.nodes[static_cast<size_t>(it->second)];
                auto at = byView.find(&v);
                return old.showsPicture && !old.paintBox.empty() && at != byView.end() && at->second->place == old.place;
            };
        }
        cairo_t* cr = cairo_create(s.surface);
        cairo_new_path(cr);
        for (const auto& b : draw) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr);
        cairo_scale(cr, scale_, scale_);
        if (windowShows) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        }
        {
            CairoPainter painter(cr);
            if (picturesWhenReady_) painter.setPicturesLater(&later);
            const ui::Rect frame = window.frame();
            cairo_translate(cr, -frame.x(), -frame.y());
            drawViewTree(painter, window, true, &pass);
        }
        cairo_destroy(cr);
        cairo_surface_flush(s.surface);
        for (const auto& b : draw) {
            PixelRect r{static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1 - b.x0), static_cast<int>(b.y1 - b.y0)};
            damage_.push_back(r);
            stats_.drawnPixels += static_cast<int64_t>(r.width) * r.height;
        }
    }
    for (const auto& l : layers) {
        const Box& in = l.inner;
        damage_.push_back({static_cast<int>(in.x0), static_cast<int>(in.y0), static_cast<int>(in.x1 - in.x0), static_cast<int>(in.y1 - in.y0)});
    }
    stats_.picturesLater = later.size();
    s.later = std::move(later);
    s.last = std::move(now);
    s.valid = true;
    return damage_;
}

}  // namespace render
