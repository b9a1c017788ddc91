#pragma once

#include <string>

namespace ui {

// A layer transition: how a layer's content change is shown ("fade", "push", "moveIn", "reveal",
// ...) and from which side ("fromLeft", "fromRight", "fromTop", "fromBottom"), over a duration in
// seconds.
struct Transition {
    std::string type = "fade";
    std::string subtype;
    double duration = 0.25;
    bool operator==(const Transition&) const = default;
};

}  // namespace ui
