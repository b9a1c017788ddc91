#pragma once

#include <cstddef>
#include <memory>

using cairo_surface_t = struct _cairo_surface;

namespace render {

// A cairo image surface held by counting: copies share it, and the last one lets it go
// (cairo_surface_destroy), on whichever thread that is. Kept opaque so that this header needs no
// cairo headers.
class Surface {
public:
    Surface() = default;
    // Takes over the one reference of a surface cairo made; a surface cairo could not make (in an
    // error state) is destroyed and gives none.
    static Surface adopt(cairo_surface_t* surface);

    cairo_surface_t* get() const { return surface_.get(); }
    explicit operator bool() const { return surface_ != nullptr; }
    // What its pixels take: its rows' stride × its height.
    size_t bytes() const;

private:
    std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace render
