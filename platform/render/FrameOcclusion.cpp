/*
 * Walks the stock from the last view drawn back to the first, so the covers gathered at each step
 * belong to views painted later than the one in hand. A cover that is missed only costs extra
 * drawing, while a blur read that is missed could hide pixels the blur needs.
 */
#include "render/FrameOcclusion.h"

#include <algorithm>
#include <utility>

namespace render {

namespace {

// The largest opaque backgrounds seen so far (drawn later than what is looked at), and the blurs
// among them.
class Covers {
public:
    // Whether a cover drawn at or after `from` holds box, with no blur from `readFrom` on reading
    // it before.
    bool hide(const Box& box, int from, int readFrom) const {
        for (const auto& c : covers_) {
            if (c.index < from || !c.box.contains(box)) continue;
            bool read = false;
            // A read at c.index itself does not count: that view paints its background before its
            // paint() blurs, so the blur finds the cover already there.
            for (const auto& r : reads_) read |= r.first >= readFrom && r.first < c.index && r.second.intersects(box);
            if (!read) return true;
        }
        return false;
    }
    void addRead(int at, const Box& box) { reads_.emplace_back(at, box); }
    void addCover(int at, const Box& cover) {
        constexpr size_t kCovers = 8;
        const double area = (cover.x1 - cover.x0) * (cover.y1 - cover.y0);
        if (covers_.size() < kCovers) {
            covers_.push_back({at, cover, area});
            return;
        }
        // When full, a larger cover takes the smallest one's slot. Reads have no such limit.
        auto smallest = std::min_element(covers_.begin(), covers_.end(), [](const Cover& a, const Cover& b) { return a.area < b.area; });
        if (smallest->area < area) *smallest = {at, cover, area};
    }

private:
    struct Cover {
        int index;
        Box box;
        double area;
    };
    std::vector<Cover> covers_;
    std::vector<std::pair<int, Box>> reads_;
};

}  // namespace

Occlusion Occlusion::of(const FrameSnapshot& frame) {
    const auto& views = frame.views;
    Occlusion hidden{std::vector<char>(views.size(), 0), std::vector<char>(views.size(), 0)};
    Covers covers;
    for (size_t i = views.size(); i-- > 0;) {
        const ViewStock& n = views[i];
        const int at = static_cast<int>(i);
        if (!n.subtree.empty()) hidden.views[i] = covers.hide(n.subtree, n.end, n.end);
        if (!n.readBox.empty()) covers.addRead(at, n.readBox);
        // The view's own blur runs after its background, so its read must be added before this
        // test and counts from at. The subtree test above starts at n.end, since reads inside the
        // subtree would go with it.
        if (!n.fill.empty()) hidden.backgrounds[i] = covers.hide(n.fill, at + 1, at);
        if (!n.cover.empty()) covers.addCover(at, n.cover);
    }
    return hidden;
}

bool Occlusion::windowShows(const FrameSnapshot& frame, const std::vector<Box>& drawn) {
    for (const auto& n : frame.views) {
        if (n.cover.empty()) continue;
        bool all = true;
        for (const auto& b : drawn) all &= n.cover.contains(b);
        if (all) return false;
    }
    return true;
}

}  // namespace render
