#include "render/FrameSnapshot.h"

#include <algorithm>

#include "render/PaintDigest.h"
#include "ui/View.h"

namespace render {

namespace {

// What a view's ancestors pass down to it.
struct Inherited {
    int parent = -1;
    Affine map;            // the parent's bounds coordinates to pixels
    Box clip;
    const Box* exact = nullptr;  // the clip itself when known to the pixel (the screen's, and
                                 // whole-pixel rectangles within it)
    uint64_t context = 0;
    uint64_t place = 0;
    bool opaqueAbove = true;  // no ancestor blends its subtree (alpha below 1)
    bool plainClip = true;    // every clip above is an upright rectangle, which the clip box holds
                              // to within a pixel or two
};

// Where the view sits: its maps, its place among its ancestors, its visible box.
ViewStock placed(const ui::View& v, const Inherited& from) {
    const ui::AffineTransform t = v.transform();
    const ui::Rect b = v.bounds();
    const ui::Point c = v.center();
    ViewStock n;
    n.view = &v;
    n.alive = v.weak_from_this();
    n.parent = from.parent;
    Digest place;
    place.add(from.place);
    place.add(c.x), place.add(c.y), place.add(b.width()), place.add(b.height());
    n.place = place.value();
    n.frameMap = from.map;
    n.frameMap.translate(c.x + t.translateX, c.y + t.translateY);
    if (t.rotation != 0) n.frameMap.rotate(t.rotation);
    n.frameMap.scale(t.scaleX, t.scaleY);
    n.frameMap.translate(-b.width() / 2, -b.height() / 2);
    n.map = n.frameMap;
    n.map.translate(-b.x(), -b.y());
    n.origin = b.origin;
    n.clip = from.clip;
    n.axisAligned = n.frameMap.isAxisAligned();
    n.visible = Box::of(n.frameMap, {0, 0, b.width(), b.height()}).intersect(from.clip);
    n.clips = v.clipsToBounds();
    n.rounded = v.cornerRadius() > 0;
    return n;
}

// Its look's digest, its background's pixels and what that covers, its border's pixels.
void lookOf(const ui::View& v, const Inherited& from, ViewStock& n) {
    const double alpha = std::min(v.alpha(), 1.0);
    const ui::Rect local{0, 0, v.bounds().width(), v.bounds().height()};
    const Box bounds = Box::of(n.frameMap, local);
    Digest look;
    look.add(alpha), look.add(v.backgroundColor()), look.add(v.cornerRadius()), look.add(local), look.add(n.clips);
    const bool border = v.borderWidth() > 0 && !v.borderColor().isClear();
    if (border) look.add(v.borderWidth()), look.add(v.borderColor());
    const auto& dashed = v.dashedBorder();
    if (dashed) {
        look.add(dashed->lineWidth), look.add(dashed->color);
        for (double d : dashed->pattern) look.add(d);
    }
    n.look = look.value();
    if (!v.backgroundColor().isClear()) {
        n.own = bounds.outset(1).roundedOut().intersect(from.clip);
        // An upright fill touches no pixel outside its bounds.
        n.fill = n.axisAligned ? bounds.outset(-1e-6).roundedOut().intersect(from.clip) : n.own;
    }
    n.opaqueFill = from.opaqueAbove && alpha >= 1 && v.backgroundColor().a >= 1 && !n.rounded && n.axisAligned;
    // A clip box may reach up to two pixels past the clip it stands for (each clipping view's box
    // is its bounds grown by a pixel and rounded out): the cover stays that far inside, unless the
    // clip is known to the pixel.
    if (n.opaqueFill && from.exact) n.cover = bounds.intersect(*from.exact).roundedIn();
    else if (n.opaqueFill && from.plainClip) n.cover = bounds.intersect(from.clip.outset(-2)).roundedIn();
    if (border) n.border = bounds.outset(1).roundedOut().intersect(from.clip);
    if (dashed && dashed->lineWidth > 0)
        n.border = n.border.unite(bounds.outset(dashed->lineWidth / 2 + 1).roundedOut().intersect(from.clip));
}

// Where the view clips its subviews' drawing: its bounds grown by a pixel when it clips.
Box innerClip(const ViewStock& n, const ui::View& v) {
    const Box bounds = Box::of(n.frameMap, {0, 0, v.bounds().width(), v.bounds().height()});
    return n.clips ? n.clip.intersect(bounds.outset(1).roundedOut()) : n.clip;
}

// What its paint() draws.
void paintOf(const ui::View& v, const Box& inner, ViewStock& n) {
    PaintDigest paint(n.map, inner);
    v.paint(paint);
    n.paint = paint.digest();
    n.showsPicture = paint.drewPicture();
    n.readBox = paint.readBox();
    n.paintBox = paint.extent();
    n.own = n.own.unite(n.paintBox);
    n.box = n.own.unite(n.border);
}

class Stocktaking {
public:
    explicit Stocktaking(std::vector<ViewStock>& views) : views_(views) {}

