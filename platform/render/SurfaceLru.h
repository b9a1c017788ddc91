#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "render/PictureCopies.h"
#include "render/Surface.h"

namespace render {

// Surfaces made of pictures, under a bound of bytes: the least recently drawn go first, and one
// larger than the bound is not kept. Not locked: its owner locks it.
class SurfaceLru {
public:
    explicit SurfaceLru(size_t limit) : limit_(limit) {}

    // The surface kept for the key, marked as drawn; none when there is none.
    Surface find(const CopyKey& key);
    // The same without marking it (a copy's source, not drawn itself).
    Surface peek(const CopyKey& key) const;
    bool contains(const CopyKey& key) const { return entries_.count(key) > 0; }
    // Keeps a surface just made for the key and answers what to draw: the one kept already when
    // another draw made one meanwhile; the surface itself, not kept, when it is over the bound.
    Surface keep(const CopyKey& key, Surface surface);
    // Drops what was made of that content, its surfaces handed to `released` (for whoever lets
    // go of them elsewhere).
    void drop(uint64_t content, std::vector<Surface>& released);
    void clear();

    void setLimit(size_t limit);
    size_t limit() const { return limit_; }
    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Surface surface;
        std::list<CopyKey>::iterator use;
    };
    void trim();
    void erase(std::map<CopyKey, Entry>::iterator it);

    size_t limit_;
    size_t bytes_ = 0;
    std::map<CopyKey, Entry> entries_;
    std::list<CopyKey> use_;  // most recently drawn first
};

}  // namespace render
