// Hex colours from server data ("#RRGGBB" and its variants).
#include "Category/ColorHex.h"
#include "FuzzSupport.h"

using zarv::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ui::Color color = zarv::colorWithHexString(zarv::fuzz::text(data, size), 0.5);
    // Written as a conjunction that must hold, so a NaN component fails too.
    for (double component : {color.r, color.g, color.b})
        require(component >= 0 && component <= 1, "a colour component lies in 0…1");
    // Exact comparison works because 0.5 has an exact binary representation.
    require(color.a == 0 || color.a == 0.5, "the alpha is the one asked for (or clear)");
    return 0;
}
