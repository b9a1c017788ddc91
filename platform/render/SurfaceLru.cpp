#include "render/SurfaceLru.h"

#include <limits>
#include <utility>

namespace render {

Surface SurfaceLru::find(const CopyKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    use_.splice(use_.begin(), use_, it->second.use);
    return it->second.surface;
}

Surface SurfaceLru::peek(const CopyKey& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? Surface{} : it->second.surface;
}

Surface SurfaceLru::keep(const CopyKey& key, Surface surface) {
    const size_t bytes = surface.bytes();
    if (!surface || bytes > limit_) return surface;  // drawn once, not kept
    if (Surface kept = find(key)) return kept;
    use_.push_front(key);
    entries_.emplace(key, Entry{surface, use_.begin()});
    bytes_ += bytes;
    trim();
    return surface;
}

void SurfaceLru::drop(uint64_t content, std::vector<Surface>& released) {
    constexpr auto least = std::numeric_limits<int64_t>::min();
    auto it = entries_.lower_bound(CopyKey{content, least, least, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
    while (it != entries_.end() && it->first.content == content) {
        released.push_back(it->second.surface);
        erase(it++);
    }
}

void SurfaceLru::clear() {
    entries_.clear();
    use_.clear();
    bytes_ = 0;
}

void SurfaceLru::setLimit(size_t limit) {
    limit_ = limit;
    trim();
}

void SurfaceLru::trim() {
    while (bytes_ > limit_ && !use_.empty()) erase(entries_.find(use_.back()));
}

void SurfaceLru::erase(std::map<CopyKey, Entry>::iterator it) {
    bytes_ -= it->second.surface.bytes();
    use_.erase(it->second.use);
    entries_.erase(it);
}

}  // namespace render
