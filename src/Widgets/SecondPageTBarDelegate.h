#pragma once

#include <cstdint>

namespace zarv {

class SecondPageTbar;

// Told which title of the goods page's top tab bar was chosen. Held weakly.
class SecondPageTBarDelegate {
public:
    virtual ~SecondPageTBarDelegate() = default;
    virtual void tabBar(SecondPageTbar& bar, int64_t index) = 0;
};

}  // namespace zarv
