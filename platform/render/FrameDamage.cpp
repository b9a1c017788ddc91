#include "render/FrameDamage.h"

namespace render {

void Damage::add(const Box& b) {
    Box r = b.roundedOut().intersect(limit_);
    if (!r.empty()) boxes_.push_back(r);
}

bool Damage::intersects(const Box& b) const {
    for (const auto& d : boxes_)
        if (d.intersects(b)) return true;
    return false;
}

const std::vector<Box>& Damage::merged() {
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

namespace {

struct Frames {
    const FrameSnapshot& now;
    const FrameSnapshot& last;
    const ViewMatch& match;
    const std::vector<Layer>& layers;
};

// Whether view i of the new frame shows the same pixels as in the last (moved with its layer).
bool unchanged(const Frames& f, size_t i) {
    const int p = f.match.before[i];
    if (p < 0) return false;
    for (const auto& l : f.layers)
        if (l.node == static_cast<int>(i)) return true;
    const ViewStock& c = f.now.views[i];
    const ViewStock& o = f.last.views[static_cast<size_t>(p)];
    if (c.look != o.look || c.paint != o.paint || c.context != o.context) return false;
    const Layer* l = layerOf(f.layers, f.now, i, false);
    if (l != layerOf(f.layers, f.last, static_cast<size_t>(p), true)) return false;
    if (!l) return c.map.equalsShifted(o.map, 0, 0) && c.clip == o.clip && c.box == o.box && c.readBox == o.readBox;
    if (!c.readBox.empty() || !o.readBox.empty()) return false;
    if (!c.map.equalsShifted(o.map, l->dx, l->dy)) return false;
    // Inside the layer, where both frames show it, it shows the same pixels moved.
    const Box both = l->inner.intersect(l->inner.shifted(l->dx, l->dy));
    return c.clip.intersect(both) == o.clip.shifted(l->dx, l->dy).intersect(both);
}

// Where view p of the last frame left pixels that stay: its pixels, moved with its layer when it
// was in one (those at the layer's edge are drawn anyway).
Box lastPlace(const Frames& f, size_t p) {
    const ViewStock& o = f.last.views[p];
    const Layer* l = layerOf(f.layers, f.last, p, true);
    if (!l) return o.box;
    return o.box.shifted(l->dx, l->dy).intersect(l->inner);
}

void changedViews(Damage& damage, const Frames& f) {
    for (size_t i = 0; i < f.now.views.size(); ++i) {
        if (unchanged(f, i)) continue;
        damage.add(f.now.views[i].box);
        if (f.match.before[i] >= 0) damage.add(lastPlace(f, static_cast<size_t>(f.match.before[i])));
    }
    for (size_t p = 0; p < f.last.views.size(); ++p)
        if (!f.match.kept[p]) damage.add(lastPlace(f, p));
}

// The layer's partly covered pixels at its edges, and what comes in.
void layerEdges(Damage& damage, const Layer& l) {
    const Box& in = l.inner;
    damage.add({l.whole.x0, l.whole.y0, l.whole.x1, in.y0});
    damage.add({l.whole.x0, in.y1, l.whole.x1, l.whole.y1});
    damage.add({l.whole.x0, in.y0, in.x0, in.y1});
    damage.add({in.x1, in.y0, l.whole.x1, in.y1});
    if (l.dy > 0) damage.add({in.x0, in.y0, in.x1, in.y0 + l.dy});
    if (l.dy < 0) damage.add({in.x0, in.y1 + l.dy, in.x1, in.y1});
    if (l.dx > 0) damage.add({in.x0, in.y0, in.x0 + l.dx, in.y1});
    if (l.dx < 0) damage.add({in.x1 + l.dx, in.y0, in.x1, in.y1});
}

// What of a frame lies above the layer's view at `at`: its ancestors' borders and everything drawn
// after its subtree, within the layer.
template <typename Each>
void aboveLayer(const FrameSnapshot& frame, int at, const Layer& l, Each each) {
    const ViewStock& scroller = frame.views[static_cast<size_t>(at)];
    for (size_t i = 0; i < frame.views.size(); ++i) {
        const ViewStock& v = frame.views[i];
        const bool ancestor = static_cast<int>(i) < at && at < v.end;
        const Box above = ancestor ? v.border : (static_cast<int>(i) >= scroller.end ? v.box : Box{});
        if (above.intersects(l.inner)) each(above.intersect(l.inner));
    }
}

// A blur reads what lies under it: where that changed, it is drawn whole.
void blurReads(Damage& damage, const FrameSnapshot& now, const Box& screen) {
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& n : now.views) {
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

}  // namespace

void addChanges(Damage& damage, const FrameSnapshot& now, const FrameSnapshot& last, const ViewMatch& match,
                const std::vector<Layer>& layers, const Box& screen) {
    const Frames f{now, last, match, layers};
    changedViews(damage, f);
    for (const auto& l : layers) {
        layerEdges(damage, l);
        // What lay above it moved with its pixels: drawn again where it is, and where its pixels went.
        aboveLayer(last, l.oldNode, l, [&](const Box& b) { damage.add(b.shifted(l.dx, l.dy).intersect(l.inner)); });
        aboveLayer(now, l.node, l, [&](const Box& b) { damage.add(b); });
    }
    blurReads(damage, now, screen);
}

}  // namespace render
