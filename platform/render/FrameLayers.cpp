#include "render/FrameLayers.h"

#include <cmath>
#include <optional>

namespace render {

namespace {

// The layer of view i of the new frame when it only scrolled by whole pixels, its look unchanged.
std::optional<Layer> scrolled(const FrameSnapshot& now, const FrameSnapshot& last, const ViewMatch& match, size_t i) {
    const int p = match.before[i];
    if (p < 0) return std::nullopt;
    const ViewStock& c = now.views[i];
    const ViewStock& o = last.views[static_cast<size_t>(p)];
    if (c.origin == o.origin || !c.clips || c.rounded || !c.axisAligned || !c.border.empty()) return std::nullopt;
    if (c.look != o.look || c.paint != o.paint || c.context != o.context || !c.readBox.empty()) return std::nullopt;
    if (!c.frameMap.equalsShifted(o.frameMap, 0, 0) || !(c.clip == o.clip)) return std::nullopt;
    const double dx = -(c.origin.x - o.origin.x) * c.frameMap.xx, dy = -(c.origin.y - o.origin.y) * c.frameMap.yy;
    if (std::abs(dx - std::round(dx)) > 1e-6 || std::abs(dy - std::round(dy)) > 1e-6) return std::nullopt;
    Layer layer{static_cast<int>(i), p, std::round(dx), std::round(dy), c.visible.roundedOut(), c.visible.roundedIn()};
    if (layer.inner.empty() || std::abs(layer.dx) >= layer.inner.x1 - layer.inner.x0 ||
        std::abs(layer.dy) >= layer.inner.y1 - layer.inner.y0)
        return std::nullopt;
    return layer;
}

// The ancestors under a layer's view that reach its pixels in one frame, up to the one whose
// opaque background fills them with one colour and paints nothing there; false when a view that
// is not an ancestor reaches them, or an ancestor's background is not plain under them.
bool backdropChain(const FrameSnapshot& frame, int at, const Box& whole, std::vector<const ui::View*>& chain) {
    const ViewStock& scroller = frame.views[static_cast<size_t>(at)];
    if (scroller.opaqueFill) return true;
    for (int i = at - 1; i >= 0; --i) {
        const ViewStock& n = frame.views[static_cast<size_t>(i)];
        if (at >= n.end) {  // not an ancestor
            if (n.box.intersects(whole)) return false;
            continue;
        }
        chain.push_back(n.view);
        if (n.opaqueFill && n.visible.contains(scroller.visible) && !n.paintBox.intersects(whole)) return true;
        if (n.own.intersects(whole) &&
            (n.paintBox.intersects(whole) || n.rounded || !n.axisAligned || !n.visible.contains(scroller.visible)))
            return false;
    }
    return true;
}

// Whether the layer's backdrop is of one colour, the same in both frames: below it, the views
// that reach it are its ancestors, whose backgrounds are either plain and unchanged or (the last
// one looked at) fill it with one opaque colour and paint nothing there.
bool backdropHolds(const FrameSnapshot& now, const FrameSnapshot& last, const ViewMatch& match, const Layer& l) {
    std::vector<const ui::View*> chain, lastChain;
    if (!backdropChain(now, l.node, l.whole, chain) || !backdropChain(last, l.oldNode, l.whole, lastChain)) return false;
    if (chain != lastChain) return false;
    for (const ui::View* v : chain) {
        auto it = match.lastIndex.find(v);
        const int i = now.indexOf(v);
        if (it == match.lastIndex.end() || i < 0 || match.before[static_cast<size_t>(i)] != it->second) return false;
        const ViewStock& c = now.views[static_cast<size_t>(i)];
        const ViewStock& o = last.views[static_cast<size_t>(it->second)];
        if (c.look != o.look || c.paint != o.paint || !c.frameMap.equalsShifted(o.frameMap, 0, 0)) return false;
    }
    return true;
}

}  // namespace

ViewMatch ViewMatch::of(const FrameSnapshot& now, const FrameSnapshot& last) {
    ViewMatch match;
    match.before.assign(now.views.size(), -1);
    match.kept.assign(last.views.size(), 0);
    match.lastIndex.reserve(last.views.size());
    for (size_t i = 0; i < last.views.size(); ++i) match.lastIndex.emplace(last.views[i].view, static_cast<int>(i));
    for (size_t i = 0; i < now.views.size(); ++i) {
        auto it = match.lastIndex.find(now.views[i].view);
        if (it == match.lastIndex.end()) continue;
        // The same address, and the view that was there is still alive: not another view made there.
        const ViewStock& o = last.views[static_cast<size_t>(it->second)];
        if (o.alive.expired() || o.alive.lock().get() != now.views[i].view) continue;
        match.before[i] = it->second;
        match.kept[static_cast<size_t>(it->second)] = 1;
    }
    return match;
}

std::vector<Layer> layerMoves(const FrameSnapshot& now, const FrameSnapshot& last, const ViewMatch& match,
                              const std::vector<Box>& leftOut) {
    std::vector<Layer> layers;
    for (size_t i = 0; i < now.views.size(); ++i) {
        const auto layer = scrolled(now, last, match, i);
        if (!layer) continue;
        bool nested = false;
        for (const auto& l : layers)
            nested |= static_cast<int>(i) < now.views[static_cast<size_t>(l.node)].end || l.whole.intersects(layer->whole);
        for (const Box& place : leftOut) nested |= place.intersects(layer->whole);
        if (!nested) layers.push_back(*layer);
    }
    std::erase_if(layers, [&](const Layer& l) { return !backdropHolds(now, last, match, l); });
    return layers;
}

const Layer* layerOf(const std::vector<Layer>& layers, const FrameSnapshot& frame, size_t i, bool inLast) {
    for (const auto& l : layers) {
        const int at = inLast ? l.oldNode : l.node;
        if (static_cast<int>(i) > at && static_cast<int>(i) < frame.views[static_cast<size_t>(at)].end) return &l;
    }
    return nullptr;
}

}  // namespace render