    void visit(const ui::View& v, const Inherited& from, bool root) {
        if ((v.isHidden() && !root) || !(v.alpha() > 0)) return;
        const ui::AffineTransform t = v.transform();
        if (t.scaleX == 0 || t.scaleY == 0) return;
        const size_t index = views_.size();
        views_.push_back(placed(v, from));
        ViewStock& n = views_.back();
        n.context = from.context;
        lookOf(v, from, n);
        const Box inner = innerClip(n, v);
        paintOf(v, inner, n);
        Inherited inside = passedDown(v, n, from, inner, static_cast<int>(index));
        // A clip to bounds on whole pixels keeps the children's clip known to the pixel.
        Box exactInside;
        if (from.exact && n.clips) {
            const Box bounds = Box::of(n.frameMap, {0, 0, v.bounds().width(), v.bounds().height()});
            const bool whole = !n.rounded && n.axisAligned && bounds.roundedIn() == bounds.roundedOut();
            exactInside = bounds.intersect(*from.exact);
            inside.exact = whole ? &exactInside : nullptr;
        }
        for (const auto& sub : v.subviews())
            if (sub) visit(*sub, inside, false);
        views_[index].end = static_cast<int>(views_.size());
    }

private:
    static Inherited passedDown(const ui::View& v, const ViewStock& n, const Inherited& from, const Box& inner, int index) {
        const double alpha = std::min(v.alpha(), 1.0);
        Digest inside;
        inside.add(from.context), inside.add(alpha), inside.add(n.clips);
        if (n.clips) inside.add(v.cornerRadius()), inside.add(ui::Rect{0, 0, v.bounds().width(), v.bounds().height()});
        return {index,       n.map,  inner, from.exact, inside.value(), n.place, from.opaqueAbove && alpha >= 1,
                from.plainClip && (!n.clips || (!n.rounded && n.axisAligned))};
    }

    std::vector<ViewStock>& views_;
};

}  // namespace

FrameSnapshot FrameSnapshot::take(const ui::View& root, double scale, int w, int h) {
    FrameSnapshot snapshot;
    Affine m = Affine::scaling(scale);
    const ui::Rect frame = root.frame();
    m.translate(-frame.x(), -frame.y());
    const Box screen{0, 0, static_cast<double>(w), static_cast<double>(h)};
    Stocktaking(snapshot.views).visit(root, {.parent = -1, .map = m, .clip = screen, .exact = &screen}, true);
    auto& views = snapshot.views;
    for (size_t i = views.size(); i-- > 0;) {
        ViewStock& n = views[i];
        n.subtree = n.subtree.unite(n.box);
        if (n.parent >= 0) views[static_cast<size_t>(n.parent)].subtree = views[static_cast<size_t>(n.parent)].subtree.unite(n.subtree);
    }
    return snapshot;
}

int FrameSnapshot::indexOf(const ui::View* view) const {
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i].view == view) return static_cast<int>(i);
    return -1;
}

}  // namespace render
