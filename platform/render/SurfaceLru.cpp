/*
 * Keeps surfaces by key in an ordered map, beside a list of the same keys in order of use, with
 * bytes_ as the running total. Each map entry holds its list position, so lookups, additions and
 * removals must change both together. Surfaces let go are moved into the caller's vector.
 */
#include "render/SurfaceLru.h"

#include <limits>
#include <utility>

namespace render {

Surface SurfaceLru::find(const CopyKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    // Splicing moves the node without invalidating iterators, so the entry's stored position stays
    // good.
    use_.splice(use_.begin(), use_, it->second.use);
    return it->second.surface;
}

Surface SurfaceLru::peek(const CopyKey& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? Surface{} : it->second.surface;
}

Surface SurfaceLru::keep(const CopyKey& key, Surface surface, std::vector<Surface>& released) {
    const size_t bytes = surface.bytes();
    if (!surface || bytes > limit_) return surface;  // drawn once, not kept
    if (Surface kept = find(key)) return kept;
    use_.push_front(key);
    entries_.emplace(key, Entry{surface, use_.begin()});
    bytes_ += bytes;
    // The new surface fits the limit and sits at the front, so trimming from the back never
    // reaches it: with a limit of 100, holding 60 (oldest) and 30, adding 40 evicts the 60 and
    // leaves 70.
    trim(released);
    return surface;
}

void SurfaceLru::drop(uint64_t content, std::vector<Surface>& released) {
    constexpr auto least = std::numeric_limits<int64_t>::min();
    // Relies on CopyKey sorting by content first: the least values of the other fields land on
    // that content's first entry.
    auto it = entries_.lower_bound(CopyKey{content, least, least, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
    while (it != entries_.end() && it->first.content == content) erase(it++, released);
}

void SurfaceLru::clear(std::vector<Surface>& released) {
    for (auto& [key, entry] : entries_) released.push_back(std::move(entry.surface));
    entries_.clear();
    use_.clear();
    bytes_ = 0;
}

void SurfaceLru::setLimit(size_t limit, std::vector<Surface>& released) {
    limit_ = limit;
    trim(released);
}

void SurfaceLru::trim(std::vector<Surface>& released) {
    while (bytes_ > limit_ && !use_.empty()) erase(entries_.find(use_.back()), released);
}

void SurfaceLru::erase(std::map<CopyKey, Entry>::iterator it, std::vector<Surface>& released) {
    // The size must be read before the surface is moved out below.
    bytes_ -= it->second.surface.bytes();
    use_.erase(it->second.use);
    released.push_back(std::move(it->second.surface));
    entries_.erase(it);
}

}  // namespace render
