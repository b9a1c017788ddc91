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
// larger than the bound is not kept. The surfaces it lets go of are handed to the caller, for it to
// release elsewhere (outside its lock, after its frame). Not locked: its owner guards it with its
// own mutex (GUARDED_BY).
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
    // What it evicts goes to `released`.
    Surface keep(const CopyKey& key, Surface surface, std::vector<Surface>& released);
    // Drops what was made of that content, its surfaces handed to `released`.
    void drop(uint64_t content, std::vector<Surface>& released);
    void clear(std::vector<Surface>& released);

    void setLimit(size_t limit, std::vector<Surface>& released);
    size_t limit() const { return limit_; }
    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Surface surface;
        std::list<CopyKey>::iterator use;
    };
    void trim(std::vector<Surface>& released);
    void erase(std::map<CopyKey, Entry>::iterator it, std::vector<Surface>& released);

    size_t limit_;
    size_t bytes_ = 0;
    std::map<CopyKey, Entry> entries_;
    std::list<CopyKey> use_;  // most recently drawn first
};

}  // namespace render
